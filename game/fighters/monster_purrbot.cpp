#include "game/fighters/monster_purrbot.hpp"

namespace vostrel {

MonsterPurrbot::MonsterPurrbot() : SpeciesFighter("purrbot") {}

}  // namespace vostrel
