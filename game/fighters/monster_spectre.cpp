#include "game/fighters/monster_spectre.hpp"

namespace vostrel {

MonsterSpectre::MonsterSpectre() : SpeciesFighter("spectre") {}

}  // namespace vostrel
