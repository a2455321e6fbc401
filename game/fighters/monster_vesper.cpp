#include "game/fighters/monster_vesper.hpp"

namespace vostrel {

MonsterVesper::MonsterVesper() : SpeciesFighter("vesper") {}

}  // namespace vostrel
