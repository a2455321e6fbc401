#include "game/ranch_menus/training_director.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace vostrel {

namespace {

struct DispatchRow {
    const char* id;
    DrillPlan plan;
};

using R = DrillRoutine;

const std::array<DispatchRow, 22> DISPATCH{{
    {"power_boulder_nudge", {R::POWER_BOULDER_NUDGE}},
    {"power_keg_roll", {R::POWER_KEG_ROLL}},
    {"power_hay_sled", {R::POWER_HAY_SLED}},
    {"power_anvil_heave", {R::POWER_ANVIL_HEAVE}},
    {"life_barbell_press", {R::LIFE_BARBELL}},
    {"life_max_snatch", {R::LIFE_BARBELL}},
    {"life_keg_balance", {R::LIFE_KEG_BALANCE}},
    {"life_anvil_squat", {R::LIFE_ANVIL_SQUAT}},
    {"skill_scarecrow_spar", {R::SKILL_SCARECROW, false}},
    {"skill_scarecrow_whirlwind", {R::SKILL_SCARECROW, true}},
    {"skill_bullseye_snipe", {R::SKILL_BULLSEYE_SNIPE}},
    {"skill_twin_targets", {R::SKILL_TWIN_TARGETS}},
    {"speed_pennant_slalom", {R::SLALOM}},
    {"speed_double_slalom", {R::SLALOM}},
    {"speed_hurdle_hop", {R::SPEED_HURDLE_HOP, false, false}},
    {"speed_windmill_gauntlet", {R::SPEED_HURDLE_HOP, false, true}},
    {"defense_ram_brace", {R::DEFENSE_RAM_BRACE}},
    {"defense_heavy_ram", {R::DEFENSE_RAM_BRACE}},
    {"defense_barrel_guard", {R::DEFENSE_BARREL_GUARD}},
    {"defense_iron_shell", {R::DEFENSE_IRON_SHELL}},
    {"smart_pergola_stargaze", {R::SMART_STARGAZE, false, false, false}},
    {"smart_observatory_breakthrough", {R::SMART_STARGAZE, false, false, true}},
}};

}  // namespace

DrillPlan drill_plan(const std::string& variation, const std::string& stat, bool hard) {
    for (const DispatchRow& row : DISPATCH)
        if (variation == row.id) return row.plan;
    // Without this the ranch's default variation, which no row names, would play no drill at all.
    DrillPlan plan;
    if (stat == "speed") {
        plan.routine = R::SLALOM;
    } else if (stat == "life") {
        plan.routine = R::LIFE_BARBELL;
    } else if (stat == "power") {
        plan.routine = R::POWER_BOULDER_NUDGE;
    } else if (stat == "skill") {
        plan.routine = R::SKILL_SCARECROW;
        plan.whirlwind = hard;
    } else if (stat == "defense") {
        plan.routine = R::DEFENSE_RAM_BRACE;
    } else if (stat == "smart") {
        plan.routine = R::SMART_STARGAZE;
        plan.breakthrough = hard;
    }
    return plan;
}

namespace drill_staging {

double rate_for(double speed, double natural) {
    if (!(natural > 0.0)) natural = 1.4;
    return std::clamp(speed / natural, 0.5, 2.2);
}

float monster_h(std::optional<float> height) { return height ? std::clamp(*height, 1.8f, 4.2f) : 2.6f; }

double pant_seconds(double secs) {
    const int breaths = std::max(2, static_cast<int>(std::floor(secs / 0.42)));
    return 0.28 + breaths * (0.2 + 0.21) + 0.32;
}

int hop_count(double time) { return std::max(1, static_cast<int>(std::floor(time / 0.3))); }

}  // namespace drill_staging

}  // namespace vostrel
