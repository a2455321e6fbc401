// Choreography: the staging record of a move (its MotionProfile) and the contact moments of a strike. The
// battle, the battle camera and the ghost armor's melee clips read it. Pure functions over the move; the
// fighter argument is accepted so every caller reads alike, and never consulted.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"

namespace vostrel {

class Fighter;

// "reaction", "guts_damage", "entry_pace", "exit_pace", "retreat_gap", the move motion's own keys, then
// "exit_overlap".
using MotionProfile = engine::Dictionary;

class Choreography {
public:
    Choreography() = delete;

    static constexpr double HIT_READ_TIME = 0.72;   // least reaction phase after a landed attack
    static constexpr double MISS_READ_TIME = 0.44;  // least reaction phase after a miss

    // The least guts a blow of the move id takes; 0 for ids outside the table.
    static const std::map<std::string, int>& GUTS_DAMAGE();
    // Seconds into the reaction before the settle walk may start, by reaction; 0.3 for any other.
    static const std::map<std::string, double>& EXIT_AFTER_CONTACT();
    static double exit_after_contact(const std::string& reaction);

    static MotionProfile profile(const Fighter* fighter, const engine::Dictionary& move);
    // The move motion's own contacts (finite, above 0, before impact - 0.001, once each) in order, then
    // max(impact, 0.001): never empty, and the last entry is where the outcome lands.
    static std::vector<double> contact_times(const engine::Dictionary& move, double impact);
};

}  // namespace vostrel
