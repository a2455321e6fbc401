/*
 * Answers questions about a card id from two fixed tables, one for base cards and one for
 * alternates. An alternate carries the id of its base card, and its title and portrait are found
 * through that link. Lookups are linear and match the id exactly; an unknown id yields false, an
 * empty string or, from base_id(), the id itself. The same id list filters the saved binder, so
 * counts rest only on known cards.
 */
#include "addons/vostrel_cards/monster_cards.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vostrel {

namespace {

// The position in the table is the printed number less one, so entries must stay in step with
// BASE_ORDER.
struct BaseCard {
    std::string_view id;
    std::string_view title;
};

// The names on the cards, in BASE_ORDER.
constexpr std::array<BaseCard, 19> BASE_CARDS = {{
    {"filament", "Filament"},
    {"bellwraith", "Bellwraith"},
    {"haunt", "The Haunt"},
    {"kettlewisp", "Kettlewisp"},
    {"hare", "Prince Hare"},
    {"sproingo", "Sproingo"},
    {"champ", "Champ"},
    {"hatter", "The Hatter"},
    {"spectre", "Topper"},
    {"sasquatch", "Sasquatch"},
    {"chefghost", "Chef Ghost"},
    {"golem", "Golem"},
    {"purrbot", "Purrbot"},
    {"patchpaw", "Patchpaw"},
    {"cairn", "Cairn"},
    {"door", "Door"},
    {"haunted_armor", "Haunted Armor"},
    {"lamp_spirit", "Lamp Spirit"},
    {"ghost_armor", "Ghost Armor"},
}};

// base must name an entry of BASE_CARDS, or the alternate has no title. The views point at string
// literals, which live as long as the program.
struct AlternateCard {
    std::string_view id;
    std::string_view base;
    std::string_view style;
    std::string_view note;
};

// In ALTERNATE_ORDER.
constexpr std::array<AlternateCard, 6> ALTERNATE_CARDS = {{
    {"door_pop_comic", "door", "pop_comic",
     "Halftone dots, loud inks and a speech bubble that never closes."},
    {"lamp_spirit_rain_woodblock", "lamp_spirit", "rain_woodblock",
     "Cut in cherry wood and pulled by hand: the lamps glow through a night of rain."},
    {"ghost_armor_stained_glass", "ghost_armor", "stained_glass",
     "Leaded glass in chapel colours; hold it to the light and the visor burns."},
    {"kettlewisp_porcelain", "kettlewisp", "porcelain", "Blue-and-white glaze, fired twice, chipped once."},
    {"filament_woodcut", "filament", "woodcut", "Black ink gouged from pine, the bulb left bare paper."},
    {"sproingo_surreal", "sproingo", "surreal",
     "Melting clocks, a sky of springs and one very calm monster."},
}};

constexpr std::string_view BASE_SET_LABEL = "Original Series";
constexpr std::string_view ALTERNATE_SET_LABEL = "Alternate Edition";

// Zero-based: "hare" gives 4 and is printed "005 / 019". Alternates and unknown ids give -1, which
// callers must test before indexing.
int base_position(std::string_view card_id) {
    for (size_t i = 0; i < BASE_CARDS.size(); ++i)
        if (BASE_CARDS[i].id == card_id) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the constant table, so it stays valid and must not be freed; null means
// the id is not an alternate.
const AlternateCard* alternate(std::string_view card_id) {
    for (const AlternateCard& card : ALTERNATE_CARDS)
        if (card.id == card_id) return &card;
    return nullptr;
}

}  // namespace

bool MonsterCards::is_card(std::string_view card_id) {
    return std::find(ORDER.begin(), ORDER.end(), card_id) != ORDER.end();
}

bool MonsterCards::is_alternate(std::string_view card_id) {
    return alternate(card_id) != nullptr;
}

// Passes unknown ids through unchanged, so a non-empty result does not prove that the card exists.
std::string MonsterCards::base_id(std::string_view card_id) {
    const AlternateCard* card = alternate(card_id);
    return std::string(card != nullptr ? card->base : card_id);
}

// Base cards are tried first, then the alternates by their place in ALTERNATE_ORDER:
// "ghost_armor_stained_glass" at index 2 becomes "A03 / 006".
std::string MonsterCards::number(std::string_view card_id) {
    const int base = base_position(card_id);
    if (base >= 0) return fmt::format("{:03d} / {:03d}", base + 1, BASE_ORDER.size());
    for (size_t i = 0; i < ALTERNATE_ORDER.size(); ++i)
        if (ALTERNATE_ORDER[i] == card_id)
            return fmt::format("A{:02d} / {:03d}", i + 1, ALTERNATE_ORDER.size());
    return {};
}

std::string MonsterCards::title(std::string_view card_id) {
    const int base = base_position(base_id(card_id));
    // The negative position has to be caught here, because the cast to size_t below would turn -1
    // into a huge index.
    if (base < 0 || !is_card(card_id)) return {};
    return std::string(BASE_CARDS[static_cast<size_t>(base)].title);
}

std::string MonsterCards::alternate_style(std::string_view card_id) {
    const AlternateCard* card = alternate(card_id);
    return card != nullptr ? std::string(card->style) : std::string();
}

std::string MonsterCards::note(std::string_view card_id) {
    const AlternateCard* card = alternate(card_id);
    return card != nullptr ? std::string(card->note) : std::string();
}

std::string MonsterCards::set_label(std::string_view card_id) {
    if (is_alternate(card_id)) return std::string(ALTERNATE_SET_LABEL);
    return base_position(card_id) >= 0 ? std::string(BASE_SET_LABEL) : std::string();
}

// "door_pop_comic" leads to portraits/door.png here, but to its own art/door_pop_comic.png in
// art_path(). The path functions refuse unknown ids, so a file name is built only from the set.
std::string MonsterCards::portrait_path(std::string_view card_id) {
    if (!is_card(card_id)) return {};
    return fmt::format("assets/cards/portraits/{}.png", base_id(card_id));
}

std::string MonsterCards::art_path(std::string_view card_id) {
    if (!is_card(card_id)) return {};
    return fmt::format("assets/cards/art/{}.png", card_id);
}

std::string MonsterCards::thumbnail_path(std::string_view card_id) {
    if (!is_card(card_id)) return {};
    return fmt::format("assets/cards/thumbs/{}.png", card_id);
}

engine::Dictionary MonsterCards::clean_stock(const engine::Variant& value) {
    engine::Dictionary clean;
    if (!value.is_dictionary()) return clean;
    const engine::Dictionary& stock = value.as_dictionary();
    // Walking ORDER instead of the given dictionary drops unknown keys and fixes the order of the
    // result.
    for (std::string_view id : ORDER) {
        const engine::Variant* count = stock.find(id);
        // The type is tested before the number is read. A count of 0 or -3 leaves the card out,
        // while 150 is stored as 99.
        if (count == nullptr || !count->is_int() || count->to_int() < 1) continue;
        clean.set(id, std::min(count->to_int(), COPY_LIMIT));
    }
    return clean;
}

// The cleaned binder has at most one entry per id and none below 1, so its size is the number of
// cards owned, from 0 to 25.
int64_t MonsterCards::collected(const engine::Variant& stock) {
    return static_cast<int64_t>(clean_stock(stock).size());
}

}  // namespace vostrel
