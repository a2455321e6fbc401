// The fighter of the Filament: a bellwraith whose fit is rescaled to 3.5, with a lightning strip and a pulse
// ring. For now it fights as its row of the species table gives it: its numbers, model, fit and clips, and
// the common attack (its clip, release and flight) without props of its own.
#pragma once

#include "game/fighters/monster_bellwraith.hpp"

namespace vostrel {

class MonsterFilament : public MonsterBellwraith {
public:
    MonsterFilament();
};

}  // namespace vostrel
