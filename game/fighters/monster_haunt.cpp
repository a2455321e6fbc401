#include "game/fighters/monster_haunt.hpp"

namespace vostrel {

MonsterHaunt::MonsterHaunt() : SpeciesFighter("haunt") {}

}  // namespace vostrel
