/*
 * Checks how an hour becomes a named period of the day and how that period's row of settings
 * becomes the light of the scene. The hour comes from the clock or from VOSTREL_HOUR, the period's
 * name looks up a row, two rows can be blended, and compose_light combines a row with the base
 * sun, the season's sun colour and the rain. Fake clocks and environments stand in for the real
 * ones wherever the hour is read, and they must be in scope before the call.
 */
#include "game/ranch/time_of_day.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/clock.hpp"
#include "engine/core/env.hpp"

namespace vostrel {
namespace {

TEST(TimeOfDay, TheScheduleAtItsBoundaries) {
    struct Case {
        int hour, minute;
        const char* period;
    };
    // Takes each change of period from both sides: 6, 10, 17 and 18 o'clock already belong to the
    // new period, and night runs on across midnight.
    const Case cases[] = {{5, 59, "night"}, {6, 0, "dawn"},  {9, 59, "dawn"},  {10, 0, "day"},
                          {16, 59, "day"},  {17, 0, "dusk"}, {17, 59, "dusk"}, {18, 0, "night"},
                          {0, 0, "night"},  {23, 59, "night"}};
    engine::FakeEnv env;
    engine::ScopedEnv scoped_env(env);
    for (const Case& c : cases) {
        engine::FakeClock clock(2026, 4, 15, c.hour, c.minute, 59);
        engine::ScopedClock scoped(clock);
        EXPECT_EQ(TimeOfDay::clock_tod(), c.period) << c.hour << ":" << c.minute;
        // Seconds never count.
        EXPECT_DOUBLE_EQ(TimeOfDay::clock_hour(), c.hour + c.minute / 60.0);
    }
}

TEST(TimeOfDay, TheHourOverrideAsARealAndWhatIsNoNumber) {
    struct Case {
        const char* text;
        double hour;
        const char* period;
    };
    // Text that is no finite number, such as "x", "nan" or "inf", counts as hour 0 and so as
    // night; it does not fall back to the clock, which says noon here.
    const Case cases[] = {{"23.5", 23.5, "night"}, {"12", 12.0, "day"},   {"x", 0.0, "night"},
                          {"nan", 0.0, "night"},   {"inf", 0.0, "night"}, {"", 0.0, "night"},
                          {"7.25", 7.25, "dawn"}};
    engine::FakeClock clock(2026, 4, 15, 12, 0);
    engine::ScopedClock scoped(clock);
    for (const Case& c : cases) {
        engine::FakeEnv env{{"VOSTREL_HOUR", c.text}};
        engine::ScopedEnv scoped_env(env);
        EXPECT_DOUBLE_EQ(TimeOfDay::clock_hour(), c.hour) << c.text;
        EXPECT_EQ(TimeOfDay::clock_tod(), c.period) << c.text;
    }
}

TEST(TimeOfDay, RowsByNameAndTheLampPeriods) {
    // An unknown name gives an empty result instead of a default row, and capitals matter.
    EXPECT_FALSE(TimeOfDay::row("noon"));
    EXPECT_FALSE(TimeOfDay::row("Day"));
    // Has to hold before the lines below look inside the row.
    ASSERT_TRUE(TimeOfDay::row("night"));
    EXPECT_FLOAT_EQ(TimeOfDay::row("night")->rot.y, 142.0f);
    EXPECT_DOUBLE_EQ(TimeOfDay::row("dusk")->sunset, 1.0);
    EXPECT_DOUBLE_EQ(TimeOfDay::row("dawn")->vdens, 0.0036);
    EXPECT_FLOAT_EQ(TimeOfDay::row("day")->sky_top.b, 0.68f);
    for (const char* lit : {"dusk", "night", "dawn"}) EXPECT_TRUE(TimeOfDay::lamps_lit(lit));
    EXPECT_FALSE(TimeOfDay::lamps_lit("day"));
}

TEST(TimeOfDay, ABlendMovesEveryKeyAndTheHeadingAsAPlainNumber) {
    const TodRow dusk = *TimeOfDay::row("dusk"), night = *TimeOfDay::row("night");
    // Halfway between -74 and 142 is 34, a swing of 216 degrees in all. The short way round would
    // be 144 degrees and pass through -146.
    const TodRow half = TimeOfDay::blend(dusk, night, 0.5);
    // The heading swings from -74 through 0 to 142, never the short way round.
    EXPECT_FLOAT_EQ(half.rot.y, 34.0f);
    EXPECT_FLOAT_EQ(half.rot.x, -25.0f);
    EXPECT_DOUBLE_EQ(half.night, 0.52);
    EXPECT_NEAR(half.fog.r, (0.54 + 0.07) / 2, 1e-6);
    EXPECT_NEAR(half.sky_hor.g, (0.48 + 0.14) / 2, 1e-6);
    // At 1.0 the blend must arrive at the second row's own values.
    const TodRow end = TimeOfDay::blend(dusk, night, 1.0);
    EXPECT_FLOAT_EQ(end.rot.y, night.rot.y);
    EXPECT_DOUBLE_EQ(end.vdens, night.vdens);
}

TEST(TimeOfDay, TheComposedLightDryAndRainy) {
    const engine::Color base{1.0f, 0.9f, 0.8f, 1};
    const engine::Color winter{0.97f, 0.96f, 0.97f, 1};
    const TodRow day = *TimeOfDay::row("day");
    const ComposedLight dry = compose_light(day, base, 2.0, winter, false);
    // The factors multiply channel by channel: base 0.9, season 0.96 and a further 0.97 give about
    // 0.838.
    EXPECT_NEAR(dry.sun_color.g, 0.9 * 0.96 * 0.97, 1e-5);
    EXPECT_NEAR(dry.sun_energy, 2.0 * 1.06, 1e-9);
    EXPECT_NEAR(dry.ambient_energy, 0.72 * 0.96, 1e-9);
    EXPECT_DOUBLE_EQ(dry.fog_density, 0.3);
    EXPECT_DOUBLE_EQ(dry.fog_begin, 98);
    EXPECT_DOUBLE_EQ(dry.fog_end, 540);
    EXPECT_DOUBLE_EQ(dry.cloud_cover, 0.64);
    EXPECT_NEAR(dry.ground_color.b, 0.93 * 0.55, 1e-6);
    EXPECT_NEAR(dry.plain_ground_horizon.r, 0.76 * 0.72, 1e-6);
    EXPECT_EQ(dry.sky_top, day.sky_top);

    const ComposedLight wet = compose_light(day, base, 2.0, winter, true);
    EXPECT_NEAR(wet.sun_color.b, 0.8 * 0.97 * 0.72 * 0.9, 1e-5);
    // Rain leaves 0.47 of the dry energy: 2.12 falls to about 0.996.
    EXPECT_NEAR(wet.sun_energy, 2.0 * 0.47 * 1.06, 1e-9);
    EXPECT_DOUBLE_EQ(wet.fog_density, 0.46);
    // Rain draws the fog in as well as thickening it: it begins at 58 instead of 98 and ends at
    // 310 instead of 540.
    EXPECT_DOUBLE_EQ(wet.fog_begin, 58);
    EXPECT_DOUBLE_EQ(wet.fog_end, 310);
    EXPECT_DOUBLE_EQ(wet.cloud_cover, 0.86);
    EXPECT_NEAR(wet.vfog_color.r, (0.96 + 0.68) / 2, 1e-6);
    EXPECT_NEAR(wet.vfog_density, 0.0014 * 1.55, 1e-12);
    // Rain moves the sky 55 % of the way to a grey, whichever side it starts from: red rises from
    // 0.05 to 0.1985, and the middle band's blue falls from 0.88 to 0.682.
    EXPECT_NEAR(wet.sky_top.r, 0.05 + (0.32 - 0.05) * 0.55, 1e-6);
    EXPECT_NEAR(wet.sky_mid.b, 0.88 + (0.52 - 0.88) * 0.55, 1e-6);
    // The procedural sky's colours take no rain.
    EXPECT_EQ(wet.plain_top, dry.plain_top);

    const TodRow dusk = *TimeOfDay::row("dusk");
    // Dusk has a full sunset of 1.0, so the wet result shows the rain's factor of 0.45 directly.
    EXPECT_NEAR(compose_light(dusk, base, 1.0, winter, true).sunset_strength, 0.45, 1e-9);
    EXPECT_NEAR(compose_light(dusk, base, 1.0, winter, false).sunset_strength, 1.0, 1e-9);
}

}  // namespace
}  // namespace vostrel
