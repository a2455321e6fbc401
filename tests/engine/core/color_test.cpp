/*
 * Checks the ways of making a colour from text and the arithmetic that blends colours.
 * color_from_code and color_from_name return an empty optional for text they don't know, while
 * hex_color returns a plain colour, with magenta for a bad code. Each anonymous namespace has its
 * own expect_color, one taking an optional and one a colour, which compares the four channels
 * within a small tolerance.
 */
#include "engine/core/color.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Color;

void expect_color(const std::optional<Color>& got, Color want) {
    // Returns from the helper on an empty optional, so the lines below don't dereference one.
    ASSERT_TRUE(got.has_value());
    EXPECT_NEAR(got->r, want.r, 1e-6);
    EXPECT_NEAR(got->g, want.g, 1e-6);
    EXPECT_NEAR(got->b, want.b, 1e-6);
    EXPECT_NEAR(got->a, want.a, 1e-6);
}

TEST(Color, CodesInEveryForm) {
    struct Case {
        const char* text;
        Color want;
    };
    // In the short form each digit is doubled, so 8 means 0x88 = 136, whereas the pair 80 means
    // 128. A fourth pair is alpha; without it alpha is 1.
    const Case cases[] = {
        {"#ff8000", {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
        {"ff8000", {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
        {"#F80", {1.0f, 136 / 255.0f, 0.0f, 1.0f}},
        {"f80", {1.0f, 136 / 255.0f, 0.0f, 1.0f}},
        {"#62cd7880", {0x62 / 255.0f, 0xcd / 255.0f, 0x78 / 255.0f, 0x80 / 255.0f}},
        {"8A999F", {0x8a / 255.0f, 0x99 / 255.0f, 0x9f / 255.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expect_color(engine::color_from_code(c.text), c.want);
    }
}

TEST(Color, TextThatIsNoCodeGivesNothing) {
    // Only three, six or eight digits count, so four, five and seven fail, as do a second hash
    // sign, a space and a colour name.
    for (const char* text : {"", "#", "#ff80", "ff80000", "#ggg", "12345", "#ff 800", "white", "##fff"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(engine::color_from_code(text).has_value());
    }
}

TEST(Color, NamesInAnyCase) {
    expect_color(engine::color_from_name("white"), {1, 1, 1, 1});
    expect_color(engine::color_from_name("RED"), {1, 0, 0, 1});
    expect_color(engine::color_from_name("DarkSlateGray"), {0x2f / 255.0f, 0x4f / 255.0f, 0x4f / 255.0f, 1});
    expect_color(engine::color_from_name("aliceblue"), {0xf0 / 255.0f, 0xf8 / 255.0f, 1, 1});
    expect_color(engine::color_from_name("yellowgreen"), {0x9a / 255.0f, 0xcd / 255.0f, 0x32 / 255.0f, 1});
    expect_color(engine::color_from_name("transparent"), {0, 0, 0, 0});
    for (const char* text : {"", "whit", "whitee", "#fff", "dark slate gray", "a"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(engine::color_from_name(text).has_value());
    }
}

}  // namespace

namespace engine {
namespace {

void expect_color(Color got, Color want) {
    EXPECT_NEAR(got.r, want.r, 1e-6f);
    EXPECT_NEAR(got.g, want.g, 1e-6f);
    EXPECT_NEAR(got.b, want.b, 1e-6f);
    EXPECT_NEAR(got.a, want.a, 1e-6f);
}

TEST(Color, HexCodesAreConstants) {
    constexpr Color trim = hex_color("909f9f");
    // The static_assert needs hex_color to run at compile time: 0x90 is 144 and 0x9f is 159.
    static_assert(trim.r == 144.0f / 255.0f && trim.b == 159.0f / 255.0f && trim.a == 1.0f);
    expect_color(hex_color("#FF0080"), Color{1, 0, 128.0f / 255.0f, 1});
    // A code that is not six hexadecimal digits stands out on screen instead of passing as black.
    expect_color(hex_color("90f9f"), Color{1, 0, 1, 1});
    expect_color(hex_color("90g99f"), Color{1, 0, 1, 1});
}

TEST(Color, LightenDarkenKeepAlphaAndMixMovesAllFour) {
    const Color c{0.2f, 0.4f, 1.0f, 0.5f};
    // Lightening covers a share of the distance to white, 0.2 + 0.8 * 0.5 = 0.6; darkening scales
    // towards black, 0.2 * 0.75 = 0.15.
    expect_color(lightened(c, 0.5f), Color{0.6f, 0.7f, 1.0f, 0.5f});
    expect_color(darkened(c, 0.25f), Color{0.15f, 0.3f, 0.75f, 0.5f});
    expect_color(lightened(c, 0.0f), c);
    expect_color(darkened(c, 1.0f), Color{0, 0, 0, 0.5f});
    // Alpha is mixed as well: halfway from 0.5 to 1 is 0.75.
    expect_color(mixed(c, Color{1, 0, 0, 1}, 0.5f), Color{0.6f, 0.2f, 0.5f, 0.75f});
    expect_color(mixed(c, Color{1, 0, 0, 1}, 0.0f), c);
}

}  // namespace
}  // namespace engine
