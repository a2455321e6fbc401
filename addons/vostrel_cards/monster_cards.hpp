// The monster card catalogue: the card ids of the base cards and their alternate editions, their printed
// numbers, names and artwork, the price and copy limit of the card shop, and the binder rule. The career maps
// these ids to copies owned (card_stock).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"

namespace vostrel {

namespace cards_detail {

template <size_t A, size_t B>
constexpr std::array<std::string_view, A + B> joined(const std::array<std::string_view, A>& first,
                                                     const std::array<std::string_view, B>& second) {
    std::array<std::string_view, A + B> out{};
    for (size_t i = 0; i < A; ++i) out[i] = first[i];
    for (size_t i = 0; i < B; ++i) out[A + i] = second[i];
    return out;
}

}  // namespace cards_detail

class MonsterCards {
public:
    MonsterCards() = delete;

    // Printed "001 / 019" .. "019 / 019" in this order; each id is the species id of its monster.
    static constexpr std::array<std::string_view, 19> BASE_ORDER = {
        "filament", "bellwraith", "haunt",         "kettlewisp",  "hare",       "sproingo", "champ",
        "hatter",   "spectre",    "sasquatch",     "chefghost",   "golem",      "purrbot",  "patchpaw",
        "cairn",    "door",       "haunted_armor", "lamp_spirit", "ghost_armor"};
    // Printed "A01 / 006" .. "A06 / 006" in this order; each id is its base card's id, "_" and a style.
    static constexpr std::array<std::string_view, 6> ALTERNATE_ORDER = {
        "door_pop_comic",       "lamp_spirit_rain_woodblock", "ghost_armor_stained_glass",
        "kettlewisp_porcelain", "filament_woodcut",           "sproingo_surreal"};
    // Every card of the set: the base cards, then the alternates.
    static constexpr std::array<std::string_view, 25> ORDER =
        cards_detail::joined(BASE_ORDER, ALTERNATE_ORDER);
    // The shop's list: the new editions first, then the base cards.
    static constexpr std::array<std::string_view, 25> BROWSE_ORDER =
        cards_detail::joined(ALTERNATE_ORDER, BASE_ORDER);

    static constexpr int64_t PRICE = 75;       // gold per card
    static constexpr int64_t COPY_LIMIT = 99;  // copies of one card id in the binder

    // An id of ORDER.
    static bool is_card(std::string_view card_id);
    // True only for the ids of ALTERNATE_ORDER.
    static bool is_alternate(std::string_view card_id);
    // The base card of an alternate edition; the id itself for anything else.
    static std::string base_id(std::string_view card_id);

    // "007 / 019" for a base card, "A03 / 006" for an alternate; "" for an id outside the set.
    static std::string number(std::string_view card_id);
    // The monster's card name, the same for an alternate as for its base card; "" outside the set.
    static std::string title(std::string_view card_id);
    // The style word of an alternate ("pop_comic", ...); "" for a base card and for an id outside the set.
    static std::string alternate_style(std::string_view card_id);
    // A line on how the edition was made; "" for a base card and outside the set.
    static std::string note(std::string_view card_id);
    // The series a card belongs to; "" outside the set.
    static std::string set_label(std::string_view card_id);

    // The monster's portrait; an alternate shows its base card's. "" outside the set.
    static std::string portrait_path(std::string_view card_id);
    // The full artwork and the small thumbnail, each card its own. "" outside the set.
    static std::string art_path(std::string_view card_id);
    static std::string thumbnail_path(std::string_view card_id);

    // A new binder from any value (the save's included), the value itself untouched: only ids of ORDER whose
    // count is a whole number (an int: no text, truth value or real) of at least 1, each capped at
    // COPY_LIMIT, in ORDER; {} for a value that is not a Dictionary.
    static engine::Dictionary clean_stock(const engine::Variant& value);
    // How many card ids of the binder are owned; a base card and its alternate count as two.
    static int64_t collected(const engine::Variant& stock);
};

// The short name the tools and menus reach the catalogue by.
using Cards = MonsterCards;

}  // namespace vostrel
