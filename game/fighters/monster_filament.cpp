#include "game/fighters/monster_filament.hpp"

namespace vostrel {

MonsterFilament::MonsterFilament() : MonsterBellwraith("filament") {}

}  // namespace vostrel
