#include "engine/assets/asset_paths.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>

#include "engine/core/env.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

#ifndef VOSTREL_SOURCE_ASSETS_DIR
#define VOSTREL_SOURCE_ASSETS_DIR ""
#endif
#ifndef VOSTREL_GENERATED_ASSETS_DIR
#define VOSTREL_GENERATED_ASSETS_DIR ""
#endif

namespace engine {

namespace {

// Set before any loader thread starts (at start-up, or by a test); read-only afterwards.
AssetFolders& folders() {
    static AssetFolders value{VOSTREL_SOURCE_ASSETS_DIR, VOSTREL_GENERATED_ASSETS_DIR};
    return value;
}

std::mutex& reported_mutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<std::string>& reported() {
    static std::set<std::string> paths;
    return paths;
}

// The folders that may hold "assets/<rest>", in search order; the working folder's is "assets" itself.
std::vector<std::string> roots() {
    std::vector<std::string> out;
    if (std::optional<std::string> mine = env().get("VOSTREL_ASSETS"); mine && !mine->empty()) out.push_back(*mine);
    out.emplace_back("assets");
    const AssetFolders& f = folders();
    for (const std::string& folder : {f.source, f.generated}) {
        if (!folder.empty() && std::find(out.begin(), out.end(), folder) == out.end()) out.push_back(folder);
    }
    return out;
}

// The part after "assets/"; nothing for a path that is not an asset path. A path that climbs out of the
// folder with ".." is not one either: every root must hold it inside.
std::optional<std::string> rest_of(const std::string& path) {
    const std::string prefix = ASSET_PREFIX;
    if (path.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string rest = path.substr(prefix.size());
    if (rest == ".." || rest.rfind("../", 0) == 0 || rest.find("/../") != std::string::npos ||
        (rest.size() >= 3 && rest.compare(rest.size() - 3, 3, "/..") == 0))
        return std::nullopt;
    return rest;
}

}  // namespace

AssetFolders asset_folders() {
    return folders();
}

void set_asset_folders(AssetFolders value) {
    folders() = std::move(value);
}

std::string resolve_asset(const std::string& path) {
    const std::optional<std::string> rest = rest_of(path);
    if (!rest) return path;
    for (const std::string& root : roots()) {
        const std::string candidate = rest->empty() ? root : root + "/" + *rest;
        if (file_exists(candidate) || dir_exists(candidate)) return candidate;
    }
    return path;
}

bool asset_exists(const std::string& path) {
    return file_exists(resolve_asset(path));
}

std::vector<std::string> list_asset_dir(const std::string& folder) {
    std::string trimmed = folder;
    while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
    const std::optional<std::string> rest = rest_of(trimmed + "/");
    if (!rest) return list_dir(folder);
    std::set<std::string> names;
    for (const std::string& root : roots()) {
        for (std::string& name : list_dir(rest->empty() ? root : root + "/" + *rest)) names.insert(std::move(name));
    }
    return std::vector<std::string>(names.begin(), names.end());
}

void report_missing_asset(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(reported_mutex());
        if (!reported().insert(path).second) return;
    }
    log_warn("[assets] {} is missing", path);
}

}  // namespace engine
