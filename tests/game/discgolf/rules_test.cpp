/*
 * Pins down the arithmetic and wording of the disc golf rules with plain calls, needing no scene
 * or tree. The cases sit on and just beside the limits, so a moved threshold or a changed
 * comparison shows up. Meter carries its value and direction from one step to the next, and
 * judge() sees the value alone. The power test feeds scripted random numbers, which makes its
 * offsets exact.
 */
#include "game/discgolf/rules.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <string>

#include "tests/support/scripted_rng.hpp"

namespace vostrel {
namespace {

TEST(DiscGolfRules, TheTimingWindowsWhicheverWayTheNeedleMoves) {
    struct Case {
        double value;
        Timing want;
    };
    // PERFECT includes both of its ends, 0.8 and 0.92, while GOOD includes its lower end 0.58 but
    // not 0.8.
    const Case cases[] = {
        {0.0, Timing::EARLY},   {0.5799999, Timing::EARLY}, {0.58, Timing::GOOD},    {0.7999999, Timing::GOOD},
        {0.8, Timing::PERFECT}, {0.92, Timing::PERFECT},    {0.9200001, Timing::LATE}, {1.0, Timing::LATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(judge(c.value), c.want);
    }
    // A needle on its way down is judged by the same windows.
    Meter m;
    // The needle moves 1.25 per second: 48 frames bring it to 1 and the other 12 take off 0.25,
    // leaving 0.75, which is GOOD.
    for (int i = 0; i < 60; ++i) m.step(1.0 / 60.0);  // up to 1 after 0.8 s, then down
    EXPECT_EQ(m.dir, -1);
    EXPECT_NEAR(m.value, 1.0 - 0.2 * 1.25, 1e-9);
    EXPECT_EQ(judge(m.value), Timing::GOOD);
    EXPECT_EQ(timing_name(Timing::PERFECT), "PERFECT");
    EXPECT_EQ(timing_name(Timing::EARLY), "EARLY");
}

TEST(DiscGolfRules, TheMeterBouncesBetweenZeroAndOne) {
    Meter m;
    // The overshoot is dropped, not reflected: a reflected needle would read 0.875 here. The next
    // step therefore starts from exactly 1.
    m.step(0.9);  // 1.125: held at 1, turning down
    EXPECT_EQ(m.value, 1.0);
    EXPECT_EQ(m.dir, -1);
    m.step(0.9);  // -0.125: held at 0, turning up
    EXPECT_EQ(m.value, 0.0);
    EXPECT_EQ(m.dir, 1);
    m.step(0.4);
    EXPECT_NEAR(m.value, 0.5, 1e-12);
}

TEST(DiscGolfRules, CallWordsAndScorecardWords) {
    struct Case {
        int strokes, par;
        const char* call;
        const char* card;
        CardTone tone;
    };
    // One stroke is an ace whatever the par, so it has to be decided before the difference: 1 on
    // par 2 would otherwise be a birdie.
    const Case cases[] = {
        {1, 3, "ACE!!", "ACE", CardTone::BRIGHT},  {1, 4, "ACE!!", "ACE", CardTone::BRIGHT},
        {2, 4, "EAGLE!", "eagle", CardTone::BRIGHT}, {1, 2, "ACE!!", "ACE", CardTone::BRIGHT},
        {2, 3, "BIRDIE!", "birdie", CardTone::BRIGHT}, {3, 3, "PAR", "par", CardTone::PLAIN},
        {4, 3, "Bogey", "+1", CardTone::DIM},      {5, 3, "+2", "+2", CardTone::DIM},
        {7, 4, "+3", "+3", CardTone::DIM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.strokes << " on par " << c.par);
        EXPECT_EQ(call_word(c.strokes, c.par), c.call);
        EXPECT_EQ(card_word(c.strokes, c.par), c.card);
        EXPECT_EQ(card_tone(c.strokes, c.par), c.tone);
    }
}

TEST(DiscGolfRules, VerdictsAndTheScoreAgainstPar) {
    EXPECT_EQ(verdict(10, 10), "EVEN PAR");
    EXPECT_EQ(verdict(8, 10), "2 UNDER!");
    EXPECT_EQ(verdict(13, 10), "3 over");
    EXPECT_EQ(score_text(0, 3), "-3");
    EXPECT_EQ(score_text(1, 3), "-2");
    EXPECT_EQ(score_text(6, 6), "E");
    EXPECT_EQ(score_text(7, 6), "+1");
}

TEST(DiscGolfRules, AimGeometry) {
    const glm::dvec3 d = aim_dir(0.0);
    EXPECT_DOUBLE_EQ(d.z, -1.0);
    EXPECT_NEAR(d.x, 0.0, 1e-15);
    // A growing angle turns toward negative x when facing negative z.
    EXPECT_LT(aim_dir(0.3).x, 0.0);
    EXPECT_NEAR(toward_yaw({0, 0, 0}, {0, 0, -26}), 0.0, 1e-15);
    const glm::dvec3 from(4, 0, -32), to(-9, 0, -58);
    const glm::dvec3 back = aim_dir(toward_yaw(from, to));
    // Comparing directions instead of angles keeps the round trip independent of full turns. Here
    // the direction is (-13, -26) made unit length, about (-0.447, -0.894).
    const glm::dvec3 want = glm::normalize(to - from);
    EXPECT_NEAR(back.x, want.x, 1e-12);
    EXPECT_NEAR(back.z, want.z, 1e-12);
}

TEST(DiscGolfRules, AutomaticPower) {
    engine::ScriptedRng none({});
    // Longer throws use distance / 30 + 0.2, capped at 0.88 and with no offset: 20 m gives about
    // 0.867, and 26 m would give 1.067.
    EXPECT_DOUBLE_EQ(auto_power(20.0, none), 20.0 / 30.0 + 0.2);
    EXPECT_DOUBLE_EQ(auto_power(13.0, none), 13.0 / 30.0 + 0.2);
    EXPECT_DOUBLE_EQ(auto_power(26.0, none), 0.88);
    EXPECT_DOUBLE_EQ(auto_power(40.0, none), 0.88);
    // The short game adds its offset after the clamp.
    engine::ScriptedRng offsets({0.03, -0.03});
    // At 12 m the base is 0.75, not the 0.6 of the long formula. At 0.5 m the floor of 0.4 comes
    // first, so the result 0.37 may lie below it.
    EXPECT_DOUBLE_EQ(auto_power(12.0, offsets), 0.75 + 0.03);
    EXPECT_DOUBLE_EQ(auto_power(0.5, offsets), 0.4 - 0.03);
}

TEST(DiscGolfRules, WalkTimesAndClipRates) {
    // The walk goes at 3.4 m/s, held between 0.5 and 3.2 s: 1 m would take 0.29 s and is raised to
    // 0.5, and 10.88 m just reaches 3.2.
    EXPECT_DOUBLE_EQ(walk_seconds(1.0), 0.5);
    EXPECT_NEAR(walk_seconds(10.0), 2.94, 0.005);
    EXPECT_DOUBLE_EQ(walk_seconds(10.88), 3.2);
    EXPECT_DOUBLE_EQ(walk_seconds(30.0), 3.2);
    // The clip rate is the speed divided by 0.7, capped at 1.8, which is reached at 1.26.
    EXPECT_NEAR(walk_rate(0.5), 0.714, 0.001);
    EXPECT_NEAR(walk_rate(1.26), 1.8, 0.001);
    EXPECT_DOUBLE_EQ(walk_rate(5.0), 1.8);
    EXPECT_LT(walk_rate(1.2), 1.8);
}

}  // namespace
}  // namespace vostrel
