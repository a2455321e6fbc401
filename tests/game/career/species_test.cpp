/*
 * Pins the species tables and their lookups to fixed expected values. The first test checks how
 * the lists relate: the roster, the rare species and one unlisted species together fill the
 * catalogue, while removed ids are not valid. The others look up names, model paths and fits,
 * including input outside the catalogue, and then walk the whole catalogue to check the shape of
 * each fit. The tests share no state, so they can run in any order.
 */
#include "game/career/species.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/game/career/record_helpers.hpp"

namespace vostrel {
namespace {

using career_test::keys_of;
using engine::Dictionary;
using engine::Variant;

TEST(Species, ListsHoldTheRosterInItsOrder) {
    // These 22 ids, the 2 rare ones and mossback make up the 25 catalogue entries, so a new
    // species changes the counts below as well as its list.
    const std::vector<std::string> roster = {
        "vesper",        "spirit_puppet", "filament",    "bellwraith", "haunt",   "kettlewisp",
        "hare",          "sproingo",      "champ",       "hatter",     "spectre", "sasquatch",
        "chefghost",     "golem",         "purrbot",     "patchpaw",   "cairn",   "door",
        "haunted_armor", "lamp_spirit",   "ghost_armor", "traveller"};
    EXPECT_EQ(std::vector<std::string>(Species::ORDER.begin(), Species::ORDER.end()), roster);
    EXPECT_EQ(Species::CATALOG.size(), 25u);
    EXPECT_EQ(Species::RARE.size(), 2u);
    EXPECT_EQ(Species::REMOVED.size(), 3u);

    // Sets drop duplicates, so a set as large as the catalogue proves that no id and no model path
    // occurs twice. Fits are looked up by model path, which would make a shared path ambiguous.
    std::set<std::string_view> ids, models;
    for (const SpeciesEntry& entry : Species::CATALOG) {
        ids.insert(entry.id);
        models.insert(entry.glb);
        EXPECT_EQ(entry.script, "monster_" + std::string(entry.id));
    }
    EXPECT_EQ(ids.size(), 25u) << "species ids repeat";
    EXPECT_EQ(models.size(), 25u) << "two species share a model file";

    for (std::string_view id : Species::ORDER) EXPECT_TRUE(Species::is_valid(id)) << id;
    for (std::string_view id : Species::RARE) {
        EXPECT_TRUE(Species::is_valid(id)) << id;
        EXPECT_EQ(std::count(Species::ORDER.begin(), Species::ORDER.end(), id), 0) << id;
    }
    for (std::string_view id : Species::REMOVED) EXPECT_FALSE(Species::is_valid(id)) << id;
    // Valid everywhere, yet never an opponent and never on the roster.
    EXPECT_TRUE(Species::is_valid("mossback"));
    EXPECT_EQ(std::count(Species::ORDER.begin(), Species::ORDER.end(), "mossback"), 0);
    EXPECT_EQ(std::count(Species::RARE.begin(), Species::RARE.end(), "mossback"), 0);
    EXPECT_FALSE(Species::is_valid(""));
    // Ids match by exact case: haunt is on the roster, but Haunt is not an id.
    EXPECT_FALSE(Species::is_valid("Haunt"));
}

TEST(Species, NamesAndModelsFallBackOutsideTheCatalogue) {
    struct Case {
        const char* id;
        const char* name;
        const char* glb;
    };
    // The expected text is written out because it cannot be derived from the id: spectre is shown
    // as Topper, and patchpaw uses the purrbro model. An unknown id such as seraph gets a generic
    // name and the haunt's model.
    const Case cases[] = {
        {"haunt", "The Haunt", "assets/monsters/haunter.glb"},
        {"hare", "Prince Hare", "assets/monsters/prince_hare.glb"},
        {"patchpaw", "Patchpaw", "assets/monsters/purrbro.glb"},
        {"spectre", "Topper", "assets/monsters/spectre.glb"},
        {"chefghost", "Chef Ghost", "assets/monsters/chefghost.glb"},
        {"seraph", "Monster", "assets/monsters/haunter.glb"},
        {"", "Monster", "assets/monsters/haunter.glb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Species::display_name(c.id), c.name);
        EXPECT_EQ(Species::glb(c.id), c.glb);
    }
}

TEST(Species, FitIsFoundByExactModelPath) {
    // The haunt's model is shown as authored: its entry matches, and its fit is empty.
    EXPECT_TRUE(Species::fit_for_glb("assets/monsters/haunter.glb").empty());
    // An unknown path gives the same empty fit as the haunt's, so an empty result does not tell a
    // caller whether the model is in the catalogue.
    EXPECT_TRUE(Species::fit_for_glb("assets/monsters/unknown.glb").empty());
    EXPECT_TRUE(Species::fit_for_glb("assets/monsters/Purrbro.glb").empty());
    EXPECT_TRUE(Species::fit_for_glb("").empty());

    EXPECT_EQ(Species::fit_for_glb("assets/monsters/purrbro.glb"),
              (Dictionary{{"yaw", 90.0}, {"height", 1.78}}));
    EXPECT_EQ(Species::fit_for_glb("assets/monsters/traveller.glb"), (Dictionary{{"yaw", 90.0},
                                                                                 {"height", 3.0},
                                                                                 {"authored_idle", true},
                                                                                 {"stop_clip", "settle"},
                                                                                 {"walk_speed", 0.25}}));
    // A yaw of 0.0 is still stored, and the whole dictionary is compared, so an extra or dropped
    // key fails as surely as a changed number.
    EXPECT_EQ(Species::fit_for_glb("assets/monsters/coppershade.glb"),
              (Dictionary{{"yaw", 0.0}, {"height", 2.85}, {"authored_idle", true}, {"stop_clip", "settle"}}));
    EXPECT_EQ(Species::fit_for_glb("assets/monsters/vesper.glb"),
              (Dictionary{{"yaw", 90.0}, {"height", 3.45}, {"authored_idle", true}, {"walk_speed", 1.45}}));
}

TEST(Species, EveryFitHasYawAndHeight) {
    int fitted = 0;
    for (const SpeciesEntry& entry : Species::CATALOG) {
        const Dictionary fit = Species::fit_for_glb(entry.glb);
        if (fit.empty()) continue;
        ++fitted;
        const std::vector<std::string> keys = keys_of(fit);
        // ASSERT ends the test when a fit has fewer than two keys; otherwise the indexing below
        // would read past the vector.
        ASSERT_GE(keys.size(), 2u) << entry.id;
        EXPECT_EQ(keys[0], "yaw") << entry.id;
        EXPECT_EQ(keys[1], "height") << entry.id;
        // Both values must be stored as reals: an integer 90 would fail here.
        EXPECT_TRUE(fit.get("yaw").is_real() && fit.get("height").is_real()) << entry.id;
    }
    // Without this count the test would pass if all fits were empty, because each pass would be
    // skipped. 16 of the 25 entries have a fit and 9 do not.
    EXPECT_EQ(fitted, 16);
}

}  // namespace
}  // namespace vostrel
