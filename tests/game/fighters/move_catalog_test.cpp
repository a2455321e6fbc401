// The move catalogue: a species' moves with the school overlay and mastery, then the planned slots, made
// without ever loading a model.
#include "game/fighters/move_catalog.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/resource_loader.hpp"
#include "game/career/genetics.hpp"
#include "game/career/species.hpp"
#include "game/fighters/fighter_models.hpp"
#include "game/fighters/species_factory.hpp"
#include "tests/game/fighters/fighter_world.hpp"

namespace {

using vostrel::MoveCatalog;
using vostrel::MoveCatalogEntry;

// Entries are read by position: indices 0 to 3 are the species' moves and 4 to 7 the planned
// slots, so the planned slot for range r sits at index 3 + r.
TEST(MoveCatalog, FourMovesThenFourPlannedSlotsWithoutLoadingAModel) {
    const std::vector<MoveCatalogEntry> entries = MoveCatalog::entries("haunt");
    // A fatal check, because the fixed indices below would read past the end of a shorter list.
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0].get("name").to_string(), "Jab");
    EXPECT_EQ(entries[2].get("id").to_string(), "hatrang");
    for (int i = 0; i < 4; ++i) {
        const MoveCatalogEntry& moved = entries[static_cast<size_t>(i)];
        EXPECT_EQ(moved.get("status").to_string(), "learned");
        EXPECT_FALSE(moved.has("school"));
        EXPECT_EQ(moved.get("uses").to_int(), 0);
        EXPECT_EQ(moved.get("mastery").to_int(), 0);
        EXPECT_EQ(moved.get("stars").to_string(), "");
        const MoveCatalogEntry& planned = entries[static_cast<size_t>(4 + i)];
        // The whole entry is compared, so a key added to a planned slot fails here just as a
        // changed text does. Slot 4 + i carries range i + 1, which gives ranges 1 to 4.
        EXPECT_EQ(planned, (MoveCatalogEntry{{"name", "Undiscovered"},
                                             {"range", i + 1},
                                             {"status", "planned"},
                                             {"id", ""},
                                             {"description",
                                              "A future technique slot. More moves will be added as this "
                                              "monster's moveset grows."},
                                             {"requirement", "Not available to learn yet."}}));
    }
    // The catalogue's throwaway fighter is in no tree: the only loader it could ask is the fallback.
    for (const vostrel::SpeciesEntry& entry : vostrel::Species::CATALOG) {
        // The result is dropped: what matters is whether the call asked a loader for the species'
        // model, which the next check reads from the status of that path.
        MoveCatalog::entries(entry.id);
        EXPECT_EQ(vostrel::FighterModels::loader_for(nullptr).status(std::string(entry.glb)),
                  engine::ResourceStatus::INVALID);
    }
    EXPECT_EQ(MoveCatalog::entries("seraph"), entries);
    // The count follows the species, seven here against eight above, so a caller must take the
    // size from the list.
    EXPECT_EQ(MoveCatalog::entries("door").size(), 7u);
}

TEST(MoveCatalog, ASchoolTechniqueTakesOverEveryMoveOfItsRange) {
    // Techniques are keyed by range, and the key may be text or a number: "1" and 4 must both be
    // found. The values are mixed too, cost 9 being whole and hit 90.0 real, while the entry is
    // expected to hold 9.0 and 90.
    const engine::Dictionary learned{
        {"1",
         engine::Dictionary{{"name", "Iron Palm"}, {"range", 1}, {"cost", 9}, {"damage", 21}, {"hit", 90.0}}},
        {4, engine::Dictionary{{"name", "Comet"}, {"range", 4}}},
    };
    // Uses are counted by move id, not by technique name. Here 12 uses give mastery 1 and one
    // star, 30 give mastery 2, and 60 give three stars.
    const engine::Dictionary uses{{"jab", 12}, {"hook", 30}, {"beam", 60}};
    const std::vector<MoveCatalogEntry> entries = MoveCatalog::entries("champ", learned, uses);
    ASSERT_EQ(entries.size(), 8u);
    for (size_t i : {0u, 1u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].get("name").to_string(), "Iron Palm");
        EXPECT_EQ(entries[i].get("cost"), engine::Variant(9.0));
        EXPECT_EQ(entries[i].get("damage"), engine::Variant(21.0));
        EXPECT_EQ(entries[i].get("hit"), engine::Variant(int64_t{90}));
        EXPECT_EQ(entries[i].get("school"), engine::Variant(true));
    }
    // The overlay replaces the name and numbers but leaves the id. Both entries are called Iron
    // Palm now, and the id is what still leads each to its own count of uses.
    EXPECT_EQ(entries[0].get("id").to_string(), "jab");
    EXPECT_EQ(entries[1].get("id").to_string(), "hook");
    EXPECT_EQ(entries[0].get("mastery").to_int(), 1);
    EXPECT_EQ(entries[0].get("stars").to_string(), "★");
    EXPECT_EQ(entries[1].get("mastery").to_int(), 2);
    EXPECT_EQ(entries[2].get("name").to_string(), "Shockwave");
    EXPECT_FALSE(entries[2].has("school"));
    // A technique without numbers keeps the move's.
    EXPECT_EQ(entries[3].get("name").to_string(), "Comet");
    EXPECT_EQ(entries[3].get("cost"), engine::Variant(26.0));
    EXPECT_EQ(entries[3].get("hit"), engine::Variant(int64_t{60}));
    EXPECT_EQ(entries[3].get("stars").to_string(), "★★★");
    // The overlay's numbers feed the derived withering and sharpness.
    engine::Dictionary as_taught = entries[0];
    // The expected value comes from the same formula, fed with the technique's 9 and 21, so
    // retuning the formula leaves this check valid and only wrong inputs fail it.
    EXPECT_EQ(as_taught.get("wither").to_int(), vostrel::Genetics::move_withering(engine::Dictionary{
                                                    {"cost", 9.0}, {"damage", 21.0}, {"range", 1}}));
}

// The same range 1 technique, now applied through a fighter's profile: jab becomes Iron Palm, but
// the second move stays Haymaker at cost 20.0. The catalogue replaced both, so the two overlays
// follow different rules and cannot simply share one.
TEST(MoveCatalog, TheFightersOverlayTakesOnlyTheFirstMoveOfTheRange) {
    fighter_test::World world;
    vostrel::Fighter* champ = world.add(vostrel::SpeciesFactory::create("champ"), "Player");
    engine::Dictionary profile{{"hp", 200}, {"damage", 1}, {"guard", 1}, {"hit", 0}, {"guts", 8}};
    profile.set("learned",
                engine::Dictionary{
                    {1, engine::Dictionary{{"name", "Iron Palm"}, {"cost", 9}, {"damage", 21}, {"hit", 90}}},
                    {2, engine::Dictionary{{"name", "Nowhere"}}}});
    champ->apply_profile(profile);
    EXPECT_EQ(champ->moves()[0].get("name").to_string(), "Iron Palm");
    EXPECT_EQ(champ->moves()[0].get("id").to_string(), "jab");
    EXPECT_EQ(champ->moves()[0].get("cost"), engine::Variant(9.0));
    EXPECT_EQ(champ->moves()[0].get("hit"), engine::Variant(int64_t{90}));
    EXPECT_EQ(champ->moves()[1].get("name").to_string(), "Haymaker");
    EXPECT_EQ(champ->moves()[1].get("cost"), engine::Variant(20.0));
}

TEST(MoveCatalog, AMovesOwnWitherAndSharpnessAreKept) {
    // No species sets them today; a move that does keeps them in its entry.
    const engine::Dictionary move{{"name", "Test Strike"}, {"id", "jab"}, {"range", 1},   {"cost", 10.0},
                                  {"damage", 12.0},        {"hit", 88},   {"wither", 40}, {"sharpness", 2}};
    // With no learned techniques the move passes through without an overlay, so 40 and 2 can only
    // come from the move itself.
    const MoveCatalogEntry entry = MoveCatalog::learned_entry(move, {}, engine::Dictionary{{"jab", 3}});
    EXPECT_EQ(entry.get("wither").to_int(), 40);
    EXPECT_EQ(entry.get("sharpness").to_int(), 2);
    EXPECT_EQ(entry.get("uses").to_int(), 3);
    // Uses of a move without an id are counted under its name.
    const engine::Dictionary nameless{
        {"name", "Old Move"}, {"range", 2}, {"cost", 10.0}, {"damage", 12.0}, {"hit", 80}};
    // The 12 uses filed under "Old Move" give mastery 1, the same as 12 uses under an id.
    EXPECT_EQ(MoveCatalog::learned_entry(nameless, {}, engine::Dictionary{{"Old Move", 12}})
                  .get("mastery")
                  .to_int(),
              1);
}

}  // namespace
