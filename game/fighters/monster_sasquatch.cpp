#include "game/fighters/monster_sasquatch.hpp"

namespace vostrel {

MonsterSasquatch::MonsterSasquatch() : SpeciesFighter("sasquatch") {}

}  // namespace vostrel
