#include "game/fighters/monster_kettlewisp.hpp"

namespace vostrel {

MonsterKettlewisp::MonsterKettlewisp() : SpeciesFighter("kettlewisp") {}

}  // namespace vostrel
