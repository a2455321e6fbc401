// The fighter of the Ghost Armor: guard stance clips and melee baked at each punch. For now it fights as its
// row of the species table gives it: its numbers, model, fit and clips, and the common attack (its clip,
// release and flight) without props of its own.
#pragma once

#include <string_view>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterGhostArmor : public SpeciesFighter {
public:
    MonsterGhostArmor();
};

}  // namespace vostrel
