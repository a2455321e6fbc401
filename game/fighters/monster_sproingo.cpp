#include "game/fighters/monster_sproingo.hpp"

namespace vostrel {

MonsterSproingo::MonsterSproingo() : SpeciesFighter("sproingo") {}

}  // namespace vostrel
