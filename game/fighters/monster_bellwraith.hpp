// The fighter of the Bellwraith: expanding rings, tether and echoes driven from its clips. For now it fights
// as its row of the species table gives it: its numbers, model, fit and clips, and the common attack (its
// clip, release and flight) without props of its own.
#pragma once

#include <string_view>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterBellwraith : public SpeciesFighter {
public:
    explicit MonsterBellwraith(std::string_view species_id = "bellwraith");
};

}  // namespace vostrel
