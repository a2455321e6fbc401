// Textures: the ranch ground's painted meadow (a tiling 256 x 256 picture of grass in a few flat tones
// with strokes of light and flowers) and the two drink can labels.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/render/image.hpp"
#include "engine/render/transform3d.hpp"
#include "tools/assetgen/raster.hpp"
#include "tools/assetgen/recipes.hpp"

namespace assetgen {

namespace {

// Paints three pictures and hands their PNG bytes to the asset set under fixed paths. The meadow
// is built in layers, wrapping noise first, then grass strokes, then flowers, with later pixels
// replacing earlier ones. One generator feeds all its layers in turn, so adding or moving a random
// draw alters everything drawn after it. The can labels use no randomness and differ only in their
// colours and fruit shape.
constexpr int MEADOW = 256;

// Value noise on a lattice that wraps at `cells`, so the picture tiles.
struct TilingNoise {
    int cells;
    std::vector<float> values;
    TilingNoise(int cells_, engine::Rng& rng) : cells(cells_) {
        for (int i = 0; i < cells * cells; ++i) values.push_back(static_cast<float>(rng.randf()));
    }
    // Blends the four lattice values around the point, first along x in both rows, then between
    // the rows.
    float at(float u, float v) const {  // u, v in [0, 1)
        const float x = u * cells, y = v * cells;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - x0, fy = y - y0;
        // Wraps both indices, which gives the seamless edge. With 4 cells and u = 255/256, x is
        // 3.98, so the right-hand neighbour is column 4, which becomes column 0.
        auto get = [&](int i, int j) { return values[static_cast<size_t>(((j % cells + cells) % cells) * cells + (i % cells + cells) % cells)]; };
        // Smoothstep weights flatten the slope at each lattice point; plain fx and fy would leave
        // visible creases along the cell borders.
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const float a = get(x0, y0) + (get(x0 + 1, y0) - get(x0, y0)) * sx;
        const float b = get(x0, y0 + 1) + (get(x0 + 1, y0 + 1) - get(x0, y0 + 1)) * sx;
        return a + (b - a) * sy;
    }
};

std::vector<uint8_t> meadow_png() {
    engine::Rng rng(engine::text_hash("ranch/ranch_meadow_painted.png"));
    // Initialised left to right, taking 16, 64 and 1024 draws; reordering them changes the
    // picture. Their cells are 64, 32 and 8 pixels wide.
    const TilingNoise broad(4, rng), mid(8, rng), fine(32, rng);
    const Color tones[4] = {{0.24f, 0.36f, 0.16f, 1}, {0.31f, 0.45f, 0.2f, 1}, {0.4f, 0.53f, 0.24f, 1}, {0.5f, 0.6f, 0.3f, 1}};
    engine::Image image(MEADOW, MEADOW, engine::ImageFormat::RGB8);
    for (int y = 0; y < MEADOW; ++y) {
        for (int x = 0; x < MEADOW; ++x) {
            const float u = static_cast<float>(x) / MEADOW, v = static_cast<float>(y) / MEADOW;
            // The weights add up to 1, so n stays within the range of the lattice values.
            const float n = 0.5f * broad.at(u, v) + 0.32f * mid.at(u, v) + 0.18f * fine.at(u, v);
            // Posterised into four painted tones.
            const int level = std::min(3, static_cast<int>(std::max(0.0f, (n - 0.2f) / 0.6f) * 4));
            // Each tone covers 0.15 of n, with cuts near 0.35, 0.5 and 0.65. For n = 0.55 the
            // scaled value is 2.33, giving tone 2; the clamps put anything under 0.2 in tone 0 and
            // anything over 0.8 in tone 3.
            image.set_pixel(x, y, tones[level]);
        }
    }
    // Short upright strokes of lit grass and a scatter of small flowers, wrapped at the edges.
    const Color stroke{0.58f, 0.68f, 0.34f, 1}, petals[3] = {{0.95f, 0.92f, 0.8f, 1}, {0.95f, 0.8f, 0.3f, 1}, {0.8f, 0.6f, 0.85f, 1}};
    for (int k = 0; k < 700; ++k) {
        const int x = static_cast<int>(rng.randi_range(0, MEADOW - 1)), y = static_cast<int>(rng.randi_range(0, MEADOW - 1));
        const int len = static_cast<int>(rng.randi_range(3, 6));
        const int lean = static_cast<int>(rng.randi_range(-1, 1));
        for (int i = 0; i < len; ++i) {
            // Integer division delays the lean: with len 6 and lean 1 the offsets are 0, 0, 0, 1,
            // 1, 1, and a stroke of 3 stays vertical. C++ keeps the sign in %, so MEADOW is added
            // before the second %: y - i = -3 becomes 253.
            const int px = ((x + (lean * i) / 3) % MEADOW + MEADOW) % MEADOW, py = ((y - i) % MEADOW + MEADOW) % MEADOW;
            image.set_pixel(px, py, stroke);
        }
    }
    for (int k = 0; k < 90; ++k) {
        const int x = static_cast<int>(rng.randi_range(0, MEADOW - 1)), y = static_cast<int>(rng.randi_range(0, MEADOW - 1));
        const Color c = petals[rng.randi_range(0, 2)];
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // Skipping the corners leaves a plus of five pixels.
                if (dx != 0 && dy != 0) continue;
                image.set_pixel((x + dx + MEADOW) % MEADOW, (y + dy + MEADOW) % MEADOW, c);
            }
        }
    }
    return image.encode_png();
}

// A can label that wraps: a band of colour, a name plate and a fruit motif repeated twice round the can.
std::vector<uint8_t> label_png(Color band, Color stripe, Color fruit, Color leaf, bool berries) {
    Canvas c(256, 128, band);
    c.rect(Vector2(0, 14), Vector2(256, 24), stripe);
    c.rect(Vector2(0, 104), Vector2(256, 114), stripe);
    for (int side = 0; side < 2; ++side) {
        // Centres at 64 and 192 are half the width apart, so the spacing stays even across the
        // seam.
        const float x = 64 + 128.0f * static_cast<float>(side);
        c.ellipse(Vector2(x, 64), Vector2(46, 26), Color{0.97f, 0.95f, 0.88f, 1});
        if (berries) {
            for (int k = 0; k < 5; ++k) {
                // Five berries 72 degrees apart on a slightly flattened ring, with a sixth in the
                // middle.
                const float a = 2 * engine::PI * static_cast<float>(k) / 5;
                c.circle(Vector2(x + 12 * std::cos(a), 66 + 10 * std::sin(a)), 8, fruit);
            }
            c.circle(Vector2(x, 66), 8, fruit);
        } else {
            c.circle(Vector2(x, 68), 18, fruit);
            // The stem starts at 52, inside the fruit whose top is at 50, so no gap shows.
            c.line(Vector2(x, 52), Vector2(x + 3, 44), 3, Color{0.4f, 0.28f, 0.15f, 1});
        }
        c.ellipse(Vector2(x + 10, 46), Vector2(9, 4), leaf);
    }
    return c.png();
}

}  // namespace

void add_textures(AssetSet& set) {
    set.add("ranch/ranch_meadow_painted.png", meadow_png());
    // All four colours share one type, so a swapped pair still compiles; the order is band,
    // stripe, fruit, leaf.
    set.add("town/drinks/apple_soda_label.png",
            label_png(Color{0.78f, 0.12f, 0.14f, 1}, Color{0.98f, 0.85f, 0.3f, 1}, Color{0.85f, 0.15f, 0.12f, 1},
                      Color{0.35f, 0.65f, 0.25f, 1}, false));
    set.add("town/drinks/berry_focus_label.png",
            label_png(Color{0.32f, 0.16f, 0.45f, 1}, Color{0.7f, 0.85f, 0.95f, 1}, Color{0.45f, 0.2f, 0.6f, 1},
                      Color{0.3f, 0.6f, 0.3f, 1}, true));
}

}  // namespace assetgen
