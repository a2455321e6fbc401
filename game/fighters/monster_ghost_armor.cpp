#include "game/fighters/monster_ghost_armor.hpp"

namespace vostrel {

MonsterGhostArmor::MonsterGhostArmor() : SpeciesFighter("ghost_armor") {}

}  // namespace vostrel
