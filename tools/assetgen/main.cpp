// vostrel_assetgen --out DIR: writes the stand-in assets (monsters, sidecars, poses, town, props, textures,
// portraits, sounds) under DIR. The same program always writes the same bytes.
#include <cstdio>
#include <string>

#include "tools/assetgen/asset_set.hpp"

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::fprintf(stderr, "[assetgen] unknown argument '%s'\nusage: vostrel_assetgen --out DIR\n", arg.c_str());
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: vostrel_assetgen --out DIR\n");
        return 2;
    }
    const assetgen::AssetSet set = assetgen::generate_all();
    int written = 0;
    std::string error;
    if (!assetgen::write_assets(set, out, written, error)) {
        std::fprintf(stderr, "[assetgen] %s\n", error.c_str());
        return 1;
    }
    std::printf("[assetgen] %zu files in %s, %d rewritten\n", set.files().size(), out.c_str(), written);
    return 0;
}
