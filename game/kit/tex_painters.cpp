/*
 * Computes the pixels behind the generated textures. Each painter checks its arguments first and
 * returns nullopt when they cannot form a picture. The patterns mix noise, random draws and flat
 * colours in doubles, and colours are clamped only when a byte is written. Random numbers come
 * from a stream seeded by the caller, so the same arguments repeat the same picture; the number
 * and order of the draws are part of that picture, and moving one changes what follows. The two
 * noise painters share one remembered grey image and so must not run on several threads at once.
 */
#include "game/kit/tex_painters.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rng.hpp"
#include "engine/render/noise.hpp"

namespace vostrel {

namespace {

using engine::Color;
using engine::GradientNoise;
using engine::NoiseRows;
using engine::Image;
using engine::ImageFormat;

// Painting runs in doubles; colours arrive as the engine's single-precision Color.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Drops alpha, which therefore changes a texture's key but not its pixels.
Rgb rgb(Color c) { return Rgb{c.r, c.g, c.b}; }
Rgb operator*(Rgb c, double s) { return Rgb{c.r * s, c.g * s, c.b * s}; }
// Moves each channel a share of the way to white: 0.4 by 0.1 gives 0.46. A negative share moves it
// away, 0.4 by -0.04 giving 0.376, and the painters rely on that for random shifts around zero.
Rgb lighten(Rgb c, double a) { return Rgb{c.r + (1 - c.r) * a, c.g + (1 - c.g) * a, c.b + (1 - c.b) * a}; }
Rgb darken(Rgb c, double a) { return c * (1 - a); }
Rgb lerp(Rgb a, Rgb b, double t) { return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Clamps first, because converting an out-of-range double to a byte is undefined. The product is
// truncated, not rounded: 0.5 gives 127, and only a full 1.0 gives 255.
uint8_t to_byte(double c) { return static_cast<uint8_t>(std::clamp(c, 0.0, 1.0) * 255.0); }

// Moves the caller's pointer on by one RGB8 pixel. A painter must put exactly one pixel per step
// of its loops; a branch that skipped it would shift the rest of the image. The overload with
// alpha leaves the pointer alone.
void put(uint8_t*& out, Rgb c) {
    out[0] = to_byte(c.r);
    out[1] = to_byte(c.g);
    out[2] = to_byte(c.b);
    out += 3;
}

void put(uint8_t* at, Rgb c, double alpha) {
    at[0] = to_byte(c.r);
    at[1] = to_byte(c.g);
    at[2] = to_byte(c.b);
    at[3] = to_byte(alpha);
}

// N(...): a noise value mapped to 0..1.
double n01(double value) { return value * 0.5 + 0.5; }

engine::Rng stream(int64_t seed_value) { return engine::Rng(static_cast<uint64_t>(seed_value)); }

// A painter's arguments that give no image or a zero cell: one warning, nothing painted.
bool refuse(const char* generator, const char* why) {
    // Returns false so that it can end a check: after || it logs only when the test before it
    // fails, and !refuse(...) is true, which leads a failed test into the early return.
    engine::log_warn("[tex] {}: {}; nothing painted", generator, why);
    return false;
}

bool check_size(const char* generator, int size) { return size >= 1 || refuse(generator, "size below 1"); }

// A whole-number cell of size / count: at least one pixel.
bool check_count(const char* generator, const char* what, int count, int size) {
    // Keeps size / count, a divisor in the painters, from being 0: 8 on 512 gives cells of 64,
    // while 600 on 512 would give 0.
    if (count >= 1 && count <= size) return true;
    engine::log_warn("[tex] {}: {} {} on {} pixels leave no whole cell; nothing painted", generator, count, what,
                     size);
    return false;
}

// The last grey noise image with the arguments that made it. A noise albedo and a noise normal
// asked for in turn with the same frequency, seed and size compute the noise once.
struct LastGrey {
    double frequency = 0;
    int64_t seed = 0;
    int size = 0;
    Image image;
};

LastGrey& last_grey() {
    static LastGrey last;
    return last;
}

}  // namespace

// Returns a reference to the one shared image, which the next call with other arguments
// overwrites: copy it or finish reading before that. The empty test covers the first call and
// noise that came back empty.
const Image& tileable_noise_grey(double frequency, int64_t seed_value, int size) {
    LastGrey& last = last_grey();
    if (last.image.is_empty() || last.frequency != frequency || last.seed != seed_value || last.size != size) {
        last.image = engine::make_tileable_noise_image(size, seed_value, frequency, 4);
        last.frequency = frequency;
        last.seed = seed_value;
        last.size = size;
    }
    return last.image;
}

std::optional<Image> paint_noise_albedo(double frequency, int64_t seed_value, int size, double lo, double hi) {
    if (!check_size("noise_albedo", size)) return std::nullopt;
    // A copy, because the remap works in place and would otherwise spoil the shared grey for the
    // next noise_normal.
    Image image = tileable_noise_grey(frequency, seed_value, size);
    // With lo 0.72 and hi 1.0, byte 0 becomes 183 and byte 128 becomes 219.
    for (uint8_t& byte : image.data()) byte = to_byte(lo + (hi - lo) * byte / 255.0);
    return image;
}

std::optional<Image> paint_noise_normal(double frequency, int64_t seed_value, int size, double bump) {
    if (!check_size("noise_normal", size)) return std::nullopt;
    // Reads the raw grey, not the version stretched to lo..hi, which is why noise_normal_key holds
    // neither bound.
    return tileable_noise_grey(frequency, seed_value, size).bump_to_normal(static_cast<float>(bump));
}

std::optional<Image> paint_normal_from_albedo(const Image& albedo, double bump) {
    if (albedo.is_empty()) return std::nullopt;
    return albedo.bump_to_normal(static_cast<float>(bump));
}

std::optional<Image> paint_masonry(int size, int courses, int per_course, Color base_color, Color mortar_color,
                                   int64_t seed_value) {
    // courses has an upper limit because the course height is a whole number and a divisor;
    // per_course needs none, as the brick width is real and cannot reach 0.
    if (!check_size("masonry", size) || !check_count("masonry", "courses", courses, size) ||
        (per_course < 1 && !refuse("masonry", "per_course below 1")))
        return std::nullopt;
    engine::Rng rng = stream(seed_value);
    const Rgb base = rgb(base_color), mortar = rgb(mortar_color);
    const int ch = size / courses;
    const int joint = std::max(2, size / 190);
    const double bw = static_cast<double>(size) / per_course;
    // The half-brick shift of odd courses needs one column more: with 4 bricks of 128 pixels, x
    // 511 gives 3.99 + 0.5, which is cell 4.
    const int columns = per_course + 1;
    std::vector<double> tone(static_cast<size_t>(courses) * columns);
    for (int cy = 0; cy < courses; ++cy)
        for (int cx = 0; cx < columns; ++cx) tone[static_cast<size_t>(cy) * columns + cx] = rng.randf_range(-0.13, 0.13);

    Image image(size, size, ImageFormat::RGB8);
    uint8_t* out = image.data().data();
    for (int y = 0; y < size; ++y) {
        // Courses that do not divide the size leave a strip past the last one: 9 on 512 are 56
        // high and end at 504, so rows 504 to 511 have cy 9, outside the table, and take tone 0
        // below.
        const int cy = y / ch, yin = y % ch;
        const double offset = cy % 2 == 0 ? 0.0 : 0.5;
        for (int x = 0; x < size; ++x) {
            // Position in brick widths. With bw 128, pixel 64 of an odd course gives 0.5 + 0.5 =
            // 1, the start of brick 1, so its joint falls under the middle of the brick above.
            const double fx = x / bw + offset;
            const double cell = std::floor(fx);
            const double xin = (fx - cell) * bw;
            if (yin < joint || xin < joint) {
                // Mortar and brick pixels take one draw each, so a wider joint does not shift the
                // stream for the pixels after it.
                put(out, lighten(mortar, rng.randf_range(-0.04, 0.04)));
                continue;
            }
            const int cx = static_cast<int>(cell) % columns;
            const double t = cy < courses ? tone[static_cast<size_t>(cy) * columns + cx] : 0.0;
            const double grain = rng.randf_range(-0.035, 0.035);
            // Darkens each brick downward: 0 at the top of the course, 0.03 at row 32 of 64,
            // almost 0.06 at the bottom.
            const double wear = 0.06 * yin / ch;
            const double v = t + grain - wear;
            put(out, v > 0 ? lighten(base, v) : darken(base, -v));
        }
    }
    return image;
}

std::optional<Image> paint_grass(int size, int64_t seed_value) {
    if (!check_size("grass", size)) return std::nullopt;
    engine::Rng rng = stream(seed_value);
    const GradientNoise broad(seed_value, 0.005, 3), mid(seed_value + 11, 0.028, 2);
    const GradientNoise tuft(seed_value + 23, 0.085), patch(seed_value + 37, 0.012);
    NoiseRows broad_rows(broad, size), mid_rows(mid, size), tuft_rows(tuft, size), patch_rows(patch, size);
    const Rgb base{0.28, 0.34, 0.24}, pale{0.41, 0.46, 0.34}, deep{0.18, 0.23, 0.16}, dry{0.43, 0.41, 0.32};

    Image image(size, size, ImageFormat::RGB8);
    uint8_t* out = image.data().data();
    for (int y = 0; y < size; ++y) {
        const double* broad_row = broad_rows.row(y);
        const double* mid_row = mid_rows.row(y);
        const double* tuft_row = tuft_rows.row(y);
        const double* patch_row = patch_rows.row(y);
        for (int x = 0; x < size; ++x) {
            const double b = n01(broad_row[x]);
            // At most one of these two mixes acts, since they start from 0.45 in opposite
            // directions: b 0.7 goes 0.4 of the way to pale, b 0.25 goes 0.3 of the way to deep.
            Rgb col = lerp(base, pale, std::clamp((b - 0.45) * 1.6, 0.0, 1.0));
            col = lerp(col, deep, std::clamp((0.45 - b) * 1.5, 0.0, 1.0));
            const double pn = n01(patch_row[x]);
            // Dry patches start at 0.6 and stay a tint: 0.8 mixes in 0.36, and from 0.85 on the
            // cap of 0.45 holds.
            if (pn > 0.6) col = lerp(col, dry, std::clamp((pn - 0.6) * 1.8, 0.0, 0.45));
            col = lighten(col, (n01(mid_row[x]) - 0.5) * 0.16);
            col = lighten(col, rng.randf_range(-0.05, 0.05));
            const double t = n01(tuft_row[x]);
            if (t > 0.76) col = darken(col, std::clamp((t - 0.76) * 1.8, 0.0, 0.16));
            put(out, col);
        }
    }
    return image;
}

std::optional<Image> paint_dirt(int size, int64_t seed_value) {
    if (!check_size("dirt", size)) return std::nullopt;
    engine::Rng rng = stream(seed_value);
    const GradientNoise broad(seed_value, 0.007, 3), fine(seed_value + 5, 0.09);
    NoiseRows broad_rows(broad, size), fine_rows(fine, size);
    const Rgb base{0.47, 0.41, 0.31}, light{0.56, 0.5, 0.39}, dark{0.37, 0.31, 0.23};
    const double ruts[2] = {0.3, 0.7};

    Image image(size, size, ImageFormat::RGB8);
    uint8_t* out = image.data().data();
    for (int y = 0; y < size; ++y) {
        const double u = static_cast<double>(y) / size;
        const double* broad_row = broad_rows.row(y);
        const double* fine_row = fine_rows.row(y);
        for (int x = 0; x < size; ++x) {
            const double b = n01(broad_row[x]);
            Rgb col = lerp(base, light, std::clamp((b - 0.5) * 1.8, 0.0, 1.0));
            col = lerp(col, dark, std::clamp((0.5 - b) * 1.6, 0.0, 1.0));
            for (double rut : ruts) {
                const double d = std::fabs(u - rut);
                // Each rut is a band along x, darkest at its centre line and gone 0.06 away; at a
                // distance of 0.03 it darkens by 0.05. The two bands neither overlap nor touch the
                // top or bottom edge.
                if (d < 0.06) col = darken(col, 0.1 * (1 - d / 0.06));
            }
            col = lighten(col, rng.randf_range(-0.04, 0.04));
            if (n01(fine_row[x]) > 0.8) col = lighten(col, 0.1);
            put(out, col);
        }
    }
    return image;
}

std::optional<Image> paint_wood(int size, int planks, Color base_color, int64_t seed_value) {
    // The nail rows repeat every size / 2 pixels: a one-pixel image has no such row.
    if ((size < 2 && !refuse("wood", "size below 2")) || !check_count("wood", "planks", planks, size))
        return std::nullopt;
    engine::Rng rng = stream(seed_value);
    const GradientNoise grain(seed_value, 0.02, 3);
    NoiseRows grain_rows(grain, size, 6.0, 0.5);
    const Rgb base = rgb(base_color);
    const int pw = size / planks;
    const int gap = std::max(2, size / 170);
    const int half = size / 2;
    // Planks that do not divide the size leave a last, narrower board past the table: it takes no tone.
    std::vector<double> tone(static_cast<size_t>(planks) + 1);
    for (double& t : tone) t = rng.randf_range(-0.1, 0.1);
    const Rgb gap_color = darken(base, 0.45);

    Image image(size, size, ImageFormat::RGB8);
    uint8_t* out = image.data().data();
    for (int y = 0; y < size; ++y) {
        // At 512 the nails lie in rows 0 to 5 and 256 to 261; with the test on xin below, each is
        // a mark 5 wide and 6 high in the middle of its plank.
        const bool nail_row = y % half < 6;
        const double* grain_row = grain_rows.row(y);
        for (int x = 0; x < size; ++x) {
            const int plank = x / pw, xin = x % pw;
            if (xin < gap) {
                put(out, gap_color);
                continue;
            }
            // More than one board can lie past the last plank: 100 planks on 512 pixels are 5
            // wide, so x 511 is on board 102, while the table ends at 100.
            const double t = plank < static_cast<int>(tone.size()) ? tone[plank] : 0.0;
            Rgb col = lighten(base, t + 0.08 * grain_row[x]);
            if (nail_row && std::abs(xin - pw / 2) < 3) col = darken(col, 0.35);
            put(out, col);
        }
    }
    return image;
}

std::optional<Image> paint_shingles(int size, int rows, Color base_color, int64_t seed_value) {
    // Shingles are size / 6 wide.
    if ((size < 6 && !refuse("shingles", "size below 6")) || !check_count("shingles", "rows", rows, size))
        return std::nullopt;
    engine::Rng rng = stream(seed_value);
    const Rgb base = rgb(base_color);
    // At 512 with 9 rows a shingle is 85 wide and 56 high. The 8 pixel rows left over form row 9,
    // for which the table has its extra row.
    const int rh = size / rows, sw = size / 6;
    const int table_rows = rows + 1;
    std::vector<double> tone(static_cast<size_t>(table_rows) * 8);
    for (int ry = 0; ry < table_rows; ++ry)
        for (int sx = 0; sx < 8; ++sx) tone[static_cast<size_t>(ry) * 8 + sx] = rng.randf_range(-0.11, 0.11);
    const int shadow = std::max(2, rh / 7);
    const int seam = std::max(2, size / 200);

    Image image(size, size, ImageFormat::RGB8);
    uint8_t* out = image.data().data();
    for (int y = 0; y < size; ++y) {
        const int ry = y / rh, yin = y % rh;
        const int offset = ry % 2 == 0 ? 0 : sw / 2;
        for (int x = 0; x < size; ++x) {
            const int sx = (x + offset) / sw, xin = (x + offset) % sw;
            // Small pictures need the wrap: at size 11 a shingle is 1 pixel wide, sx reaches 10
            // and uses column 2. The test on ry covers row counts that leave more than one extra
            // row.
            const double t = ry < table_rows ? tone[static_cast<size_t>(ry) * 8 + sx % 8] : 0.0;
            Rgb col = lighten(base, t + rng.randf_range(-0.02, 0.02));
            // The shadow at the top of a row wins over the seam, so no pixel takes both.
            if (yin < shadow) {
                col = darken(col, 0.4);
            } else if (xin < seam) {
                col = darken(col, 0.25);
            }
            col = darken(col, 0.1 * yin / rh);
            put(out, col);
        }
    }
    return image;
}

std::optional<Image> paint_checker(int size, int squares, Color light_color, Color dark_color,
                                   int64_t seed_value) {
    if (!check_size("checker", size) || !check_count("checker", "squares", squares, size)) return std::nullopt;
    engine::Rng rng = stream(seed_value);
    const GradientNoise grain(seed_value, 0.012, 4);
    NoiseRows grain_rows(grain, size);
    const Rgb light = rgb(light_color), dark = rgb(dark_color);
    // The alternation carries on across a repeated tile when squares is even and divides size, as
    // 4 on 512 does with cells of 128.
    const int cell = size / squares;
    const int joint = std::max(1, size / 340);

    Image image(size, size, ImageFormat::RGB8);
    uint8_t* out = image.data().data();
    for (int y = 0; y < size; ++y) {
        const double* grain_row = grain_rows.row(y);
        for (int x = 0; x < size; ++x) {
            Rgb col = (x / cell + y / cell) % 2 == 0 ? light : dark;
            col = col * (0.94 + 0.1 * n01(grain_row[x]));
            col = lighten(col, rng.randf_range(-0.012, 0.012));
            if (x % cell < joint || y % cell < joint) col = darken(col, 0.16);
            put(out, col);
        }
    }
    return image;
}

std::optional<Image> paint_sand(int size, Color base_color, int64_t seed_value) {
    if (!check_size("sand", size)) return std::nullopt;
    engine::Rng rng = stream(seed_value);
    const GradientNoise main_field(seed_value, 0.02, 5), patch(seed_value + 1, 0.006);
    NoiseRows main_rows(main_field, size), patch_rows(patch, size);
    const Rgb base = rgb(base_color);

    Image image(size, size, ImageFormat::RGB8);
    uint8_t* out = image.data().data();
    for (int y = 0; y < size; ++y) {
        const double* main_row = main_rows.row(y);
        const double* patch_row = patch_rows.row(y);
        for (int x = 0; x < size; ++x) {
            // One factor for all channels keeps the proportions of the base colour. With both
            // fields at 0.5 it is 0.97, before the random part.
            const double v = 0.9 + 0.14 * n01(main_row[x]) + 0.1 * (n01(patch_row[x]) - 0.5) +
                             rng.randf_range(-0.018, 0.018);
            put(out, base * v);
        }
    }
    return image;
}

std::optional<Image> paint_arena_floor(int size, int stones, Color base_color, Color grout_color,
                                       int64_t seed_value) {
    if (!check_size("arena_floor", size) || !check_count("arena_floor", "stones", stones, size))
        return std::nullopt;
    engine::Rng rng = stream(seed_value);
    const GradientNoise grain(seed_value, 0.02, 4), patch(seed_value + 7, 0.005);
    NoiseRows grain_rows(grain, size), patch_rows(patch, size), wobble_rows(grain, size, 3.0, 3.0);
    const Rgb base = rgb(base_color), grout = rgb(grout_color);
    const int cell = size / stones;
    const int joint = std::max(2, size / 180);
    const size_t count = static_cast<size_t>(stones) * stones;
    std::vector<double> tones(count), hues(count);
    // Tone and hue are drawn in turn, slab by slab. Two separate loops would hand out the same
    // stream differently and change the floor.
    for (size_t i = 0; i < count; ++i) {
        tones[i] = rng.randf_range(0.86, 1.1);
        hues[i] = rng.randf_range(-0.03, 0.03);
    }

    Image image(size, size, ImageFormat::RGB8);
    uint8_t* out = image.data().data();
    for (int y = 0; y < size; ++y) {
        // A stone count that does not divide the size widens the last row and column of slabs.
        const int cy = std::min(y / cell, stones - 1);
        const double* grain_row = grain_rows.row(y);
        const double* patch_row = patch_rows.row(y);
        const double* wobble_row = wobble_rows.row(y);
        for (int x = 0; x < size; ++x) {
            const int cx = std::min(x / cell, stones - 1);
            const size_t i = static_cast<size_t>(cy) * stones + cx;
            const double g = n01(grain_row[x]), p = n01(patch_row[x]);
            Rgb col = base * tones[i];
            // A positive hue warms the slab and a negative one cools it: 0.02 adds 0.02 to red and
            // takes 0.012 from blue.
            col = Rgb{col.r + hues[i], col.g, col.b - 0.6 * hues[i]};
            col = col * ((0.9 + 0.16 * g) * (0.94 + 0.12 * p));
            // Drawn before the joint test, so grout pixels use up a draw too and the stream does
            // not depend on where the joints lie.
            col = lighten(col, rng.randf_range(-0.015, 0.015));
            // Truncates toward zero: noise of 0.3 gives no shift, 0.7 shifts by one pixel. This
            // bends the joints slightly.
            const int wob = static_cast<int>(engine::truncate_to_int(2.0 * wobble_row[x]));
            // Remainders keep the sign of x + wob: a joint shifted past the top or left edge is grout too.
            const int ex = (x + wob) % cell, ey = (y - wob) % cell;
            // At 512 with 6 stones the cell is 85 and the joint 2: remainders 0 and 1 are grout, 2
            // and 3 a rim darkened by 12 percent. At x 0 with wob -1 the remainder is -1, which
            // also passes as grout.
            if (ex < joint || ey < joint) {
                col = grout * (0.85 + 0.3 * g);
            } else if (ex < joint + 2 || ey < joint + 2) {
                col = darken(col, 0.12);
            }
            put(out, col);
        }
    }
    return image;
}

std::optional<Image> paint_arena_wear(int size, int64_t seed_value) {
    if (!check_size("arena_wear", size)) return std::nullopt;
    engine::Rng rng = stream(seed_value);
    const GradientNoise scuff(seed_value, 0.03, 3);
    NoiseRows scuff_rows(scuff, size);
    const double half = size / 2.0;
    const Rgb dirt{0.22, 0.18, 0.13}, chalk{0.86, 0.8, 0.62};

    Image image(size, size, ImageFormat::RGBA8);
    uint8_t* out = image.data().data();
    for (int y = 0; y < size; ++y) {
        const double* scuff_row = scuff_rows.row(y);
        for (int x = 0; x < size; ++x, out += 4) {
            const double dx = (x - half) / half, dy = (y - half) / half;
            // Distance from the centre in half widths: 1 at the middle of an edge, about 1.41 in a
            // corner.
            const double r = std::sqrt(dx * dx + dy * dy);
            const double n = n01(scuff_row[x]);
            Rgb col = dirt;
            // Dirt is strongest, 0.42, up to 0.15 from the centre and gone at 0.85; halfway, at
            // 0.5, it is 0.21.
            double a = std::clamp(0.42 * (1 - engine::smoothstep(0.15, 0.85, r)), 0.0, 1.0);
            a *= 0.7 + 0.6 * n;
            a += 0.1 * std::max(n - 0.55, 0.0) * (1 - engine::smoothstep(0.7, 0.98, r));
            // A chalk circle at 0.66. At 512 its core reaches about 3 pixels to each side and its
            // faint fringe about 4.6; max below keeps it from thinning denser dirt.
            const double ring = std::fabs(r - 0.66);
            if (ring < 0.012) {
                col = chalk;
                a = std::max(a, 0.55 * (0.6 + 0.4 * n));
            } else if (ring < 0.018) {
                col = chalk;
                a = std::max(a, 0.25 * n);
            }
            // Acts on the clear corners too, where it leaves an alpha of 0 to 5 out of 255;
            // to_byte cuts negative sums to 0.
            a += rng.randf_range(-0.02, 0.02);
            put(out, col, a);
        }
    }
    return image;
}

std::optional<Image> paint_banner(int w, int h, Color cloth_color, Color gold_color, int64_t seed_value) {
    if (!check_size("banner", w) || !check_size("banner", h)) return std::nullopt;
    // The seed acts only through this field, as the banner takes no random draws.
    const GradientNoise field(seed_value, 0.03);
    NoiseRows field_rows(field, w);
    const Rgb cloth = rgb(cloth_color), gold = rgb(gold_color);
    const Rgb outline = darken(gold, 0.45);
    struct Lobe {
        double x, y, r;
    };
    const Lobe lobes[] = {{0, -0.34, 0.3}, {-0.34, 0.02, 0.26}, {0.34, 0.02, 0.26}, {0, 0.1, 0.34}, {0, 0.46, 0.2}};

    Image image(w, h, ImageFormat::RGB8);
    uint8_t* out = image.data().data();
    for (int y = 0; y < h; ++y) {
        const double v = static_cast<double>(y) / h;
        const double* field_row = field_rows.row(y);
        for (int x = 0; x < w; ++x) {
            const double u = static_cast<double>(x) / w;
            const double n = n01(field_row[x]);
            Rgb col = cloth * (0.88 + 0.24 * n);
            if (u < 0.075 || u > 0.925 || v < 0.055) {
                col = gold * (0.85 + 0.3 * n);
            } else {
                // Puts the origin at the emblem's centre, with cy growing downward. At 256 by 512
                // one unit is about 116 pixels across and 256 down, so the lobes, circles in these
                // units, come out as tall ellipses.
                const double cx = (u - 0.5) * 2.2, cy = (v - 0.46) * 2.0;
                // d is negative inside the emblem. It starts as an upright bar 0.14 wide, from cy
                // -0.4 to 0.6, where max intersects two strips; min then joins each lobe to it.
                // The dark outline is the band where d runs from 0 to 0.035.
                double d = std::max(std::fabs(cx) - 0.07, std::fabs(cy - 0.1) - 0.5);
                for (const Lobe& lobe : lobes) {
                    const double ex = cx - lobe.x, ey = cy - lobe.y;
                    d = std::min(d, std::sqrt(ex * ex + ey * ey) - lobe.r);
                }
                if (d < 0) {
                    col = gold * (0.8 + 0.35 * n);
                } else if (d < 0.035) {
                    col = outline;
                }
            }
            put(out, col);
        }
    }
    return image;
}

std::optional<Image> paint_crowd_strip(int w, int h, int rows, int per_row, int64_t seed_value) {
    if (!check_size("crowd_strip", w) || !check_size("crowd_strip", h) ||
        (rows < 1 && !refuse("crowd_strip", "rows below 1")) ||
        (per_row < 1 && !refuse("crowd_strip", "per_row below 1")))
        return std::nullopt;
    engine::Rng rng = stream(seed_value);
    // The index ranges 0 to 4 and 0 to 7 below match the lengths of these two tables and must
    // change with them.
    const Rgb skins[] = {{0.86, 0.68, 0.52}, {0.72, 0.52, 0.37}, {0.55, 0.38, 0.26}, {0.93, 0.8, 0.66},
                         {0.4, 0.28, 0.2}};
    const Rgb clothes[] = {{0.3, 0.32, 0.38},  {0.45, 0.36, 0.28}, {0.22, 0.26, 0.32}, {0.52, 0.44, 0.34},
                           {0.34, 0.28, 0.3},  {0.6, 0.52, 0.42},  {0.28, 0.34, 0.3},  {0.48, 0.3, 0.26}};
    Image image(w, h, ImageFormat::RGBA8);
    uint8_t* pixels = image.data().data();
    // Clips each pixel, since figures can reach past the strip's edges and put writes without a
    // check.
    auto paint = [&](int x, int y, Rgb col) {
        if (x < 0 || x >= w || y < 0 || y >= h) return;
        put(pixels + (static_cast<size_t>(y) * w + x) * 4, col, 1.0);
    };
    const double row_h = static_cast<double>(h) / rows;
    const double step = static_cast<double>(w) / per_row;
    for (int row = 0; row < rows; ++row) {
        const double base_y = h - (row + 1) * row_h;
        // Row 0 is the lowest and darkest; later rows are painted higher up, over any overlap.
        // Three rows get 0.72, 0.86 and 1.0. A single row skips the formula, which would divide by
        // 0.
        const double shade = rows <= 1 ? 1.0 : 0.72 + 0.28 * row / (rows - 1);
        for (double x = 0.25 * step; x < w; x += step) {
            const int cx = static_cast<int>(engine::truncate_to_int(x + rng.randf_range(-0.08 * step, 0.08 * step)));
            // The smaller limit keeps the head within both its column and its row: at 512 by 160
            // with 6 figures in one row, 17.9 and 30.4 give 17.
            const int head_r = static_cast<int>(engine::truncate_to_int(std::min(0.21 * step, 0.19 * row_h)));
            const int cy = static_cast<int>(engine::truncate_to_int(base_y + 0.42 * row_h));
            const Rgb skin = skins[rng.randi_range(0, 4)] * shade;
            const Rgb coat = clothes[rng.randi_range(0, 7)] * shade;
            const bool hat = rng.randf() < 0.45;
            // Drawn whether or not the figure wears it, so that the stream stays the same.
            const Rgb hat_color = clothes[rng.randi_range(0, 7)] * shade * 0.8;

            const int sh_h = static_cast<int>(engine::truncate_to_int(0.5 * row_h));
            for (int yy = cy; yy < std::min(cy + sh_h, h); ++yy) {
                const double t = static_cast<double>(yy - cy) / std::max(sh_h, 1);
                // The coat widens downward: in that example its half width grows from 18 to 40
                // over 80 rows.
                const int half = static_cast<int>(engine::truncate_to_int(head_r * (1.1 + 1.3 * t)));
                for (int xx = cx - half; xx < cx + half; ++xx) paint(xx, yy, coat);
            }
            // Reals: a head radius of 0 gives 0 / 0, which no pixel passes.
            const double radius = head_r;
            // Painted after the coat, so the head covers it where they meet. cy is the chin: with
            // cy 67 and radius 17 the head spans rows 33 to 67.
            for (int yy = cy - 2 * head_r; yy <= cy; ++yy) {
                for (int xx = cx - head_r; xx <= cx + head_r; ++xx) {
                    const double dx = (xx - cx) / radius, dy = (yy - (cy - head_r)) / radius;
                    // Negated on purpose: comparisons with NaN are false, so a plain test for more
                    // than 1.0 would let such a pixel through.
                    if (!(dx * dx + dy * dy <= 1.0)) continue;
                    // dy runs from -1 at the crown to 1 at the chin, so the hat takes rows 33 to
                    // 47 of that head.
                    paint(xx, yy, hat && dy < -0.15 ? hat_color : skin);
                }
            }
        }
    }
    return image;
}

}  // namespace vostrel
