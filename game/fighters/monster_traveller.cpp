#include "game/fighters/monster_traveller.hpp"

namespace vostrel {

MonsterTraveller::MonsterTraveller() : SpeciesFighter("traveller") {}

}  // namespace vostrel
