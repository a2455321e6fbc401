/*
 * Pins down how the ranch picks its season, its tints and its rain. A month, taken from
 * VOSTREL_MONTH or from the caller, gives a season index, and the index gives the colours. Rain
 * comes from a hash of year, month and week, which VOSTREL_WEATHER can overrule, while a winter
 * month stays dry whatever the other two say. The tests that read the environment install a fake
 * one, so the settings of the machine running them have no effect.
 */
#include "game/ranch/season.hpp"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/env.hpp"

namespace vostrel {
namespace {

TEST(RanchSeason, MonthsToSeasonsAndTheirTints) {
    // Entry 0 is a filler, so the month itself can be the subscript. December wraps round to 0,
    // the season of January and February.
    const int expected[13] = {-1, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0};
    for (int month = 1; month <= 12; ++month) EXPECT_EQ(RanchSeason::index(month), expected[month]) << month;
    struct Case {
        int index;
        engine::Color tint, sun;
    };
    const Case cases[] = {{0, {0.9744f, 0.902f, 0.7632f, 1}, {0.97f, 0.96f, 0.97f, 1}},
                          {1, {0.8232f, 0.8528f, 0.6912f, 1}, {1, 1, 1, 1}},
                          {2, {0.8736f, 0.8282f, 0.6624f, 1}, {1, 1, 1, 1}},
                          {3, {0.9072f, 0.8036f, 0.612f, 1}, {1, 1, 1, 1}}};
    for (const Case& c : cases) {
        const SeasonLook look = RanchSeason::look(c.index);
        EXPECT_NEAR(look.season_tint.r, c.tint.r, 1e-5) << c.index;
        EXPECT_NEAR(look.season_tint.g, c.tint.g, 1e-5) << c.index;
        EXPECT_NEAR(look.season_tint.b, c.tint.b, 1e-5) << c.index;
        // The sun colour must match exactly, unlike the tint, which is allowed rounding.
        EXPECT_EQ(look.sun, c.sun) << c.index;
    }
}

TEST(RanchSeason, TheMonthOverride) {
    struct Case {
        const char* text;
        int64_t month;
    };
    // Numbers outside the year go to the nearer end: 13 becomes 12, while 0 and -4 become 1.
    const Case cases[] = {{"13", 12}, {"0", 1}, {"word", 1}, {"7", 7}, {"-4", 1}, {"12", 12}};
    for (const Case& c : cases) {
        engine::FakeEnv env{{"VOSTREL_MONTH", c.text}};
        engine::ScopedEnv scoped(env);
        EXPECT_EQ(RanchSeason::month(1), c.month) << c.text;
    }
    engine::FakeEnv none;
    engine::ScopedEnv scoped(none);
    // Without the variable the caller's month comes back unchanged.
    EXPECT_EQ(RanchSeason::month(9), 9);
}

TEST(RanchSeason, TheWeeklyRainOf2026) {
    engine::FakeEnv none;
    engine::ScopedEnv scoped(none);
    struct Case {
        int64_t month;
        bool weeks[4];
    };
    const Case cases[] = {{4, {false, false, false, false}},
                          {3, {false, true, true, true}},
                          {6, {true, true, false, false}},
                          {1, {true, true, false, false}}};
    for (const Case& c : cases) {
        for (int week = 1; week <= 4; ++week) {
            // March, week 2: 2026 * 613 + 3 * 37 + 2 * 7 = 1242063, and that times 2654435761
            // leaves 27 modulo 97, below 28, so it rains. Week 1 leaves 40 and is dry.
            EXPECT_EQ(RanchSeason::hash_rainy(2026, c.month, week), c.weeks[week - 1])
                << c.month << " week " << week;
        }
    }
    // January's hash says rain, but winter keeps it dry.
    EXPECT_FALSE(RanchSeason::raining(1, 2026, 1, 1));
    EXPECT_TRUE(RanchSeason::raining(3, 2026, 3, 2));
}

TEST(RanchSeason, TheHashMatchesTheWideProductAndNeverOverflows) {
    // Against the product done in 128 bits, for years where the 64-bit product would wrap too.
    for (int64_t year : {int64_t{1}, int64_t{2026}, int64_t{5668353}, int64_t{5668354}, int64_t{1} << 40,
                         std::numeric_limits<int64_t>::max() / 1000}) {
        for (int64_t month = 1; month <= 12; ++month) {
            for (int64_t week = 1; week <= 4; ++week) {
                // For the largest year this sum still fits 64 bits, at about 0.61 of the limit,
                // but the multiplication that follows does not, hence the wide type.
                const __int128 h = static_cast<__int128>(year) * 613 + month * 37 + week * 7;
                const bool wide = (h * 2654435761LL) % 97 < 28;
                EXPECT_EQ(RanchSeason::hash_rainy(year, month, week), wide) << year << " " << month;
            }
        }
    }
}

TEST(RanchSeason, TheWeatherOverride) {
    engine::FakeEnv env{{"VOSTREL_WEATHER", "rain"}};
    engine::ScopedEnv scoped(env);
    // The hash leaves April's first week dry, so this rain can only come from the override.
    // "clear" below is tried on a week the hash makes wet.
    EXPECT_TRUE(RanchSeason::raining(4, 2026, 4, 1));
    EXPECT_FALSE(RanchSeason::raining(12, 2026, 4, 1));  // winter stays dry
    env.set("VOSTREL_WEATHER", "clear");
    EXPECT_FALSE(RanchSeason::raining(3, 2026, 3, 2));
    env.set("VOSTREL_WEATHER", "storm");
    EXPECT_TRUE(RanchSeason::raining(3, 2026, 3, 2));  // falls through to the hash
    // The hash takes the career's month; the winter test the shown one.
    env.unset("VOSTREL_WEATHER");
    // January's first week hashes to 25 and is wet, while July's would give 70 and be dry, so a
    // mix-up of the two months would show.
    EXPECT_TRUE(RanchSeason::raining(7, 2026, 1, 1));
}

}  // namespace
}  // namespace vostrel
