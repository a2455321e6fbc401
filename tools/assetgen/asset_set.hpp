// The generated files of one run, held in memory until they are written: each under its asset path
// ("monsters/cairn.glb", relative to the assets folder) with the recipe group that made it.
#pragma once

#include <cstdint>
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

// Every recipe group, in a fixed order; the same call always gives the same files.
AssetSet generate_all();

// Writes the set under `folder`: a file whose bytes did not change is left alone, so its time stamp stays;
// "manifest.json" lists every file with its recipe and SHA-256. False, with the reason, on a write error.
bool write_assets(const AssetSet& set, const std::string& folder, int& written, std::string& error);

}  // namespace assetgen
