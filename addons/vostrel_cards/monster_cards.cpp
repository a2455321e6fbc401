#include "addons/vostrel_cards/monster_cards.hpp"

namespace vostrel {

namespace {

// The base card of each entry of ALTERNATE_ORDER, index for index.
constexpr std::array<std::string_view, 6> ALTERNATE_BASES = {"door",       "lamp_spirit", "ghost_armor",
                                                             "kettlewisp", "filament",    "sproingo"};

}  // namespace

bool MonsterCards::is_alternate(std::string_view card_id) {
    for (std::string_view id : ALTERNATE_ORDER)
        if (id == card_id) return true;
    return false;
}

std::string MonsterCards::base_id(std::string_view card_id) {
    for (size_t i = 0; i < ALTERNATE_ORDER.size(); ++i)
        if (ALTERNATE_ORDER[i] == card_id) return std::string(ALTERNATE_BASES[i]);
    return std::string(card_id);
}

}  // namespace vostrel
