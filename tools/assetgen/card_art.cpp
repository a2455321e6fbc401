/*
 * Draws a full picture and a shop thumbnail for each row of CARD_ART from a monster portrait PNG,
 * with fixed seeds so that equal input gives equal pictures. write_card_art loads the portrait,
 * card_art scales it and picks a painter by style, and thumbnail shrinks the finished picture into
 * a frame. The painters share one pattern: draw a background on a Canvas, take its image, ink the
 * monster's outline where the style has one, then lay the recoloured monster on top. Outlining has
 * to come before lay_over, which merges the monster into the background and loses its silhouette.
 */
#include "tools/assetgen/card_art.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/color.hpp"
#include "tools/assetgen/raster.hpp"

namespace assetgen {

// The first 19 rows use their own id as base and an empty style; the last six reuse one of those
// portraits under a new id, with a style that card_art must recognise. The size is spelled out:
// extra rows fail to compile, while missing ones become empty entries.
const std::array<CardArtEntry, 25> CARD_ART = {{
    {"filament", "filament", ""},
    {"bellwraith", "bellwraith", ""},
    {"haunt", "haunt", ""},
    {"kettlewisp", "kettlewisp", ""},
    {"hare", "hare", ""},
    {"sproingo", "sproingo", ""},
    {"champ", "champ", ""},
    {"hatter", "hatter", ""},
    {"spectre", "spectre", ""},
    {"sasquatch", "sasquatch", ""},
    {"chefghost", "chefghost", ""},
    {"golem", "golem", ""},
    {"purrbot", "purrbot", ""},
    {"patchpaw", "patchpaw", ""},
    {"cairn", "cairn", ""},
    {"door", "door", ""},
    {"haunted_armor", "haunted_armor", ""},
    {"lamp_spirit", "lamp_spirit", ""},
    {"ghost_armor", "ghost_armor", ""},
    {"door_pop_comic", "door", "pop_comic"},
    {"lamp_spirit_rain_woodblock", "lamp_spirit", "rain_woodblock"},
    {"ghost_armor_stained_glass", "ghost_armor", "stained_glass"},
    {"kettlewisp_porcelain", "kettlewisp", "porcelain"},
    {"filament_woodcut", "filament", "woodcut"},
    {"sproingo_surreal", "sproingo", "surreal"},
}};

namespace {

using engine::Image;

using engine::mixed;

float luma(Color c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// Clamps v and snaps it to evenly spaced steps. With 4 levels, 0.4 becomes round(1.2) / 3 = 0.333.
// levels must be at least 2, or the division is by zero.
float posterize(float v, int levels) {
    return std::round(std::clamp(v, 0.0f, 1.0f) * static_cast<float>(levels - 1)) / static_cast<float>(levels - 1);
}

// A steady colour per card id: its hue from the id's hash, soft and mid-bright.
Color id_color(std::string_view id, float value) {
    uint32_t h = 2166136261u;
    for (char ch : id) h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
    // HSV to RGB by hand: hue runs from 0 to 359 / 60, below 6, so sector stays a valid row of the
    // table. A hash of 90 modulo 360 gives hue 1.5, sector 1 and x = c / 2; with value 0.9 that is
    // about (0.70, 0.90, 0.50).
    const float hue = static_cast<float>(h % 360u) / 60.0f, s = 0.45f;
    const float c = value * s, x = c * (1 - std::abs(std::fmod(hue, 2.0f) - 1)), m = value - c;
    const int sector = static_cast<int>(hue);
    const float rgb[6][3] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
    return Color{rgb[sector][0] + m, rgb[sector][1] + m, rgb[sector][2] + m, 1};
}

// The next number of a small fixed generator, in [0, 1).
float next_unit(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    // Keeping the top 24 bits makes the value exact in a float; the largest, 16777215 / 16777216,
    // stays below 1, which stained_glass relies on when it turns the number into an index.
    return static_cast<float>(state >> 8) / 16777216.0f;
}

// The portrait scaled to the picture's width, centred, on a transparent picture of the art's size.
Image fitted_portrait(const Image& portrait) {
    const Image scaled = portrait.converted(engine::ImageFormat::RGBA8).resized(CARD_ART_W, CARD_ART_W);
    Image out(CARD_ART_W, CARD_ART_H, engine::ImageFormat::RGBA8);
    // Centres the square portrait vertically, which needs an art size at least as tall as it is
    // wide.
    const int top = (CARD_ART_H - CARD_ART_W) / 2;
    for (int y = 0; y < CARD_ART_W; ++y)
        for (int x = 0; x < CARD_ART_W; ++x) out.set_pixel(x, y + top, scaled.pixel(x, y));
    return out;
}

// Gives the monster's silhouette an ink edge `width` pixels wide, drawn outside its opaque part.
void outline(Image& picture, Color ink, int width) {
    // The tests run against this copy; reading the picture while it is being inked would let fresh
    // ink count as silhouette and spread.
    const Image source = picture;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (source.pixel(x, y).a >= 0.5f) continue;
            bool near = false;
            for (int dy = -width; dy <= width && !near; ++dy)
                for (int dx = -width; dx <= width && !near; ++dx)
                    near = dx * dx + dy * dy <= width * width && source.pixel(x + dx, y + dy).a >= 0.5f;
            if (near) picture.set_pixel(x, y, ink);
        }
    }
}

// Lays the monster over the background, each of its pixels recoloured by `paint` first.
void lay_over(Image& background, const Image& monster, const std::function<Color(Color)>& paint) {
    for (int y = 0; y < background.height(); ++y) {
        for (int x = 0; x < background.width(); ++x) {
            const Color m = monster.pixel(x, y);
            if (m.a <= 0.0f) continue;
            Color painted = paint(m);
            // The monster's own alpha alone decides the blend, so whatever alpha paint returns is
            // dropped.
            painted.a = 1;
            background.set_pixel(x, y, mixed(background.pixel(x, y), painted, m.a));
        }
    }
}

// Paints one-pixel rows; dividing by height - 1 makes the last row exactly the bottom colour, so
// height must be at least 2.
void gradient(Canvas& c, Color top, Color bottom, int width, int height) {
    for (int y = 0; y < height; ++y)
        c.rect(Vector2(0, static_cast<float>(y)), Vector2(static_cast<float>(width), static_cast<float>(y + 1)),
               mixed(top, bottom, static_cast<float>(y) / static_cast<float>(height - 1)));
}

Color same(Color c) {
    return c;
}

constexpr float W = CARD_ART_W, H = CARD_ART_H;

Image base_art(const CardArtEntry& card, Image monster) {
    Canvas c(CARD_ART_W, CARD_ART_H, Color{0, 0, 0, 1});
    gradient(c, id_color(card.id, 0.9f), id_color(card.id, 0.45f), CARD_ART_W, CARD_ART_H);
    c.ellipse(Vector2(W / 2, H * 0.48f), Vector2(W * 0.42f, H * 0.4f), Color{1, 1, 0.95f, 0.22f});
    c.ellipse(Vector2(W / 2, H * 0.48f), Vector2(W * 0.3f, H * 0.28f), Color{1, 1, 0.95f, 0.18f});
    Image art = c.image();
    lay_over(art, monster, same);
    return art;
}

Image pop_comic(Image monster) {
    Canvas c(CARD_ART_W, CARD_ART_H, Color{1.0f, 0.86f, 0.22f, 1});
    // Halftone dots, larger toward the corners.
    for (float y = 6; y < H; y += 14) {
        // fmod gives 6, 20, 6, 20 for y = 6, 20, 34, 48, so the rows start at x = 9 and 16 by
        // turns, half a spacing apart.
        for (float x = 6 + std::fmod(y, 28.0f) / 2; x < W; x += 14) {
            const float d = std::hypot(x - W / 2, y - H / 2) / std::hypot(W / 2, H / 2);
            c.circle(Vector2(x, y), 1.0f + 4.5f * d, Color{0.92f, 0.22f, 0.28f, 1});
        }
    }
    // A burst behind the monster.
    std::vector<Vector2> burst;
    for (int i = 0; i < 24; ++i) {
        // The points go round in 15 degree steps with the radius alternating, which gives a star
        // of 12 tips; the polygon needs them in this order.
        const float a = static_cast<float>(i) * 3.14159265f / 12.0f, r = i % 2 == 0 ? 0.46f : 0.34f;
        burst.push_back(Vector2(W / 2 + std::cos(a) * W * r, H * 0.5f + std::sin(a) * H * r));
    }
    c.polygon(burst, Color{1, 1, 1, 1});
    Image art = c.image();
    outline(monster, Color{0.06f, 0.05f, 0.08f, 1}, 4);
    // The outline goes through the posterizer too: its channels are all below 1/6, so with 4
    // levels they round to 0 and the edge turns pure black.
    lay_over(art, monster, [](Color m) { return Color{posterize(m.r, 4), posterize(m.g, 4), posterize(m.b, 4), 1}; });
    return art;
}

Image rain_woodblock(Image monster) {
    Canvas c(CARD_ART_W, CARD_ART_H, Color{0, 0, 0, 1});
    gradient(c, Color{0.1f, 0.13f, 0.3f, 1}, Color{0.32f, 0.4f, 0.58f, 1}, CARD_ART_W, CARD_ART_H);
    c.circle(Vector2(W * 0.76f, H * 0.18f), 34, Color{0.96f, 0.9f, 0.72f, 1});
    // Low hills in flat bands.
    c.ellipse(Vector2(W * 0.2f, H * 1.02f), Vector2(W * 0.6f, H * 0.2f), Color{0.16f, 0.26f, 0.3f, 1});
    c.ellipse(Vector2(W * 0.85f, H * 1.05f), Vector2(W * 0.55f, H * 0.16f), Color{0.12f, 0.2f, 0.24f, 1});
    Image art = c.image();
    lay_over(art, monster, [](Color m) {
        const float v = posterize(luma(m), 4);
        return mixed(Color{0.12f, 0.12f, 0.2f, 1}, Color{0.95f, 0.88f, 0.78f, 1}, v);
    });
    // Rain over everything, monster included.
    Canvas rain(CARD_ART_W, CARD_ART_H, Color{0, 0, 0, 0});
    uint32_t seed = 1857;
    for (int i = 0; i < 140; ++i) {
        // The start range reaches 30 pixels past both sides because streaks lean left by up to 0.3
        // * 34, about 10 pixels, and would otherwise thin out at the right edge.
        const float x = next_unit(seed) * (W + 60) - 30, y = next_unit(seed) * H, len = 14 + next_unit(seed) * 20;
        rain.line(Vector2(x, y), Vector2(x - len * 0.3f, y + len), 1.2f, Color{0.85f, 0.92f, 1, 0.55f});
    }
    lay_over(art, rain.image(), same);
    return art;
}

Image stained_glass(Image monster) {
    Canvas c(CARD_ART_W, CARD_ART_H, Color{0.1f, 0.08f, 0.1f, 1});
    const Color jewels[] = {{0.7f, 0.12f, 0.16f, 1}, {0.12f, 0.3f, 0.7f, 1}, {0.1f, 0.55f, 0.3f, 1},
                            {0.85f, 0.65f, 0.12f, 1}, {0.45f, 0.16f, 0.6f, 1}};
    uint32_t seed = 1230;
    const int cols = 6, rows = 7;
    std::vector<Vector2> grid;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            const bool edge = i == 0 || j == 0 || i == cols || j == rows;
            // Inner corners move by up to 13 pixels each way, while border corners stay put so the
            // panes reach the picture's edge. Border points draw no number, so changing the grid
            // shifts the sequence that the pane colours use later.
            const float jx = edge ? 0 : (next_unit(seed) - 0.5f) * 26, jy = edge ? 0 : (next_unit(seed) - 0.5f) * 26;
            grid.push_back(Vector2(W * static_cast<float>(i) / cols + jx, H * static_cast<float>(j) / rows + jy));
        }
    auto at = [&](int i, int j) { return grid[static_cast<size_t>(j * (cols + 1) + i)]; };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            // The random term is 0 or 1, so a step right changes the index by 2 to 4 and a step
            // down by 1 to 3, never a multiple of 5: panes sharing a side never get the same
            // colour.
            const Color glass = jewels[(i * 3 + j * 2 + static_cast<int>(next_unit(seed) * 2)) % 5];
            c.polygon({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, glass);
            c.line(at(i, j), at(i + 1, j), 3, Color{0.08f, 0.07f, 0.08f, 1});
            c.line(at(i, j), at(i, j + 1), 3, Color{0.08f, 0.07f, 0.08f, 1});
        }
    Image art = c.image();
    outline(monster, Color{0.08f, 0.07f, 0.08f, 1}, 3);
    lay_over(art, monster, [](Color m) {
        // Pushes each channel away from the brightness by a factor of 1.8: with v = 0.4, a channel
        // of 0.6 becomes 0.76. Greys stay as they are, and the clamp catches overshoot.
        const float v = luma(m);
        return Color{std::clamp(v + (m.r - v) * 1.8f, 0.0f, 1.0f), std::clamp(v + (m.g - v) * 1.8f, 0.0f, 1.0f),
                     std::clamp(v + (m.b - v) * 1.8f, 0.0f, 1.0f), 1};
    });
    return art;
}

Image porcelain(Image monster) {
    const Color blue{0.12f, 0.24f, 0.62f, 1}, glaze{0.97f, 0.96f, 0.93f, 1};
    Canvas c(CARD_ART_W, CARD_ART_H, glaze);
    for (int ring = 0; ring < 4; ++ring) {
        const float r = 58 + static_cast<float>(ring) * 34;
        c.ellipse(Vector2(W / 2, H / 2), Vector2(r + 2.5f, r + 2.5f), blue);
        c.ellipse(Vector2(W / 2, H / 2), Vector2(r, r), glaze);
    }
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 6.0f;
        const Vector2 p(W / 2 + std::cos(a) * 160, H / 2 + std::sin(a) * 160);
        c.ellipse(p, Vector2(12, 12), blue);
        c.ellipse(p, Vector2(6, 6), glaze);
    }
    Image art = c.image();
    // The exponent below 1 lifts the midtones toward the glaze, 0.5 to about 0.57, while black and
    // white keep their ends.
    lay_over(art, monster, [&](Color m) { return mixed(Color{0.08f, 0.14f, 0.42f, 1}, glaze, std::pow(luma(m), 0.8f)); });
    return art;
}

Image woodcut(Image monster) {
    const Color ink{0.14f, 0.1f, 0.07f, 1}, paper{0.92f, 0.86f, 0.72f, 1};
    Canvas c(CARD_ART_W, CARD_ART_H, paper);
    // Starts at -H because each hatch line runs H pixels to the right while rising; starting at 0
    // would leave the upper left corner bare.
    for (float x = -H; x < W; x += 8) c.line(Vector2(x, H), Vector2(x + H, 0), 1.4f, Color{ink.r, ink.g, ink.b, 0.35f});
    Image art = c.image();
    outline(monster, ink, 3);
    lay_over(art, monster, [&](Color m) { return luma(m) < 0.55f ? ink : Color{0.97f, 0.93f, 0.82f, 1}; });
    return art;
}

Image surreal(Image monster) {
    Canvas c(CARD_ART_W, CARD_ART_H, Color{0, 0, 0, 1});
    gradient(c, Color{0.32f, 0.14f, 0.5f, 1}, Color{0.98f, 0.6f, 0.3f, 1}, CARD_ART_W, CARD_ART_H * 2 / 3);
    // A checkered floor running to the horizon.
    const float horizon = H * 2 / 3;
    for (int row = 0; row < 6; ++row) {
        // Squared row numbers make the rows grow toward the viewer: the first takes 1/36 of the
        // floor's height, the last 11/36, and y1 of one row is y0 of the next, so no gap opens.
        const float y0 = horizon + (H - horizon) * static_cast<float>(row * row) / 36.0f;
        const float y1 = horizon + (H - horizon) * static_cast<float>((row + 1) * (row + 1)) / 36.0f;
        for (int col = 0; col < 8; ++col)
            c.rect(Vector2(W * static_cast<float>(col) / 8, y0), Vector2(W * static_cast<float>(col + 1) / 8, y1),
                   (row + col) % 2 == 0 ? Color{0.95f, 0.93f, 0.88f, 1} : Color{0.15f, 0.12f, 0.2f, 1});
    }
    // Floating eyes.
    for (const Vector2 eye : {Vector2(W * 0.16f, H * 0.16f), Vector2(W * 0.84f, H * 0.26f), Vector2(W * 0.3f, H * 0.4f)}) {
        c.ellipse(eye, Vector2(22, 14), Color{1, 1, 1, 1});
        c.circle(eye, 8, Color{0.1f, 0.5f, 0.55f, 1});
        c.circle(eye, 3.5f, Color{0.05f, 0.05f, 0.05f, 1});
    }
    Image art = c.image();
    // Rotates the channels: pure red comes out pure blue, while greys do not change.
    lay_over(art, monster, [](Color m) { return Color{m.g, m.b, m.r, 1}; });
    return art;
}

Image card_art(const CardArtEntry& card, const Image& portrait) {
    Image monster = fitted_portrait(portrait);
    if (card.style == "pop_comic") return pop_comic(std::move(monster));
    if (card.style == "rain_woodblock") return rain_woodblock(std::move(monster));
    if (card.style == "stained_glass") return stained_glass(std::move(monster));
    if (card.style == "porcelain") return porcelain(std::move(monster));
    if (card.style == "woodcut") return woodcut(std::move(monster));
    if (card.style == "surreal") return surreal(std::move(monster));
    // An empty style lands here, and so does one that no branch above names.
    return base_art(card, std::move(monster));
}

// The shop row's small card: the edition's frame, the artwork, a title plate; a new edition's gold mark.
Image thumbnail(const CardArtEntry& card, const Image& art) {
    const bool alternate = !card.style.empty();
    const Color frame = alternate ? Color{0.16f, 0.14f, 0.22f, 1} : id_color(card.id, 0.55f);
    Canvas c(CARD_THUMB_W, CARD_THUMB_H, frame);
    c.rect(Vector2(5, 5), Vector2(123, 187), Color{0.98f, 0.94f, 0.82f, 1});
    c.rect(Vector2(7, 7), Vector2(121, 185), frame);
    c.rect(Vector2(10, 142), Vector2(118, 180), Color{0.98f, 0.94f, 0.82f, 1});
    c.rect(Vector2(18, 152), Vector2(96, 158), Color{0.35f, 0.3f, 0.28f, 1});
    c.rect(Vector2(18, 165), Vector2(70, 170), Color{0.55f, 0.5f, 0.45f, 1});
    if (alternate)
        c.polygon({Vector2(108, 148), Vector2(114, 155), Vector2(108, 162), Vector2(102, 155)}, Color{0.95f, 0.75f, 0.2f, 1});
    Image thumb = c.image();
    // The picture fills x 10 to 117 and y 24 to 136, ending above the title plate that starts at
    // 142; a change of size here has to keep clear of it.
    const Image small = art.resized(108, 113);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) thumb.set_pixel(10 + x, 24 + y, small.pixel(x, y));
    return thumb;
}

}  // namespace

bool write_card_art(const std::string& folder, int& written, int& missing, std::string& error) {
    written = 0, missing = 0;
    const std::filesystem::path root = std::filesystem::path(folder) / "cards";
    std::error_code made;
    std::filesystem::create_directories(root / "art", made);
    std::filesystem::create_directories(root / "thumbs", made);
    for (const CardArtEntry& card : CARD_ART) {
        const std::string id(card.id);
        const std::optional<Image> portrait = Image::load_png((root / "portraits" / (std::string(card.base) + ".png")).string());
        // A card without a loadable portrait is counted, not treated as an error, so the function
        // can return true with missing above 0.
        if (!portrait) {
            ++missing;
            continue;
        }
        const Image art = card_art(card, *portrait);
        for (const auto& [path, picture] : {std::pair{root / "art" / (id + ".png"), art},
                                            std::pair{root / "thumbs" / (id + ".png"), thumbnail(card, art)}}) {
            if (!picture.converted(engine::ImageFormat::RGB8).save_png(path.string())) {
                error = "cannot write " + path.string();
                return false;
            }
            ++written;
        }
    }
    return true;
}

}  // namespace assetgen
