#include "game/fighters/monster_spirit_puppet.hpp"

namespace vostrel {

MonsterSpiritPuppet::MonsterSpiritPuppet() : SpeciesFighter("spirit_puppet") {}

}  // namespace vostrel
