#include "game/fighters/monster_door.hpp"

namespace vostrel {

MonsterDoor::MonsterDoor() : SpeciesFighter("door") {}

}  // namespace vostrel
