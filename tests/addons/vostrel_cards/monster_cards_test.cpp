/*
 * Compares the MonsterCards lookups with two hand-written id lists, one of base cards and one of
 * alternates. The first tests fix the printed orders and tell alternates from base cards, the next
 * goes through numbers, names and picture paths, and the rest put stock dictionaries through
 * `clean_stock` and `collected`. Several tests loop over the same two lists, so a card that is
 * added, dropped or moved has to change there and in the expected numbers together.
 */
#include "addons/vostrel_cards/monster_cards.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vostrel {
namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

// Copies a list of any container type into a vector of strings through its iterators, so the
// catalogue's orders can be compared with `==` to the vectors below. A std::string need only be
// constructible from the element.
template <class List>
std::vector<std::string> strings(const List& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

// The place in this list is the printed number: filament is first and reads 001, spectre ninth and
// 009, door sixteenth and 016, ghost_armor last and 019.
const std::vector<std::string> BASE = {"filament",  "bellwraith",    "haunt",       "kettlewisp", "hare",
                                       "sproingo",  "champ",         "hatter",      "spectre",    "sasquatch",
                                       "chefghost", "golem",         "purrbot",     "patchpaw",   "cairn",
                                       "door",      "haunted_armor", "lamp_spirit", "ghost_armor"};
// Here too the place gives the number, from A01 for door_pop_comic to A06 for sproingo_surreal. An
// id is the base id, an underscore and the style; since base ids and styles may hold underscores
// themselves, as in lamp_spirit_rain_woodblock, the first underscore does not mark the split.
const std::vector<std::string> ALTERNATES = {
    "door_pop_comic",       "lamp_spirit_rain_woodblock", "ghost_armor_stained_glass",
    "kettlewisp_porcelain", "filament_woodcut",           "sproingo_surreal"};

TEST(MonsterCards, CatalogueOrdersArePrinted) {
    EXPECT_EQ(strings(MonsterCards::BASE_ORDER), BASE);
    EXPECT_EQ(strings(MonsterCards::ALTERNATE_ORDER), ALTERNATES);

    // ORDER puts the 19 base cards before the 6 alternates and BROWSE_ORDER does the reverse, so
    // door_pop_comic stands at index 19 in one and at 0 in the other.
    std::vector<std::string> order = BASE;
    order.insert(order.end(), ALTERNATES.begin(), ALTERNATES.end());
    EXPECT_EQ(strings(MonsterCards::ORDER), order);
    std::vector<std::string> browse = ALTERNATES;
    browse.insert(browse.end(), BASE.begin(), BASE.end());
    EXPECT_EQ(strings(MonsterCards::BROWSE_ORDER), browse);
    EXPECT_EQ(MonsterCards::PRICE, 75);
    EXPECT_EQ(MonsterCards::COPY_LIMIT, 99);
}

// `base_id` returns its argument unchanged unless the id is a known alternate. "door_unapproved"
// has the shape of one, yet it comes back whole, so beginning with a card's id is not enough.
TEST(MonsterCards, AlternateEditionsKnowTheirBaseCard) {
    struct Case {
        const char* id;
        bool alternate;
        const char* base;
    };
    const Case cases[] = {
        {"door", false, "door"},
        {"ghost_armor", false, "ghost_armor"},
        {"door_pop_comic", true, "door"},
        {"lamp_spirit_rain_woodblock", true, "lamp_spirit"},
        {"ghost_armor_stained_glass", true, "ghost_armor"},
        {"kettlewisp_porcelain", true, "kettlewisp"},
        {"filament_woodcut", true, "filament"},
        {"sproingo_surreal", true, "sproingo"},
        {"door_unapproved", false, "door_unapproved"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(MonsterCards::is_alternate(c.id), c.alternate);
        EXPECT_EQ(MonsterCards::base_id(c.id), c.base);
    }
}

// Every base card and every alternate: its printed number, its name and where its pictures come from.
TEST(MonsterCards, EachCardCarriesItsNumberNameAndArtwork) {
    struct Case {
        const char* id;
        // The total after the slash belongs to the card's own series: 019 for base cards, 006 for
        // alternates.
        const char* number;
        // Not derivable from the id: spectre is printed as "Topper".
        const char* title;
        const char* portrait_of;  // whose portrait the card shows
    };
    const Case cases[] = {
        {"filament", "001 / 019", "Filament", "filament"},
        {"spectre", "009 / 019", "Topper", "spectre"},
        {"door", "016 / 019", "Door", "door"},
        {"ghost_armor", "019 / 019", "Ghost Armor", "ghost_armor"},
        {"door_pop_comic", "A01 / 006", "Door", "door"},
        {"lamp_spirit_rain_woodblock", "A02 / 006", "Lamp Spirit", "lamp_spirit"},
        {"sproingo_surreal", "A06 / 006", "Sproingo", "sproingo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(MonsterCards::number(c.id), c.number);
        EXPECT_EQ(MonsterCards::title(c.id), c.title);
        // An alternate borrows its base card's portrait, while its art and thumbnail are its own,
        // as the loop over ALTERNATES requires.
        EXPECT_EQ(MonsterCards::portrait_path(c.id), MonsterCards::portrait_path(c.portrait_of));
        EXPECT_FALSE(MonsterCards::set_label(c.id).empty());
    }
    for (const std::string& id : BASE) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(MonsterCards::is_card(id));
        EXPECT_FALSE(MonsterCards::title(id).empty());
        EXPECT_EQ(MonsterCards::alternate_style(id), "");
    }
    for (const std::string& id : ALTERNATES) {
        SCOPED_TRACE(id);
        const std::string base = MonsterCards::base_id(id);
        EXPECT_EQ(MonsterCards::title(id), MonsterCards::title(base));
        // For door_pop_comic this joins "door", "_" and "pop_comic", so `base_id` and
        // `alternate_style` must cut the id at the same underscore.
        EXPECT_EQ(id, base + "_" + MonsterCards::alternate_style(id));
        EXPECT_FALSE(MonsterCards::note(id).empty());
        EXPECT_NE(MonsterCards::art_path(id), MonsterCards::art_path(base));
        EXPECT_NE(MonsterCards::thumbnail_path(id), MonsterCards::thumbnail_path(base));
        EXPECT_NE(MonsterCards::art_path(id), MonsterCards::thumbnail_path(id));
    }
    // An id outside the set is answered with empty strings, not with an error or a fallback to a
    // base card.
    for (const char* stranger : {"door_unapproved", "mossback", ""}) {
        SCOPED_TRACE(stranger);
        EXPECT_FALSE(MonsterCards::is_card(stranger));
        EXPECT_EQ(MonsterCards::number(stranger), "");
        EXPECT_EQ(MonsterCards::title(stranger), "");
        EXPECT_EQ(MonsterCards::alternate_style(stranger), "");
        EXPECT_EQ(MonsterCards::portrait_path(stranger), "");
    }
}

// Only integer counts above zero under a known id survive: 4 and 2 stay, 120 is cut to the limit
// of 99, 0 and -5 go. The type counts as well as the value, so "3", true, 1.5 and even 2.0 are
// dropped.
TEST(MonsterCards, CleanStockKeepsWholeCountsOfSetCardsOnly) {
    const Dictionary stored = {{"door", 4},
                               {"door_pop_comic", 2},
                               {"lamp_spirit_rain_woodblock", 120},
                               {"ghost_armor_stained_glass", 0},
                               {"kettlewisp_porcelain", -5},
                               {"filament_woodcut", "3"},
                               {"sproingo_surreal", true},
                               {"unknown", 8},
                               {"door_unapproved", 2},
                               {"haunt", 1.5},
                               {"golem", 2.0}};
    const Dictionary before = stored;
    const Dictionary clean = MonsterCards::clean_stock(stored);
    EXPECT_EQ(clean, (Dictionary{{"door", 4}, {"door_pop_comic", 2}, {"lamp_spirit_rain_woodblock", 99}}));
    EXPECT_EQ(stored, before);

    // Anything but a dictionary, be it an array, a null or a number, counts as an empty stock.
    EXPECT_TRUE(MonsterCards::clean_stock(Array{Variant("door")}).empty());
    EXPECT_TRUE(MonsterCards::clean_stock(Variant()).empty());
    EXPECT_TRUE(MonsterCards::clean_stock(Variant(3)).empty());
    for (const std::string& id : ALTERNATES) {
        const Dictionary one = {{id, 1}};
        EXPECT_EQ(MonsterCards::clean_stock(one), one) << id;
    }
}

// The stored entries run against the set's order; the expected ones follow ORDER, base cards
// before alternates.
TEST(MonsterCards, CleanStockListsCardsInSetOrder) {
    const Dictionary stored = {{"door_pop_comic", 5}, {"door", 3}, {"filament", 1}};
    EXPECT_EQ(MonsterCards::clean_stock(stored),
              (Dictionary{{"filament", 1}, {"door", 3}, {"door_pop_comic", 5}}));
}

// Copies do not add up: 8 doors and 3 door_pop_comic make 2. A zero count or an unknown id adds
// nothing, which leaves only haunt in the second case.
TEST(MonsterCards, CollectedCountsEachOwnedIdOnce) {
    EXPECT_EQ(MonsterCards::collected(Dictionary{{"door", 8}, {"door_pop_comic", 3}}), 2);
    EXPECT_EQ(MonsterCards::collected(Dictionary{{"door", 0}, {"unknown", 3}, {"haunt", 1}}), 1);
    EXPECT_EQ(MonsterCards::collected(Variant()), 0);
}

}  // namespace
}  // namespace vostrel
