// Fighter profiles: the battle numbers a fighter is handed instead of reading the career, computed from a
// monster's stats and condition, or from a species' base stats scaled by an opponent's tier.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/variant.hpp"

namespace vostrel {

// The keys of a FighterProfile in their order; the online hello carries them by these names.
inline constexpr std::array<std::string_view, 13> PROFILE_KEYS = {
    "learned", "move_uses",  "hp",   "damage", "guard",    "hit",   "evade",
    "guts",    "crit_bonus", "form", "fame",   "specials", "finish"};

// The profile of a stats record (a missing life counts 90, any other missing stat 80) in that condition.
engine::Dictionary profile_from_stats(const engine::Dictionary& st, double fat = 0.0, double form_val = 0.0,
                                      int64_t fame_val = 0, const engine::Array& spec_list = {},
                                      const engine::Dictionary& learned = {},
                                      const engine::Dictionary& uses = {},
                                      std::string_view finish_id = "classic");
// profile_from_stats of a MonsterRecord's own fields.
engine::Dictionary profile_for_record(const engine::Dictionary& rec);
// The opponent of a BattleCard: the ghost record of a spar as it is, else the species' base stats scaled by
// the card's tier, a little sturdier than a raised monster of those numbers.
engine::Dictionary foe_profile(const engine::Dictionary& card);

}  // namespace vostrel
