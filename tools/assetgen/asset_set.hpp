// The generated files of one run, held in memory until they are written: each under its asset path
// ("monsters/cairn.glb", relative to the assets folder) with the recipe group that made it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct GeneratedFile {
    std::string path;
    std::string recipe;
    std::vector<uint8_t> bytes;
};

class AssetSet {
public:
    void set_recipe(std::string recipe) { recipe_ = std::move(recipe); }
    void add(const std::string& path, std::vector<uint8_t> bytes);
    void add_text(const std::string& path, const std::string& text);
    const std::vector<GeneratedFile>& files() const { return files_; }
    const GeneratedFile* find(const std::string& path) const;

private:
    std::string recipe_;
    std::vector<GeneratedFile> files_;
};

// The recipe groups' names, in the fixed order they run in.
std::vector<std::string> recipe_names();

// Every recipe group, in that order; the same call always gives the same files.
AssetSet generate_all();
// Only the groups named.
AssetSet generate(const std::vector<std::string>& recipes);

// Writes the set under `folder`: a file whose bytes did not change is left alone, so its time stamp stays;
// "manifest.json" lists every file with its recipe and SHA-256. False, with the reason, on a write error.
bool write_assets(const AssetSet& set, const std::string& folder, int& written, std::string& error);

struct UpdateReport {
    std::vector<std::string> ran, skipped;  // recipe groups
    int files = 0;                          // in the folder's manifest afterwards
    int written = 0;
    int removed = 0;                        // files a group made before and no longer makes
};

// Brings `folder` up to date: a group whose hash (recipe_hash) matches the manifest's and whose files are
// all there with the bytes the manifest records is skipped; every other group runs and its files are
// written; the manifest then records each group's hash. False, with the reason, on a write error.
bool update_folder(const std::string& folder, UpdateReport& report, std::string& error,
                   const std::function<std::string(const std::string&)>& hash_of);

}  // namespace assetgen
