/*
 * Checks the procedural texture painters by reading back the bytes they produce. One table runs
 * the painters with fixed seeds, requires two runs to agree and saves the pictures; the tests
 * after it recompute a pattern's layout from its size and counts, then look for joints, gaps,
 * nails or palette colours at the pixels where they must fall. Expected colours pass through
 * byte_of, which truncates as the painters do, so several comparisons can be exact. A painter
 * returns an empty optional when its arguments leave nothing to paint, and the last test pins that
 * along with the single log line it writes.
 */
#include "game/kit/tex_painters.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "game/kit/tex.hpp"
#include "tests/game/kit/kit_fixture.hpp"

namespace vostrel {
namespace {

using engine::Color;
using engine::Image;
using engine::ImageFormat;

// Holds the bytes as ints, so that tests can subtract, divide and compare them without narrowing,
// and print them as numbers.
struct Px {
    int r, g, b, a;
};

// Pixels are stored row by row with their channels side by side, so the offset is (y * width + x)
// * channels. Nothing checks the coordinates or that there are at least three channels; the caller
// must keep to the image. An image without a fourth channel reads as opaque, 255.
Px at(const Image& image, int x, int y) {
    const uint8_t* p = image.data().data() + (static_cast<size_t>(y) * image.width() + x) * image.channels();
    return Px{p[0], p[1], p[2], image.channels() == 4 ? p[3] : 255};
}

// Clamps first, then drops the fraction: 0.5 gives 127.5 and so 127, and anything above 1 gives
// 255. Rounding here would put the exact colour comparisons below off by one.
int byte_of(double c) { return static_cast<int>(std::clamp(c, 0.0, 1.0) * 255.0); }

// Whether each channel lies between the channel of `low` and of `high` (bytes, both ends included).
bool within(Px p, Color low, Color high) {
    // Sorting the two bounds per channel lets callers pass them in either order.
    auto ok = [](int v, float a, float b) { return v >= byte_of(std::min(a, b)) && v <= byte_of(std::max(a, b)); };
    return ok(p.r, low.r, high.r) && ok(p.g, low.g, high.g) && ok(p.b, low.b, high.b);
}

Color lighten(Color c, double a) {
    return Color{static_cast<float>(c.r + (1 - c.r) * a), static_cast<float>(c.g + (1 - c.g) * a),
                 static_cast<float>(c.b + (1 - c.b) * a), 1};
}
// Moves a channel in proportion to its own value, so black stays black whatever the factor, unlike
// with lighten.
Color scaled(Color c, double s) {
    return Color{static_cast<float>(c.r * s), static_cast<float>(c.g * s), static_cast<float>(c.b * s), 1};
}

// Keeps the call rather than its picture, so a test can paint the same thing twice and compare the
// runs.
struct Painter {
    const char* name;
    std::function<std::optional<Image>()> paint;
};

// Built once, on first use, and handed out by reference. The name also becomes the file name of
// the saved picture, so names must differ or one picture would overwrite another.
const std::vector<Painter>& default_painters() {
    static const std::vector<Painter> painters = {
        {"noise_albedo", [] { return paint_noise_albedo(0.015, 7, 512, 0.72, 1.0); }},
        {"noise_normal", [] { return paint_noise_normal(0.015, 7, 512, 0.6); }},
        {"masonry", [] { return paint_masonry(512, 8, 4, Tex::MASONRY_BASE, Tex::MASONRY_MORTAR, 5); }},
        {"grass", [] { return paint_grass(512, 31); }},
        {"dirt", [] { return paint_dirt(512, 57); }},
        {"wood", [] { return paint_wood(512, 7, Tex::WOOD_BASE, 33); }},
        {"shingles", [] { return paint_shingles(512, 9, Tex::SHINGLES_BASE, 37); }},
        {"checker", [] { return paint_checker(512, 4, Tex::CHECKER_LIGHT, Tex::CHECKER_DARK, 14); }},
        {"sand", [] { return paint_sand(512, Tex::SAND_BASE, 9); }},
        {"arena_floor",
         [] { return paint_arena_floor(512, 6, Tex::ARENA_FLOOR_BASE, Tex::ARENA_FLOOR_GROUT, 17); }},
        {"arena_wear", [] { return paint_arena_wear(512, 23); }},
        {"banner", [] { return paint_banner(256, 512, Tex::BANNER_CLOTH, Tex::BANNER_GOLD, 3); }},
        {"crowd_strip", [] { return paint_crowd_strip(512, 160, 1, 6, 21); }},
    };
    return painters;
}

TEST(TexPainters, EveryDefaultPaintsTheSameBytesTwiceAndIsSavedToLookAt) {
    const auto folder = kit_fixture::picture_folder("textures");
    for (const Painter& painter : default_painters()) {
        SCOPED_TRACE(painter.name);
        const std::optional<Image> first = painter.paint();
        const std::optional<Image> second = painter.paint();
        ASSERT_TRUE(first.has_value());
        ASSERT_TRUE(second.has_value());
        // Compares the whole byte buffers, so state carried over from the first run to the second,
        // such as a random generator that is not seeded again, would show up here.
        EXPECT_EQ(first->data(), second->data());
        // Not a flat fill: the painting did something.
        std::set<uint8_t> values(first->data().begin(), first->data().end());
        // The set mixes all channels. One flat RGBA colour has at most four different bytes and
        // two such colours at most eight, so more than eight needs some real variation.
        EXPECT_GT(values.size(), 8u);
        EXPECT_TRUE(first->save_png((folder / (std::string(painter.name) + ".png")).string()));
    }
    // The sand image can be dereferenced without a check because the loop above has already
    // asserted that the same call succeeds.
    const std::optional<Image> from_albedo = paint_normal_from_albedo(*paint_sand(512, Tex::SAND_BASE, 9), 2.0);
    ASSERT_TRUE(from_albedo.has_value());
    EXPECT_TRUE(from_albedo->save_png((folder / "normal_from_albedo_sand.png").string()));
}

// Equal lower and upper limits take the noise out of the result, which leaves one known value for
// the conversion to bytes.
TEST(TexPainters, PixelsAreTruncatedNotRounded) {
    // A flat grey of 0.5 is 127.5 bytes: truncation writes 127 in every channel.
    const std::optional<Image> flat = paint_noise_albedo(0.015, 7, 8, 0.5, 0.5);
    ASSERT_TRUE(flat.has_value());
    for (uint8_t byte : flat->data()) ASSERT_EQ(byte, 127);
}

// The grey image is the common source: the albedo painter maps it between its two limits, and the
// normal painter runs bump_to_normal on it. Both must therefore be given the same frequency, seed
// and size as the grey for the bytes to match. The last check makes sure the seed has an effect at
// all.
TEST(TexPainters, NoiseAlbedoAndNormalShareOneTileableGreyImage) {
    const Image grey = tileable_noise_grey(0.03, 4, 64);
    const std::optional<Image> albedo = paint_noise_albedo(0.03, 4, 64, 0.0, 1.0);
    ASSERT_TRUE(albedo.has_value());
    EXPECT_EQ(albedo->data(), grey.data());  // lo 0, hi 1 keeps the grey as it is
    EXPECT_EQ(paint_noise_normal(0.03, 4, 64, 0.6)->data(), grey.bump_to_normal(0.6f).data());
    EXPECT_NE(tileable_noise_grey(0.03, 5, 64).data(), grey.data());
}

TEST(TexPainters, MasonryCoursesJointsAndTheUntonedLastCourse) {
    const Color base = Tex::MASONRY_BASE, mortar = Tex::MASONRY_MORTAR;
    const std::optional<Image> image = paint_masonry(512, 12, 4, base, mortar, 5);
    ASSERT_TRUE(image.has_value());
    // Mortar carries grain of its own, so it is recognised by a band of 0.04 either way rather
    // than by one colour.
    const Color mortar_low = lighten(mortar, -0.04), mortar_high = lighten(mortar, 0.04);
    // One pixel of stone is enough to make a row fail. Rows inside a course also cross upright
    // joints, so finding some mortar in a row would prove nothing.
    auto row_is_mortar = [&](int y) {
        for (int x = 0; x < 512; ++x)
            if (!within(at(*image, x, y), mortar_low, mortar_high)) return false;
        return true;
    };
    // 512 / 12 = 42-pixel courses with 2-pixel joints on top of each, the last partial one included.
    for (int y = 0; y < 512; ++y) {
        const bool joint = y % 42 < 2;
        EXPECT_EQ(row_is_mortar(y), joint) << "row " << y;
    }
    // Without a tone the last 8 rows (504..511) hold only grain and wear: within 0.035 + 0.06 * 7 / 42 of
    // the base. Toned courses have bricks beyond that band.
    const Color plain_low = scaled(base, 1 - 0.046), plain_high = lighten(base, 0.036);
    // Looks at rows y0 up to but not including y1, skips pixels that could be mortar, and stops at
    // the first stone pixel outside the untoned band. That band allows 0.035 of grain plus 0.06 *
    // 7 / 42 = 0.01 of wear, with 0.001 to spare.
    auto stone_outside_plain_band = [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 512; ++x) {
                const Px p = at(*image, x, y);
                if (within(p, mortar_low, mortar_high)) continue;
                if (!within(p, plain_low, plain_high)) return true;
            }
        return false;
    };
    // Starts at 506 because rows 504 and 505 are the joint on top of the partial course.
    EXPECT_FALSE(stone_outside_plain_band(506, 512));
    int toned = 0;
    // Takes rows 2 to 7 of each course, the same depth below the joint as rows 506 to 511 in the
    // partial one, so the wear allowance fits both. Each true result adds one to the count.
    for (int course = 0; course < 12; ++course) toned += stone_outside_plain_band(course * 42 + 2, course * 42 + 8);
    // Two of the twelve courses may fail to stand out, since a brick's tone can be small enough to
    // stay inside the plain band.
    EXPECT_GE(toned, 10);
}

TEST(TexPainters, WoodPlanksGapsAndNails) {
    const Color base = Tex::WOOD_BASE;
    const std::optional<Image> image = paint_wood(512, 7, base, 33);
    ASSERT_TRUE(image.has_value());
    // Gap pixels have no grain, so they are compared with one exact colour: the base times 0.55,
    // then truncated.
    const Px gap{byte_of(base.r * 0.55f), byte_of(base.g * 0.55f), byte_of(base.b * 0.55f), 255};
    auto is_gap = [&](int x, int y) {
        const Px p = at(*image, x, y);
        return p.r == gap.r && p.g == gap.g && p.b == gap.b;
    };
    // 512 / 7 = 73-pixel planks, gaps of max(2, 512 / 170) = 3; column 511 starts an eighth plank.
    for (int x = 0; x < 512; ++x) {
        // The rows sampled below keep clear of the nail marks, which cover only y % 256 < 6: row
        // 300 gives 44 and row 511 gives 255.
        const bool want = x % 73 < 3;
        for (int y : {10, 200, 300, 511}) ASSERT_EQ(is_gap(x, y), want) << x << "," << y;
    }
    EXPECT_TRUE(is_gap(511, 40));
    // Nail marks: rows y % 256 < 6, columns within 3 of the plank's middle (36), darkened by 0.35.
    for (int plank = 0; plank < 7; ++plank) {
        const int x = plank * 73 + 36;
        // First and last row of each of the two marks on a plank.
        for (int y : {0, 5, 256, 261}) {
            // The pixel three columns along is the nearest one outside the mark, so the ratio
            // compares nail and bare wood in the same row. Darkening by 0.35 leaves 0.65; the
            // tolerance takes up grain and truncation.
            const double nail = at(*image, x, y).r, plain = at(*image, x + 3, y).r;
            EXPECT_NEAR(nail / plain, 0.65, 0.06) << x << "," << y;
        }
        // Row 6 is the first below the mark and must be lighter again, which pins the mark's
        // height.
        EXPECT_GT(at(*image, x, 6).r, at(*image, x, 5).r);
    }
}

TEST(TexPainters, ArenaFloorWidensTheLastSlabsAndShiftedEdgesAreGrout) {
    const Color grout = Tex::ARENA_FLOOR_GROUT;
    const std::optional<Image> image = paint_arena_floor(512, 5, Tex::ARENA_FLOOR_BASE, grout, 17);
    ASSERT_TRUE(image.has_value());
    // The first column and row sit on a joint whichever way the wobble shifts them; a remainder that goes
    // negative there is grout too.
    const Color grout_low = scaled(grout, 0.85), grout_high = scaled(grout, 1.15);
    for (int i = 0; i < 512; ++i) {
        ASSERT_TRUE(within(at(*image, 0, i), grout_low, grout_high)) << "column 0, row " << i;
        ASSERT_TRUE(within(at(*image, i, 0), grout_low, grout_high)) << "row 0, column " << i;
    }
    // Cells are 102 pixels: the fifth slab runs on over 510 and 511, and the strip past 5 * 102 - 10 has
    // the fifth slab's tone rather than the fourth's.
    auto mean_red = [&](int x0, int x1, int y0, int y1) {
        // Averages red over a rectangle whose far edges are excluded, so that grain cancels out
        // and the slab's tone remains. The rectangle must not be empty, as the sum is divided by
        // the pixel count.
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) sum += at(*image, x, y).r;
        return sum / n;
    };
    // With 102-pixel cells, columns 420 to 489 lie in the fifth slab (408 to 509) and 318 to 387
    // in the fourth (306 to 407). All three patches share rows 120 to 189, inside the second row
    // of slabs, so only the column can change the tone.
    const double last = mean_red(420, 490, 120, 190), strip = mean_red(500, 508, 120, 190);
    const double previous = mean_red(318, 388, 120, 190);
    // Asks which slab the strip is closer to, so the test needs no knowledge of the tones
    // themselves.
    EXPECT_LT(std::fabs(strip - last), std::fabs(strip - previous));
    // The same comparison with the axes swapped, for the last row of slabs.
    const double last_row = mean_red(120, 190, 420, 490), strip_row = mean_red(120, 190, 500, 508);
    const double previous_row = mean_red(120, 190, 318, 388);
    EXPECT_LT(std::fabs(strip_row - last_row), std::fabs(strip_row - previous_row));
}

TEST(TexPainters, ArenaWearHasAChalkRingAndClearCorners) {
    const std::optional<Image> image = paint_arena_wear(512, 23);
    ASSERT_TRUE(image.has_value());
    // Checked before any alpha is read, because at() would report 255 for an image without an
    // alpha channel.
    ASSERT_EQ(image->format(), ImageFormat::RGBA8);
    const Px chalk{byte_of(0.86), byte_of(0.8), byte_of(0.62), 0};
    int ring = 0;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            // Maps the picture to -1..1 with pixel 256 at the centre, so r is 1 at the middle of
            // an edge and about 1.41 in a corner.
            const double dx = (x - 256.0) / 256.0, dy = (y - 256.0) / 256.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            const Px p = at(*image, x, y);
            // The ring's radius is 0.66 * 256, about 169 pixels, and the tested band reaches 0.011
            // * 256, about 2.8 pixels, to either side.
            if (std::fabs(r - 0.66) < 0.011) {
                ++ring;
                ASSERT_EQ(p.r, chalk.r);
                ASSERT_EQ(p.b, chalk.b);
                // 0.55 * 0.6 - 0.02 is 0.31, so the chalk must have an alpha of at least 79.
                ASSERT_GE(p.a, byte_of(0.55 * 0.6 - 0.02));
            }
            if (r > 1.0) {
                ASSERT_LE(p.a, byte_of(0.02));
            }
        }
    }
    // Proves that the assertions inside the band really ran; a ring of this size covers roughly
    // 6000 pixels.
    EXPECT_GT(ring, 1000);
    EXPECT_GT(at(*image, 256, 256).a, byte_of(0.2));
}

TEST(TexPainters, CrowdFiguresUseThePalettesOnAClearStrip) {
    const std::optional<Image> image = paint_crowd_strip(512, 160, 1, 6, 21);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->format(), ImageFormat::RGBA8);
    // Holds the colours a figure may use, as truncated bytes. Figures are painted without
    // blending, so an opaque pixel must match one of them exactly.
    std::set<std::tuple<int, int, int>> allowed;
    const double skins[][3] = {{0.86, 0.68, 0.52}, {0.72, 0.52, 0.37}, {0.55, 0.38, 0.26}, {0.93, 0.8, 0.66},
                               {0.4, 0.28, 0.2}};
    const double clothes[][3] = {{0.3, 0.32, 0.38}, {0.45, 0.36, 0.28}, {0.22, 0.26, 0.32}, {0.52, 0.44, 0.34},
                                 {0.34, 0.28, 0.3}, {0.6, 0.52, 0.42},  {0.28, 0.34, 0.3},  {0.48, 0.3, 0.26}};
    for (const auto& c : skins) allowed.insert({byte_of(c[0]), byte_of(c[1]), byte_of(c[2])});
    for (const auto& c : clothes) {
        allowed.insert({byte_of(c[0]), byte_of(c[1]), byte_of(c[2])});
        // The shade is applied before truncation, and the order matters: 0.3 * 0.8 * 255 gives 61,
        // while taking 0.8 of the byte 76 would give 60.
        allowed.insert({byte_of(c[0] * 0.8), byte_of(c[1] * 0.8), byte_of(c[2] * 0.8)});
    }
    int opaque = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 512; ++x) {
            const Px p = at(*image, x, y);
            ASSERT_TRUE(p.a == 0 || p.a == 255);
            if (p.a == 0) {
                ASSERT_TRUE(p.r == 0 && p.g == 0 && p.b == 0);
                continue;
            }
            ++opaque;
            ASSERT_EQ(allowed.count({p.r, p.g, p.b}), 1u) << x << "," << y;
            // Heads reach up to 2 * 17 pixels above the shoulders at row 67.
            ASSERT_GE(y, 67 - 34);
        }
    }
    // Six figures must cover more than 500 pixels each on average, so an empty strip cannot pass.
    EXPECT_GT(opaque, 6 * 500);
    // Figures too narrow for a head radius paint nothing, and do not divide by zero.
    const std::optional<Image> tiny = paint_crowd_strip(10, 160, 1, 6, 21);
    ASSERT_TRUE(tiny.has_value());
    // Starts at byte 3 and steps by 4 to visit just the alpha of each RGBA pixel.
    for (size_t i = 3; i < tiny->data().size(); i += 4) ASSERT_EQ(tiny->data()[i], 0);
}

// Cell sizes come from whole-number division, so more cells than pixels give a size of 0, as 64 /
// 65 does for the courses. Such arguments must give an empty result instead of a division by that
// 0.
TEST(TexPainters, CountsThatLeaveNoWholeCellPaintNothing) {
    struct Case {
        const char* what;
        std::function<std::optional<Image>()> paint;
    };
    const Color c = Tex::WOOD_BASE;
    const Case cases[] = {
        {"masonry no courses", [&] { return paint_masonry(512, 0, 4, c, c, 5); }},
        {"masonry courses over size", [&] { return paint_masonry(64, 65, 4, c, c, 5); }},
        {"masonry no bricks", [&] { return paint_masonry(512, 8, 0, c, c, 5); }},
        {"masonry size 0", [&] { return paint_masonry(0, 8, 4, c, c, 5); }},
        {"wood no planks", [&] { return paint_wood(512, 0, c, 33); }},
        {"wood planks over size", [&] { return paint_wood(16, 17, c, 33); }},
        {"wood size 1", [&] { return paint_wood(1, 1, c, 33); }},
        {"shingles no rows", [&] { return paint_shingles(512, 0, c, 37); }},
        {"shingles size 5", [&] { return paint_shingles(5, 1, c, 37); }},
        {"checker no squares", [&] { return paint_checker(512, 0, c, c, 14); }},
        {"checker negative", [&] { return paint_checker(512, -3, c, c, 14); }},
        {"arena floor no stones", [&] { return paint_arena_floor(512, 0, c, c, 17); }},
        {"arena floor stones over size", [&] { return paint_arena_floor(4, 5, c, c, 17); }},
        {"grass size 0", [&] { return paint_grass(0, 31); }},
        {"banner no width", [&] { return paint_banner(0, 512, c, c, 3); }},
        {"crowd no rows", [&] { return paint_crowd_strip(512, 160, 0, 6, 21); }},
        {"crowd no figures", [&] { return paint_crowd_strip(512, 160, 1, 0, 21); }},
        {"noise size -1", [&] { return paint_noise_albedo(0.015, 7, -1, 0.72, 1.0); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A fresh capture for each case, set up before the painter runs, keeps the counts below
        // from including lines of the case before.
        kit_fixture::LogCapture log;
        EXPECT_FALSE(test.paint().has_value());
        EXPECT_EQ(log.count_starting("[tex]"), 1);
        // Together with the count above, this means the one line logged is the "[tex]" one and
        // nothing else was written.
        EXPECT_EQ(log.lines.size(), 1u);
    }
    // Planks that leave a last, narrower board past the tone table paint it untoned.
    EXPECT_TRUE(paint_wood(512, 100, c, 33).has_value());
    // 512 / 100 gives rows of 5 pixels, and 100 of them cover 500. The 12 pixels left over begin
    // rows 100 to 102, beyond the number asked for, and must still be painted.
    EXPECT_TRUE(paint_shingles(512, 100, c, 37).has_value());
}

}  // namespace
}  // namespace vostrel
