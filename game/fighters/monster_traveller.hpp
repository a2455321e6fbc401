// The fighter of the Traveller: clips re-keyed to the target, a mallet throw and a reversed retreat walk.
// For now it fights as its row of the species table gives it: its numbers, model, fit and clips, and the
// common attack (its clip, release and flight) without props of its own.
#pragma once

#include <string_view>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterTraveller : public SpeciesFighter {
public:
    MonsterTraveller();
};

}  // namespace vostrel
