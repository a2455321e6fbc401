#include "game/fighters/monster_patchpaw.hpp"

namespace vostrel {

MonsterPatchpaw::MonsterPatchpaw() : SpeciesFighter("patchpaw") {}

}  // namespace vostrel
