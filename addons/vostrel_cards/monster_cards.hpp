// The monster card catalogue: the card ids of the base cards and their alternate editions. The binder in the
// career maps these ids to copies owned.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vostrel {

class MonsterCards {
public:
    MonsterCards() = delete;

    // Printed "001 / 019" .. "019 / 019" in this order; each id is the species id of its monster.
    static constexpr std::array<std::string_view, 19> BASE_ORDER = {
        "filament", "bellwraith", "haunt",         "kettlewisp",  "hare",       "sproingo", "champ",
        "hatter",   "spectre",    "sasquatch",     "chefghost",   "golem",      "purrbot",  "patchpaw",
        "cairn",    "door",       "haunted_armor", "lamp_spirit", "ghost_armor"};
    // Printed "A01 / 006" .. "A06 / 006" in this order.
    static constexpr std::array<std::string_view, 6> ALTERNATE_ORDER = {
        "door_pop_comic",       "lamp_spirit_rain_woodblock", "ghost_armor_stained_glass",
        "kettlewisp_porcelain", "filament_woodcut",           "sproingo_surreal"};

    // True only for the ids of ALTERNATE_ORDER.
    static bool is_alternate(std::string_view card_id);
    // The base card of an alternate edition; the id itself for anything else.
    static std::string base_id(std::string_view card_id);
};

}  // namespace vostrel
