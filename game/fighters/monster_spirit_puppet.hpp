// The fighter of the Spirit Puppet: an ember orb, a flame beam and its ring. For now it fights as its row of
// the species table gives it: its numbers, model, fit and clips, and the common attack (its clip, release
// and flight) without props of its own.
#pragma once

#include <string_view>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterSpiritPuppet : public SpeciesFighter {
public:
    MonsterSpiritPuppet();
};

}  // namespace vostrel
