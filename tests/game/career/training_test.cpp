#include "game/career/training.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vostrel {
namespace {

// ---- rules ----

TEST(TrainingRules, StatTextGroupsTheWholePartInThrees) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{1460.0, "1,460"}, {999.9, "999"}, {9999.0, "9,999"},
                          {0.0, "0"},        {100.0, "100"}, {1234567.8, "1,234,567"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(stat_text(c.value), c.text);
    }
}

TEST(TrainingRules, LoyaltyIsTheTruncatedMeanOfFearAndSpoil) {
    EXPECT_EQ(loyalty_of(21.0, 20.0), 20);
    EXPECT_EQ(loyalty_of(0.0, 0.9), 0);
    EXPECT_EQ(loyalty_of(100.0, 100.0), 100);
    EXPECT_EQ(loyalty_of(140.0, 100.0), 100);
    EXPECT_EQ(loyalty_of(-20.0, 0.0), 0);
}

TEST(TrainingRules, FooleryGrowsWithDisloyaltyAndMeannessUpToItsCap) {
    EXPECT_DOUBLE_EQ(foolery_chance_of(45, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(foolery_chance_of(80, -10.0), 0.0);  // loyalty outweighs a little meanness
    EXPECT_NEAR(foolery_chance_of(30, -10.0), 0.07, 1e-12);
    EXPECT_NEAR(foolery_chance_of(40, 50.0), 0.02, 1e-12);  // a sweet nature adds nothing
    EXPECT_DOUBLE_EQ(foolery_chance_of(0, -100.0), 0.22);
}

TEST(TrainingRules, DrillChancesStayInsideTheirClamps) {
    EXPECT_NEAR(drill_failure_chance(0, 0, 0, false, 50), 0.09, 1e-12);
    EXPECT_NEAR(drill_failure_chance(34, 42, 52, true, 40), 0.09 + 0.1 + 0.1 + 0.1 + 0.1 + 0.02, 1e-12);
    EXPECT_DOUBLE_EQ(drill_failure_chance(0, 0, 0, false, 100), 0.04);
    EXPECT_DOUBLE_EQ(drill_failure_chance(100, 100, 100, true, 0), 0.62);

    EXPECT_DOUBLE_EQ(drill_cheat_chance(48, 0), 0.0);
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
        EXPECT_EQ(is_stat_key(c.drilled), std::string(c.buddy) != "");
    }
}

TEST(TrainingRules, StatChangeRowsTruncateEveryNumber) {
    EXPECT_EQ(stat_change("power", 100.9, 112.3),
              (StatChange{{"stat", "power"}, {"delta", 11}, {"before", 100}, {"after", 112}}));
    EXPECT_EQ(stat_change("life", 9998.5, 9999.0),
              (StatChange{{"stat", "life"}, {"delta", 0}, {"before", 9998}, {"after", 9999}}));
}

}  // namespace
}  // namespace vostrel
