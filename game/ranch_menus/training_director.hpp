// The training director stages the short 3D vignette of one drill on the ranch. This header holds its
// dispatch: which routine a drill variation plays, with the routine's flags.
#pragma once

#include <string>

namespace vostrel {

// The sixteen drill routines; NONE plays only the reaction.
enum class DrillRoutine {
    NONE,
    POWER_BOULDER_NUDGE,
    POWER_KEG_ROLL,
    POWER_HAY_SLED,
    POWER_ANVIL_HEAVE,
    LIFE_BARBELL,
    LIFE_KEG_BALANCE,
    LIFE_ANVIL_SQUAT,
    SKILL_SCARECROW,
    SKILL_BULLSEYE_SNIPE,
    SKILL_TWIN_TARGETS,
    SLALOM,
    SPEED_HURDLE_HOP,
    DEFENSE_RAM_BRACE,
    DEFENSE_BARREL_GUARD,
    DEFENSE_IRON_SHELL,
    SMART_STARGAZE,
};

struct DrillPlan {
    DrillRoutine routine = DrillRoutine::NONE;
    bool whirlwind = false;
    bool shuttle = false;
    bool breakthrough = false;

    bool operator==(const DrillPlan& other) const = default;
};

// The routine of `variation`. A variation the table does not know (the ranch's default "" among them)
// falls back on the stat's first routine, with the hard work's flag; an unknown stat plays nothing.
DrillPlan drill_plan(const std::string& variation, const std::string& stat, bool hard);

}  // namespace vostrel
