/*
 * Tests the career state from a monster's creation to its retirement: rolling a new record,
 * repairing an incomplete one, copying records to and from the active fields, and saving and
 * loading. Random draws are scripted and ids are handed out in sequence, so results can be
 * compared with literals. TestGameState counts saves and ids given, which lets a test show that a
 * call wrote nothing. MONSTER_FIELDS links the parts: new records, snapshots and the clearing of
 * the active monster are all checked against that one list. Constructing a state does not read the
 * save; load_game or start does that.
 */
#include "game/career/game_state.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/career/calendar.hpp"
#include "game/career/genetics.hpp"
#include "game/career/species.hpp"
#include "tests/game/career/career_fixture.hpp"
#include "tests/game/career/record_helpers.hpp"
#include "tests/support/scripted_rng.hpp"

using career_test::CareerTest;
using career_test::keys_of;
using career_test::TestGameState;
using engine::Array;
using engine::Dictionary;
using engine::Variant;
using vostrel::GameState;
using vostrel::Genetics;
using vostrel::MONSTER_FIELDS;

namespace {

// Keeps the order of MONSTER_FIELDS, so comparing with keys_of checks the sequence of a record's
// keys and not just the set.
std::vector<std::string> monster_field_names() {
    return {MONSTER_FIELDS.begin(), MONSTER_FIELDS.end()};
}

// The id a new TestGameState hands out first. Each case that expects it builds its own state,
// since a second record from the same state would get another id.
const std::string FIRST_ID = "00000000000000000000000000000001";

// What the record repair gives the id "aa11bb22cc33dd44ee55ff6600112233" of a haunt, pinned: stored values
// must never change between runs or versions.
const Dictionary GOLDEN_REPAIRED_IVS{{"life", 7},   {"power", 9},  {"smart", 12},
                                     {"skill", 29}, {"speed", 23}, {"defense", 21}};
const char* const GOLDEN_REPAIRED_RHYTHM = "dawn_riser";

}  // namespace

// ---- new_monster_record ----

TEST_F(CareerTest, NewMonsterRecordTakesItsDrawsInOrder) {
    struct Case {
        std::string species;
        // The order of the values is the contract: swapping two draws in new_monster_record would
        // put them in the wrong fields. The two optional draws are independent. postlurk is
        // limited but mortal, so it takes an edition and no pick, while coppershade at 0.01
        // becomes immortal and takes both, 1 for the kind and 50 for the edition.
        std::vector<engine::ScriptedValue>
            draws;  // IVs x6, finish, rhythm, life offset, immortal[, pick][, edition]
        std::string kind;
        int64_t edition;
        int64_t edition_max;
        std::string immortal;
        int64_t lifespan;
    };
    const Case cases[] = {
        {"haunt", {4, 31, 10, 11, 12, 13, 0.0, 2, 10, 0.5}, "standard", 0, 0, "", 1835},
        {"postlurk", {4, 31, 10, 11, 12, 13, 0.0, 2, -65, 0.5, 17}, "limited", 17, 50, "", 1730},
        {"coppershade",
         {4, 31, 10, 11, 12, 13, 0.0, 2, 65, 0.01, 1, 50},
         "limited",
         50,
         50,
         "clockwork_vow",
         1980},
        // 0.029 misses a mortal's chance of 0.018 but a rare one's 0.03 would take it; a plain species here.
        {"cairn", {4, 31, 10, 11, 12, 13, 0.0, 2, 0, 0.029}, "standard", 0, 0, "", 1947},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.species);
        engine::ScriptedRng script(c.draws);
        // The scope object comes after the script, so it is destroyed first, while the script
        // still exists.
        engine::ScopedRng scoped(script);
        TestGameState state;
        const Dictionary rec = state.new_monster_record(c.species);
        // Fails if values are left over, which catches a draw that was dropped even when the
        // fields happen to look right.
        script.expect_exhausted();

        EXPECT_EQ(keys_of(rec), monster_field_names());
        EXPECT_EQ(rec.get("individual_id"), Variant(FIRST_ID));
        EXPECT_EQ(rec.get("stats"), Variant(Genetics::species_base_stats(c.species)));
        EXPECT_EQ(
            rec.get("genetics_iv"),
            Variant(Dictionary{
                {"life", 4}, {"power", 31}, {"smart", 10}, {"skill", 11}, {"speed", 12}, {"defense", 13}}));
        EXPECT_EQ(rec.get("finish"), Variant("classic"));
        EXPECT_EQ(rec.get("rhythm"), Variant("late_surge"));
        EXPECT_EQ(rec.get("collection_kind"), Variant(c.kind));
        EXPECT_EQ(rec.get("edition_number"), Variant(c.edition));
        EXPECT_EQ(rec.get("edition_max"), Variant(c.edition_max));
        EXPECT_EQ(rec.get("immortal_kind"), Variant(c.immortal));
        EXPECT_EQ(rec.get("lifespan_weeks"), Variant(c.lifespan));
        // At birth the base life equals the full lifespan. The two can part later, because
        // activity_done shortens lifespan_weeks.
        EXPECT_EQ(rec.get("lifespan_base_days"), Variant(c.lifespan));
        EXPECT_EQ(rec.get("nature"), Variant(vostrel::species_nature(c.species)));
        // A new record starts as retired, that is, not the active monster. adopt is what sets the
        // flag to false.
        EXPECT_EQ(rec.get("retired"), Variant(true));
        EXPECT_EQ(rec.get("origin"), Variant("market"));
        const Array history = rec.get("provenance").as_array();
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].as_dictionary().get("date"), Variant("2020-09-16"));
        EXPECT_EQ(history[0].as_dictionary().get("event"), Variant("BORN"));
        EXPECT_EQ(history[0].as_dictionary().get("note"),
                  Variant("Registered at Tobin's Arena (Classic Coat)"));
        // The hash is computed again on a record that already contains dna_hash, so that field
        // must not feed into its own value. It also shows that the hash was taken after the other
        // fields it covers had been filled.
        EXPECT_EQ(rec.get("dna_hash"), Variant(Genetics::compute_dna_hash(rec)));
        // Rolling a record has no effect on the save file. Storing it is left to the caller.
        EXPECT_EQ(state.saves, 0);
    }
}

TEST_F(CareerTest, NewMonsterRecordOfAnUnknownIdAndAForcedImmortal) {
    // The value has outer blanks, a newline and capitals, yet must select pale_echo, so it is
    // trimmed and lowercased before it is matched.
    env_.set("VOSTREL_IMMORTAL", "  Pale_Echo \n");
    // Nine values: six IVs, finish, rhythm and life offset. An unknown species has no edition
    // either, so one more draw of any kind would run past the end of the script.
    engine::ScriptedRng script({15, 15, 15, 15, 15, 15, 0.99, 0, 0});  // no immortal draw at all
    engine::ScopedRng scoped(script);
    TestGameState state;
    const Dictionary rec = state.new_monster_record("nobody", "adopted");
    script.expect_exhausted();
    EXPECT_EQ(rec.get("stats"), Variant(Dictionary{{"life", 100.0},
                                                   {"power", 85.0},
                                                   {"smart", 85.0},
                                                   {"skill", 85.0},
                                                   {"speed", 85.0},
                                                   {"defense", 85.0}}));
    EXPECT_EQ(rec.get("nature"), Variant(0.0));
    EXPECT_EQ(rec.get("immortal_kind"), Variant("pale_echo"));
    EXPECT_EQ(rec.get("lifespan_weeks"), Variant(int64_t{1795}));  // the default ratio 295
    EXPECT_EQ(rec.get("origin"), Variant("adopted"));
}

// ---- repair ----

TEST_F(CareerTest, RecordRepairIsStableAndFillsOnlyWhatIsMissing) {
    TestGameState state;
    // Mixes the kinds of damage repair has to handle: missing fields, a text where a list belongs,
    // a list where a dictionary belongs, and an empty finish. The valid id, wins and rank must be
    // used as they are.
    Dictionary rec{{"species", "haunt"},
                   {"individual_id", "aa11bb22cc33dd44ee55ff6600112233"},
                   {"battles_won", 3},
                   {"rank", 2},
                   {"parents", "not a list"},
                   {"move_uses", Array{}},
                   {"finish", ""}};
    state.ensure_record_genetics(rec);

    // Pinned: the same id must repair to the same IVs and rhythm in every run and every version.
    EXPECT_EQ(rec.get("genetics_iv"),
              Variant(Genetics::deterministic_ivs("aa11bb22cc33dd44ee55ff6600112233|haunt")));
    // IVs and rhythm are seeded from different texts, the id with the species and the id with a
    // suffix, so changing how one is derived leaves the other alone.
    engine::Rng rhythm_rng(engine::text_hash("aa11bb22cc33dd44ee55ff6600112233|rhy"));
    EXPECT_EQ(rec.get("rhythm"), Variant(Genetics::roll_rhythm(rhythm_rng)));
    // The checks above call the same functions as the repair and would still pass if those
    // functions changed. The pinned values catch that case, in which stored monsters would repair
    // to something new.
    EXPECT_EQ(rec.get("genetics_iv"), Variant(GOLDEN_REPAIRED_IVS));
    EXPECT_EQ(rec.get("rhythm"), Variant(GOLDEN_REPAIRED_RHYTHM));

    EXPECT_EQ(rec.get("finish"), Variant("classic"));
    EXPECT_EQ(rec.get("origin"), Variant("adopted"));
    EXPECT_EQ(rec.get("parents"), Variant(Array{}));
    EXPECT_EQ(rec.get("move_uses"), Variant(Dictionary{}));
    // A missing fame is estimated from the career so far: 2 per win and 8 per rank, here 6 + 16 =
    // 22.
    EXPECT_EQ(rec.get("fame"), Variant(int64_t{2 * 3 + 8 * 2}));
    EXPECT_EQ(rec.get("edition_max"), Variant(0));
    const Array history = rec.get("provenance").as_array();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].as_dictionary().get("event"), Variant("REGISTERED"));
    EXPECT_EQ(history[0].as_dictionary().get("note"), Variant("Recorded on the Ranch Ledger"));
    EXPECT_EQ(rec.get("dna_hash"), Variant(Genetics::compute_dna_hash(rec)));
    // The record had an id, so none is handed out. A new one would also change the IVs and rhythm
    // derived from it.
    EXPECT_EQ(state.ids_given, 0);

    // The estimate would be 6 here, but a fame that is present wins over it. Otherwise repairing a
    // record again could wipe out earned fame.
    Dictionary famous{{"species", "haunt"}, {"individual_id", "x"}, {"fame", 40}, {"battles_won", 3}};
    state.ensure_record_genetics(famous);
    EXPECT_EQ(famous.get("fame"), Variant(40));

    Dictionary nobody{{"nickname", "ghost"}};  // no species: left alone
    state.ensure_record_genetics(nobody);
    EXPECT_EQ(nobody, (Dictionary{{"nickname", "ghost"}}));
}

TEST_F(CareerTest, ActiveMonsterWithoutAnIdGetsItBeforeItsGeneticsAreDerived) {
    TestGameState state;
    state.species = "haunt";
    state.individual_id = "";
    // The id is part of the seed text, so it has to be assigned first. In the other order the IVs
    // would come from the text "|haunt", and every haunt without an id would get the same ones.
    state.ensure_genetics();
    EXPECT_EQ(state.individual_id, FIRST_ID);
    EXPECT_EQ(Variant(state.genetics_iv), Variant(Genetics::deterministic_ivs(FIRST_ID + "|haunt")));
    EXPECT_EQ(state.dna_hash, Genetics::compute_dna_hash(state.monster_snapshot()));
}

// ---- snapshot and restore ----

TEST_F(CareerTest, SnapshotAndFieldsFollowTheRecordKeys) {
    TestGameState state;
    const Dictionary snapshot = state.monster_snapshot();
    EXPECT_EQ(keys_of(snapshot), monster_field_names());
    // field and monster_snapshot are two ways to read the same values and must agree on each key.
    // A field added to the list but missing from one of them shows up here with its name.
    for (std::string_view key : MONSTER_FIELDS) EXPECT_EQ(state.field(key), snapshot.get(key)) << key;
    for (std::string_view key : vostrel::RANCH_FIELDS) EXPECT_FALSE(state.field(key).is_null()) << key;
    // An unknown name reads as null and set_field answers false, so hand-over data such as
    // pending_battle and cup cannot be reached through the saved-field interface.
    EXPECT_TRUE(state.field("pending_battle").is_null());  // hand-over fields are not saved fields
    EXPECT_FALSE(state.set_field("cup", Dictionary{{"round", 1}}));
}

TEST_F(CareerTest, RestoreMonsterResetsFirstThenCopiesWhatTheRecordHolds) {
    TestGameState state;
    // Gives the old monster values that differ from the defaults, so anything that leaks into the
    // restored one can be seen. The last four are not taken from the record and have to be emptied
    // by the restore itself.
    state.species = "cairn";
    state.age_weeks = 77;
    state.nickname = "Old";
    state.fame = 50;
    state.battles_lost = 4;
    state.stats = Dictionary{{"life", 500.0}};
    state.immortal_kind = "pale_echo";
    state.lifespan_base_days = 1900;
    state.house_treat = Dictionary{{"owner", "x"}};
    state.pending_battle = Dictionary{{"kind", "prize"}};
    state.cup = Dictionary{{"round", 2}};
    state.resting_since = 1234;

    // A fused child carries 46 keys: no base life, bonus, immortal kind or disc golf wins.
    Dictionary child = state.new_monster_record("hare");
    for (const char* key : {"lifespan_base_days", "lifespan_bonus_days", "immortal_kind", "discgolf_wins"})
        child.erase(key);
    child.erase("age_weeks");                // a field outside the reset list keeps its value
    child.set("stats", "not a dictionary");  // kept from before
    child.set("specials", Array{"fury"});
    child.set("rank", "3");  // a text rank is read as the number it holds
    ASSERT_EQ(child.size(), 46u - 1u);
    // Taken before the restore, so the later check measures that call alone: restoring changes
    // memory and leaves saving to the caller.
    const int saves_before = state.saves;
    state.restore_monster(child);

    EXPECT_EQ(state.species, "hare");
    EXPECT_EQ(state.age_weeks, 77);
    // The record's stats are a text, so the wrong type is skipped and the old dictionary stays.
    // Age also survives, but because its key is missing and the reset does not cover it.
    EXPECT_EQ(Variant(state.stats), Variant(Dictionary{{"life", 500.0}}));
    EXPECT_EQ(state.nickname, "");
    EXPECT_EQ(state.fame, 0);
    EXPECT_EQ(state.battles_lost, 0);
    // The record has no base life, so this is the reset's default and not the old monster's 1900.
    // Without the reset, the child would inherit the base life and the immortal kind of whoever
    // was active before.
    EXPECT_EQ(state.lifespan_base_days, 1825);
    EXPECT_EQ(state.lifespan_bonus_days, 0);
    EXPECT_EQ(state.immortal_kind, "");
    EXPECT_EQ(state.discgolf_wins, 0);
    EXPECT_EQ(state.rank, 3);
    EXPECT_TRUE(state.house_treat.empty());
    EXPECT_TRUE(state.pending_battle.empty());
    EXPECT_TRUE(state.cup.empty());
    EXPECT_EQ(state.resting_since, 0);
    EXPECT_EQ(state.saves, saves_before);

    state.specials.push_back("guard");
    EXPECT_EQ(child.get("specials"), Variant(Array{"fury"}));  // the fields hold their own copy
}

// ---- adopt, clear, activity ----

TEST_F(CareerTest, AdoptMakesACatalogueSpeciesActiveAndSaves) {
    TestGameState state;
    // A refused species leaves the state as it was and does not save, so a failed adoption cannot
    // overwrite an existing career.
    state.adopt("seraph");  // taken out of the game
    EXPECT_EQ(state.species, "");
    EXPECT_EQ(state.saves, 0);

    state.adopt("mossback");  // in the catalogue though not in the roster
    EXPECT_EQ(state.species, "mossback");
    EXPECT_FALSE(state.retired);
    EXPECT_EQ(state.origin, "adopted");
    EXPECT_EQ(state.clock_day, GameState::local_day());
    EXPECT_EQ(state.saves, 1);
    // A second state reads the file back, which shows that adopt wrote the monster to disk and did
    // not just set fields in memory.
    TestGameState reloaded;
    EXPECT_EQ(reloaded.load_game(), engine::ConfigStatus::OK);
    EXPECT_EQ(reloaded.species, "mossback");
    EXPECT_EQ(reloaded.individual_id, state.individual_id);
}

TEST_F(CareerTest, ClearMonsterKeepsExactlyTheKeepSet) {
    TestGameState state;
    state.adopt("haunt");
    // These values must outlive the monster, so they are set away from their defaults. Otherwise a
    // field that was reset could not be told from one that was kept.
    state.stress = 55.0;
    state.nature = -30.0;
    state.scold_count = 3;
    state.praise_count = 4;
    state.last_scold_week = 99;
    state.pending_feed = true;
    state.cup = Dictionary{{"round", 1}};
    state.pending_mail = true;
    state.money = 1234;
    state.retired_monsters.push_back(Dictionary{{"species", "hare"}});
    state.rank = 4;
    state.nickname = "Boo";
    state.resting_since = 99;
    const int64_t day = state.clock_day;
    ASSERT_TRUE(state.save_game());
    const std::string bytes = file_text(save_path_);

    // With false, the reset stays in memory and the file keeps its exact bytes. A caller can then
    // change more before a single save.
    state.clear_monster(false);
    EXPECT_EQ(file_text(save_path_), bytes);

    for (std::string_view key : MONSTER_FIELDS) {
        const bool kept = key == "stress" || key == "nature" || key == "scold_count" ||
                          key == "praise_count" || key == "last_scold_week" || key == "pending_feed";
        if (!kept) {
            // Compares with a freshly constructed state instead of a list of defaults, so a field
            // newly added to MONSTER_FIELDS is expected to be cleared unless it is named in the
            // keep set above.
            EXPECT_EQ(state.field(key), TestGameState().field(key)) << key;
        }
    }
    EXPECT_EQ(state.stress, 55.0);
    EXPECT_EQ(state.nature, -30.0);
    EXPECT_EQ(state.scold_count, 3);
    EXPECT_EQ(state.praise_count, 4);
    EXPECT_EQ(state.last_scold_week, 99);
    EXPECT_TRUE(state.pending_feed);
    // The cup survives clear_monster, whereas restore_monster empties it. The resting time is
    // reset by both.
    EXPECT_FALSE(state.cup.empty());
    EXPECT_EQ(state.clock_day, day);
    EXPECT_TRUE(state.pending_mail);
    EXPECT_EQ(state.money, 1234);
    EXPECT_EQ(state.retired_monsters.size(), 1u);
    EXPECT_EQ(state.resting_since, 0);

    // Called without an argument, clear_monster saves, so the file now holds the cleared state and
    // differs from the earlier bytes.
    state.clear_monster();
    EXPECT_NE(file_text(save_path_), bytes);
}

TEST_F(CareerTest, ActivityDoneShortensAnOverworkedMortalLife) {
    struct Case {
        const char* name;
        double fatigue, stress;
        int64_t age, lifespan;
        std::string immortal;
        bool retired;
        std::string species;
        int64_t want_lifespan;
        bool want_farewell;
        int want_saves;
    };
    // Fatigue at 85 costs 1 and stress at 90 costs 1 more: 1800 becomes 1799 or 1798. The result
    // never falls below age + 1, so at age 100 a span of 101 stays and a span of 50 is raised to
    // 101. Overwork alone therefore cannot bring the farewell in the same call; that needs an age
    // that has reached the span, as with 1800 and 1800. The immortal still saves, while a retired
    // or absent monster changes nothing and does not save.
    const Case cases[] = {
        {"rested", 10, 10, 100, 1800, "", false, "haunt", 1800, false, 1},
        {"tired", 85, 10, 100, 1800, "", false, "haunt", 1799, false, 1},
        {"tired and stressed", 85, 90, 100, 1800, "", false, "haunt", 1798, false, 1},
        {"never below age plus one", 85, 90, 100, 101, "", false, "haunt", 101, false, 1},
        {"span already below the age", 85, 90, 100, 50, "", false, "haunt", 101, false, 1},
        {"farewell reached", 10, 10, 1800, 1800, "", false, "haunt", 1800, true, 1},
        {"immortal keeps its span", 85, 90, 1800, 1800, "hollow_ember", false, "haunt", 1800, false, 1},
        {"pasture view is inert", 85, 90, 100, 1800, "", true, "haunt", 1800, false, 0},
        {"no monster is inert", 85, 90, 100, 1800, "", false, "", 1800, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGameState state;
        state.species = c.species;
        state.fatigue = c.fatigue;
        state.stress = c.stress;
        state.age_weeks = c.age;
        state.lifespan_weeks = c.lifespan;
        state.immortal_kind = c.immortal;
        state.retired = c.retired;
        state.activity_done();
        EXPECT_EQ(state.lifespan_weeks, c.want_lifespan);
        EXPECT_EQ(state.pending_farewell, c.want_farewell);
        EXPECT_EQ(state.saves, c.want_saves);
    }
}

TEST_F(CareerTest, ProvenanceKeepsTheNewestThirtySix) {
    TestGameState state;
    // Fills the list exactly to its limit, so the next entry is the first that has to push one
    // out: row 0 goes and row 1 becomes the oldest.
    for (int i = 0; i < 36; ++i) state.record_provenance("SPECIAL", fmt::format("row {}", i));
    state.record_provenance("CUP_WIN", "the newest");
    ASSERT_EQ(state.provenance.size(), 36u);
    EXPECT_EQ(state.provenance.front().as_dictionary().get("note"), Variant("row 1"));
    EXPECT_EQ(state.provenance.back().as_dictionary(),
              (Dictionary{{"date", "2020-09-16"}, {"event", "CUP_WIN"}, {"note", "the newest"}}));
}

TEST_F(CareerTest, DisplayNameAndRareUnlocks) {
    TestGameState state;
    // With no species set there is still a name to show, so text on screen never has an empty gap.
    EXPECT_EQ(state.monster_display_name(), "The Haunt");
    state.species = "cairn";
    EXPECT_EQ(state.monster_display_name(), vostrel::Species::display_name("cairn"));
    // The nickname is trimmed for display and takes the place of the species name.
    state.nickname = "  Pebble \t";
    EXPECT_EQ(state.monster_display_name(), "Pebble");

    EXPECT_FALSE(state.rare_unlocked("coppershade"));
    EXPECT_FALSE(state.rare_unlocked("postlurk"));
    EXPECT_FALSE(state.rare_unlocked("haunt"));
    // A retired monster of rank 3 counts as much as an active one. Both rare species are open
    // although the current rank and the flags have not changed.
    state.retired_monsters.push_back(Dictionary{{"species", "hare"}, {"rank", 3}});
    EXPECT_TRUE(state.rare_unlocked("postlurk"));
    EXPECT_TRUE(state.rare_unlocked("coppershade"));

    // The pasture is emptied first, so the flag is the one remaining reason for the unlock.
    state.retired_monsters.clear();
    state.story_flags.set("postlurk_unlocked", true);
    EXPECT_TRUE(state.rare_unlocked("postlurk"));

    state.rank = 3;
    // The best belt is a running maximum: rank 3 leaves the stored 4 alone, and rank 5 then raises
    // it. Writing the current rank straight in would lose the record when a new monster starts
    // again at a low rank.
    state.story_flags.set("best_belt", 4);
    state.unlock_rank_species();
    EXPECT_EQ(state.story_flags.get("coppershade_unlocked"), Variant(true));
    EXPECT_EQ(state.story_flags.get("best_belt"), Variant(4));
    state.rank = 5;
    state.unlock_rank_species();
    EXPECT_EQ(state.story_flags.get("best_belt"), Variant(int64_t{5}));
    state.rank = 0;
    EXPECT_TRUE(state.rare_unlocked("coppershade"));  // the flag outlives the monster
}

TEST_F(CareerTest, StorePastureReplacesByIdAndNeverMatchesAnEmptyOne) {
    TestGameState state;
    state.store_pasture(Dictionary{{"species", "hare"}, {"individual_id", "a"}, {"age_weeks", 1}});
    state.store_pasture(Dictionary{{"species", "cairn"}});
    state.store_pasture(Dictionary{{"species", "door"}, {"individual_id", ""}});
    // Same id as the first row, so it replaces that row in place and the order of the pasture
    // holds. The rows with a missing or an empty id are appended, because matching on an empty id
    // would make such monsters overwrite each other.
    state.store_pasture(Dictionary{{"species", "hare"}, {"individual_id", "a"}, {"age_weeks", 2}});
    ASSERT_EQ(state.retired_monsters.size(), 3u);
    EXPECT_EQ(state.retired_monsters[0].as_dictionary().get("age_weeks"), Variant(2));
    EXPECT_EQ(state.retired_monsters[1].as_dictionary().get("species"), Variant("cairn"));
    EXPECT_EQ(state.retired_monsters[2].as_dictionary().get("species"), Variant("door"));
    // None of the stored dictionaries had a retired entry, so store_pasture sets it itself, on
    // replaced rows as well as new ones.
    for (const Variant& row : state.retired_monsters)
        EXPECT_EQ(row.as_dictionary().get("retired"), Variant(true));
}

// ---- life ----

TEST_F(CareerTest, SavePathFollowsTheEnvironment) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> vars;
        std::string want;  // relative to the data folder unless absolute
    };
    // The rows run from highest to lowest priority: an explicit path, then the filament career,
    // then bellwraith, then the ordinary file. An empty VOSTREL_SAVE counts as unset, and a career
    // switch needs exactly "1", so "true" still gives ranch.save.
    const Case cases[] = {
        {{{"VOSTREL_SAVE", "/tmp/x/mine.save"}, {"VOSTREL_FILAMENT_CAREER", "1"}}, "/tmp/x/mine.save"},
        {{{"VOSTREL_SAVE", ""}, {"VOSTREL_FILAMENT_CAREER", "1"}, {"VOSTREL_BELLWRAITH_CAREER", "1"}},
         "filament.save"},
        {{{"VOSTREL_BELLWRAITH_CAREER", "1"}}, "bellwraith.save"},
        {{{"VOSTREL_FILAMENT_CAREER", "true"}}, "ranch.save"},
        {{}, "ranch.save"},
    };
    for (const Case& c : cases) {
        engine::FakeEnv vars{{"XDG_DATA_HOME", dir_}};
        for (const auto& [name, value] : c.vars) vars.set(name, value);
        engine::ScopedEnv scoped(vars);
        const std::string want = c.want.front() == '/' ? c.want : dir_ + "/vostrel/" + c.want;
        EXPECT_EQ(GameState::pick_save_path(), want);
        // The constructor picks its path from the environment, so the state has to be built while
        // the scoped variables are in force.
        EXPECT_EQ(TestGameState().save_path(), want);
    }
}

TEST_F(CareerTest, StartAdoptsTheDeveloperCareerOnlyIntoAnEmptySlot) {
    struct Case {
        std::string filament, bellwraith;
        bool existing_monster;
        std::string want;
    };
    // With both switches on, filament wins. In the last row the saved cairn is kept although the
    // filament switch is on, so a developer setting does not replace a career in progress.
    const Case cases[] = {
        {"1", "1", false, "filament"},
        {"", "1", false, "bellwraith"},
        {"true", "yes", false, ""},
        {"1", "", true, "cairn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filament + "/" + c.bellwraith);
        // The rows share one save path. A file left by the row before would count as an existing
        // monster and block the adoption under test.
        engine::remove_file(save_path_);
        if (c.existing_monster) {
            TestGameState earlier;
            earlier.adopt("cairn");
        }
        env_.set("VOSTREL_FILAMENT_CAREER", c.filament);
        env_.set("VOSTREL_BELLWRAITH_CAREER", c.bellwraith);
        // Declared before the state, so it is destroyed after it and stays valid for as long as
        // the started state exists.
        engine::SceneTree tree;
        TestGameState state;
        state.start(tree);
        EXPECT_TRUE(state.is_started());
        EXPECT_EQ(state.species, c.want);
        if (!c.want.empty()) {
            // The career adopted at start has to be on disk already, not just in memory.
            EXPECT_TRUE(engine::file_exists(save_path_));
        }
    }
}

TEST_F(CareerTest, ConstructingLoadsNothingAndStartingTwiceStartsOnce) {
    {
        TestGameState earlier;
        // adopt saves, so there is a file to load. The tool state below still comes up empty,
        // which shows that construction does not read it.
        earlier.adopt("door");
    }
    TestGameState tool;  // the developer tools construct without starting
    EXPECT_EQ(tool.species, "");
    EXPECT_FALSE(tool.is_started());

    engine::SceneTree tree;
    TestGameState state;
    state.start(tree);
    EXPECT_EQ(state.species, "door");
    // A value that is not in the file. If the second start loaded again, the species would go back
    // to "door" and unsaved changes would be lost.
    state.species = "changed in memory";
    state.start(tree);
    EXPECT_EQ(state.species, "changed in memory");
}
