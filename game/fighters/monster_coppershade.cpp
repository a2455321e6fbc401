#include "game/fighters/monster_coppershade.hpp"

namespace vostrel {

MonsterCoppershade::MonsterCoppershade() : SpeciesFighter("coppershade") {}

}  // namespace vostrel
