// The fighter of Topper, the spectre: a wisp fist on a tendril and a hover. For now it fights as its row of
// the species table gives it: its numbers, model, fit and clips, and the common attack (its clip, release
// and flight) without props of its own.
#pragma once

#include <string_view>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterSpectre : public SpeciesFighter {
public:
    MonsterSpectre();
};

}  // namespace vostrel
