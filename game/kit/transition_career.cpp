/*
 * Picks the barn level and species from the career, or defaults without one.
 */
#include "game/career/game_state.hpp"
#include "game/kit/transition.hpp"

namespace vostrel {

WarmUpCareer warm_up_career(const GameState* state) {
    if (state == nullptr) return WarmUpCareer{};
    return WarmUpCareer{state->barn_level, state->species};
}

}  // namespace vostrel
