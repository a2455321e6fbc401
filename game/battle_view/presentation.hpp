// The battle's presentation as the battle scene makes it: the factories of its camera and its two venues.
#pragma once

#include "game/battle/battle_scene.hpp"

namespace vostrel {

// The battle camera (a vertical field of view of 50 degrees, planes at 0.1 and 400), the stone coliseum
// and the black-box theatre; the parts not filled here stay the battle's null stand-ins.
BattleViewFactories battle_presentation();

}  // namespace vostrel
