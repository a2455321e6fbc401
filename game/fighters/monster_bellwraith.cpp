#include "game/fighters/monster_bellwraith.hpp"

namespace vostrel {

MonsterBellwraith::MonsterBellwraith(std::string_view species_id) : SpeciesFighter(species_id) {}

}  // namespace vostrel
