// Asset paths: the game names its files "assets/monsters/cairn.glb" and this finds the file to open. The
// folders are searched in order: $VOSTREL_ASSETS (when set), the working folder's assets/, the source
// tree's assets/ (real art and fonts), then the build's generated stand-ins, so real art wins over a
// stand-in without touching the generator. A path that does not start with "assets/" is used as it is.
#pragma once

#include <string>
#include <vector>

namespace engine {

constexpr const char* ASSET_PREFIX = "assets/";

// The folders searched after $VOSTREL_ASSETS and the working folder; by default the source tree's and
// the build's generated folder, compiled in. Tests point them elsewhere.
struct AssetFolders {
    std::string source;
    std::string generated;
};
AssetFolders asset_folders();
void set_asset_folders(AssetFolders folders);

// The file to open for an asset path: the first folder that has it, or the path unchanged when none does
// (so that the caller's failure names it).
std::string resolve_asset(const std::string& path);
bool asset_exists(const std::string& path);
// The entry names of an asset folder ("assets/ranch") over every search folder, each name once, sorted by
// byte value as list_dir sorts them.
std::vector<std::string> list_asset_dir(const std::string& folder);

// Logs "[assets] <path> is missing" the first time a path is reported, and nothing after; the caller's
// fallback runs either way.
void report_missing_asset(const std::string& path);

}  // namespace engine
