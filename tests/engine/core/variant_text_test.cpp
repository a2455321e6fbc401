/*
 * Checks the text form of engine::Variant in both directions: to_text() writes a value and
 * parse_text() reads it back. Input that must be accepted mostly goes through parsed(), which
 * expects success and hands back the value. Tests about failure, nesting depth or the exact end of
 * the buffer call parse_text() directly to see its result flag. No state is shared, so the tests
 * can run in any order.
 */
#include "engine/core/variant_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

using engine::Array;
using engine::Color;
using engine::Dictionary;
using engine::Variant;

namespace {

// EXPECT does not stop the test, so a failed parse still returns. The "unparsed" string then makes
// the caller's comparison fail as well, instead of passing on a null.
Variant parsed(const std::string& text) {
    Variant out = "unparsed";
    EXPECT_TRUE(engine::parse_text(text, out)) << text;
    return out;
}

}  // namespace

TEST(VariantText, WritesEachTypeAndReadsItBackWithTheSameType) {
    struct Case { Variant value; std::string text; };
    // Each text is both the exact output wanted and the input read back. -9007199254740993 is one
    // past 2^53, so an integer that went through a double would lose its last digit. The 0.1f in a
    // vector must print as 0.1, not as the longer digits of the float widened to double.
    const Case cases[] = {
        {Variant(), "null"},
        {true, "true"},
        {false, "false"},
        {2, "2"},
        {-9007199254740993LL, "-9007199254740993"},
        {0.0, "0.0"},
        {2.5, "2.5"},
        {-0.1, "-0.1"},
        {1e20, "1e+20"},
        {1.0 / 3.0, "0.3333333333333333"},
        {HUGE_VAL, "inf"},
        {-HUGE_VAL, "-inf"},
        {"·×—★", "\"·×—★\""},
        {"say \"hi\"\\\n\tend\x01\x7f", "\"say \\\"hi\\\"\\\\\\n\\tend\\u0001\\u007f\""},
        {Array{}, "[]"},
        {Dictionary{}, "{}"},
        {Array{1, 2.0, Array{"x"}}, "[1, 2.0, [\"x\"]]"},
        {Dictionary{{"learned", Dictionary{{1, "jab"}, {4, "beam"}}}, {2.5, Variant()}},
         "{\"learned\": {1: \"jab\", 4: \"beam\"}, 2.5: null}"},
        {engine::Vector2(1, -0.25f), "Vector2(1.0, -0.25)"},
        {engine::Vector3(0.1f, 2, 3), "Vector3(0.1, 2.0, 3.0)"},
        {Color{0.62f, 0.6f, 0.54f, 1}, "Color(0.62, 0.6, 0.54, 1.0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::to_text(c.value), c.text);
        Variant back = parsed(c.text);
        // Checked apart from the value, so that 2 coming back as 2.0 fails here whatever
        // operator== makes of mixed numbers.
        EXPECT_EQ(back.type(), c.value.type());
        EXPECT_EQ(back, c.value);
    }
    // NaN is unequal to itself, so it cannot sit in the table above.
    Variant nan = parsed(engine::to_text(std::nan("")));
    EXPECT_TRUE(nan.is_real() && std::isnan(nan.to_real()));
}

TEST(VariantText, RealsRoundTripBitForBit) {
    // A fixed start gives the same 2000 patterns on every run. It must not be zero, because shifts
    // and xors would then yield zero for ever.
    uint64_t state = 0x2545F4914F6CDD1DULL;
    for (int i = 0; i < 2000; ++i) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        double value = 0;
        std::memcpy(&value, &state, sizeof value);   // arbitrary bit patterns cover every exponent
        if (!std::isfinite(value)) continue;
        Variant back = parsed(engine::to_text(value));
        ASSERT_TRUE(back.is_real());
        double read = back.to_real();
        // Compares bytes because == would let 0.0 pass for -0.0.
        ASSERT_EQ(std::memcmp(&read, &value, sizeof value), 0) << engine::to_text(value);
    }
}

TEST(VariantText, AcceptsBlanksAndTheOtherSpellings) {
    EXPECT_EQ(parsed("  [ 1 ,2,\t{ \"a\" : -3 } ]  "), Variant(Array{1, 2, Dictionary{{"a", -3}}}));
    EXPECT_EQ(parsed("\"\\u00e9\\ud83d\\ude00\\/\""), Variant("é😀/"));
    EXPECT_EQ(parsed("Color(1, 0, 0)"), Variant(Color{1, 0, 0, 1}));
    EXPECT_EQ(parsed("1.5E3"), Variant(1500.0));
    // A repeated key is no error; the later value wins.
    EXPECT_EQ(parsed("{1: \"a\", 1: \"b\"}"), Variant(Dictionary{{1, "b"}}));
}

// A short negative number at the very end of the text ("clock_day=-1" closing a save) is read without
// looking past the text for an "inf"; the buffers here end where the text does, so a sanitizer build
// reports any byte read beyond them.
TEST(VariantText, ShortNegativeNumbersAtTheEndOfTheText) {
    for (const char* text : {"-1", "-99", "-inf", "-in"}) {
        SCOPED_TRACE(text);
        // Sized without room for a terminator, so the string_view's length is the only thing
        // marking the end.
        const std::unique_ptr<char[]> exact(new char[std::strlen(text)]);
        std::memcpy(exact.get(), text, std::strlen(text));
        Variant out;
        const bool ok = engine::parse_text(std::string_view(exact.get(), std::strlen(text)), out);
        // A bare prefix of "-inf" is neither a number nor the infinity.
        if (std::strcmp(text, "-in") == 0) {
            EXPECT_FALSE(ok);
        } else {
            ASSERT_TRUE(ok);
            EXPECT_EQ(out, std::strcmp(text, "-inf") == 0 ? Variant(-HUGE_VAL) : Variant(std::atoll(text)));
        }
    }
}

TEST(VariantText, MalformedInputFailsAndLeavesTheOutputAlone) {
    // The limit is inclusive: exactly this many nested lists parse, and one more level fails.
    const auto depth = static_cast<size_t>(engine::MAX_TEXT_DEPTH);
    const std::string deep_ok = std::string(depth, '[') + std::string(depth, ']');
    const std::string too_deep = "[" + deep_ok + "]";
    const std::string cases[] = {
        "", "   ", "\"unterminated", "\"bad escape \\q\"", "\"half escape \\", "\"\\u12\"", "\"\\ud800\"",
        "\"\\udc00\"", "[1, 2", "[1 2]", "[1,]", "]", "{\"a\" 1}", "{\"a\": }", "{\"a\": 1", "{1: 2,}",
        "{[}", "nul", "True", "1.", ".5", "+1", "1.2.3", "1e", "--1", "0x10", "1-2", "99999999999999999999",
        "Vector2(1)", "Vector2(1, 2, 3)", "Vector3(1, \"2\", 3)", "Color(1, 2", "Color", "null null", "@",
        "[1] x", "\x80\xff", too_deep, std::string(100000, '['), std::string(100000, '{'),
    };
    for (const std::string& text : cases) {
        // Keeps the 100000-character cases from filling the failure output.
        SCOPED_TRACE(text.substr(0, 40));
        Variant out = "kept";
        EXPECT_FALSE(engine::parse_text(text, out));
        EXPECT_EQ(out, Variant("kept"));
    }
    Variant out;
    // Shows that too_deep failed for its one extra level and not for its shape.
    EXPECT_TRUE(engine::parse_text(deep_ok, out));
}
