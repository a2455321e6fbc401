#include "game/fighters/monster_lamp_spirit.hpp"

namespace vostrel {

MonsterLampSpirit::MonsterLampSpirit() : SpeciesFighter("lamp_spirit") {}

}  // namespace vostrel
