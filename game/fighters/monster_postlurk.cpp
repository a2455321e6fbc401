#include "game/fighters/monster_postlurk.hpp"

namespace vostrel {

MonsterPostlurk::MonsterPostlurk() : SpeciesFighter("postlurk") {
    missing_player_line_ = "Postlurk is missing his animations";
}

}  // namespace vostrel
