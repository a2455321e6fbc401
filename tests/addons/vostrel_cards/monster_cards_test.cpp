#include "addons/vostrel_cards/monster_cards.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vostrel {
namespace {

TEST(MonsterCards, CatalogueOrdersArePrinted) {
    const std::vector<std::string> base = {
        "filament", "bellwraith", "haunt",         "kettlewisp",  "hare",       "sproingo", "champ",
        "hatter",   "spectre",    "sasquatch",     "chefghost",   "golem",      "purrbot",  "patchpaw",
        "cairn",    "door",       "haunted_armor", "lamp_spirit", "ghost_armor"};
    const std::vector<std::string> alternates = {
        "door_pop_comic",       "lamp_spirit_rain_woodblock", "ghost_armor_stained_glass",
        "kettlewisp_porcelain", "filament_woodcut",           "sproingo_surreal"};
    EXPECT_EQ(std::vector<std::string>(MonsterCards::BASE_ORDER.begin(), MonsterCards::BASE_ORDER.end()),
              base);
    EXPECT_EQ(
        std::vector<std::string>(MonsterCards::ALTERNATE_ORDER.begin(), MonsterCards::ALTERNATE_ORDER.end()),
        alternates);
}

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

}  // namespace
}  // namespace vostrel
