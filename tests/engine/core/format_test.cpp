/*
 * Checks the printf-style formatter and the thousands separator against exact texts. One shared
 * table of formats, arguments and results serves two tests: the first compares with the expected
 * text, the second formats the rows again under a foreign locale and compares with what came out
 * before. Bad formats and missing arguments have their own table, since they must leave a marker
 * in the text instead of failing.
 */
#include "engine/core/format.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <locale>
#include <string>

using engine::Array;
using engine::strf;
using engine::Variant;

namespace {

struct Case {
    std::string format;
    Array args;
    std::string want;
};

// In the rounding row 2.25 is stored exactly, so the tie goes to the even digit and gives 2.2,
// while the stored 2.35 lies slightly above and gives 2.4. Width and precision of %s count
// characters, not bytes: the four bytes of "·×" are two characters, padded with four spaces to
// six.
const Case CASES[] = {
    {"%04d-%02d-%02d", {2026, 3, 7}, "2026-03-07"},
    {"%s has %d G", {"Mossy", 1250}, "Mossy has 1250 G"},
    {"%.1f|%.1f|%.0f|%.2f", {2.25, 2.35, 2.5, -0.001}, "2.2|2.4|2|-0.00"},   // exact binary value, as C
    {"%5.1f|%-6.2f|%05.1f|%+.1f", {3.14159, 2.0, -2.5, 1.0}, "  3.1|2.00  |-02.5|+1.0"},
    {"%f|%e|%E|%g|%G", {1.5, 12345.678, 0.00012, 0.0001, 1e20},
     "1.500000|1.234568e+04|1.200000E-04|0.0001|1E+20"},
    {"100%% %d%%", {42}, "100% 42%"},
    {"%x|%X|%o|%x|%#", {255, 255, 8, -255}, "ff|FF|10|-ff|%!(BADFORMAT)"},
    {"[%5d][%-5d][%05d][%+d][% d][%.3d][%05.3d]", {42, 42, -42, 5, 5, 7, 7},
     "[   42][42   ][-0042][+5][ 5][007][  007]"},
    {"%d|%d|%d|%i|%u", {2.9, -2.9, "17", true, int64_t{-9000000000}}, "2|-2|17|1|-9000000000"},
    {"%ld|%lld|%zu|%hd", {5, 6, 7, 8}, "5|6|7|8"},
    {"%s|%s|%s|%s", {3.0, 2.5, Array{1, "a"}, Variant()}, "3.0|2.5|[1, \"a\"]|null"},
    {"[%-14s][%6s][%.3s][%.2s]", {"Mossy", "·×", "·×—★", "ab"}, "[Mossy         ][    ·×][·×—][ab]"},
    {"%c%c%3c", {9733, "éa", 65}, "★é  A"},
    {"[%*d][%-*d][%.*f]", {4, 7, 3, 7, 2, 3.14159}, "[   7][7  ][3.14]"},
    {"%f|%5.1f|%05.1f|%+f", {HUGE_VAL, std::nan(""), -HUGE_VAL, 0.0}, "inf|  nan| -inf|+0.000000"},
    {"%s|%s", {engine::Color{0.62f, 0.6f, 0.54f, 1}, "·×—★"}, "(0.62, 0.6, 0.54, 1)|·×—★"},
};

// Decimal comma and digit grouping: what a German locale would do to naive formatting.
struct GermanLikePunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3, not the digit, asks for groups of three.
    std::string do_grouping() const override { return "\3"; }
};

}  // namespace

TEST(Format, PrintfStyleConversions) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(strf(c.format, c.args), c.want);
    }
    EXPECT_EQ(strf("%s-%d", "a", 2), "a-2");   // the variadic form wraps its arguments the same way
    EXPECT_EQ(strf("plain"), "plain");
}

TEST(Format, MissingArgumentsAndBadSpecsLeaveAMarker) {
    // A star takes an argument of its own: in "%*d" the 5 becomes the width and nothing is left
    // for the number. An unknown conversion takes none, so "%q|%d" still prints the 1. Surplus
    // arguments are ignored.
    const Case cases[] = {
        {"%d and %d", {1}, "1 and %!d(MISSING)"},
        {"%s", {}, "%!s(MISSING)"},
        {"%*d", {5}, "%!d(MISSING)"},
        {"%q|%d", {1}, "%!(BADFORMAT)|1"},
        {"50%", {1}, "50%!(BADFORMAT)"},
        {"%99999d|%.99999f", {1, 2.0}, "%!(BADFORMAT)|%!(BADFORMAT)"},
        {"%d", {1, 2, 3}, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(strf(c.format, c.args), c.want);
    }
}

TEST(Format, SameTextUnderAnyLocale) {
    std::string before[std::size(CASES)];
    for (size_t i = 0; i < std::size(CASES); ++i) before[i] = strf(CASES[i].format, CASES[i].args);

    // The locale owns the facet and deletes it, so there is no delete here.
    const std::locale german_like(std::locale::classic(), new GermanLikePunct);
    const std::locale old_global = std::locale::global(german_like);
    // Copied into a string, because a later setlocale call may overwrite the text behind the
    // returned pointer.
    std::string old_c_locale = std::setlocale(LC_ALL, nullptr);
    // Only some machines have a German locale installed; the C++ locale above is always in place.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (std::setlocale(LC_ALL, name) != nullptr) break;
    for (size_t i = 0; i < std::size(CASES); ++i) EXPECT_EQ(strf(CASES[i].format, CASES[i].args), before[i]);
    EXPECT_EQ(engine::thousands(1234567), "1,234,567");
    EXPECT_EQ(Variant(2.5).to_string(), "2.5");
    // Reading is at risk as well: under a decimal comma, strtod would stop at the point and give
    // 2.
    EXPECT_EQ(Variant("2.5").to_real(), 2.5);
    // Both locales belong to the whole process, so they are put back for the tests that follow.
    std::setlocale(LC_ALL, old_c_locale.c_str());
    std::locale::global(old_global);
}

TEST(Format, ThousandsSeparators) {
    struct Row { int64_t in; std::string want; };
    // The sign is not a digit to be grouped: -999 gets no comma. INT64_MIN has no positive
    // counterpart in int64_t, so simply negating the input would overflow.
    const Row rows[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {10200, "10,200"}, {-1000, "-1,000"},
                        {-999, "-999"}, {1234567, "1,234,567"}, {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (const Row& r : rows) EXPECT_EQ(engine::thousands(r.in), r.want);
}
