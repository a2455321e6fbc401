/*
 * Runs the recipe groups of a fixed table, collects the files they make in memory, and puts them
 * on disk with a JSON manifest of recipe, SHA-256 and size. write_assets stores a given set as it
 * is, while update_folder compares the previous manifest with the caller's recipe hashes and
 * regenerates only the groups that changed or whose files no longer match. Both leave files alone
 * whose bytes are already on disk and write the manifest last, so a failed asset write returns
 * with the old manifest still in place.
 */
#include "tools/assetgen/asset_set.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/crypto.hpp"
#include "tools/assetgen/recipes.hpp"

namespace assetgen {

namespace {

std::string sha256_of(const std::vector<uint8_t>& bytes) {
    return engine::sha256_hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The size is compared first, so a file of another length is rejected without being read. A
// missing path, a folder or a failed query counts as different, which makes the caller write the
// file.
bool same_bytes_on_disk(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) != bytes.size())
        return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return old == bytes;
}

bool write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // Written beside and renamed over, so a reader never sees half a file.
    const std::filesystem::path temp = path.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

}  // namespace

// Stamps the file with the recipe name set at this moment, so set_recipe has to come before the
// group's first add. A path added twice is kept twice.
void AssetSet::add(const std::string& path, std::vector<uint8_t> bytes) {
    files_.push_back(GeneratedFile{path, recipe_, std::move(bytes)});
}

void AssetSet::add_text(const std::string& path, const std::string& text) {
    add(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Linear search; with a duplicate path the first one added wins. The pointer refers into the
// vector, so a later add can invalidate it.
const GeneratedFile* AssetSet::find(const std::string& path) const {
    for (const GeneratedFile& f : files_) {
        if (f.path == path) return &f;
    }
    return nullptr;
}

namespace {

struct Recipe {
    const char* name;
    void (*add)(AssetSet&);
};

// Each name also keys the manifest's hashes and file entries, so a renamed group finds no earlier
// hash and runs again.
const Recipe RECIPES[] = {
    {"monsters", add_monsters}, {"lamp_poses", add_lamp_poses}, {"town", add_town},     {"props", add_props},
    {"textures", add_textures}, {"portraits", add_portraits},   {"sounds", add_sounds},
    {"pages", add_study_pages},
};

nlohmann::json read_manifest(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return nlohmann::json::object();
    try {
        nlohmann::json manifest = nlohmann::json::parse(in);
        if (manifest.is_object()) return manifest;
    } catch (const nlohmann::json::exception&) {
    }
    return nlohmann::json::object();  // unreadable: every group runs again
}

nlohmann::json entry_of(const GeneratedFile& f) {
    return {{"recipe", f.recipe}, {"sha256", sha256_of(f.bytes)}, {"bytes", f.bytes.size()}};
}

bool write_manifest(const std::string& folder, const nlohmann::json& manifest) {
    const std::string text = manifest.dump(1) + "\n";
    return write_file(std::filesystem::path(folder) / "manifest.json", std::vector<uint8_t>(text.begin(), text.end()));
}

// A manifest path names a file inside the folder: relative, and never climbing out of it.
bool inside_folder(const std::string& path) {
    const std::filesystem::path p(path);
    if (path.empty() || p.is_absolute()) return false;
    // Compared part by part, so "a/../b" is refused while a name that merely contains dots, such
    // as "a..b", passes.
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

// The manifest's files of one group, each still on disk with the bytes it records.
bool group_intact(const std::string& folder, const nlohmann::json& files, const std::string& recipe) {
    // Stays false when the manifest lists no file for the group, so a group without recorded files
    // is run rather than skipped.
    bool any = false;
    for (const auto& [path, entry] : files.items()) {
        if (!entry.is_object() || entry.value("recipe", "") != recipe) continue;
        if (!inside_folder(path)) return false;
        any = true;
        std::ifstream in(std::filesystem::path(folder) / path, std::ios::binary);
        if (!in) return false;
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (sha256_of(bytes) != entry.value("sha256", "")) return false;
    }
    return any;
}

}  // namespace

std::vector<std::string> recipe_names() {
    std::vector<std::string> names;
    for (const Recipe& r : RECIPES) names.emplace_back(r.name);
    return names;
}

AssetSet generate(const std::vector<std::string>& recipes) {
    AssetSet set;
    for (const Recipe& r : RECIPES) {
        // The loop goes over the table, not the request, so the caller's order and repeats make no
        // difference and an unknown name is ignored.
        if (std::find(recipes.begin(), recipes.end(), r.name) == recipes.end()) continue;
        set.set_recipe(r.name);
        r.add(set);
    }
    return set;
}

AssetSet generate_all() {
    return generate(recipe_names());
}

// The manifest written here has no "recipes" object, so a later update_folder finds no hash to
// match and runs every group.
bool write_assets(const AssetSet& set, const std::string& folder, int& written, std::string& error) {
    written = 0;
    nlohmann::json manifest = {{"files", nlohmann::json::object()}};
    for (const GeneratedFile& f : set.files()) {
        const std::filesystem::path path = std::filesystem::path(folder) / f.path;
        if (!same_bytes_on_disk(path, f.bytes)) {
            if (!write_file(path, f.bytes)) {
                error = "cannot write " + path.string();
                return false;
            }
            ++written;
        }
        manifest["files"][f.path] = entry_of(f);
    }
    if (!write_manifest(folder, manifest)) {
        error = "cannot write the manifest in " + folder;
        return false;
    }
    return true;
}

bool update_folder(const std::string& folder, UpdateReport& report, std::string& error,
                   const std::function<std::string(const std::string&)>& hash_of) {
    report = UpdateReport{};
    const nlohmann::json old = read_manifest(std::filesystem::path(folder) / "manifest.json");
    const nlohmann::json no_files = nlohmann::json::object();
    // Both branches are const lvalues, so these references bind to old or no_files without a copy,
    // and a manifest lacking either object reads as empty.
    const nlohmann::json& old_files = old.contains("files") && old["files"].is_object() ? old["files"] : no_files;
    const nlohmann::json& old_recipes = old.contains("recipes") && old["recipes"].is_object() ? old["recipes"] : no_files;

    nlohmann::json manifest = {{"files", nlohmann::json::object()}, {"recipes", nlohmann::json::object()}};
    for (const std::string& name : recipe_names()) {
        const std::string hash = hash_of(name);
        manifest["recipes"][name] = hash;
        // An empty hash from hash_of forces the group to run, even if the manifest holds an empty
        // one too.
        const bool same_recipe = !hash.empty() && old_recipes.value(name, "") == hash;
        if (same_recipe && group_intact(folder, old_files, name)) {
            report.skipped.push_back(name);
            // The new manifest starts empty, so a skipped group's entries must be carried over;
            // otherwise the next run would find none and group_intact would fail.
            for (const auto& [path, entry] : old_files.items())
                if (entry.is_object() && entry.value("recipe", "") == name) manifest["files"][path] = entry;
            continue;
        }
        report.ran.push_back(name);
        const AssetSet set = generate({name});
        for (const GeneratedFile& f : set.files()) {
            const std::filesystem::path path = std::filesystem::path(folder) / f.path;
            if (!same_bytes_on_disk(path, f.bytes)) {
                if (!write_file(path, f.bytes)) {
                    error = "cannot write " + path.string();
                    return false;
                }
                ++report.written;
            }
            manifest["files"][f.path] = entry_of(f);
        }
        // What the group made before and makes no more would otherwise linger in the asset search.
        for (const auto& [path, entry] : old_files.items()) {
            // Only entries of this group are considered: if the old manifest lists a.png and b.png
            // for it and the new set holds just a.png, b.png is removed.
            if (!entry.is_object() || entry.value("recipe", "") != name || set.find(path) != nullptr) continue;
            // The manifest is read from disk, so a path leading out of the folder is passed over,
            // not deleted.
            if (!inside_folder(path)) continue;
            std::error_code ec;
            if (std::filesystem::remove(std::filesystem::path(folder) / path, ec)) ++report.removed;
        }
    }
    report.files = static_cast<int>(manifest["files"].size());
    if (!write_manifest(folder, manifest)) {
        error = "cannot write the manifest in " + folder;
        return false;
    }
    return true;
}

}  // namespace assetgen
