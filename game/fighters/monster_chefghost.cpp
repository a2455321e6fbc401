#include "game/fighters/monster_chefghost.hpp"

namespace vostrel {

MonsterChefghost::MonsterChefghost() : SpeciesFighter("chefghost") {}

}  // namespace vostrel
