// The training director stages the short 3D vignette of one drill on the ranch. This header holds its
// dispatch: which routine a drill variation plays, with the routine's flags.
#pragma once

#include <optional>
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

// The staging figures every routine is timed by.
namespace drill_staging {

// The walk or run clip's playback rate for a ground speed, against the actor's natural walking speed.
double rate_for(double speed, double natural = 1.4);
// The height the effects are placed by: the actor's own, clamped; 2.6 when it cannot tell.
float monster_h(std::optional<float> height);
// How long a pant of `secs` lasts: the lean in, at least two breaths, the lean back.
double pant_seconds(double secs = 1.3);
// The hops of a walk without a walk clip, over a move of `time` seconds.
int hop_count(double time);

}  // namespace drill_staging

}  // namespace vostrel
