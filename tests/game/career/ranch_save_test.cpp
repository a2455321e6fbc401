/*
 * Checks how a career is written to disk and read back: the round trip, the cleaning of values,
 * the repair of damaged ones, files that cannot be read, old versions and species no longer in the
 * game. A test puts a save in place, either through a TestGameState or key by key through a
 * ConfigFile, and then loads or starts a second TestGameState on the same path. It judges the
 * result by the fields in memory, the bytes on disk, the copies beside the save, the warnings, and
 * the counts in saves and written. Tests whose load rolls a life span to be compared script that
 * roll first.
 */
#include "game/career/ranch_save.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/config_file.hpp"
#include "engine/core/files.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/career/game_state.hpp"
#include "game/career/calendar.hpp"
#include "game/career/item_stock.hpp"
#include "game/career/save_values.hpp"
#include "tests/game/career/career_fixture.hpp"
#include "tests/support/scripted_rng.hpp"

using career_test::CareerTest;
using career_test::TestGameState;
using engine::Array;
using engine::Dictionary;
using engine::ConfigStatus;
using engine::Variant;
using vostrel::SAVE_KEYS;

namespace {

// The section that the helpers read and write through ConfigFile. The torn files written as raw
// text spell it out as [ranch].
const std::string SECTION = "ranch";

// Builds the file from nothing, so a key that is not passed is absent from it. That is how a test
// gets a save of version 1 (no lifecycle_version) or one with missing keys. It returns void
// because gtest's ASSERT_ macros compile only in such functions.
void write_ranch(const std::string& path, const Dictionary& keys) {
    engine::ConfigFile file;
    for (const auto& [key, value] : keys) file.set(SECTION, key.to_string(), value);
    ASSERT_TRUE(file.save(path));
}

// Rewrites some keys of an existing save, keeping the others and their order.
void patch_ranch(const std::string& path, const Dictionary& keys) {
    // The file is loaded first and written back whole, so a test can take a complete save from
    // save_game and spoil just the keys it is about.
    engine::ConfigFile file;
    ASSERT_EQ(file.load(path), ConfigStatus::OK);
    for (const auto& [key, value] : keys) file.set(SECTION, key.to_string(), value);
    ASSERT_TRUE(file.save(path));
}

// A whole record rather than a few keys, so that the round trip compares each field a stored
// monster has. The age is set to 40 to give the row a value chosen here.
Dictionary full_record(TestGameState& maker, const std::string& species) {
    Dictionary rec = maker.new_monster_record(species);
    rec.set("age_weeks", 40);
    return rec;
}

// Every saved field away from its new-career value, in values the loader keeps as they are.
void fill_every_field(TestGameState& s) {
    // The species has to be one the loader keeps. A removed one, such as seraph, would be archived
    // on load and the comparison with the original would fail.
    s.species = "cairn";
    // The star is outside ASCII, so the text encoding is tested too. The test of unreadable saves
    // also searches the file for the word Pebble to cut it inside this quoted value, so a new
    // nickname must be changed there as well.
    s.nickname = "Pebble \u2605";
    // Skill and speed sit on the upper and lower bounds, 9999 and 1, which a load must leave
    // alone. The cleaning cases show what happens beyond them: 12000 becomes 9999 and 0.5 becomes
    // 1.
    s.stats = Dictionary{{"life", 123.5}, {"power", 2.0},     {"skill", 9999.0},
                         {"speed", 1.0},  {"defense", 60.25}, {"smart", 77.0}};
    s.age_weeks = 400;
    // The three life span fields agree with each other: 1900 base days plus 200 bonus days make
    // 2100.
    s.lifespan_weeks = 2100;
    s.lifespan_base_days = 1900;
    s.lifespan_bonus_days = 200;
    s.immortal_kind = "pale_echo";
    s.rank = 2;
    s.rank_wins = 3;
    s.fear = 33.5;
    s.spoil = 0.5;
    s.fatigue = 12.0;
    s.stress = 44.0;
    s.strain = 2.5;
    s.momentum = 7;
    s.peak_left = 2;
    s.form = -12.5;
    s.fame = 31;
    s.nature = -40.0;
    s.battles_won = 9;
    s.battles_lost = 4;
    s.discgolf_wins = 2;
    // The keys are the integers 1 and 3, not strings, and must still be integers after the load.
    // The second entry has no damage, so a move without one has to come back without one.
    s.learned_moves = Dictionary{{1, Dictionary{{"name", "Quick Jab"}, {"range", 1}, {"damage", 12.0}}},
                                 {3, Dictionary{{"name", "Far Bolt"}, {"range", 3}}}};
    s.move_uses = Dictionary{{"jab", 12}, {"bolt", 3}};
    s.specials = Array{"fury"};
    s.trophies = Array{"White Belt Cup"};
    s.provenance = Array{Dictionary{{"date", "2020-09-01"},
                                    {"event", "FUSED"},
                                    {"note", "hare \u00d7 cairn \u00b7 83% \u2014 Great Match"}}};
    s.genetics_iv =
        Dictionary{{"life", 4}, {"power", 31}, {"smart", 6}, {"skill", 7}, {"speed", 8}, {"defense", 9}};
    s.finish = "gilded_trim";
    s.rhythm = "night_owl";
    s.origin = "fusion_shrine";
    s.generation = 2;
    s.sub_lineage = "hare";
    // A real zero inside a nested record: written without its fraction it would read back as an
    // integer.
    s.parents = Array{Dictionary{{"uid", "VO-0000-1111"}, {"species", "hare"}, {"zero", 0.0}}};
    s.edition_number = 7;
    s.edition_max = 100;
    s.dna_hash = "VO-1234-ABCD";
    s.scold_count = 2;
    s.praise_count = 5;
    s.last_scold_week = 97000;
    s.pending_feed = true;
    s.pending_stage = "adult";
    s.pending_promotion = "Green Belt";
    s.pending_farewell = true;
    s.retired = true;
    // Set before drink_perk and house_treat, which copy it as their owner. Moved below them, both
    // would name whatever id the object held earlier.
    s.individual_id = "abababababababababababababababab";
    s.collection_kind = "limited";
    s.drink_perk = Dictionary{{"id", "apple_soda"}, {"owner", s.individual_id}, {"week", 96995}};
    // The numbers fit the date set below, year 2020, month 9, week 3: 2020 * 12 + 9 = 24249 and
    // 2020 * 48 + 8 * 4 + 3 = 96995.
    s.house_treat = Dictionary{{"owner", s.individual_id}, {"month", 24249}, {"week", 96995}};

    s.money = 12345;
    s.year = 2020;
    s.month = 9;
    s.week = 3;
    s.barn_level = 2;
    s.house_level = 3;
    // Oil at 999, the comic card at 99 and root_fizz at 24 are the largest counts the loader
    // keeps, so this also shows that a full stock is not cut down.
    s.item_stock = Dictionary{{"mint", 2}, {"oil", 999}};
    s.card_stock = Dictionary{{"haunt", 3}, {"door_pop_comic", 99}};
    s.drink_stock = Dictionary{{"apple_soda", 3}, {"root_fizz", 24}};
    s.discs_owned = Array{"mid", "driver"};
    // One dictionary mixes a flag, whole numbers, a real zero and a fraction, because the values
    // of story flags have no common type to restore them by.
    s.story_flags = Dictionary{{"pim_met", true}, {"best_belt", 4}, {"zero", 0.0}, {"two", 2}, {"half", 2.5}};
    s.exchange_purchased_ids = Dictionary{{"PL-ABCD1234", true}};
    s.exchange_bids = Dictionary{{"PL-00000001", 450}};
    s.player_listings =
        Array{Dictionary{{"listing_id", "PL-ABABABAB"}, {"price", 900}, {"record", full_record(s, "hare")}}};
    s.exchange_activity = Array{Dictionary{{"date", "2020-09-15"}, {"kind", "sold"}, {"price", 900}}};
    s.retired_monsters = Array{full_record(s, "door"), full_record(s, "spectre")};
    // The active monster is marked retired above and this backup is not, so the two records differ
    // in a flag that a mix-up on load would show.
    Dictionary backup = full_record(s, "vesper");
    backup.set("retired", false);
    s.active_monster_backup = backup;
    // Seraph is a removed species, but here it is already in the archive. The loader must leave it
    // there, neither adding it a second time nor saving because of it.
    s.removed_monsters =
        Array{Dictionary{{"source", "pasture"}, {"monster", Dictionary{{"species", "seraph"}}}}};
    s.pending_mail = true;
    s.train_hard = true;
    s.clock_day = 18500;
    s.resting_since = 1600000000;
    s.board_won = Dictionary{{"2020-09-16|battle_0", true}};
}

// Copies the key list into strings so that it compares with ConfigFile::keys in one step. Vectors
// compare element by element, so the order of the keys counts too.
std::vector<std::string> save_keys() {
    return {SAVE_KEYS.begin(), SAVE_KEYS.end()};
}

}  // namespace

// ---- the round trip ----

TEST_F(CareerTest, EverySavedFieldRoundTripsWithItsType) {
    // Save with one object, load with another: a field that was never written could otherwise pass
    // because it still holds its value in memory.
    TestGameState original;
    fill_every_field(original);
    // Guards the test itself. A key added to SAVE_KEYS but not to fill_every_field would stay at
    // its default and come back equal even if it was never saved; here it fails by name.
    for (std::string_view key : SAVE_KEYS) {
        // The version is stamped on the file by the save and is no part of the career's own
        // values, so it is left out here and checked in the file below.
        if (key == "lifecycle_version") continue;
        EXPECT_NE(original.field(key), TestGameState().field(key)) << key << " is still at its default";
    }
    ASSERT_TRUE(original.save_game());

    engine::ConfigFile file;
    ASSERT_EQ(file.load(save_path_), ConfigStatus::OK);
    EXPECT_EQ(file.sections(), std::vector<std::string>{SECTION});
    // The file must hold exactly the keys of SAVE_KEYS, in that order, with none missing and none
    // extra.
    EXPECT_EQ(file.keys(SECTION), save_keys());
    EXPECT_EQ(file.get(SECTION, "lifecycle_version"), Variant(int64_t{5}));

    TestGameState loaded;
    ASSERT_EQ(loaded.load_game(), ConfigStatus::OK);
    for (std::string_view key : SAVE_KEYS) {
        if (key == "lifecycle_version") continue;
        EXPECT_EQ(loaded.field(key), original.field(key)) << key;
    }
    EXPECT_EQ(loaded.saves, 0);  // a current file loads without a write
    EXPECT_TRUE(loaded.written.empty());
}

TEST_F(CareerTest, AFirstRunHasANewCareerAndWritesNothing) {
    // MISSING is a normal result and not an error: the object holds the values of a new career,
    // and the load leaves the disk as it was. The file appears only when something saves.
    TestGameState state;
    EXPECT_EQ(state.load_game(), ConfigStatus::MISSING);
    EXPECT_EQ(state.species, "");
    EXPECT_EQ(state.money, 500);
    EXPECT_EQ(Variant(state.discs_owned), Variant(Array{"mid"}));
    EXPECT_EQ(Variant(state.stats), Variant(vostrel::default_stats()));
    EXPECT_TRUE(state.written.empty());
    EXPECT_FALSE(engine::file_exists(save_path_));
}

TEST_F(CareerTest, AFailedWriteKeepsTheOldFileAndReportsIt) {
    TestGameState state;
    // Adopting saves the career, which gives the test an old file to protect.
    state.adopt("haunt");
    const std::string before = file_text(save_path_);
    capture_warnings();
    state.money = 1;
    // The hook gets the data about to be written and returns how many bytes of it the disk takes,
    // here half.
    engine::set_save_write_hook([](std::string_view data) { return data.size() / 2; });  // the disk fills up
    const bool saved = state.save_game();
    // The hook applies to every save in the process, so it is taken out before the first check.
    // The result was kept in a variable for that reason, and the last save of this test needs a
    // working disk again.
    engine::set_save_write_hook(nullptr);
    EXPECT_FALSE(saved);
    EXPECT_EQ(file_text(save_path_), before);
    EXPECT_TRUE(warned("[save] could not write"));
    EXPECT_EQ(state.money, 1);  // the career stays in memory
    EXPECT_TRUE(state.save_game());
}

// ---- read rules ----

TEST_F(CareerTest, MissingKeysTakeTheirDefaultsAndValuesAreCleaned) {
    // One row is a save given as keys and the fields expected after loading it. Fields that want
    // does not name are not checked.
    struct Case {
        const char* name;
        Dictionary keys;  // written at version 4: no backups, no saves while loading
        Dictionary want;  // field to value
    };
    // Fame that is not stored is 2 for a win and 8 for a rank: 2 * 5 + 8 * 2 = 26. The old
    // calendar has 48 weeks a year and starts in month 4 of year 1: year 3, month 8, week 2 gives
    // 2 * 48 + 4 * 4 + 1 = 113, and an earlier date gives 0. Scalars and stats are converted where
    // they hold a number, so rank 2.9 becomes 2. Stock counts are stricter: 2.0, "4" and true are
    // dropped, and only whole positive integers stay, cut to their maximum.
    const Case cases[] = {
        {"no species", {}, {{"species", "haunt"}, {"nature", 15.0}, {"fame", 0}, {"age_weeks", 0}}},
        {"empty species", {{"species", ""}}, {{"species", ""}, {"nature", 0.0}}},
        {"fame and nature from what was read",
         {{"species", "cairn"}, {"battles_won", 5}, {"rank", 2}},
         {{"nature", 10.0}, {"fame", int64_t{26}}, {"lifespan_base_days", 1947}}},
        {"stored fame and nature",
         {{"species", "cairn"}, {"battles_won", 5}, {"fame", 3}, {"nature", -2.5}},
         {{"fame", 3}, {"nature", -2.5}}},
        {"age from the old calendar",
         {{"year", 3}, {"month", 8}, {"week", 2}},
         {{"age_weeks", int64_t{2 * 48 + 4 * 4 + 1}}}},
        {"negative age from the old calendar",
         {{"year", 3}, {"month", 8}, {"week", 2}, {"age_weeks", -5}},
         {{"age_weeks", int64_t{113}}}},
        {"early old calendar", {{"year", 1}, {"month", 1}, {"week", 1}}, {{"age_weeks", 0}}},
        {"stats clamped, extra keys ignored",
         {{"stats", Dictionary{{"life", 0.5},
                               {"power", 12000},
                               {"skill", "40"},
                               {"luck", 5.0},
                               {"speed", Variant(std::numeric_limits<double>::quiet_NaN())}}}},
         {{"stats", Dictionary{{"life", 1.0},
                               {"power", 9999.0},
                               {"skill", 40.0},
                               {"speed", 60.0},
                               {"defense", 60.0},
                               {"smart", 60.0}}}}},
        {"stocks cleaned",
         {{"item_stock",
           Dictionary{{"oil", 1500}, {"mint", 2.0}, {"honey", 0}, {"bogus", 3}, {"root", "4"}, {"whet", 5}}},
          {"card_stock", Dictionary{{"haunt", 150}, {"door", 2.5}, {"nobody", 1}, {"cairn", 2}}},
          {"drink_stock", Dictionary{{"apple_soda", 30}, {"root_fizz", true}, {"ginger_brew", 2}}}},
         {{"item_stock", Dictionary{{"whet", 5}, {"oil", 999}}},
          {"card_stock", Dictionary{{"haunt", 99}, {"cairn", 2}}},
          {"drink_stock", Dictionary{{"apple_soda", 24}, {"ginger_brew", 2}}}}},
        {"stocks of the wrong type",
         {{"item_stock", Array{"mint"}}, {"card_stock", 3}, {"drink_stock", "x"}},
         {{"item_stock", Dictionary{}}, {"card_stock", Dictionary{}}, {"drink_stock", Dictionary{}}}},
        {"containers of the wrong type take their defaults",
         {{"discs_owned", Dictionary{}},
          {"story_flags", 5},
          {"learned_moves", Array{}},
          {"parents", "x"},
          {"active_monster_backup", "x"},
          {"removed_monsters", 3},
          {"genetics_iv", Array{1, 2}}},
         {{"discs_owned", Array{"mid"}},
          {"story_flags", Dictionary{}},
          {"learned_moves", Dictionary{}},
          {"parents", Array{}},
          {"active_monster_backup", Dictionary{}},
          {"removed_monsters", Array{}}}},
        {"scalars of another type that hold a value are converted",
         {{"money", "1200"},
          {"fatigue", "12.5"},
          {"rank", 2.9},
          {"nickname", 42},
          {"pending_feed", 1},
          {"clock_day", " 18500 "}},
         {{"money", 1200},
          {"fatigue", 12.5},
          {"rank", 2},
          {"nickname", "42"},
          {"pending_feed", true},
          {"clock_day", 18500}}},
        {"belt flags follow the rank read",
         {{"species", "cairn"}, {"rank", 3}},
         {{"story_flags", Dictionary{{"coppershade_unlocked", true}, {"best_belt", 3}}}}},
        {"belt flags follow the pasture read",
         {{"species", "cairn"},
          {"story_flags", Dictionary{{"pim_met", true}}},
          {"retired_monsters", Array{Dictionary{{"species", "hare"}, {"rank", 4}}}}},
         {{"story_flags", Dictionary{{"pim_met", true}, {"coppershade_unlocked", true}}}}},
        {"pasture rows that are not records are dropped",
         {{"retired_monsters",
           Array{1, "x", Dictionary{{"species", "hare"}, {"individual_id", "r1"}}, Array{}}}},
         {{"retired_monsters", Array{}}}},  // checked by size below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The version goes in first and the keys of the case are laid over it, so each file is of
        // version 4 unless its case says otherwise.
        Dictionary keys{{"lifecycle_version", 4}};
        for (const auto& [key, value] : c.keys) keys.set(key, value);
        write_ranch(save_path_, keys);
        engine::ScriptedRng script({0});  // the version-4 step rolls one natural life
        engine::ScopedRng scoped(script);
        TestGameState state;
        ASSERT_EQ(state.load_game(), ConfigStatus::OK);
        // Shows that the load took exactly the one scripted roll. That holds for the case with an
        // empty species as well.
        script.expect_exhausted();
        // The step from version 4 changes the career in memory only; the file gets its new form
        // with the next ordinary save.
        EXPECT_EQ(state.saves, 0);
        for (const auto& [key, value] : c.want) {
            // The loader fills in the row it keeps, so the row cannot be compared with a literal.
            // Of the four entries given, only the dictionary with a species may be left.
            if (key == Variant("retired_monsters")) {
                ASSERT_EQ(state.retired_monsters.size(), 1u);
                EXPECT_EQ(state.retired_monsters[0].as_dictionary().get("species"), Variant("hare"));
                continue;
            }
            EXPECT_EQ(state.field(key.as_string()), value) << key.as_string();
        }
    }
}

TEST_F(CareerTest, HostileNestedValuesLoadWithoutHarm) {
    // Starts from a full, valid save so that the nested values patched in below are the only thing
    // wrong. Their outer types are right; it is the contents, such as a species that is a number
    // or a list, that the loader has to survive.
    TestGameState writer;
    fill_every_field(writer);
    ASSERT_TRUE(writer.save_game());
    patch_ranch(
        save_path_,
        {{"retired_monsters",
          Array{Dictionary{{"species", 5}, {"individual_id", Array{1}}, {"stats", "x"}, {"rank", "high"}},
                Dictionary{{"species", "seraph"}}, Dictionary{}}},
         {"active_monster_backup", Dictionary{{"species", Dictionary{}}, {"genetics_iv", 3}}},
         {"learned_moves", Dictionary{{1, "not a technique"}, {"x", Array{}}}},
         {"provenance", Array{1, Array{}, "x"}},
         {"story_flags", Dictionary{{"best_belt", "nine"}, {"coppershade_unlocked", Array{}}}}});
    TestGameState state;
    ASSERT_EQ(state.load_game(), ConfigStatus::OK);
    EXPECT_EQ(state.species, "cairn");
    ASSERT_EQ(state.retired_monsters.size(), 2u);  // the removed species went to the archive
    // One entry was in the archive already and the seraph row is the second. The backup, whose
    // species is a dictionary, is not taken for a removed monster, or there would be three.
    EXPECT_EQ(state.removed_monsters.size(), 2u);
    for (const Variant& row : state.retired_monsters) EXPECT_TRUE(row.is_dictionary());
}

TEST_F(CareerTest, LoadingIntoAUsedObjectStartsFromTheNewCareerValues) {
    // The file holds only a species, so each value set on the object below must give way to its
    // default. Without that reset, a second load would mix two careers.
    write_ranch(save_path_, {{"lifecycle_version", 4}, {"species", "cairn"}});
    TestGameState state;
    state.money = 9999;
    state.story_flags.set("pim_met", true);
    state.retired_monsters.push_back(Dictionary{{"species", "hare"}});
    state.pending_battle = Dictionary{{"kind", "prize"}};
    ASSERT_EQ(state.load_game(), ConfigStatus::OK);
    EXPECT_EQ(state.money, 500);
    EXPECT_TRUE(state.story_flags.empty());
    EXPECT_TRUE(state.retired_monsters.empty());
    EXPECT_FALSE(state.pending_battle.empty());  // hand-over fields are not part of the save

    // A missing or unreadable file changes nothing in memory.
    state.money = 777;
    engine::remove_file(save_path_);
    EXPECT_EQ(state.load_game(), ConfigStatus::MISSING);
    EXPECT_EQ(state.money, 777);
    // The closing quote is missing, which makes the whole file unreadable rather than one value
    // bad.
    ASSERT_TRUE(engine::write_file(save_path_, "[ranch]\nmoney=\"unterminated\n"));
    EXPECT_EQ(state.load_game(), ConfigStatus::CORRUPT);
    EXPECT_EQ(state.money, 777);
}

// ---- damaged values ----

namespace {

// A haunt of 100 days with a life of 1825, last aged yesterday, so that the start-up ages it one day and
// saves: the file that load repairs is overwritten at once.
void write_known_career(const std::string& path) {
    TestGameState writer;
    writer.adopt("haunt");
    writer.age_weeks = 100;
    writer.lifespan_weeks = 1825;
    writer.lifespan_base_days = 1825;
    writer.lifespan_bonus_days = 20;
    writer.money = 1234;
    writer.rank = 1;
    writer.battles_won = 3;
    // The same as the fame worked out from the record, 2 * 3 wins + 8 * rank 1 = 14, so a repair
    // that has to derive it arrives at a plausible number.
    writer.fame = 14;
    // One day behind the real clock: start then counts exactly one day, and the age goes from 100
    // to 101.
    writer.clock_day = vostrel::GameState::local_day() - 1;
    // The writer saves to its own path, not to the one passed in; this makes sure that they are
    // the same file.
    ASSERT_EQ(writer.save_path(), path);
    ASSERT_TRUE(writer.save_game());
}

// The save text with one key set, or one entry of a record key written "stats.life".
std::string damaged_text(const std::string& text, const std::string& key, const Variant& bad) {
    engine::ConfigFile file;
    // EXPECT_ and not ASSERT_, because this function returns a value and ASSERT_ compiles only in
    // a void one.
    EXPECT_TRUE(file.parse(text));
    // A dot splits the name into a record and its entry: "stats.life" changes life inside the
    // dictionary stats and leaves the other five stats as they were. A name without a dot replaces
    // the whole value.
    const size_t dot = key.find('.');
    if (dot == std::string::npos) {
        file.set(SECTION, key, bad);
    } else {
        Dictionary record = file.get(SECTION, key.substr(0, dot)).as_dictionary();
        record.set(key.substr(dot + 1), bad);
        file.set(SECTION, key.substr(0, dot), record);
    }
    return file.to_text();
}

// Works on the file as it is now, so two calls in a row add up: after money and then rank, both
// are bad.
void damage(const std::string& path, const std::string& key, const Variant& bad) {
    std::string text;
    ASSERT_TRUE(engine::read_file(path, text));
    ASSERT_TRUE(engine::write_file(path, damaged_text(text, key, bad)));
}

}  // namespace

// One damaged value at a time, of every bad kind: the career starts (load, then the calendar), the monster
// lives on with a sane age, life span, belt and purse, and the file as it was is kept before the first save.
TEST_F(CareerTest, ADamagedValueNeverEndsALifeAndTheFileIsKeptBeforeItIsReplaced) {
    // The kind is only a label for the failure trace, since several of the values would print
    // badly.
    struct Bad {
        const char* kind;
        Variant value;
    };
    // Each kind defeats a different simple check. 1e308 is finite but does not fit an integer, the
    // largest integer overflows when anything is added, and NaN answers false to both bounds of a
    // clamp. The text with a NUL is built with its length, 3, or it would end after the a.
    const Bad bad_values[] = {
        {"text", "text"},
        {"list", Array{1}},
        {"bool", true},
        {"empty", ""},
        {"NUL", std::string("a\0b", 3)},
        {"huge", 1e308},
        {"largest int", std::numeric_limits<int64_t>::max()},
        {"negative", -5},
        {"NaN", std::numeric_limits<double>::quiet_NaN()},
    };
    // The dotted names are entries inside a record. 17 keys with 9 values make 153 pairs; less
    // true for the two flags and the two huge values for the version, 149 starts are run.
    const char* keys[] = {"clock_day",   "age_weeks", "lifespan_weeks",    "lifespan_base_days",
                          "lifespan_bonus_days", "money", "rank", "battles_won", "fame", "fatigue",
                          "stress", "resting_since", "pending_farewell", "retired", "stats.life",
                          "genetics_iv.life", "lifecycle_version"};
    const std::string backup = save_path_ + ".before-repair";
    write_known_career(save_path_);
    // The good text is kept in memory and each round damages a fresh copy of it, so no round
    // inherits the damage or the repairs of another.
    const std::string known = file_text(save_path_);
    for (const char* key : keys) {
        for (const Bad& bad : bad_values) {
            const bool is_flag = std::string(key) == "pending_farewell" || std::string(key) == "retired";
            if (is_flag && bad.value.is_bool()) continue;  // a flag may hold true
            // A version beyond ours is a newer file, which is never replaced (tested below).
            if (std::string(key) == "lifecycle_version" && bad.value.is_number() && bad.value.to_real() > 5)
                continue;
            SCOPED_TRACE(testing::Message() << key << " = " << bad.kind);
            // Copies from the round before must go: a kept copy with other bytes would push this
            // one to the name ending in -2, and the check of the first name would read the old
            // one.
            for (const char* suffix : {"", ".before-repair", ".before-repair-2"})
                engine::remove_file(save_path_ + suffix);
            const std::string damaged = damaged_text(known, key, bad.value);
            ASSERT_TRUE(engine::write_file(save_path_, damaged));
            warnings_.clear();
            capture_warnings();

            // Declared before the state so that it is destroyed after it; the career is started on
            // this tree.
            engine::SceneTree tree;
            TestGameState state;
            state.start(tree);

            EXPECT_EQ(state.species, "haunt");
            EXPECT_FALSE(state.pending_farewell);
            EXPECT_NE(state.stage(), "old");
            EXPECT_GE(state.age_weeks, 0);
            // 100 days were saved and the start adds one for yesterday, so 101 is the most a sane
            // repair can give.
            EXPECT_LE(state.age_weeks, 101);
            // 270 days is the room that old monsters are given when their life span is migrated.
            // The known career clears it easily: 1825 against 101 + 270 = 371.
            EXPECT_GT(state.lifespan_weeks, state.age_weeks + 270);
            EXPECT_LE(state.lifespan_weeks, vostrel::LIFE_DAYS_CAP);
            EXPECT_GE(state.money, 0);
            EXPECT_LE(state.money, vostrel::MONEY_CAP);
            // Damage to another key must not touch the purse. When money itself is bad, only the
            // range above can be asked for.
            if (std::string(key) != "money") {
                EXPECT_EQ(state.money, 1234);
            }
            EXPECT_GE(state.rank, 0);
            EXPECT_LE(state.rank, 5);
            EXPECT_GE(state.fame, 0);
            // Whatever clock_day held, the calendar ends on today. A huge stored day must not
            // freeze the monster's age, nor a negative one add thousands of days to it.
            EXPECT_EQ(state.clock_day, vostrel::GameState::local_day());
            EXPECT_FALSE(state.retired);
            for (const auto& [name, value] : state.stats) {
                EXPECT_GE(value.to_real(), vostrel::STAT_FLOOR) << name.to_string();
                EXPECT_LE(value.to_real(), vostrel::STAT_CAP) << name.to_string();
            }
            for (const auto& [name, value] : state.genetics_iv) {
                EXPECT_TRUE(value.is_int());
                EXPECT_GE(value.to_int(), 0);
                EXPECT_LE(value.to_int(), 31);
            }

            // The file as it was, before anything replaced it, and one warning for the key naming it.
            EXPECT_EQ(file_text(backup), damaged);
            ASSERT_FALSE(state.written.empty());
            // The order matters and not just that the copy exists: if the save were written first,
            // the copy would hold the repaired bytes and the damaged ones would be gone.
            EXPECT_EQ(state.written.front(), backup);
            int warnings_for_key = 0;
            for (const std::string& line : warnings_) {
                // rfind with position 0 matches only at the start of the line, so a warning that
                // mentions the key further on is not counted.
                if (line.rfind("[save] " + std::string(key) + " held", 0) != 0) continue;
                ++warnings_for_key;
                EXPECT_NE(line.find(backup), std::string::npos) << line;
            }
            EXPECT_EQ(warnings_for_key, 1);
            // Once the copy is kept, saving is free again. The block NO_REPAIR_BACKUP is for a
            // damaged file that could not be copied.
            EXPECT_EQ(state.save_block(), vostrel::GameState::SaveBlock::NONE);

            // What the start-up saved reads back without another repair.
            if (state.saves > 0) {
                warnings_.clear();
                TestGameState again;
                ASSERT_EQ(again.load_game(), ConfigStatus::OK);
                // The message after << is evaluated only when the check fails, so front() is never
                // called on an empty list.
                EXPECT_TRUE(warnings_.empty()) << warnings_.front();
            }
        }
    }
}

// A damaged pasture row is repaired on load as well: bringing it back neither ends its life nor overflows
// the fame that a record without one is given.
TEST_F(CareerTest, ADamagedPastureRowComesBackSafely) {
    write_known_career(save_path_);
    Dictionary row;
    {
        // The maker lives only in this block; the record is all that is needed from it.
        TestGameState maker;
        row = maker.new_monster_record("cairn");
    }
    row.set("individual_id", "cccccccccccccccccccccccccccccccc");
    row.set("lifespan_weeks", "text");
    row.set("age_weeks", 400);
    // If this rank were not cut to 5, the 8 points of fame for each rank would overflow. Fame is
    // erased below so that it has to be worked out from this number.
    row.set("rank", std::numeric_limits<int64_t>::max());
    row.set("battles_won", 7);
    row.set("fear", std::numeric_limits<double>::infinity());
    row.set("stats", Dictionary{{"life", "lots"}, {"power", -40.0}, {"smart", 70.0}});
    row.erase("fame");
    patch_ranch(save_path_, {{"retired_monsters", Array{row}}});
    capture_warnings();

    TestGameState state;
    ASSERT_EQ(state.load_game(), ConfigStatus::OK);
    ASSERT_EQ(state.retired_monsters.size(), 1u);
    const Dictionary& kept = state.retired_monsters[0].as_dictionary();
    EXPECT_EQ(kept.get("rank"), Variant(int64_t{5}));
    EXPECT_EQ(kept.get("lifespan_weeks"), Variant(vostrel::lifespan_centre("cairn")));
    EXPECT_EQ(kept.get("fear"), Variant(20.0));
    // Text that is no number gives way to a default, -40 rises to the floor of 1 and 70 stays. The
    // three stats the row lacks are not added.
    EXPECT_EQ(kept.get("stats"), Variant(Dictionary{{"life", 80.0}, {"power", 1.0}, {"smart", 70.0}}));
    EXPECT_TRUE(warned("retired_monsters[0].lifespan_weeks held \"text\""));
    EXPECT_TRUE(engine::file_exists(save_path_ + ".before-repair"));

    state.move_to_pasture();  // the haunt goes too, then the cairn comes home
    state.visit_companion(0);
    state.bring_back_from_pasture();
    EXPECT_EQ(state.species, "cairn");
    // Worked out from the repaired row: 2 * 7 wins + 8 * rank 5 = 54.
    EXPECT_EQ(state.fame, 2 * 7 + 8 * 5);
    // Ends an activity as ordinary play does, to show that the life span that was text does not
    // bring on a farewell once the cairn is home.
    state.activity_done();
    EXPECT_FALSE(state.pending_farewell);
}

TEST_F(CareerTest, TheBackupOfADamagedFileIsWrittenOnceAndNumberedForOtherBytes) {
    write_known_career(save_path_);
    damage(save_path_, "money", "text");
    const std::string first = file_text(save_path_);
    // A load alone repairs in memory and leaves the damaged file in place, so the second run meets
    // the same bytes again and must recognise the copy it has.
    TestGameState().load_game();
    TestGameState().load_game();  // a run that repaired and saved nothing: the same bytes, no new copy
    EXPECT_EQ(file_text(save_path_ + ".before-repair"), first);
    EXPECT_FALSE(engine::file_exists(save_path_ + ".before-repair-2"));

    // Damages the same file further, which changes its bytes. They get a numbered name, and the
    // first copy is not overwritten.
    damage(save_path_, "rank", -1);
    const std::string second = file_text(save_path_);
    TestGameState().load_game();
    EXPECT_EQ(file_text(save_path_ + ".before-repair"), first);
    EXPECT_EQ(file_text(save_path_ + ".before-repair-2"), second);
}

TEST_F(CareerTest, ADamagedFileThatCannotBeKeptIsNeverReplaced) {
    write_known_career(save_path_);
    damage(save_path_, "clock_day", "text");
    const std::string damaged = file_text(save_path_);
    capture_warnings();
    engine::SceneTree tree;
    TestGameState state;
    // Makes the copy under this suffix fail. The career still loads, repaired, but from then on
    // the damaged file is the only record of what it held.
    state.fail_suffix = ".before-repair";
    state.start(tree);
    EXPECT_EQ(state.save_block(), vostrel::GameState::SaveBlock::NO_REPAIR_BACKUP);
    EXPECT_TRUE(warned("[save] clock_day held \"text\""));
    EXPECT_TRUE(warned("could not be kept as it was"));
    state.money = 1;
    EXPECT_FALSE(state.save_game());
    // Time on the tree is moved on as well, because the direct call above is only one way to a
    // save: nothing the started career does by itself may write either.
    tree.step(31.0);
    EXPECT_EQ(file_text(save_path_), damaged);
    EXPECT_FALSE(state.pending_farewell);
}

// A file of a newer version is read as far as this version understands it and never replaced: what the
// newer version stored would be lost.
TEST_F(CareerTest, ANewerVersionsSaveLoadsWarnsAndIsNeverReplaced) {
    write_known_career(save_path_);
    {
        engine::ConfigFile file;
        ASSERT_EQ(file.load(save_path_), ConfigStatus::OK);
        file.set(SECTION, "lifecycle_version", 99);
        file.set(SECTION, "weather_station", Dictionary{{"level", 3}});  // something only it knows
        file.erase(SECTION, "board_won");                               // something it dropped
        ASSERT_TRUE(file.save(save_path_));
    }
    // Read back after the edit, so the comparison at the end covers the foreign key and the
    // missing one byte for byte.
    const std::string newer = file_text(save_path_);
    capture_warnings();
    {
        engine::SceneTree tree;
        TestGameState state;
        state.start(tree);
        EXPECT_EQ(state.species, "haunt");
        EXPECT_EQ(state.money, 1234);
        EXPECT_EQ(state.age_weeks, 101);  // the day passed is counted in memory
        EXPECT_EQ(state.save_block(), vostrel::GameState::SaveBlock::NEWER_VERSION);
        EXPECT_TRUE(warned("written by a newer version of the game (version 99)"));
        // Training, feeding, resting and the passing of time are tried before the direct save. The
        // career stays playable, and none of it may reach the disk.
        state.train("power");
        state.feed("sushi");
        state.rest();
        tree.step(31.0);
        EXPECT_FALSE(state.save_game());
        EXPECT_TRUE(warned("which a newer version of the game wrote"));
        EXPECT_EQ(state.saves, 0);
    }
    // Checked after the block has closed, when the state and the tree are gone, so a write on
    // their way out would be noticed too.
    EXPECT_EQ(file_text(save_path_), newer);
    EXPECT_FALSE(engine::file_exists(save_path_ + ".before-repair"));
    EXPECT_FALSE(engine::file_exists(save_path_ + ".unreadable"));
}

// ---- damaged files ----

TEST_F(CareerTest, AnUnreadableSaveIsKeptAsideAndANewCareerBegins) {
    TestGameState writer;
    fill_every_field(writer);
    ASSERT_TRUE(writer.save_game());
    const std::string good = file_text(save_path_);
    // The search starts two characters from the end to step over the final newline. It finds the
    // one before, and + 1 is the start of the last line. Cut there, every line left is complete,
    // yet the file must still count as damaged.
    const size_t last_line = good.rfind('\n', good.size() - 2) + 1;
    struct Case {
        const char* name;
        std::string text;
    };
    // The garbage is given with its length, 16, since it contains a NUL. The literal is split
    // after \x7f because the E that follows is a hexadecimal digit and would be read as part of
    // the escape.
    const Case cases[] = {
        {"cut inside a value", good.substr(0, good.find("Pebble") + 3)},
        {"cut at a line end", good.substr(0, last_line)},
        {"empty", ""},
        {"not a save", std::string("\x7f"
                                   "ELF\x01\x02\x00\xff garbage",
                                   16)},
        {"another section", "[other]\nmoney=5\n"},
        {"a section without keys", "[ranch]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the copy from the case before would hold the first name, and this one would
        // be numbered.
        for (const char* suffix : {"", ".unreadable"}) engine::remove_file(save_path_ + suffix);
        ASSERT_TRUE(engine::write_file(save_path_, c.text));
        warnings_.clear();
        capture_warnings();
        TestGameState state;
        EXPECT_EQ(state.load_game(), ConfigStatus::CORRUPT);
        EXPECT_EQ(file_text(save_path_ + ".unreadable"), c.text);
        EXPECT_FALSE(engine::file_exists(save_path_));
        EXPECT_TRUE(warned("cannot be read; kept it as " + save_path_ + ".unreadable"));
        EXPECT_EQ(state.species, "");
        EXPECT_EQ(state.money, 500);

        state.adopt("hare");  // the new career's first save leaves the old one alone
        EXPECT_TRUE(engine::file_exists(save_path_));
        EXPECT_EQ(file_text(save_path_ + ".unreadable"), c.text);
    }
}

TEST_F(CareerTest, ASecondUnreadableSaveDoesNotReplaceTheFirst) {
    // The first load moves the file away, which leaves the path free for another torn save. Each
    // of the two has to end up under a name of its own.
    ASSERT_TRUE(engine::write_file(save_path_, "[ranch]\nmoney=\"first"));
    TestGameState().load_game();
    ASSERT_TRUE(engine::write_file(save_path_, "[ranch]\nmoney=\"second"));
    TestGameState().load_game();
    EXPECT_EQ(file_text(save_path_ + ".unreadable"), "[ranch]\nmoney=\"first");
    EXPECT_EQ(file_text(save_path_ + ".unreadable-2"), "[ranch]\nmoney=\"second");
}

TEST_F(CareerTest, AnUnreadableSaveThatCannotBeMovedIsNeverOverwritten) {
    ASSERT_TRUE(engine::write_file(save_path_, "[ranch]\nmoney=\"torn"));
    capture_warnings();
    TestGameState state;
    // Neither moving nor copying to this name works, so the torn file stays at the save's own
    // path. Adopting would normally save there at once; both that save and the direct one must be
    // refused.
    state.fail_suffix = ".unreadable";
    EXPECT_EQ(state.load_game(), ConfigStatus::CORRUPT);
    state.adopt("hare");
    EXPECT_FALSE(state.save_game());
    EXPECT_EQ(file_text(save_path_), "[ranch]\nmoney=\"torn");
    EXPECT_TRUE(warned("cannot be read or moved aside"));
}

TEST_F(CareerTest, StartingOnATruncatedSaveBeginsANewCareer) {
    {
        TestGameState earlier;
        earlier.adopt("cairn");
    }
    const std::string good = file_text(save_path_);
    // The same damage met through start, which goes on to run the calendar on a career without a
    // monster.
    ASSERT_TRUE(engine::write_file(save_path_, good.substr(0, good.size() / 3)));
    engine::SceneTree tree;
    TestGameState state;
    state.start(tree);
    EXPECT_EQ(state.species, "");
    EXPECT_EQ(state.money, 500);
    EXPECT_TRUE(engine::file_exists(save_path_ + ".unreadable"));
    // No check follows: the step only has to run through with no monster at the ranch.
    tree.step(31.0);
}

// ---- migrations ----

TEST_F(CareerTest, OlderVersionsMigrateWithTheirBackupsAndSaves) {
    struct Case {
        int version;  // 1: the key is absent
        int saves;
        bool long_life_backup, back_pasture_backup;
    };
    // Each of the versions 1, 2 and 3 has one more step that saves than the next, hence 3, 2 and
    // 1. Version 4 is migrated in memory only and version 5 is current.
    const Case cases[] = {{1, 3, true, true},
                          {2, 2, false, true},
                          {3, 1, false, false},
                          {4, 0, false, false},
                          {5, 0, false, false}};
    // All six stats, in another key order than the loader's.
    const Dictionary stats{{"power", 90.0}, {"life", 120.0}, {"smart", 1.0},
                           {"skill", 2.0},  {"speed", 3.0},  {"defense", 4.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        for (const char* suffix : {"", ".before-long-life", ".before-back-pasture", ".before-roster-removal"})
            engine::remove_file(save_path_ + suffix);
        Dictionary keys;
        if (c.version > 1) keys.set("lifecycle_version", c.version);
        keys.set("species", "haunt");
        keys.set("age_weeks", 500);
        keys.set("lifespan_weeks", 900);
        keys.set("lifespan_bonus_days", 50);
        keys.set("pending_farewell", true);
        keys.set("pending_stage", "old");
        keys.set("stats", stats);
        keys.set("retired", true);
        keys.set(
            "retired_monsters",
            Array{Dictionary{{"species", "cairn"}, {"age_weeks", 500}, {"stats", stats}, {"retired", true}},
                  Dictionary{{"species", "haunt"},
                             {"age_weeks", 500},
                             {"retired", true},
                             {"stats", Dictionary{{"life", 120.0},
                                                  {"power", 90.0},
                                                  {"skill", 2.0},
                                                  {"speed", 3.0},
                                                  {"defense", 4.0},
                                                  {"smart", 1.0}}}}});
        keys.set("active_monster_backup", Dictionary{{"species", "hare"}, {"retired", false}});
        // The current version is written by save_game, which puts all its keys in the file. The
        // older files hold just the keys set above, and the loader must supply the rest.
        if (c.version == 5) {
            TestGameState writer;
            for (const auto& [key, value] : keys) writer.set_field(key.as_string(), value);
            writer.individual_id = "ffffffffffffffffffffffffffffffff";
            ASSERT_TRUE(writer.save_game());
        } else {
            write_ranch(save_path_, keys);
        }
        const std::string original = file_text(save_path_);

        // Versions below 5 roll one natural life and version 5 none. With an empty script, a roll
        // for a current save would not go unnoticed. The vector type is written out on both sides
        // because two bare braces cannot form a conditional expression.
        engine::ScriptedRng script(c.version < 5 ? std::vector<engine::ScriptedValue>{0}
                                                 : std::vector<engine::ScriptedValue>{});
        engine::ScopedRng scoped(script);
        TestGameState state;
        ASSERT_EQ(state.load_game(), ConfigStatus::OK);
        script.expect_exhausted();

        EXPECT_EQ(state.saves, c.saves);
        EXPECT_EQ(engine::file_exists(save_path_ + ".before-long-life"), c.long_life_backup);
        EXPECT_EQ(engine::file_exists(save_path_ + ".before-back-pasture"), c.back_pasture_backup);
        EXPECT_FALSE(engine::file_exists(save_path_ + ".before-roster-removal"));
        if (c.long_life_backup) {
            EXPECT_EQ(file_text(save_path_ + ".before-long-life"), original);
        }
        if (c.back_pasture_backup) {
            engine::ConfigFile backup;
            ASSERT_EQ(backup.load(save_path_ + ".before-back-pasture"), ConfigStatus::OK);
            EXPECT_EQ(backup.get(SECTION, "age_weeks"), Variant(500));
            // The copy of a version 1 career has no version key either, so it still reads as
            // version 1 if it is ever put back.
            EXPECT_EQ(backup.has(SECTION, "lifecycle_version"), c.version != 1);
        }
        if (c.saves == 0) {
            EXPECT_EQ(file_text(save_path_), original);
        }

        if (c.version == 1) {
            EXPECT_EQ(state.lifespan_weeks, 4320);  // at least 90 old years
            EXPECT_EQ(state.pending_stage, "");
        } else if (c.version < 5) {
            EXPECT_EQ(state.lifespan_weeks, 1825 + 50);  // natural life plus the stored bonus
            EXPECT_EQ(state.pending_stage, "old");
        } else {
            EXPECT_EQ(state.lifespan_weeks, 900);
        }
        // The farewell was waiting under the stored life of 900 days. Below version 5 that life is
        // replaced by a longer one and the farewell is withdrawn; in a current save it is still
        // due.
        EXPECT_EQ(state.pending_farewell, c.version == 5);
        EXPECT_EQ(state.lifespan_base_days, 1825);

        // Every monster has an identity, and the pasture-view monster is the row it was shown from.
        ASSERT_EQ(state.retired_monsters.size(), 2u);
        const Dictionary& first = state.retired_monsters[0].as_dictionary();
        const Dictionary& second = state.retired_monsters[1].as_dictionary();
        EXPECT_NE(first.get("individual_id").to_string(), "");
        EXPECT_NE(first.get("individual_id"), second.get("individual_id"));
        EXPECT_NE(state.individual_id, "");
        EXPECT_NE(state.active_monster_backup.get("individual_id").to_string(), "");
        // The monster on view has no id, so it is matched with a pasture row. The second row
        // agrees in species, age and stats, although its stats are listed in another order; the
        // first differs in species.
        if (c.version < 3) {
            EXPECT_EQ(Variant(state.individual_id), second.get("individual_id"));
            EXPECT_EQ(first.get("collection_kind"), Variant("standard"));
            // The row stored neither a life span nor a bonus. It takes those of the monster on
            // view: 4320 from version 1, or 1825 + 50 = 1875 from version 2.
            EXPECT_EQ(second.get("lifespan_weeks"), Variant(int64_t{c.version == 1 ? 4320 : 1875}));
        }
    }
}

TEST_F(CareerTest, MigratedLifeSpansKeepRoomForOldMonsters) {
    struct Case {
        const char* name;
        int version;  // 1: the key is absent
        int64_t age, bonus;
        int64_t want_lifespan, want_bonus;
    };
    // A haunt rolled at the centre of its natural life, 1825 days.
    const Case cases[] = {
        {"natural life plus the bonus", 4, 500, 50, 1875, 50},
        {"an old monster keeps 270 days", 4, 1700, 0, 1970, 0},
        {"the bonus is capped at the natural life", 4, 100, 5000, 3650, 1825},
        {"a negative bonus counts as none", 3, 100, -20, 1825, 0},
        {"version 1 gives the long life", 1, 500, 50, 4320, 50},
        {"version 1 still keeps 270 days", 1, 4200, 0, 4470, 0},
        // Never beyond the cap, which the next load would take for damage.
        {"the room stops at the cap", 4, vostrel::LIFE_DAYS_CAP - 100, 0, vostrel::LIFE_DAYS_CAP, 0},
        {"version 1 stops at the cap too", 1, vostrel::LIFE_DAYS_CAP, 0, vostrel::LIFE_DAYS_CAP, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", ".before-long-life", ".before-back-pasture"})
            engine::remove_file(save_path_ + suffix);
        // The stored life span of 900 appears in none of the expected results: it is replaced and
        // takes no part in the sum.
        Dictionary keys{{"species", "haunt"},
                        {"age_weeks", c.age},
                        {"lifespan_weeks", 900},
                        {"lifespan_bonus_days", c.bonus}};
        if (c.version > 1) keys.set("lifecycle_version", c.version);
        write_ranch(save_path_, keys);
        engine::ScriptedRng script({0});
        engine::ScopedRng scoped(script);
        TestGameState state;
        ASSERT_EQ(state.load_game(), ConfigStatus::OK);
        script.expect_exhausted();
        // The largest of the candidates wins: base plus bonus, 4320 for version 1, and the age
        // plus 270. For age 1700 without a bonus that is 1970, as 1825 is less; for version 1 at
        // age 4200 it is 4470, above 4320. The cap is applied last.
        EXPECT_EQ(state.lifespan_weeks, c.want_lifespan);
        // Extra room for an old monster goes into the total alone. At age 1700 the life span is
        // 1970, while the base stays 1825 and the bonus 0.
        EXPECT_EQ(state.lifespan_base_days, 1825);
        EXPECT_EQ(state.lifespan_bonus_days, c.want_bonus);
    }
}

TEST_F(CareerTest, BackupsAreWrittenOnlyOnce) {
    // No version key, so both the long-life and the pasture backup are due. The second file, with
    // money 222, is migrated in full but must not replace the copies made from 111.
    write_ranch(save_path_, {{"species", "haunt"}, {"money", 111}});
    const std::string first = file_text(save_path_);
    TestGameState().load_game();
    write_ranch(save_path_, {{"species", "haunt"}, {"money", 222}});
    TestGameState second;
    second.load_game();
    EXPECT_EQ(second.money, 222);
    EXPECT_EQ(file_text(save_path_ + ".before-long-life"), first);
    engine::ConfigFile backup;
    ASSERT_EQ(backup.load(save_path_ + ".before-back-pasture"), ConfigStatus::OK);
    EXPECT_EQ(backup.get(SECTION, "money"), Variant(111));
    // The second run wrote to the save and nowhere else, so the old copies were not even rewritten
    // with equal bytes.
    for (const std::string& path : second.written) EXPECT_EQ(path, save_path_);
}

// ---- removed species ----

TEST_F(CareerTest, RemovedSpeciesAreArchivedAndAValidBackupTakesOver) {
    struct Case {
        std::string backup_species;
        std::string want_species;
        std::vector<std::string> want_sources;
    };
    // The archive is filled from the pasture, then from the backup if its species is gone too, and
    // last from the active monster. With cairn as backup the ids are p3, p1, a1; with vanguard
    // they are p3, p1, b1, a1, and no monster is left to take over.
    const Case cases[] = {
        {"cairn", "cairn", {"pasture", "pasture", "active"}},
        {"vanguard", "", {"pasture", "pasture", "active_backup", "active"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.backup_species);
        engine::remove_file(save_path_ + ".before-roster-removal");
        {
            TestGameState writer;
            writer.species = "seraph";
            writer.individual_id = "a1";
            writer.retired = true;
            writer.pending_feed = true;
            writer.retired_monsters =
                Array{Dictionary{{"species", "hare"}, {"individual_id", "p0"}},
                      Dictionary{{"species", "vanguard"}, {"individual_id", "p1"}},
                      Dictionary{{"species", "cairn"}, {"individual_id", "p2"}},
                      Dictionary{{"species", "sentinel_korvath"}, {"individual_id", "p3"}}};
            writer.active_monster_backup = Dictionary{{"species", c.backup_species},
                                                      {"individual_id", "b1"},
                                                      {"retired", false},
                                                      {"age_weeks", 12}};
            ASSERT_TRUE(writer.save_game());
        }
        const std::string original = file_text(save_path_);
        TestGameState state;
        // Not a saved field, so loading does not reset it. It is set beforehand to show that the
        // removal clears it when the ranch ends up empty.
        state.cup = Dictionary{{"round", 1}};
        ASSERT_EQ(state.load_game(), ConfigStatus::OK);

        std::vector<std::string> sources, ids;
        for (const Variant& row : state.removed_monsters) {
            sources.push_back(row.as_dictionary().get("source").to_string());
            ids.push_back(
                row.as_dictionary().get("monster").as_dictionary().get("individual_id").to_string());
        }
        EXPECT_EQ(sources, c.want_sources);
        EXPECT_EQ(ids.front(), "p3");  // the archive receives the pasture last row first
        EXPECT_EQ(ids[1], "p1");
        EXPECT_EQ(ids.back(), "a1");
        ASSERT_EQ(state.retired_monsters.size(), 2u);
        EXPECT_EQ(state.species, c.want_species);
        // Empty in both cases: the backup has either become the active monster or gone to the
        // archive, and staying here as well would make two of it.
        EXPECT_TRUE(state.active_monster_backup.empty());
        if (c.want_species.empty()) {
            EXPECT_FALSE(state.pending_feed);
            EXPECT_TRUE(state.cup.empty());
        } else {
            EXPECT_EQ(state.individual_id, "b1");
            EXPECT_EQ(state.age_weeks, 12);
            EXPECT_FALSE(state.retired);
        }
        // The file is of the current version, so the one save comes from the removal and not from
        // a migration.
        EXPECT_EQ(state.saves, 1);
        engine::ConfigFile backup;
        ASSERT_EQ(backup.load(save_path_ + ".before-roster-removal"), ConfigStatus::OK);
        EXPECT_EQ(backup.get(SECTION, "species"), Variant("seraph"));
        EXPECT_NE(file_text(save_path_), original);
    }
}

TEST_F(CareerTest, AnUnwritableRosterBackupWarnsAndTheArchiveGoesOn) {
    {
        TestGameState writer;
        writer.species = "seraph";
        writer.individual_id = "a1";
        ASSERT_TRUE(writer.save_game());
    }
    capture_warnings();
    TestGameState state;
    // Unlike the copy of a damaged file, this one may fail without blocking the save, because the
    // removed monsters are kept inside the save itself.
    state.fail_suffix = ".before-roster-removal";
    ASSERT_EQ(state.load_game(), ConfigStatus::OK);
    EXPECT_TRUE(
        warned("Could not write the roster backup; removed individuals remain archived in the save."));
    EXPECT_EQ(state.species, "");
    ASSERT_EQ(state.removed_monsters.size(), 1u);
    // A second load finds the one archived monster, so the archive did reach the disk and nothing
    // was archived twice.
    TestGameState reloaded;
    reloaded.load_game();
    EXPECT_EQ(reloaded.removed_monsters.size(), 1u);
}

// ---- the age switch ----

TEST_F(CareerTest, TheAgeSwitchCanMakeEvenAnImmortalSayFarewell) {
    {
        TestGameState writer;
        writer.adopt("haunt");
        writer.immortal_kind = "hollow_ember";
        writer.lifespan_weeks = 1800;
        ASSERT_TRUE(writer.save_game());
    }
    struct Case {
        const char* value;
        int64_t age;
        bool farewell;
        bool warning;
    };
    // The life span is 1800 days and the last day counts: 1800 brings the farewell, 1799 does not.
    // An empty value is the same as none and gives no warning; text that is no number is ignored
    // with one. In both of those the age stays at the saved 0.
    const Case cases[] = {{"1800", 1800, true, true},
                          {"1799", 1799, false, true},
                          {"", 0, false, false},
                          {"old", 0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        env_.set("VOSTREL_AGE", c.value);
        warnings_.clear();
        capture_warnings();
        TestGameState state;
        ASSERT_EQ(state.load_game(), ConfigStatus::OK);
        EXPECT_EQ(state.age_weeks, c.age);
        EXPECT_EQ(state.pending_farewell, c.farewell);
        // The age from the switch stays in memory. Were it saved, the later cases would read it
        // from the file instead of 0.
        EXPECT_EQ(state.saves, 0);
        EXPECT_EQ(warned("VOSTREL_AGE"), c.warning);
    }
}

TEST(ItemStock, KeepsWholePositiveCountsOfKnownItems) {
    // Anything but a dictionary, a list or a null value included, gives an empty stock rather than
    // an error.
    EXPECT_EQ(vostrel::clean_item_stock(Variant(Array{"mint"})), Dictionary{});
    EXPECT_EQ(vostrel::clean_item_stock(Variant()), Dictionary{});
    const Dictionary stock{
        {"champion_whetstone", 1}, {"mint", 2.0}, {"oil", 1500}, {"honey", -1}, {"root", true}};
    const Dictionary clean = vostrel::clean_item_stock(Variant(stock));
    // A real 2.0, a negative count and a flag are dropped, and 1500 is cut to 999. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(clean, (Dictionary{{"oil", 999}, {"champion_whetstone", 1}}));
    EXPECT_EQ(stock.size(), 5u);  // the argument is left alone
}
