// Which routine each drill variation plays, and the by-stat fallback for a variation no row names.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ranch_menus/training_director.hpp"

namespace vostrel {
namespace {

using R = DrillRoutine;

struct Case {
    std::string variation;
    std::string stat;
    bool hard;
    DrillPlan plan;
};

TEST(DrillDispatch, EveryVariationAndTheFallbackByStat) {
    const std::vector<Case> cases = {
        {"power_boulder_nudge", "power", false, {R::POWER_BOULDER_NUDGE}},
        {"power_keg_roll", "power", false, {R::POWER_KEG_ROLL}},
        {"power_hay_sled", "power", true, {R::POWER_HAY_SLED}},
        {"power_anvil_heave", "power", true, {R::POWER_ANVIL_HEAVE}},
        {"life_barbell_press", "life", false, {R::LIFE_BARBELL}},
        {"life_max_snatch", "life", true, {R::LIFE_BARBELL}},
        {"life_keg_balance", "life", false, {R::LIFE_KEG_BALANCE}},
        {"life_anvil_squat", "life", true, {R::LIFE_ANVIL_SQUAT}},
        // The flags follow the id, not the work: an override may force an id under either work.
        {"skill_scarecrow_spar", "skill", true, {R::SKILL_SCARECROW, false}},
        {"skill_scarecrow_whirlwind", "skill", false, {R::SKILL_SCARECROW, true}},
        {"skill_bullseye_snipe", "skill", false, {R::SKILL_BULLSEYE_SNIPE}},
        {"skill_twin_targets", "skill", true, {R::SKILL_TWIN_TARGETS}},
        {"speed_pennant_slalom", "speed", false, {R::SLALOM}},
        {"speed_double_slalom", "speed", true, {R::SLALOM}},
        {"speed_hurdle_hop", "speed", true, {R::SPEED_HURDLE_HOP, false, false}},
        {"speed_windmill_gauntlet", "speed", false, {R::SPEED_HURDLE_HOP, false, true}},
        {"defense_ram_brace", "defense", false, {R::DEFENSE_RAM_BRACE}},
        {"defense_heavy_ram", "defense", true, {R::DEFENSE_RAM_BRACE}},
        {"defense_barrel_guard", "defense", false, {R::DEFENSE_BARREL_GUARD}},
        {"defense_iron_shell", "defense", true, {R::DEFENSE_IRON_SHELL}},
        {"smart_pergola_stargaze", "smart", true, {R::SMART_STARGAZE, false, false, false}},
        {"smart_observatory_breakthrough", "smart", false, {R::SMART_STARGAZE, false, false, true}},
        // A table id wins over the stat it is forced under.
        {"power_keg_roll", "smart", false, {R::POWER_KEG_ROLL}},
        // The ranch's default variation "" and unknown ids play the stat's routine.
        {"", "speed", false, {R::SLALOM}},
        {"", "speed", true, {R::SLALOM}},
        {"", "life", true, {R::LIFE_BARBELL}},
        {"", "power", false, {R::POWER_BOULDER_NUDGE}},
        {"", "skill", false, {R::SKILL_SCARECROW, false}},
        {"", "skill", true, {R::SKILL_SCARECROW, true}},
        {"", "defense", true, {R::DEFENSE_RAM_BRACE}},
        {"", "smart", false, {R::SMART_STARGAZE, false, false, false}},
        {"", "smart", true, {R::SMART_STARGAZE, false, false, true}},
        {"smart_tower_light", "smart", true, {R::SMART_STARGAZE, false, false, true}},
        {"Power_Keg_Roll", "defense", false, {R::DEFENSE_RAM_BRACE}},
        // An unknown stat plays only the reaction.
        {"", "luck", true, {R::NONE}},
        {"", "", false, {R::NONE}},
    };
    for (const Case& c : cases) {
        const DrillPlan got = drill_plan(c.variation, c.stat, c.hard);
        EXPECT_EQ(got, c.plan) << "variation \"" << c.variation << "\" stat \"" << c.stat << "\" hard " << c.hard
                               << ": routine " << static_cast<int>(got.routine);
    }
}

TEST(DrillStaging, TheFiguresRoutinesAreTimedBy) {
    using namespace drill_staging;
    EXPECT_NEAR(rate_for(2.5), 1.79, 0.005);
    EXPECT_NEAR(rate_for(2.8), 2.0, 1e-9);
    // Every run of the routines goes at 3.4 or more and plays at 2.2 × 0.6.
    EXPECT_NEAR(rate_for(3.4) * 0.6, 1.32, 1e-9);
    EXPECT_NEAR(rate_for(9.0) * 0.6, 1.32, 1e-9);
    EXPECT_DOUBLE_EQ(rate_for(0.1), 0.5);
    EXPECT_NEAR(rate_for(2.5, 0.0), 1.79, 0.005);  // a natural speed of 0 means the default

    EXPECT_FLOAT_EQ(monster_h(std::nullopt), 2.6f);
    EXPECT_FLOAT_EQ(monster_h(0.4f), 1.8f);
    EXPECT_FLOAT_EQ(monster_h(3.1f), 3.1f);
    EXPECT_FLOAT_EQ(monster_h(7.0f), 4.2f);

    for (double secs : {1.0, 1.1, 1.2}) EXPECT_NEAR(pant_seconds(secs), 1.42, 1e-9) << secs;
    EXPECT_NEAR(pant_seconds(1.3), 1.83, 1e-9);

    EXPECT_EQ(hop_count(0.05), 1);
    EXPECT_EQ(hop_count(0.59), 1);
    EXPECT_EQ(hop_count(0.61), 2);
    EXPECT_EQ(hop_count(3.0), 10);
}

}  // namespace
}  // namespace vostrel
