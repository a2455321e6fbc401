/*
 * Checks the training rules first as plain functions on numbers, then as whole drills run on a
 * monster from the ranch fixture. The drill tests replace chance with a scripted list of draws, so
 * the order in which train takes its draws is part of what is tested. The outcome cases adjust the
 * monster, work out the expected gain while its state is untouched, install the script, drill
 * once, and compare the result record and the save count. The last tests cover what surrounds a
 * drill: refusals, the unlocking of specials, and foolery forced through the environment.
 */
#include "game/career/training.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/rng.hpp"
#include "game/career/game_state.hpp"
#include "game/career/genetics.hpp"
#include "tests/game/career/ranch_fixture.hpp"
#include "tests/game/career/record_helpers.hpp"
#include "tests/support/scripted_rng.hpp"

namespace vostrel {
namespace {

using career_test::keys_of;
using career_test::RanchTest;
using engine::Array;
using engine::Dictionary;
using engine::ScriptedRng;
using engine::ScriptedValue;
using engine::Variant;

// ---- rules ----

TEST(TrainingRules, StatTextGroupsTheWholePartInThrees) {
    struct Case {
        double value;
        const char* text;
    };
    // The fraction is cut, not rounded: 999.9 gives 999.
    const Case cases[] = {{1460.0, "1,460"}, {999.9, "999"}, {9999.0, "9,999"},
                          {0.0, "0"},        {100.0, "100"}, {1234567.8, "1,234,567"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(stat_text(c.value), c.text);
    }
}

TEST(TrainingRules, LoyaltyIsTheTruncatedMeanOfFearAndSpoil) {
    // The mean of 21 and 20 is 20.5, cut to 20. Results are held within 0 to 100, so 140 and 100,
    // whose mean is 120, give 100, and a mean of -10 gives 0.
    EXPECT_EQ(loyalty_of(21.0, 20.0), 20);
    EXPECT_EQ(loyalty_of(0.0, 0.9), 0);
    EXPECT_EQ(loyalty_of(100.0, 100.0), 100);
    EXPECT_EQ(loyalty_of(140.0, 100.0), 100);
    EXPECT_EQ(loyalty_of(-20.0, 0.0), 0);
}

TEST(TrainingRules, FooleryGrowsWithDisloyaltyAndMeannessUpToItsCap) {
    EXPECT_DOUBLE_EQ(foolery_chance_of(45, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(foolery_chance_of(80, -10.0), 0.0);  // loyalty outweighs a little meanness
    // The figures fit 0.004 for each point of loyalty below 45 plus 0.001 for each point of nature
    // below zero: 15 x 0.004 + 10 x 0.001 = 0.07. At loyalty 0 and nature -100 the same sum is
    // 0.28, which the cap cuts to 0.22.
    EXPECT_NEAR(foolery_chance_of(30, -10.0), 0.07, 1e-12);
    EXPECT_NEAR(foolery_chance_of(40, 50.0), 0.02, 1e-12);  // a sweet nature adds nothing
    EXPECT_DOUBLE_EQ(foolery_chance_of(0, -100.0), 0.22);
}

TEST(TrainingRules, DrillChancesStayInsideTheirClamps) {
    EXPECT_NEAR(drill_failure_chance(0, 0, 0, false, 50), 0.09, 1e-12);
    // The closing 0.02 fits 0.002 per point of the last argument under 50. At 100 the same rate
    // would take 0.09 down to -0.01, so the next line gets the floor of 0.04.
    EXPECT_NEAR(drill_failure_chance(34, 42, 52, true, 40), 0.09 + 0.1 + 0.1 + 0.1 + 0.1 + 0.02, 1e-12);
    EXPECT_DOUBLE_EQ(drill_failure_chance(0, 0, 0, false, 100), 0.04);
    EXPECT_DOUBLE_EQ(drill_failure_chance(100, 100, 100, true, 0), 0.62);

    EXPECT_DOUBLE_EQ(drill_cheat_chance(48, 0), 0.0);
    // The first argument counts above 48, and the second holds the chance back above 30. For 60
    // and 100 the sum is 12 x 0.0055 - 70 x 0.002, which is below zero and becomes 0; for 100 and
    // 0 it is 0.286, capped at 0.24.
    EXPECT_NEAR(drill_cheat_chance(70, 40), 22 * 0.0055 - 10 * 0.002, 1e-12);
    EXPECT_DOUBLE_EQ(drill_cheat_chance(100, 0), 0.24);
    EXPECT_DOUBLE_EQ(drill_cheat_chance(60, 100), 0.0);

    EXPECT_NEAR(drill_great_chance(0, false, 1.0, 0), 0.11, 1e-12);
    EXPECT_NEAR(drill_great_chance(50, true, 1.15, 20), 0.11 + 0.07 + 0.16 + 0.28 - 0.03, 1e-12);
    EXPECT_NEAR(drill_great_chance(50, false, 1.149, 0), 0.18, 1e-12);  // a near miss of the spark
    EXPECT_DOUBLE_EQ(drill_great_chance(100, true, 1.3, 0), 0.65);
    EXPECT_DOUBLE_EQ(drill_great_chance(0, false, 1.0, 100), 0.05);
}

TEST(TrainingRules, GainMultipliesEveryFactor) {
    DrillGainInputs in;
    in.roll = 10.0;
    in.barn_level = 3;
    in.ember_caveat = true;
    in.hard = true;
    in.spark_bonus = 1.3;
    // 10 x 1.5 (barn) x 1.028 (smart 1) x 0.55 x 1.72 x 1.3 = 18.96
    EXPECT_EQ(drill_gain(in), 19);
    in.spark_bonus = 2.0;  // the spark counts at most 1.3
    EXPECT_EQ(drill_gain(in), 19);
    in.spark_bonus = 0.5;           // and at least 1
    EXPECT_EQ(drill_gain(in), 15);  // 14.59

    // Inputs left at their defaults multiply by one, apart from smart, whose starting value of 1
    // gives the 1.028.
    DrillGainInputs tired;
    tired.roll = 10.0;
    tired.fatigue = 165.0;            // tiredness stops at 0.35
    tired.stress = 250.0;             // calm at 0.58
    tired.strain = 260.0;             // strain at 0.65
    EXPECT_EQ(drill_gain(tired), 2);  // 10 x 1.028 x 0.35 x 0.58 x 0.65 = 1.36, raised to 2

    DrillGainInputs clever;
    clever.roll = 8.0;
    clever.smart = 9999.0;              // the cleverness bonus stops at 0.55
    EXPECT_EQ(drill_gain(clever), 12);  // 12.4
    // The roll and smart carry over, so the product goes on from 12.4. Rounding happens once, at
    // the end: starting from a rounded 12 would give 59 and not 61.
    clever.in_peak = true;
    clever.great = true;
    clever.stage_mult = 1.2;
    clever.aptitude_mult = 1.56;
    clever.rhythm_mult = 1.1;
    // 8 x 1.55 x 1.45 x 1.65 x 1.2 x 1.56 x 1.1 = 61.09
    EXPECT_EQ(drill_gain(clever), 61);
}

TEST(TrainingRules, EachStatHasItsBuddyAndTrade) {
    struct Case {
        const char* drilled;
        const char* buddy;
        const char* trade;
    };
    // The pairs need not be mutual: power and life are each other's buddy, but smart's buddy is
    // skill while skill's is speed.
    const Case cases[] = {{"power", "life", "smart"},
                          {"life", "power", "skill"},
                          {"speed", "skill", "defense"},
                          {"skill", "speed", "life"},
                          {"smart", "skill", "power"},
                          {"defense", "life", "speed"},
                          {"guts", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drilled);
        EXPECT_EQ(buddy_of(c.drilled), c.buddy);
        EXPECT_EQ(trade_of(c.drilled), c.trade);
        // Having a buddy in the table stands for being one of the six stats, so the same rows
        // check is_stat_key too.
        EXPECT_EQ(is_stat_key(c.drilled), std::string(c.buddy) != "");
    }
}

TEST(TrainingRules, StatChangeRowsTruncateEveryNumber) {
    // delta is cut from the raw difference, not from the two cut values: 112.3 - 100.9 = 11.4
    // gives 11, although 112 - 100 is 12. A row's delta can therefore be one off from after minus
    // before.
    EXPECT_EQ(stat_change("power", 100.9, 112.3),
              (StatChange{{"stat", "power"}, {"delta", 11}, {"before", 100}, {"after", 112}}));
    EXPECT_EQ(stat_change("life", 9998.5, 9999.0),
              (StatChange{{"stat", "life"}, {"delta", 0}, {"before", 9998}, {"after", 9999}}));
}

// ---- drills ----

// The stat of each change row, in order.
std::vector<std::string> changed(const DrillResult& result) {
    std::vector<std::string> stats;
    // The named Variant keeps the array alive for the whole loop, whichever way get hands it back.
    const Variant rows = result.get("changes");
    for (const Variant& row : rows.as_array()) stats.push_back(row.as_dictionary().get("stat").to_string());
    return stats;
}

int64_t delta(const DrillResult& result, size_t row) {
    return result.get("changes").as_array().at(row).as_dictionary().get("delta").to_int();
}

// What the next drill of the stat would gain on this monster, as the drill rules multiply it.
int64_t gain_for(const GameState& s, const std::string& stat, double roll, bool hard, bool great,
                 double spark = 1.0) {
    // Call this before train, which changes the fatigue, stress, strain and stats read here.
    // ember_caveat and rhythm_mult stay at their defaults, so the result holds just for drills
    // without those two effects.
    DrillGainInputs in;
    in.roll = roll;
    in.aptitude_mult = Genetics::training_aptitude_mult(s.species, stat, s.genetics_iv);
    in.barn_level = s.barn_level;
    in.fatigue = s.fatigue;
    in.stress = s.stress;
    in.strain = s.strain;
    in.smart = s.stats.get("smart").to_real();
    in.stage_mult = s.stage_gain_mult();
    // Taken from the drills left before this one, while in_peak in a drill result tells the state
    // after it.
    in.in_peak = s.peak_left > 0;
    in.great = great;
    in.hard = hard;
    in.spark_bonus = spark;
    return drill_gain(in);
}

int64_t rounded(double value) {
    // A share that ends in exactly .5 moves away from zero: 2.5 becomes 3.
    return engine::round_half_away(value);
}

using DrillTest = RanchTest;

// A chance draw of 0.0 hits whenever the chance is above zero, and 0.99 misses, since the caps of
// 0.62 for failure, 0.24 for cheating and 0.65 for a great success all lie under it. The 10.0 is
// the gain roll, and the whole number 1 is an index to pick.
TEST_F(DrillTest, OutcomesTakeTheirDrawsInOrder) {
    using Setup = std::function<void(GameState&)>;
    struct Case {
        const char* name;
        Setup setup;
        std::vector<ScriptedValue> draws;
        bool force_fail;
        const char* outcome;
        std::vector<std::string> changed;
        // The rows' deltas from the gain g of the drill.
        std::function<std::vector<int64_t>(int64_t g)> deltas;
    };
    // Builds the expectation for a drill that failed or was cheated: it keeps a share of g, but at
    // least 1. With g at 20, a share of 0.3 leaves 6 and a share of 0.15 leaves 3.
    const auto salvage = [](double share) {
        return [share](int64_t g) { return std::vector<int64_t>{std::max<int64_t>(1, rounded(g * share))}; };
    };
    const Case cases[] = {
        // failure (missed), no cheat draw, no great draw, gain
        {"stress 85 frays whatever the draw",
         [](GameState& s) { s.stress = 85.0; },
         {0.99, 10.0},
         false,
         "frayed",
         {"power"},
         salvage(0.3)},
        // failure missed, cheat hit, gain
        {"a spoiled monster cheats",
         [](GameState& s) { s.spoil = 100.0; },
         {0.99, 0.0, 10.0},
         false,
         "cheat",
         {"power"},
         salvage(0.15)},
        // failure hit, gain
        {"a failure draw slacks", [](GameState&) {}, {0.0, 10.0}, false, "slacked", {"power"}, salvage(0.3)},
        // failure, cheat, great hit, gain, buddy hit, buddy share, trade hit
        {"a great success lifts the buddy and drops the trade",
         [](GameState&) {},
         {0.99, 0.99, 0.0, 10.0, 0.0, 0.2, 0.0},
         false,
         "great_success",
         {"power", "life", "smart"},
         [](int64_t g) {
             // With g at 20 the buddy gains 4 and the trade loses 3.6, rounded to 4. With g at 5
             // both shares round to 1, and the buddy's is raised to its minimum of 2.
             return std::vector<int64_t>{g, std::max<int64_t>(2, rounded(g * 0.2)),
                                         -std::max<int64_t>(1, rounded(g * 0.18))};
         }},
        // failure, cheat, great missed, gain, buddy missed, trade hit (the draw is taken, the drop is not)
        {"a traded stat of 25 keeps its value",
         [](GameState& s) { s.stats.set("smart", 25.0); },
         {0.99, 0.99, 0.99, 10.0, 0.99, 0.0},
         false,
         "success",
         {"power"},
         [](int64_t g) { return std::vector<int64_t>{g}; }},
        // failure missed; forced: no great draw
        {"a forced failure at stress 90 slacks",
         [](GameState& s) { s.stress = 90.0; },
         {0.99, 10.0},
         true,
         "slacked",
         {"power"},
         salvage(0.3)},
        // failure missed, cheat missed; forced: no great draw
        {"a forced failure turns success into slacking",
         [](GameState&) {},
         {0.99, 0.99, 10.0},
         true,
         "slacked",
         {"power"},
         salvage(0.3)},
        // failure hit, gain, old-age hit, pick 1 of life, skill, speed, defense, smart
        {"an old monster's drill takes a stat down",
         [](GameState& s) { s.age_weeks = 1600; },
         {0.0, 10.0, 0.0, 1},
         false,
         "slacked",
         {"power", "skill"},
         [](int64_t g) {
             // The pool leaves out the drilled stat, so index 1 names skill. The loss is 2
             // whatever g is.
             return std::vector<int64_t>{std::max<int64_t>(1, rounded(g * 0.3)), -2};
         }},
        {"a stat of 15 does not decline",
         [](GameState& s) {
             s.age_weeks = 1600;
             // Both old-age draws are still taken, but at 15 the stat keeps its value and gets no
             // change row.
             s.stats.set("skill", 15.0);
         },
         {0.0, 10.0, 0.0, 1},
         false,
         "slacked",
         {"power"},
         salvage(0.3)},
        // an old monster's success: the old-age draw misses after the trade draw
        {"an old monster's decline is drawn after the trade",
         [](GameState& s) { s.age_weeks = 1600; },
         {0.99, 0.99, 0.99, 10.0, 0.99, 0.99, 0.99},
         false,
         "success",
         {"power"},
         [](int64_t g) { return std::vector<int64_t>{g}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // monster() has to give each case a fresh start, the save count included, since each case
        // expects exactly one save.
        GameState& s = monster();
        c.setup(s);
        // Set for this one drill and cleared straight after it, because leaving it on would force
        // the later cases to fail as well.
        if (c.force_fail) env_.set("VOSTREL_FORCEFAIL", "1");
        const bool failed = std::string(c.outcome) != "success" && std::string(c.outcome) != "great_success";
        // g is worked out before train touches the monster. Failed and cheated drills take their
        // share from a gain without the great bonus.
        const int64_t g = gain_for(s, "power", 10.0, false, std::string(c.outcome) == "great_success");
        ScriptedRng script(c.draws);
        // Declared after script so that it is destroyed first, while the generator it was given
        // still exists.
        engine::ScopedRng scoped(script);
        const DrillResult result = s.train("power");
        // A leftover draw means that train skipped a step, such as the buddy draw, even where the
        // outcome looks right.
        script.expect_exhausted();
        env_.unset("VOSTREL_FORCEFAIL");

        // The comparison goes by position, so the order of the ten keys is fixed as well as their
        // names.
        EXPECT_EQ(keys_of(result), (std::vector<std::string>{
                                       "changes", "fatigue", "failed", "reason", "outcome", "peak_triggered",
                                       "in_peak", "special_unlocked", "spark_hit", "longevity_days"}));
        EXPECT_EQ(result.get("outcome").to_string(), c.outcome);
        EXPECT_EQ(result.get("failed").to_bool(), failed);
        // For a drill that ran, the reason repeats the outcome if it failed. Refused drills
        // differ: they give a reason of their own beside the outcome slacked.
        EXPECT_EQ(result.get("reason").to_string(), failed ? c.outcome : "");
        EXPECT_EQ(changed(result), c.changed);
        const std::vector<int64_t> want = c.deltas(g);
        for (size_t i = 0; i < want.size() && i < c.changed.size(); ++i)
            EXPECT_EQ(delta(result, i), want[i]) << i;
        // One save covers the whole drill, however many stats changed.
        EXPECT_EQ(state_->saves, 1);
    }
}

TEST_F(DrillTest, ChangeRowsReportTruncatedValuesAndStopAtTheCap) {
    GameState& s = monster();
    // The cap leaves room for 2.5 points, and this drill gains more than that. The row reports the
    // 2.5 as 2, although it shows 9996 and 9999.
    s.stats.set("power", 9996.5);
    ScriptedRng script({0.99, 0.99, 0.99, 10.0, 0.99, 0.99});
    engine::ScopedRng scoped(script);
    const DrillResult result = s.train("power");
    const Dictionary row = result.get("changes").as_array().at(0).as_dictionary();
    EXPECT_EQ(row, (StatChange{{"stat", "power"}, {"delta", 2}, {"before", 9996}, {"after", 9999}}));
    EXPECT_DOUBLE_EQ(s.stats.get("power").to_real(), 9999.0);
}

TEST_F(DrillTest, ConditionFormAndLifeFollowTheDrill) {
    using Setup = std::function<void(GameState&)>;
    // In order: the failure, cheat and great draws miss, the gain is rolled, and the buddy and
    // trade draws miss. great differs in its third draw, and slacked ends after the gain roll
    // because a failed drill has no buddy or trade step.
    const std::vector<ScriptedValue> success = {0.99, 0.99, 0.99, 10.0, 0.99, 0.99};
    const std::vector<ScriptedValue> great = {0.99, 0.99, 0.0, 10.0, 0.99, 0.99};
    const std::vector<ScriptedValue> slacked = {0.0, 10.0};
    struct Case {
        const char* name;
        Setup setup;
        std::string stat;
        bool hard;
        double spark;
        std::vector<ScriptedValue> draws;
        // These are values after the drill, not changes. Fatigue, momentum and strain begin at 0
        // and stress at 10 unless setup says otherwise; the stress 55 case ends at 61, the same 6
        // up as from 10 to 16.
        int64_t fatigue, momentum, peak_left;
        // Form moves by the stat drilled: light power and defense drills raise it by 1.5, a light
        // skill drill lowers it by 2, and smart leaves it alone. The hard life and speed rows, 3
        // and -4, are twice those steps.
        double strain, stress, form;
        bool triggered;
        int64_t longevity;
    };
    const Setup none = [](GameState&) {};
    // A light drill normally adds 14 fatigue and 6 stress, a hard one 28 and 13, and a failure 6
    // more stress. Momentum rises by 14, by 22 for a hard drill or a spark hit, and by 26 for a
    // great success. A healthy success earns 4 days, or 8 when it is great or involves Peak Form.
    const Case cases[] = {
        {"a healthy light drill", none, "power", false, 1.0, success, 14, 14, 0, 0, 16, 1.5, false, 4},
        {"a healthy hard drill", none, "speed", true, 1.0, success, 28, 22, 0, 0, 23, -4, false, 4},
        {"a great success", none, "skill", false, 1.0, great, 14, 26, 0, 0, 16, -2, false, 8},
        {"a spark hit", none, "smart", false, 1.22, success, 14, 22, 0, 0, 16, 0, false, 4},
        {"a failed drill strains", none, "defense", false, 1.0, slacked, 14, 0, 0, 15, 22, 1.5, false, 0},
        {"a hard failure strains more", [](GameState& s) { s.momentum = 30; }, "life", true, 1.0, slacked, 28,
         12, 0, 22, 29, 3, false, 0},
        {"success at fatigue 60 still strains",
         [](GameState& s) {
             // Starting at fatigue 60 makes even a success count as strained: 7 strain, 18 off
             // momentum (50 to 32) and no days earned.
             s.fatigue = 60.0;
             s.momentum = 50;
         },
         "power", false, 1.0, success, 74, 32, 0, 7, 16, 1.5, false, 0},
        {"success at stress 55 still strains", [](GameState& s) { s.stress = 55.0; }, "power", false, 1.0,
         success, 14, 0, 0, 7, 61, 1.5, false, 0},
        {"momentum reaching 100 starts Peak Form", [](GameState& s) { s.momentum = 86; }, "power", false, 1.0,
         success, 14, 0, 4, 0, 16, 1.5, true, 8},
        {"momentum sits at 100 during Peak Form",
         [](GameState& s) {
             // Momentum would go to 114 and is held at 100, while the drills left go from 3 to 2.
             s.momentum = 100;
             s.peak_left = 3;
         },
         "power", false, 1.0, success, 14, 100, 2, 0, 16, 1.5, false, 8},
        {"the last Peak Form drill starts the next at once",
         [](GameState& s) {
             // The drills left fall to 0 before momentum is tested, so the stored 100 starts a new
             // run of 4 within the same drill and goes back to 0.
             s.momentum = 100;
             s.peak_left = 1;
         },
         "power", false, 1.0, success, 14, 0, 4, 0, 16, 1.5, true, 8},
        {"strain reaching 75 breaks Peak Form",
         [](GameState& s) {
             s.momentum = 100;
             s.peak_left = 3;
             // Fatigue 60 brings 7 strain, and 68 + 7 = 75 just reaches the limit. Peak Form ends
             // with drills still left, and momentum loses its 18, ending at 82.
             s.fatigue = 60.0;
             s.strain = 68.0;
         },
         "power", false, 1.0, success, 74, 82, 0, 75, 16, 1.5, false, 0},
        {"a strained drill below 75 keeps Peak Form",
         [](GameState& s) {
             s.peak_left = 3;
             s.fatigue = 60.0;
             // 60 + 7 = 67 stays under 75, so the run goes on and uses up one drill.
             s.strain = 60.0;
         },
         "power", false, 1.0, success, 74, 0, 2, 67, 16, 1.5, false, 0},
        {"an ember past its natural life tires faster and earns nothing",
         [](GameState& s) {
             s.immortal_kind = "hollow_ember";
             // The same light drill costs 18 fatigue here and not 14, while momentum and stress
             // move as usual.
             s.age_weeks = 1825;
         },
         "power", false, 1.0, success, 18, 14, 0, 0, 16, 1.5, false, 0},
        {"high strain makes a healthy drill earn no life", [](GameState& s) { s.strain = 45.0; }, "power",
         false, 1.0, success, 14, 14, 0, 45, 16, 1.5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState& s = monster();
        c.setup(s);
        ScriptedRng script(c.draws);
        engine::ScopedRng scoped(script);
        const DrillResult result = s.train(c.stat, c.hard, c.spark);
        script.expect_exhausted();
        EXPECT_EQ(result.get("fatigue").to_int(), c.fatigue);
        EXPECT_EQ(s.momentum, c.momentum);
        EXPECT_EQ(s.peak_left, c.peak_left);
        EXPECT_DOUBLE_EQ(s.strain, c.strain);
        EXPECT_DOUBLE_EQ(s.stress, c.stress);
        EXPECT_DOUBLE_EQ(s.form, c.form);
        EXPECT_EQ(result.get("peak_triggered").to_bool(), c.triggered);
        // True for the drill that starts a run, and false for the one whose strain breaks it,
        // because the state after the drill counts.
        EXPECT_EQ(result.get("in_peak").to_bool(), c.peak_left > 0);
        EXPECT_EQ(result.get("spark_hit").to_bool(), c.spark >= 1.15);
        EXPECT_EQ(result.get("longevity_days").to_int(), c.longevity);
        // The monster starts without bonus days, so its total has to equal what this one drill
        // reports.
        EXPECT_EQ(s.lifespan_bonus_days, c.longevity);
    }
}

TEST_F(DrillTest, RefusedDrillsChangeAndSaveNothing) {
    using Setup = std::function<GameState&(DrillTest&)>;
    struct Case {
        const char* name;
        // Returns the state to drill, because the pasture and the empty ranch come from their own
        // fixture calls and not from changes to a ready monster.
        Setup setup;
        std::string stat;
        const char* reason;
    };
    const Case cases[] = {
        {"the pasture view",
         [](DrillTest& t) -> GameState& { return t.monster_in_pasture(); },
         "power", "retired"},
        {"no monster", [](DrillTest& t) -> GameState& { return t.empty_ranch(); }, "power", "no_monster"},
        {"a stat that is not one of the six", [](DrillTest& t) -> GameState& { return t.monster(); }, "guts",
         "unknown_stat"},
        {"an empty stat name", [](DrillTest& t) -> GameState& { return t.monster(); }, "", "unknown_stat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState& s = c.setup(*this);
        // The fraction shows that a refusal reports fatigue cut to a whole number, here 33.
        s.fatigue = 33.7;
        s.save_game();
        // The order matters: saving first puts the changed fatigue into the text kept in before,
        // and resetting the counter afterwards keeps that save from counting against the drill.
        state_->saves = 0;
        const std::string before = saved();
        const Dictionary record = s.monster_snapshot();
        // No draws are supplied, since a refusal has to come before the first one.
        ScriptedRng no_draws({});
        engine::ScopedRng scoped(no_draws);

        const DrillResult result = s.train(c.stat, true, 1.3);
        // A refusal carries five keys, with no peak, spark or longevity entries. Its outcome is
        // slacked like that of an ordinary failure, so the reason is what tells the two apart.
        EXPECT_EQ(result, (DrillResult{{"changes", Array()},
                                       {"fatigue", 33},
                                       {"failed", true},
                                       {"reason", c.reason},
                                       {"outcome", "slacked"}}));
        EXPECT_EQ(s.monster_snapshot(), record);
        EXPECT_EQ(state_->saves, 0);
        EXPECT_EQ(saved(), before);
    }
}

TEST_F(DrillTest, ADrillAwakensOneSpecialAtATime) {
    GameState& s = monster();
    // Both specials qualify before the first drill, which makes the limit of one per drill
    // visible: guts_surge comes first, crowd_favorite second, and the third drill finds nothing
    // new.
    s.stats.set("speed", 320.0);
    s.fame = 28;
    const std::vector<ScriptedValue> success = {0.99, 0.99, 0.99, 10.0, 0.99, 0.99};

    std::vector<std::string> unlocked;
    for (int drill = 0; drill < 3; ++drill) {
        ScriptedRng script(success);
        engine::ScopedRng scoped(script);
        unlocked.push_back(s.train("power").get("special_unlocked").to_string());
    }
    EXPECT_EQ(unlocked, (std::vector<std::string>{"guts_surge", "crowd_favorite", ""}));
    EXPECT_EQ(s.specials, (Array{Variant("guts_surge"), Variant("crowd_favorite")}));
    // The third drill awakened nothing, so the newest history record is still the one from the
    // second.
    const Dictionary last = s.provenance.back().as_dictionary();
    EXPECT_EQ(last.get("event").to_string(), "SPECIAL");
    EXPECT_EQ(last.get("note").to_string(),
              "Awakened hidden Battle Special: " +
                  Genetics::special_info("crowd_favorite").get("name").to_string());
}

TEST_F(DrillTest, SpecialsAreTriedInTheirOrder) {
    using Setup = std::function<void(GameState&)>;
    struct Case {
        const char* name;
        Setup setup;
        Dictionary meta;
        const char* special;
    };
    const Setup mean = [](GameState& s) { s.nature = -40.0; };
    // meta passes in facts about a battle, such as a comeback win; a low nature does not bring
    // fury by itself.
    const Case cases[] = {
        {"nothing holds", [](GameState&) {}, {}, ""},
        {"fury needs a comeback win", mean, {}, ""},
        {"fury after a comeback win", mean, {{"comeback_win", true}}, "fury"},
        {"a knock-out loss is no comeback", mean, {{"ko_loss", true}}, ""},
        {"iron heart comes before fury",
         [](GameState& s) {
             // The conditions of both specials hold here, so the result shows which one is tried
             // first.
             s.nature = -40.0;
             s.fear = 78.0;
             s.spoil = 78.0;
             s.praise_count = 5;
         },
         {{"comeback_win", true}},
         "iron_heart"},
        {"loyalty 77 is not iron",
         [](GameState& s) {
             // (77 + 77.9) / 2 = 77.45, cut to 77. Praise is higher than in the case above, so
             // loyalty is what falls short, by one point.
             s.fear = 77.0;
             s.spoil = 77.9;
             s.praise_count = 9;
         },
         {},
         ""},
        {"disc golf wins surge the guts", [](GameState& s) { s.discgolf_wins = 3; }, {}, "guts_surge"},
        {"deadeye needs smart and skill",
         [](GameState& s) {
             s.stats.set("smart", 320.0);
             s.stats.set("skill", 240.0);
         },
         {},
         "deadeye"},
        {"stonewall needs defense and form",
         [](GameState& s) {
             s.stats.set("defense", 320.0);
             s.form = 20.0;
         },
         {},
         "stonewall"},
        {"an owned special is skipped",
         [](GameState& s) {
             // The wins still qualify for guts_surge, but an owned special does not end the
             // search, which goes on to crowd_favorite.
             s.discgolf_wins = 3;
             s.fame = 30;
             s.specials = Array{Variant("guts_surge")};
         },
         {},
         "crowd_favorite"},
        {"the pasture view awakens nothing",
         [](GameState& s) {
             s.fame = 30;
             // Fame 30 is enough for crowd_favorite in the case above, so the retired flag alone
             // stops it.
             s.retired = true;
         },
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState& s = monster();
        c.setup(s);
        const size_t history = s.provenance.size();
        EXPECT_EQ(s.check_special_unlocks(c.meta), c.special);
        const bool awakened = std::string(c.special) != "";
        EXPECT_EQ(s.provenance.size(), history + (awakened ? 1 : 0));
        // The check adds a history record but leaves saving to its caller; train covers both with
        // its single save.
        EXPECT_EQ(state_->saves, 0);
    }
}

TEST_F(DrillTest, FooleryCanBeForcedFromTheEnvironment) {
    GameState& s = monster();
    s.fear = 10.0;
    s.spoil = 10.0;  // loyalty 10
    s.nature = -50.0;
    // Loyalty 10 is 35 points below 45, and nature is 50 below zero: 35 x 0.004 + 50 x 0.001 =
    // 0.19, still under the cap of 0.22.
    EXPECT_NEAR(s.foolery_chance(), 0.19, 1e-12);
    struct Case {
        const char* value;
        double chance;
    };
    // A forced number replaces the rule and is held within 0 to 1, not to the 0.22 cap, so 7
    // becomes 1. Text that is no number counts as 0 and does not fall back to 0.19.
    for (const Case& c : {Case{"0.5", 0.5}, Case{"7", 1.0}, Case{"-2", 0.0}, Case{"0", 0.0}, Case{"odd", 0.0},
                          Case{"", 0.19}}) {
        SCOPED_TRACE(c.value);
        env_.set("VOSTREL_FOOLERY", c.value);
        EXPECT_NEAR(s.foolery_chance(), c.chance, 1e-12);
    }
}

}  // namespace
}  // namespace vostrel
