// vostrel_assetgen --out DIR: writes the stand-in assets (monsters, sidecars, poses, town, props, textures,
// portraits, sounds) under DIR, skipping the recipe groups whose files are there and unchanged, and prints
// what it did and how long it took. The same program always writes the same bytes.
// vostrel_assetgen --cards DIR: writes the cards' artwork and thumbnails under DIR/cards/ from the card
// portraits baked there (which the program's own baker photographs after the first form has run).
#include <chrono>
#include <cstdio>
#include <string>

#include "tools/assetgen/asset_set.hpp"
#include "tools/assetgen/card_art.hpp"
#include "tools/assetgen/recipes.hpp"

int main(int argc, char** argv) {
    std::string out, cards;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--cards" && i + 1 < argc) {
            cards = argv[++i];
        } else {
            std::fprintf(stderr, "[assetgen] unknown argument '%s'\nusage: vostrel_assetgen --out DIR | --cards DIR\n",
                         arg.c_str());
            return 2;
        }
    }
    if (out.empty() == cards.empty()) {
        std::fprintf(stderr, "usage: vostrel_assetgen --out DIR | --cards DIR\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    if (!cards.empty()) {
        int written = 0, missing = 0;
        std::string error;
        if (!assetgen::write_card_art(cards, written, missing, error)) {
            std::fprintf(stderr, "[assetgen] %s\n", error.c_str());
            return 1;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("[assetgen] %d card pictures in %s/cards, %d cards without a portrait, %.2f s\n", written,
                    cards.c_str(), missing, seconds);
        return 0;
    }
    assetgen::UpdateReport report;
    std::string error;
    if (!assetgen::update_folder(out, report, error, assetgen::recipe_hash)) {
        std::fprintf(stderr, "[assetgen] %s\n", error.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("[assetgen] %d files in %s: %zu recipe groups ran, %zu unchanged, %d files rewritten, %d removed, "
                "%.2f s\n",
                report.files, out.c_str(), report.ran.size(), report.skipped.size(), report.written, report.removed,
                seconds);
    return 0;
}
