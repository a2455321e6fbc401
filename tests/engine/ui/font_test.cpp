/*
 * Checks fonts with real font files: settings, shaping, measuring, drawn coverage and load
 * failures, then the UTF-8 decoder and upper-casing. The font cases mostly compare one variant
 * with another, as with_settings makes them, instead of relying on exact pixel counts. Drawn
 * coverage is found by shaping a character, asking the font for that glyph's sprite and adding up
 * the atlas values the sprite points at.
 */
#include "engine/ui/font.hpp"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"

namespace engine {
namespace {

const std::string FONTS = std::string(VOSTREL_SOURCE_DIR) + "/assets/fonts/";
// Built from FONTS, so it has to stay below it: globals in one source file are initialised in the
// order they are defined.
const std::string GARAMOND = FONTS + "eb-garamond/EBGaramond.ttf";
const std::string VT323 = FONTS + "VT323-Regular.ttf";

// When the file cannot be loaded this records a failure and still returns null, because ASSERT
// cannot be used in a function that returns a value. Callers therefore assert on the pointer
// before they use it.
std::shared_ptr<const Font> load_or_fail(const std::string& path, FontSettings settings = {}) {
    auto font = Font::load(path, std::move(settings));
    EXPECT_NE(font, nullptr) << path << " is missing: run scripts/install-fonts.sh";
    return font;
}

// The ink of a glyph: the sum of its coverage in the atlas.
long ink(const Font& font, char32_t code, int size, int outline = 0) {
    // Shaping takes UTF-8 and the cast keeps one byte, so codes passed here must be ASCII, below
    // 0x80.
    const ShapedLine line = font.shape(std::string(1, static_cast<char>(code)), size);
    if (line.glyphs.empty()) return 0;
    const GlyphSprite& sprite = font.glyph(line.glyphs[0].glyph_id, size, outline);
    if (sprite.page < 0) return 0;
    const GlyphAtlasPage& page = font.atlas_pages()[static_cast<size_t>(sprite.page)];
    // The page is stored row by row. For a sprite at (3, 2) on a page 256 wide, pixel (1, 1) is at
    // index (2 + 1) * 256 + 3 + 1 = 772.
    long sum = 0;
    for (int y = 0; y < static_cast<int>(sprite.size.y); ++y)
        for (int x = 0; x < static_cast<int>(sprite.size.x); ++x)
            sum += page.alpha[static_cast<size_t>((static_cast<int>(sprite.uv.position.y) + y) * page.width +
                                                  static_cast<int>(sprite.uv.position.x) + x)];
    return sum;
}

TEST(Font, TabularFiguresGiveDigitsOneWidth) {
    if (std::strcmp(text_shaper_name(), "harfbuzz") != 0) GTEST_SKIP() << "built without a shaping engine";
    // Inter's default figures are proportional; EB Garamond's are tabular until "pnum".
    auto plain = Font::default_font();
    ASSERT_NE(plain, nullptr);
    // The settings are, in order, axis values, font features and added boldness.
    auto tabular = plain->with_settings({{}, {{"tnum", 1}, {"lnum", 1}}, 0.0f});
    auto serif = load_or_fail(GARAMOND, {{{"wght", 540}}, {{"tnum", 1}}, 0.0f});
    ASSERT_TRUE(tabular && serif);
    for (const Font* font : {tabular.get(), serif.get()}) {
        SCOPED_TRACE(font->name());
        EXPECT_FLOAT_EQ(font->measure("111", 32).x, font->measure("888", 32).x);
        // Without this, two widths of zero would pass as equal.
        EXPECT_GT(font->measure("111", 32).x, 0.0f);
    }
    // Proof that the feature did something.
    EXPECT_LT(plain->measure("111", 32).x, plain->measure("888", 32).x);
}

TEST(Font, WeightAxisChangesTheInk) {
    auto base = load_or_fail(GARAMOND);
    ASSERT_TRUE(base);
    float min_weight = 0, max_weight = 0;
    ASSERT_TRUE(base->has_axis("wght", &min_weight, &max_weight));
    // The axis must span 540 to 800, or the two weights below would be held at an end and the
    // comparison would not be between the weights asked for.
    EXPECT_LE(min_weight, 540.0f);
    EXPECT_GE(max_weight, 800.0f);
    auto book = base->with_settings({{{"wght", 540}}, {}, 0.0f});
    auto heavy = base->with_settings({{{"wght", 800}}, {}, 0.0f});
    ASSERT_TRUE(book && heavy);
    // Multiplying before dividing avoids integer 5 / 4 becoming 1: a book ink of 4000 asks the
    // heavy one for more than 5000.
    EXPECT_GT(ink(*heavy, 'H', 48), ink(*book, 'H', 48) * 5 / 4);
    EXPECT_GT(heavy->measure("Garamond", 48).x, book->measure("Garamond", 48).x);
    // A value outside the axis is held at its end, not rejected.
    auto beyond = base->with_settings({{{"wght", 5000}}, {}, 0.0f});
    auto at_max = base->with_settings({{{"wght", max_weight}}, {}, 0.0f});
    EXPECT_EQ(ink(*beyond, 'H', 48), ink(*at_max, 'H', 48));
}

TEST(Font, EmboldenAndOutlineGrowTheGlyph) {
    auto pixel = load_or_fail(VT323);
    ASSERT_TRUE(pixel);
    EXPECT_FALSE(pixel->has_axis("wght"));
    auto bold = pixel->with_settings({{}, {}, 0.9f});
    EXPECT_GT(ink(*bold, 'A', 36), ink(*pixel, 'A', 36));
    EXPECT_GT(bold->measure("AAAA", 36).x, pixel->measure("AAAA", 36).x);

    const ShapedLine line = pixel->shape("A", 36);
    // Both sprites are copied, not held by reference, so the second lookup cannot disturb the
    // first result.
    const GlyphSprite fill = pixel->glyph(line.glyphs[0].glyph_id, 36, 0);
    const GlyphSprite halo = pixel->glyph(line.glyphs[0].glyph_id, 36, 13);
    ASSERT_GE(fill.page, 0);
    ASSERT_GE(halo.page, 0);
    // The halo reaches about half its width beyond the glyph on every side.
    EXPECT_NEAR(halo.size.x - fill.size.x, 13.0f, 2.0f);
    // An outline of 13 puts 6.5 pixels on each side: the sprite starts 6.5 further left and is 13
    // wider. The tolerances leave room for whole-pixel edges.
    EXPECT_NEAR(halo.offset.x - fill.offset.x, -6.5f, 1.5f);
    EXPECT_GT(ink(*pixel, 'A', 36, 13), ink(*pixel, 'A', 36));
}

TEST(Font, MeasuresAndPlacesALine) {
    auto font = Font::default_font();
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->has_axis("wght"));
    EXPECT_TRUE(font->has_glyph(0xb7));   // the middle dot of the interface
    const Vector2 size = font->measure("Ranch", 20);
    EXPECT_GT(size.x, 20.0f);
    EXPECT_NEAR(size.y, font->ascent(20) + font->descent(20), 1e-4f);
    EXPECT_GT(size.y, 20.0f * 0.9f);
    // The width of a line is the pen position of its last glyph plus that glyph's own advance,
    // here an "h".
    EXPECT_FLOAT_EQ(font->measure("Ranch Ranch", 20).x,
                    font->shape("Ranch Ranch", 20).glyphs.back().x + font->measure("h", 20).x);
    EXPECT_EQ(font->measure("", 20).x, 0.0f);
    EXPECT_GT(font->measure("Ranch", 40).x, size.x * 1.8f);
}

// Lines are shaped once and remembered; text that changes every frame (a clock) must not change what a line
// that stays measures, before or after the memory started over.
TEST(Font, ALineMeasuresTheSameHoweverManyOtherLinesWereShaped) {
    auto font = Font::default_font();
    ASSERT_NE(font, nullptr);
    const ShapedLine before = font->shape("Ranch day 12", 20);
    const float at_20 = font->measure("Ranch day 12", 20).x;
    for (int tick = 0; tick < 10000; ++tick) {
        // Each tick gives a different string, such as "1:1" for 61, so the loop shapes 10000
        // separate lines between the checks.
        const std::string clock = std::to_string(tick / 60) + ":" + std::to_string(tick % 60);
        ASSERT_GT(font->measure(clock, 20).x, 0.0f);
        if (tick % 1000 == 0) {
            EXPECT_FLOAT_EQ(font->measure("Ranch day 12", 20).x, at_20);
        }
    }
    const ShapedLine after = font->shape("Ranch day 12", 20);
    ASSERT_EQ(after.glyphs.size(), before.glyphs.size());
    for (size_t i = 0; i < before.glyphs.size(); ++i) {
        EXPECT_EQ(after.glyphs[i].glyph_id, before.glyphs[i].glyph_id);
        EXPECT_FLOAT_EQ(after.glyphs[i].x, before.glyphs[i].x);
    }
    EXPECT_FLOAT_EQ(after.width, at_20);
    // The same text at another size is its own line.
    EXPECT_GT(font->measure("Ranch day 12", 40).x, at_20 * 1.8f);
    EXPECT_FLOAT_EQ(font->measure("Ranch day 12", 20).x, at_20);
}

TEST(Font, MissingAndCorruptFilesFailCleanly) {
    std::vector<std::string> lines;
    set_log_sink([&](LogLevel, const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(Font::load(FONTS + "no-such-font.ttf"), nullptr);
    EXPECT_EQ(Font::from_bytes("definitely not a font", "junk.ttf"), nullptr);
    // The sink holds a reference to lines, so it has to be removed before lines goes out of scope.
    // The checks above are EXPECTs, which do not return early and skip this.
    set_log_sink(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("[font]"), std::string::npos);
    EXPECT_NE(lines[1].find("junk.ttf"), std::string::npos);
}

TEST(Text, DecodesUtf8AndReplacesBadBytes) {
    struct Case {
        std::string text;
        std::vector<uint32_t> codes;
    };
    // The euro sign shows the decoding: e2 82 ac carries the bits 2, 2 and 0x2c, giving 0x2000 +
    // 0x80 + 0x2c = 0x20ac. A sequence cut short costs one replacement per byte, while an overlong
    // form or a surrogate costs one for the whole sequence. "\xff" is split from "a" because a hex
    // escape would otherwise take the letter as another digit.
    const Case cases[] = {
        {"a\xc2\xb7z", {'a', 0xb7, 'z'}},
        {"\xe2\x82\xac", {0x20ac}},
        {"\xf0\x9f\x98\x80", {0x1f600}},
        {"\xff" "a", {0xfffd, 'a'}},
        {"\xe2\x82", {0xfffd, 0xfffd}},   // cut short
        {"\xc0\x80", {0xfffd}},           // overlong
        {"\xed\xa0\x80", {0xfffd}},       // a surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint32_t> got;
        // next_code_point moves this index forward itself; it must pass at least one byte even on
        // bad input, or the loop would not end.
        size_t at = 0;
        while (at < c.text.size()) got.push_back(next_code_point(c.text, at));
        EXPECT_EQ(got, c.codes);
    }
    // The division sign must stay as it is. It lies 0x20 above the multiplication sign, like a
    // small letter above its capital, so a plain subtraction over that range would change it.
    EXPECT_EQ(to_upper_text("eyebrow \xc3\xa9t\xc3\xa9 \xc3\xb7 1"), "EYEBROW \xc3\x89T\xc3\x89 \xc3\xb7 1");
}

}  // namespace
}  // namespace engine
