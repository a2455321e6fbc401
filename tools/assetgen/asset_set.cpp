#include "tools/assetgen/asset_set.hpp"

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

void AssetSet::add(const std::string& path, std::vector<uint8_t> bytes) {
    files_.push_back(GeneratedFile{path, recipe_, std::move(bytes)});
}

void AssetSet::add_text(const std::string& path, const std::string& text) {
    add(path, std::vector<uint8_t>(text.begin(), text.end()));
}

const GeneratedFile* AssetSet::find(const std::string& path) const {
    for (const GeneratedFile& f : files_) {
        if (f.path == path) return &f;
    }
    return nullptr;
}

AssetSet generate_all() {
    AssetSet set;
    set.set_recipe("monsters");
    add_monsters(set);
    set.set_recipe("lamp_poses");
    add_lamp_poses(set);
    set.set_recipe("town");
    add_town(set);
    set.set_recipe("props");
    add_props(set);
    set.set_recipe("textures");
    add_textures(set);
    set.set_recipe("portraits");
    add_portraits(set);
    set.set_recipe("sounds");
    add_sounds(set);
    return set;
}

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
        manifest["files"][f.path] = {{"recipe", f.recipe}, {"sha256", sha256_of(f.bytes)}, {"bytes", f.bytes.size()}};
    }
    const std::string text = manifest.dump(1) + "\n";
    if (!write_file(std::filesystem::path(folder) / "manifest.json", std::vector<uint8_t>(text.begin(), text.end()))) {
        error = "cannot write the manifest in " + folder;
        return false;
    }
    return true;
}

}  // namespace assetgen
