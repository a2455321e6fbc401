// Four-entrant round-robin cups: the entrants drawn from a card's seed, the pairings of the three rounds, the
// decision of the other pair, and the standings. A CupState is {card, round, entrants, marks}: the player is
// entrant 0, the card's opponent 1, two contenders 2 and 3; marks map "a-b" to the winner of that pair.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/rng.hpp"
#include "engine/core/variant.hpp"

namespace vostrel {

constexpr int64_t CUP_ROUND_COUNT = 3;
// Each round's two pairs, the player's pair first.
inline constexpr std::array<std::array<std::array<int64_t, 2>, 2>, 3> CUP_ROUNDS = {{
    {{{0, 1}, {2, 3}}},
    {{{0, 2}, {1, 3}}},
    {{{0, 3}, {1, 2}}},
}};

// A new CupState at round 0; seed picks the contenders, rank shifts them with the belt.
engine::Dictionary new_cup(const engine::Dictionary& card, int64_t seed, int64_t rank,
                           const std::string& player_name, const std::string& player_species);
// The card of the player's fight in the current round; {} once the three rounds are done.
engine::Dictionary cup_round_card(const engine::Dictionary& cup);
// Marks the player's pair by the result (a draw is a loss) and decides the other pair with one draw; false,
// drawing nothing, when the cup is already complete.
bool decide_cup_round(engine::Dictionary& cup, bool player_won, engine::RandomSource& rng);
// The pairs won by entrant idx.
int64_t cup_wins(const engine::Dictionary& cup, int64_t idx);
// 1..4; a tie goes to the player.
int64_t cup_placement(const engine::Dictionary& cup);

}  // namespace vostrel
