// The ghost armor's close attacks rebuilt for each defender: the left fist travels to where it meets this
// defender at the contact time, the torso winds up and drives through, the right hand guards or braces and,
// for the shoulder check, both feet step forward exactly as far as the battle carries the body. The clip
// goes into the player's library "arena" as "ghost_<id>"; the meeting height goes back into the move.
#pragma once

#include <string>

#include "engine/core/variant.hpp"

namespace vostrel {

class Performer;
struct StrikeTarget;

class GhostArmorMelee {
public:
    // The clip to play: "arena/ghost_<id>" once rebuilt (the move's "contact_h" written), else the move's
    // id with the move unchanged (no skeleton, no target, no clip of that id, a missing "chest", "hand.L",
    // "hand.R" or "upper_arm.L", or a contact time that is not a finite number of 0 or more).
    static std::string prepare(Performer& actor, const StrikeTarget& target, engine::Dictionary& move,
                               double contact_time);
};

}  // namespace vostrel
