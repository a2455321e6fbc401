// The fighter of the Postlurk: letters, one or a volley of four. For now it fights as its row of the species
// table gives it: its numbers, model, fit and clips, and the common attack (its clip, release and flight)
// without props of its own.
#pragma once

#include <string_view>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterPostlurk : public SpeciesFighter {
public:
    MonsterPostlurk();
};

}  // namespace vostrel
