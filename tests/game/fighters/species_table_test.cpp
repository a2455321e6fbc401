// The species table: every species' row and all 97 moves in list order, the MoveRecords they make, and the
// fits that differ on purpose from the species registry's.
#include "game/fighters/species_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/career/species.hpp"

namespace {

using vostrel::SpeciesTable;

// One expected row, written out by hand and kept apart from SpeciesTable, so that a change to the
// game's numbers has to be made here as well.
struct Move {
    std::string_view species, name, id;
    // The band of distance the move is meant for, 1 to 4 in the list below; in_band further down
    // counts moves by it.
    int range;
    double cost, damage;
    int hit;
    // -1 can serve as the mark for "none" because the real times in the list are positive. A row
    // with a travel also has a release, but not the other way round: the traveller's moves have a
    // release alone.
    double release, travel;  // -1: the table gives none
};

// clang-format off
const Move MOVES[] = {
    {"bellwraith", "Clapper Strike", "jab", 1, 13, 17, 84, -1, -1},
    {"bellwraith", "Death Knell", "hook", 2, 21, 27, 73, -1, -1},
    {"bellwraith", "Gravehook", "bolt", 3, 24, 25, 76, -1, -1},
    {"bellwraith", "Hollow Choir", "beam", 4, 32, 37, 65, -1, -1},
    {"cairn", "Stone Knuckle", "jab", 1, 12, 16, 85, 0.3667, -1},
    {"cairn", "Grave Sweep", "hook", 2, 21, 27, 73, 0.5133, -1},
    {"cairn", "Soul Shard", "bolt", 3, 17, 20, 79, 0.44, 0.28},
    {"cairn", "Last Echo", "beam", 4, 29, 33, 66, 0.55, 0.32},
    {"champ", "One-Two", "jab", 1, 10, 13, 88, 0.33, -1},
    {"champ", "Haymaker", "hook", 1, 20, 26, 66, 0.62, -1},
    {"champ", "Shockwave", "bolt", 3, 14, 15, 80, 0.42, 0.26},
    {"champ", "Champion Rush", "beam", 4, 26, 30, 60, 0.54, 0.3},
    {"chefghost", "Ladle Swat", "jab", 1, 12, 17, 86, 0.375, -1},
    {"chefghost", "Boil Over", "hook", 2, 26, 31, 66, 0.667, -1},
    {"chefghost", "Pepper Puff", "bolt", 3, 17, 19, 78, 0.625, 0.3},
    {"chefghost", "Cold Supper", "beam", 4, 30, 34, 62, 0.833, 0.34},
    {"coppershade", "Laundry Cycle", "jab", 1, 12, 16, 84, -1, -1},
    {"coppershade", "Boo, Actually", "hook", 2, 23, 26, 72, -1, -1},
    {"coppershade", "Courtesy Call", "bolt", 3, 18, 22, 78, -1, -1},
    {"door", "Smack", "jab", 1, 12, 18, 86, -1, -1},
    {"door", "Knock Knock", "hook", 2, 25, 32, 72, -1, -1},
    {"door", "Wrong Item", "bolt", 3, 19, 24, 78, -1, -1},
    {"filament", "Contact Spark", "jab", 1, 12, 16, 86, -1, -1},
    {"filament", "Live Wire", "hook", 2, 19, 23, 78, -1, -1},
    {"filament", "Arc Strike", "bolt", 3, 24, 29, 73, -1, -1},
    {"filament", "Overload", "beam", 4, 34, 40, 64, -1, -1},
    {"ghost_armor", "Rattle Punch", "jab", 1, 13, 19, 83, -1, -1},
    {"ghost_armor", "Shoulder Check", "hook", 2, 26, 34, 70, -1, -1},
    {"ghost_armor", "Soul Spark", "bolt", 3, 19, 23, 77, -1, -1},
    {"ghost_armor", "Hollow Howl", "beam", 4, 30, 35, 65, -1, -1},
    {"golem", "Boulder Fist", "jab", 1, 14, 20, 82, 0.667, -1},
    {"golem", "Ground Slam", "hook", 2, 26, 34, 64, 1.083, -1},
    {"golem", "Rock Throw", "bolt", 3, 18, 21, 72, 1, 0.5},
    {"golem", "Landslide", "beam", 4, 30, 36, 58, 1.083, 0.35},
    {"hare", "Jab", "jab", 1, 10, 12, 88, 0.33, -1},
    {"hare", "Hook", "hook", 1, 20, 26, 68, 0.54, -1},
    {"hare", "Ear Bolt", "bolt", 3, 14, 15, 78, 0.42, 0.26},
    {"hare", "Crown Beam", "beam", 4, 28, 32, 62, 0.54, 0.3},
    {"hatter", "Jab", "jab", 1, 10, 12, 88, 0.33, -1},
    {"hatter", "Hook", "hook", 1, 20, 26, 68, 0.54, -1},
    {"hatter", "Ear Bolt", "bolt", 3, 14, 15, 78, 0.42, 0.26},
    {"hatter", "Hat Trick", "beam", 4, 28, 32, 62, 0.54, 0.3},
    {"haunt", "Jab", "jab", 1, 10, 12, 88, 0.33, -1},
    {"haunt", "Mallet Swing", "hook", 1, 20, 26, 68, 0.62, -1},
    {"haunt", "Hat-A-Rang", "hatrang", 3, 16, 18, 76, 0.75, 0.38},
    {"haunt", "Haunt", "beam", 4, 28, 32, 62, 0.54, 0.3},
    {"haunted_armor", "Haft Check", "jab", 1, 13, 19, 83, -1, -1},
    {"haunted_armor", "Hammerfall", "hook", 2, 26, 34, 70, -1, -1},
    {"haunted_armor", "Ember Strike", "bolt", 3, 19, 23, 77, -1, -1},
    {"haunted_armor", "Last Toll", "beam", 4, 30, 35, 65, -1, -1},
    {"kettlewisp", "Shard Stab", "shard", 1, 30, 36, 62, -1, -1},
    {"kettlewisp", "Lid Slam", "hook", 2, 18, 22, 74, 0.5, -1},
    {"kettlewisp", "Steam Jet", "bolt", 3, 13, 15, 82, 0.42, 0.26},
    {"kettlewisp", "Boiling Blast", "beam", 4, 26, 29, 64, 0.46, 0.3},
    {"lamp_spirit", "Lantern Swipe", "jab", 1, 12, 17, 86, -1, -1},
    {"lamp_spirit", "Long Reach", "hook", 2, 23, 29, 74, -1, -1},
    {"lamp_spirit", "Lantern Flare", "bolt", 3, 18, 22, 79, -1, -1},
    {"lamp_spirit", "Rising Sun", "beam", 4, 30, 34, 66, -1, -1},
    {"mossback", "Snout Jab", "jab", 1, 12, 16, 86, 0.33, -1},
    {"mossback", "Tusk Hook", "hook", 2, 21, 27, 72, 0.54, -1},
    {"mossback", "Quill Volley", "bolt", 3, 16, 18, 78, 0.46, 0.34},
    {"mossback", "Mud Bellow", "beam", 4, 28, 31, 66, 0.54, 0.3},
    {"patchpaw", "Spin Kick", "jab", 1, 14, 18, 82, 1.25, -1},
    {"patchpaw", "High Kick", "hook", 2, 23, 28, 70, 1.55, -1},
    {"patchpaw", "Thread Lash", "bolt", 3, 15, 17, 79, 0.38, 0.4},
    {"patchpaw", "Yowl", "beam", 4, 27, 30, 67, 0.55, 0.3},
    {"postlurk", "Lid Snap", "jab", 1, 12, 16, 86, 0.33, -1},
    {"postlurk", "Stamp", "hook", 2, 22, 28, 72, 0.62, -1},
    {"postlurk", "Return to Sender", "bolt", 3, 17, 20, 79, 0.42, 0.3},
    {"postlurk", "Junk Mail", "beam", 4, 29, 32, 66, 0.54, 0.28},
    {"purrbot", "Paw Swipe", "jab", 1, 12, 16, 84, 0.3, -1},
    {"purrbot", "Pounce", "hook", 2, 21, 26, 71, 0.52, -1},
    {"purrbot", "Yarn Toss", "bolt", 3, 15, 17, 80, 0.38, 0.42},
    {"purrbot", "Caterwaul", "beam", 4, 28, 31, 66, 0.55, 0.3},
    {"sasquatch", "Backhand", "jab", 1, 12, 16, 84, 0.375, -1},
    {"sasquatch", "Banana Hammer", "banana", 2, 34, 42, 58, 1.333, -1},
    {"sasquatch", "Ground Pound", "slam", 3, 22, 26, 70, 0.667, 0.18},
    {"sasquatch", "Rock Toss", "bolt", 4, 18, 20, 72, 0.583, 0.4},
    {"spectre", "Spook Slap", "jab", 1, 10, 12, 88, 0.33, -1},
    {"spectre", "Wisp Fist", "wispfist", 2, 30, 34, 58, 1, 0.22},
    {"spectre", "Wail", "bolt", 3, 14, 15, 80, 0.42, 0.26},
    {"spectre", "Nightmare", "beam", 4, 26, 30, 60, 0.54, 0.3},
    {"spirit_puppet", "Felt Slap", "jab", 1, 11, 15, 88, 0.38, -1},
    {"spirit_puppet", "Hat Trick", "hook", 2, 21, 26, 76, 0.56, -1},
    {"spirit_puppet", "Ember Flick", "bolt", 3, 17, 21, 80, 0.48, 0.26},
    {"spirit_puppet", "Soul Unravel", "beam", 4, 31, 36, 66, 0.62, 0.2},
    {"sproingo", "Bounce", "bounce", 2, 14, 15, 82, -1, -1},
    {"sproingo", "Body Slam", "slam", 1, 20, 25, 66, -1, -1},
    {"sproingo", "Spring Kick", "kick", 2, 11, 11, 90, -1, -1},
    {"sproingo", "Roll Attack", "roll", 3, 24, 22, 72, -1, -1},
    {"traveller", "Case Closed", "jab", 1, 12, 17, 85, 0.55, -1},
    {"traveller", "Heavy Packing", "hook", 2, 25, 32, 71, 1.35, -1},
    {"traveller", "Lost and Found", "bolt", 3, 19, 23, 78, 1.4, -1},
    {"vesper", "Punch & Judy Booth", "paddycake", 1, 13, 18, 86, 1.88, -1},
    {"vesper", "Cuckoo Catastrophe", "slinkyboop", 2, 22, 29, 78, 1.95, -1},
    {"vesper", "Hat-Portal Disaster", "rummage", 3, 19, 25, 82, 2.1, -1},
    {"vesper", "UFO Cosmic Bowling", "cosmicbowl", 4, 31, 39, 70, 2.35, -1},
};
// clang-format on

TEST(SpeciesTable, HoldsTheNinetySevenMovesInListOrder) {
    // Checked fatally first, since the loop reads both arrays with one index and a shorter list
    // would be read past its end. The total is 22 species with four moves and three with three: 88
    // + 9 = 97.
    ASSERT_EQ(std::size(MOVES), SpeciesTable::MOVE_COUNT);
    for (size_t i = 0; i < SpeciesTable::MOVE_COUNT; ++i) {
        // Rows are paired by position, so a row added or moved in one list makes the following
        // rows fail too; the first failure reported shows where the lists part.
        const Move& want = MOVES[i];
        const vostrel::MoveRow& got = SpeciesTable::MOVES[i];
        SCOPED_TRACE(testing::Message() << i << " " << want.species << " " << want.name);
        EXPECT_EQ(got.species, want.species);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.range, want.range);
        // Exact comparison of doubles works here because both sides come from the same decimal
        // literals. A time written as a computed fraction in the table, instead of 0.3667, would
        // fail.
        EXPECT_EQ(got.cost, want.cost);
        EXPECT_EQ(got.damage, want.damage);
        EXPECT_EQ(got.hit, want.hit);
        // An unset optional turns into -1 to meet the list's mark. For the cairn's jab the release
        // compares as 0.3667 and the empty travel as -1.
        EXPECT_EQ(got.release.value_or(-1), want.release);
        EXPECT_EQ(got.travel.value_or(-1), want.travel);
    }
}

TEST(SpeciesTable, EverySpeciesOfTheCatalogueHasItsRowAndItsMoves) {
    // Equal sizes together with a row found for every catalogue entry mean that, as long as ids
    // are not repeated, the table has no row for a species outside the catalogue.
    ASSERT_EQ(SpeciesTable::SPECIES.size(), vostrel::Species::CATALOG_SIZE);
    for (const vostrel::SpeciesEntry& entry : vostrel::Species::CATALOG) {
        SCOPED_TRACE(entry.id);
        const vostrel::SpeciesRow* row = SpeciesTable::row(entry.id);
        // Fatal, because the row is dereferenced on the next lines.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->name, entry.name);
        // The model path is held in both places, and a model that is moved has to be changed in
        // the table and in the registry.
        EXPECT_EQ(row->model, entry.glb);
        const size_t count = SpeciesTable::moves(entry.id).size();
        // These three have no fourth move, so code that walks a species' moves must not assume
        // four of them.
        const bool three = entry.id == "coppershade" || entry.id == "door" || entry.id == "traveller";
        EXPECT_EQ(count, three ? 3u : 4u);
    }
    // An unknown id has no row here, whereas SpeciesFactory::create answers the same id with a
    // haunt. Callers that look up a row by an unchecked id have to handle null.
    EXPECT_EQ(SpeciesTable::row("seraph"), nullptr);
}

TEST(SpeciesTable, WhichBandsEachSpeciesCanFightIn) {
    // Counts a species' moves whose range equals the band, so 0 means it has nothing made for that
    // distance.
    const auto in_band = [](std::string_view species, int band) {
        int n = 0;
        for (const vostrel::MoveRow* move : SpeciesTable::moves(species)) n += move->range == band ? 1 : 0;
        return n;
    };
    // The champ's jab and hook are both in band 1, so its four moves cover bands 1, 1, 3 and 4 and
    // leave a gap at 2.
    EXPECT_EQ(in_band("champ", 1), 2);
    EXPECT_EQ(in_band("champ", 2), 0);
    for (std::string_view species : {"hare", "hatter", "haunt"}) {
        // The same gap as the champ's: the hook of these three is a band 1 move, while for many
        // other species it belongs to band 2.
        EXPECT_EQ(in_band(species, 1), 2) << species;
        EXPECT_EQ(in_band(species, 2), 0) << species;
    }
    for (std::string_view species : {"sproingo", "coppershade", "door", "traveller"})
        EXPECT_EQ(in_band(species, 4), 0) << species;
    // Bounce and kick. With the slam in band 1 and the roll in band 3, the sproingo has four moves
    // and still none for band 4.
    EXPECT_EQ(in_band("sproingo", 2), 2);
}

TEST(SpeciesTable, ARecordHoldsItsFixedKeysThenOnlyWhatTheSpeciesSets) {
    // Chosen because it sets a contact height and a motion but none of the other optional keys, so
    // the record shows that unset ones are left out and not stored as empty values.
    const vostrel::MoveRow* shoulder = SpeciesTable::move("ghost_armor", "hook");
    ASSERT_NE(shoulder, nullptr);
    const engine::Dictionary record = SpeciesTable::record(*shoulder);
    std::vector<std::string> keys;
    // The keys are gathered in the order the dictionary gives them, and comparing vectors makes
    // that order part of the test: the fixed six come first, then the optional ones.
    for (const auto& [key, value] : record) keys.push_back(key.to_string());
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "id", "range", "cost", "damage", "hit", "contact_h",
                                              "motion"}));
    // Cost and damage are whole numbers for this move, 26 and 34, yet must be stored as reals,
    // while hit and range stay integers. Code that reads the record can depend on the type, so a
    // change from one to the other matters.
    EXPECT_TRUE(record.get("cost").is_real());
    EXPECT_TRUE(record.get("damage").is_real());
    EXPECT_TRUE(record.get("hit").is_int());
    EXPECT_TRUE(record.get("range").is_int());
    const engine::Dictionary motion = record.get("motion").as_dictionary();
    // The vector is reused for the nested dictionary; without clearing it the outer keys would
    // still stand in front.
    keys.clear();
    for (const auto& [key, value] : motion) keys.push_back(key.to_string());
    EXPECT_EQ(keys, (std::vector<std::string>{"reaction", "root_motion", "advance", "step_start",
                                              "camera_windup", "camera_strike"}));

    // The booth sets more of the optional keys, which fixes the place of guts_damage, evade_at and
    // description between contact_h and motion. The move is dereferenced unchecked, so this line
    // needs the vesper's paddycake to stay in the table.
    const engine::Dictionary booth = SpeciesTable::record(*SpeciesTable::move("vesper", "paddycake"));
    keys.clear();
    for (const auto& [key, value] : booth) keys.push_back(key.to_string());
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "id", "range", "cost", "damage", "hit", "contact_h",
                                              "guts_damage", "evade_at", "description", "motion"}));
    // The booth lands twice, at 1.15 and 1.48, and both contacts come before its release time of
    // 1.88. The size is checked fatally because the two elements are read by index.
    const engine::Array contacts = booth.get("motion").as_dictionary().get("contacts").as_array();
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0].to_real(), 1.15);
    EXPECT_EQ(contacts[1].to_real(), 1.48);
    // A prefix check, so the rest of the description can be reworded without touching this test.
    EXPECT_EQ(booth.get("description").to_string().rfind("Drops a velvet Victorian puppet booth", 0), 0u);

    const engine::Dictionary bolt = SpeciesTable::record(*SpeciesTable::move("cairn", "bolt"));
    // Just the six fixed keys, although this row has a release of 0.44 and a travel of 0.28: those
    // two stay in the MoveRow and do not enter the record.
    EXPECT_EQ(bolt.size(), 6u);
}

TEST(SpeciesTable, FourFightersFitTheirModelsOtherwiseThanTheRegistry) {
    // Holds both heights side by side, so that bringing the table and the registry into line, in
    // either direction, fails here.
    struct Case {
        std::string_view id;
        double fighter_height, registry_height;
    };
    // The gap is not a common factor: the purrbot is fitted at twice its registry height, 3.6
    // against 1.8, while the spirit puppet and the mossback come out slightly smaller than theirs.
    const Case cases[] = {{"purrbot", 3.6, 1.8},
                          {"patchpaw", 3.55, 1.78},
                          {"spirit_puppet", 3.25, 3.45},
                          {"mossback", 2.9, 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(SpeciesTable::row(c.id)->fit_height, c.fighter_height);
        // The registry keeps its fit by model path, so the id is turned into its path first. The
        // height is read from a dictionary, unlike the table's plain field.
        const engine::Dictionary fit = vostrel::Species::fit_for_glb(vostrel::Species::glb(c.id));
        EXPECT_EQ(fit.get("height").to_real(), c.registry_height);
    }
}

}  // namespace
