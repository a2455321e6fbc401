// The battle's worked numbers on the pure functions: bands, gauge, hit chance, damage, effect kinds and
// spark sizes, and the choreography profiles and contact times.
#include "game/battle/battle_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/battle/battle_choreography.hpp"

namespace {

using vostrel::Choreography;
using vostrel::RangeModel;

TEST(RangeBands, WorkedTableOfCentresBoundariesAndLimits) {
    struct Case {
        double fp_p, fp_e;
        double centres[4];
        double boundaries[3];
        double band5_above, smallest, largest;
    };
    const Case cases[] = {
        {0.8, 0.8, {3.0, 5.2, 7.6, 10.4}, {4.1, 6.4, 9.0}, 11.5, 2.0, 12.6},
        {1.0, 1.0, {3.2, 5.4, 7.8, 10.6}, {4.3, 6.6, 9.2}, 11.7, 2.35, 12.8},
        {1.5, 1.3, {4.0, 6.2, 8.6, 11.4}, {5.1, 7.4, 10.0}, 12.5, 3.15, 13.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fp_p);
        const RangeModel model{c.fp_p, c.fp_e, true};
        for (int b = 1; b <= 4; ++b) {
            EXPECT_NEAR(model.range_gap(b), c.centres[b - 1], 1e-9);
            EXPECT_EQ(model.band_for(c.centres[b - 1]), b);
        }
        // The boundaries are midpoints of neighbouring centres, so (3.0 + 5.2) / 2 = 4.1 in the
        // first row.
        for (int b = 1; b <= 3; ++b) {
            EXPECT_NEAR(model.boundary(b), c.boundaries[b - 1], 1e-9);
            // A gap on a midpoint belongs to the farther band; just below it, to the nearer one.
            EXPECT_EQ(model.band_for(c.boundaries[b - 1]), b + 1);
            EXPECT_EQ(model.band_for(c.boundaries[b - 1] - 0.001), b);
        }
        // The outer edge of band 4 lies 1.1 past its centre and is inclusive, unlike the
        // midpoints: in the first row 11.5 is still band 4 and 11.51 is band 5.
        EXPECT_EQ(model.band_for(c.band5_above), 4);
        EXPECT_EQ(model.band_for(c.band5_above + 0.01), 5);
        EXPECT_NEAR(model.min_gap(), c.smallest, 1e-9);
        EXPECT_NEAR(model.max_gap(), c.largest, 1e-9);
    }
}

TEST(RangeBands, MissingFighterAndClampedBands) {
    // With the last argument false the footprints no longer count: the same 1.0 and 1.0 give a
    // close centre of 3.2 and a smallest gap of 2.35 when it is true.
    const RangeModel alone{1.0, 1.0, false};
    EXPECT_DOUBLE_EQ(alone.close_centre(), 3.0);
    EXPECT_DOUBLE_EQ(alone.min_gap(), 2.0);
    const RangeModel model;
    // Bands outside 1 to 4 take the nearest centre, so band 5, which band_for can return, has no
    // centre of its own.
    EXPECT_DOUBLE_EQ(model.range_gap(0), model.range_gap(1));
    EXPECT_DOUBLE_EQ(model.range_gap(9), model.range_gap(4));
    EXPECT_EQ(model.band_for(11.7), 4);
    EXPECT_EQ(model.band_for(11.71), 5);
}

TEST(RangeGauge, CentresQuartersAndTheFarEnd) {
    const RangeModel model;
    const double want[] = {0.125, 0.375, 0.625, 0.875};
    for (int b = 1; b <= 4; ++b) EXPECT_NEAR(model.progress(model.range_gap(b)), want[b - 1], 1e-9) << b;
    EXPECT_DOUBLE_EQ(model.progress(0.5), 0.125);
    EXPECT_NEAR(model.progress(model.max_gap()), 1.0, 1e-9);
    EXPECT_NEAR(model.progress(model.range_gap(4) + 1.1), 0.9375, 1e-9);
    EXPECT_DOUBLE_EQ(model.progress(100.0), 1.0);
    // Half-way between two centres reads half-way between their gauge marks.
    EXPECT_NEAR(model.progress((model.range_gap(2) + model.range_gap(3)) / 2), 0.5, 1e-9);
}

TEST(HitChance, WorkedValuesTermByTerm) {
    struct Case {
        vostrel::HitTerms terms;
        int want;
    };
    // The two shares count separately, each by its distance from one half; the rows fit weights of
    // 20 and 14. The first is 80 + 2 + 0 - 3 + 2 = 81, the third 58 - 12 - 10 - 7 = 29. The second
    // and last rows run past the limits and stop at 96 and 8.
    const Case cases[] = {
        {{80, 2.2, 0.52, 0.70, 2, false}, 81},
        {{80, 2.2, 1.0, 0.0, 6, true}, 96},
        {{58, -12, 0.0, 1.0, 0, false}, 29},
        // Each term rounds on its own: 0.5 of bonus becomes 1, and (0.525 - 0.5) x 20 = 0.5 becomes 1.
        {{50, 0.5, 0.525, 0.5, 0, false}, 52},
        {{50, -0.5, 0.5, 0.5, 0, false}, 49},
        {{2, -30, 0.0, 1.0, 0, false}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(vostrel::hit_chance(c.terms), c.want);
    }
}

// The middle case is the plain sum 10 + 3 + 15 = 28, the flag being worth 15; the third would be
// 65 without the upper limit.
TEST(CritChance, ClampedBetweenFourAndFortyEight) {
    EXPECT_EQ(vostrel::crit_chance(0, 0, false), 4);
    EXPECT_EQ(vostrel::crit_chance(10, 3, true), 28);
    EXPECT_EQ(vostrel::crit_chance(40, 10, true), 48);
}

TEST(Damage, WorkedHitsCriticalsStonewallAndFloor) {
    vostrel::DamageTerms plain;
    plain.move_damage = 30;
    plain.mastery_mult = 1.06;
    plain.damage_scale = 1.1;
    plain.guard_scale = 0.95;
    plain.attacker_share = 0.52;
    plain.defender_share = 0.70;
    EXPECT_NEAR(vostrel::raw_damage(plain), 31.82, 0.005);
    EXPECT_EQ(vostrel::final_damage(vostrel::raw_damage(plain), false), 32);
    vostrel::DamageTerms twice = plain;
    twice.crit = true;
    twice.double_crit = true;
    // The factor over the plain hit is about 2.112, which fits 1.6 for the critical times 1.32 for
    // the second in a row.
    EXPECT_NEAR(vostrel::raw_damage(twice), 67.20, 0.005);
    EXPECT_EQ(vostrel::final_damage(vostrel::raw_damage(twice), false), 67);
    // Halved first, then rounded: 5 becomes 2.5, which rounds to 3.
    EXPECT_EQ(vostrel::final_damage(5.0, true), 3);
    // A hit costs at least 1 life: 0.2 would round to 0. NaN gets the same floor, since converting
    // it to an integer is undefined in C++.
    EXPECT_EQ(vostrel::final_damage(0.2, false), 1);
    EXPECT_EQ(vostrel::final_damage(std::numeric_limits<double>::quiet_NaN(), false), 1);
    vostrel::DamageTerms fury = plain;
    fury.fury = true;
    EXPECT_NEAR(vostrel::raw_damage(fury), vostrel::raw_damage(plain) * 1.25, 1e-9);
}

TEST(LifeShare, ZeroMaximumCountsZero) {
    EXPECT_DOUBLE_EQ(vostrel::life_share(50, 200), 0.25);
    EXPECT_DOUBLE_EQ(vostrel::life_share(50, 0), 0.0);
    // A negative maximum is treated like zero; dividing would give a negative share.
    EXPECT_DOUBLE_EQ(vostrel::life_share(50, -3), 0.0);
}

TEST(EffectKind, FxKeyThenSlamThenSlashThenRange) {
    struct Case {
        engine::Dictionary move;
        const char* want;
    };
    // The same name with and without "fx" shows that the explicit key wins over the name, and the
    // name over the range. Without a range the move falls back to "punch".
    const Case cases[] = {
        {{{"name", "Hammer Spin"}, {"range", 1}, {"fx", "beam"}}, "beam"},
        {{{"name", "Hammer Spin"}, {"range", 1}}, "slam"},
        {{{"name", "Tail Lash"}, {"range", 2}}, "slash"},
        {{{"name", "Spark"}, {"range", 3}}, "bolt"},
        {{{"name", "Spark"}, {"range", 4}}, "beam"},
        {{{"name", "Poke"}, {"range", 2}}, "punch"},
        {{{"name", "Poke"}}, "punch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move.get("name").to_string());
        EXPECT_EQ(vostrel::fx_kind(c.move), c.want);
    }
}

// Kind sets the base: 14 for a punch, 18 for a slam, 20 for a slash or bolt. Power 45 adds 9. A
// critical at 90 and one at 200 both add 13, so the power's part has stopped growing by then.
TEST(SparkBurst, CountsByPowerAndKindAndDustThreshold) {
    EXPECT_EQ(vostrel::spark_count(0, false, "punch"), 14);
    EXPECT_EQ(vostrel::spark_count(45, false, "punch"), 23);
    EXPECT_EQ(vostrel::spark_count(90, true, "punch"), 27);
    EXPECT_EQ(vostrel::spark_count(0, false, "slash"), 20);
    EXPECT_EQ(vostrel::spark_count(0, false, "bolt"), 20);
    EXPECT_EQ(vostrel::spark_count(0, false, "slam"), 18);
    EXPECT_EQ(vostrel::spark_count(200, true, "slash"), 33);
    EXPECT_EQ(vostrel::spark_count(200, true, "bolt"), 33);
    EXPECT_TRUE(vostrel::raises_dust(18.0));
    EXPECT_FALSE(vostrel::raises_dust(17.9));
}

TEST(ChoreographyProfile, DefaultsMotionOwnGutsAndFlatten) {
    const vostrel::MotionProfile beam = Choreography::profile(nullptr, {{"id", "beam"}, {"range", 4}});
    EXPECT_EQ(beam.get("reaction").to_string(), "heavy");
    EXPECT_EQ(beam.get("guts_damage").to_real(), 16);
    EXPECT_DOUBLE_EQ(beam.get("exit_overlap").to_real(), 0.24);
    EXPECT_DOUBLE_EQ(beam.get("entry_pace").to_real(), 1.28);
    const vostrel::MotionProfile flat = Choreography::profile(
        nullptr, {{"id", "jab"}, {"flatten", 1.5}, {"motion", engine::Dictionary{{"reaction", "launch"}}}});
    // A flattening move ends up "heavy" even though its own motion asks for "launch".
    EXPECT_EQ(flat.get("reaction").to_string(), "heavy");
    const vostrel::MotionProfile own = Choreography::profile(
        nullptr, {{"id", "hook"}, {"guts_damage", -5}, {"motion", engine::Dictionary{{"guts_damage", 9}}}});
    // The move's own guts_damage wins over the motion's 9, and the negative value is then raised
    // to 0.
    EXPECT_EQ(own.get("guts_damage").to_real(), 0);
    const vostrel::MotionProfile braced =
        Choreography::profile(nullptr, {{"id", "x"}, {"motion", engine::Dictionary{{"reaction", "brace"}}}});
    EXPECT_DOUBLE_EQ(braced.get("exit_overlap").to_real(), 0.24);
    const vostrel::MotionProfile odd =
        Choreography::profile(nullptr, {{"id", "x"}, {"motion", engine::Dictionary{{"reaction", "spin"}}}});
    // An unknown reaction is accepted and gets the overlap 0.3 instead of the 0.24 of "heavy" and
    // "brace".
    EXPECT_DOUBLE_EQ(odd.get("exit_overlap").to_real(), 0.3);
    // The motion's keys are kept over the defaults; exit_overlap stays last.
    const vostrel::MotionProfile walked = Choreography::profile(
        nullptr, {{"id", "jab"}, {"motion", engine::Dictionary{{"exit_pace", 0.8}, {"root_motion", "pounce"}}}});
    EXPECT_DOUBLE_EQ(walked.get("exit_pace").to_real(), 0.8);
    EXPECT_EQ(walked.get("root_motion").to_string(), "pounce");
    EXPECT_EQ(walked.keys().back().to_string(), "exit_overlap");
}

TEST(ChoreographyContacts, FilteredSortedAndEndingAtTheImpact) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const engine::Dictionary move{
        {"motion", engine::Dictionary{{"contacts", engine::Array{0.9, nan, inf, 0.0, -1.0, 0.4, 0.4, 1.2, 1.1995, "x"}}}}};
    // Non-finite, non-positive and non-numeric entries are dropped, the rest sorted and the
    // repeated 0.4 merged. 1.1995 is so close to the impact that it gives way to 1.2 rather than
    // adding a second contact just before it.
    EXPECT_EQ(Choreography::contact_times(move, 1.2), (std::vector<double>{0.4, 0.9, 1.2}));
    // Even without contacts the list holds the impact itself, and an impact at 0 is moved to 0.001
    // so that the time stays positive.
    EXPECT_EQ(Choreography::contact_times({}, 0.0), (std::vector<double>{0.001}));
    EXPECT_EQ(Choreography::contact_times({}, 0.3), (std::vector<double>{0.3}));
}

}  // namespace
