// The Back Pasture moves of GameState: the slot states, the moves between them and their refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/files.hpp"
#include "game/career/game_state.hpp"
#include "tests/game/career/career_fixture.hpp"

using career_test::CareerTest;
using career_test::TestGameState;
using engine::Dictionary;
using engine::Variant;

namespace {

// Active monster A (a haunt) with two pasture rows, B (a cairn) and C (a hare).
struct Ranch {
    // Member order matters little here, but each Ranch owns its own state, so no case in the
    // tables below can leak monsters into the next one.
    TestGameState state;
    std::string a, b, c;

    // The rows are stored before the adoption, cairn first, so row 0 is B and row 1 is C in every
    // test. The save counter goes back to zero last, so saves made while building the ranch do not
    // count.
    Ranch() {
        Dictionary cairn = state.new_monster_record("cairn");
        Dictionary hare = state.new_monster_record("hare");
        b = cairn.get("individual_id").to_string();
        c = hare.get("individual_id").to_string();
        state.store_pasture(cairn);
        state.store_pasture(hare);
        state.adopt("haunt");
        a = state.individual_id;
        state.saves = 0;
    }

    // Keeps the row order, because the expectations also check where a move puts a row: a monster
    // sent to pasture goes to the end.
    std::vector<std::string> pasture_ids() const {
        std::vector<std::string> ids;
        for (const Variant& row : state.retired_monsters)
            ids.push_back(row.as_dictionary().get("individual_id").to_string());
        return ids;
    }
};

}  // namespace

// Each case builds a fresh Ranch, brings it into its starting state with from, runs one action and
// then checks the whole slot: shown monster, backup, rows, save count and a reload from disk.
TEST_F(CareerTest, BackPastureTransitions) {
    using Step = std::function<void(Ranch&)>;
    const Step none = [](Ranch&) {};
    const Step to_pasture_view = [](Ranch& r) { r.state.move_to_pasture(); };
    const Step to_visit_of_b = [](Ranch& r) { r.state.visit_companion(0); };
    struct Case {
        const char* name;
        Step from;
        Step action;
        // Expectations, by monster name: "A", "B", "C" or "" for none.
        std::string shown;
        // True for a monster that is merely looked at, in the pasture view as well as on a visit.
        // Bringing one back or returning to the active one makes it false.
        bool retired;
        // A visit from the active state parks A here, since A has no row of its own. In the
        // pasture view A already has a row, so a visit from there leaves the backup empty.
        std::string backup;
        // Row order counts. A visited monster keeps its row; bringing B back during a visit takes
        // B's row out and appends the parked A, which turns B, C into C, A.
        std::vector<std::string> pasture;
    };
    const Case cases[] = {
        {"active, move to pasture",
         none,
         [](Ranch& r) { r.state.move_to_pasture(); },
         "A",
         true,
         "",
         {"B", "C", "A"}},
        {"active, visit", none, [](Ranch& r) { r.state.visit_companion(1); }, "C", true, "A", {"B", "C"}},
        {"pasture view, visit",
         to_pasture_view,
         [](Ranch& r) { r.state.visit_companion(0); },
         "B",
         true,
         "",
         {"B", "C", "A"}},
        {"visit, visit another",
         to_visit_of_b,
         [](Ranch& r) { r.state.visit_companion(1); },
         "C",
         true,
         "A",
         {"B", "C"}},
        {"pasture view, bring back",
         to_pasture_view,
         [](Ranch& r) { r.state.bring_back_from_pasture(); },
         "A",
         false,
         "",
         {"B", "C"}},
        {"visit, bring back",
         to_visit_of_b,
         [](Ranch& r) { r.state.bring_back_from_pasture(); },
         "B",
         false,
         "",
         {"C", "A"}},
        {"visit, return to active",
         to_visit_of_b,
         [](Ranch& r) { r.state.return_to_active(); },
         "A",
         false,
         "",
         {"B", "C"}},
        {"pasture view, raise a new monster",
         to_pasture_view,
         [](Ranch& r) { r.state.clear_monster(); },
         "",
         false,
         "",
         {"B", "C", "A"}},
        {"active, trash", none, [](Ranch& r) { r.state.retire_monster(); }, "", false, "", {"B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a save file, so the reload at the end cannot read what an
        // earlier case wrote.
        engine::remove_file(save_path_);
        Ranch ranch;
        c.from(ranch);
        // Read after the from step, because moves used as a starting step save too and must not be
        // counted for the action.
        const int saves_before = ranch.state.saves;
        c.action(ranch);
        // Ids differ from ranch to ranch, so the table names monsters by letter and this looks the
        // id up. The empty name gives an empty string, which matches both a cleared slot and a
        // missing backup.
        auto id_of = [&ranch](const std::string& name) {
            if (name == "A") return ranch.a;
            if (name == "B") return ranch.b;
            if (name == "C") return ranch.c;
            return std::string();
        };
        const TestGameState& state = ranch.state;
        EXPECT_EQ(state.individual_id, id_of(c.shown));
        EXPECT_EQ(state.species.empty(), c.shown.empty());
        EXPECT_EQ(state.retired, c.retired);
        EXPECT_EQ(state.active_monster_backup.get("individual_id", "").to_string(), id_of(c.backup));
        std::vector<std::string> want;
        for (const std::string& name : c.pasture) want.push_back(id_of(name));
        EXPECT_EQ(ranch.pasture_ids(), want);
        for (const Variant& row : state.retired_monsters)
            EXPECT_EQ(row.as_dictionary().get("retired"), Variant(true));
        // The parked monster is still the active one, so its backup must say retired false, unlike
        // the rows checked above.
        if (!c.backup.empty()) {
            EXPECT_EQ(state.active_monster_backup.get("retired"), Variant(false));
        }
        // A move saves exactly once: none would lose it at the reload, and two would mean a
        // half-finished state reached the disk.
        EXPECT_EQ(state.saves, saves_before + 1);

        TestGameState reloaded;  // what the ranch scene sees after its reload
        reloaded.load_game();
        EXPECT_EQ(reloaded.individual_id, state.individual_id);
        EXPECT_EQ(reloaded.retired_monsters.size(), state.retired_monsters.size());
    }
}

// Every refusal must leave no trace. The case is set up and saved, then the refused action runs,
// and the counter, file bytes, shown monster and rows are compared with what they were before.
TEST_F(CareerTest, BackPastureMovesThatDoNotApplyChangeNothing) {
    using Step = std::function<void(Ranch&)>;
    struct Case {
        const char* name;
        Step setup;
        Step action;
    };
    // With two rows the valid indexes are 0 and 1, so -1 and 2 test both edges just outside the
    // range.
    const Case cases[] = {
        {"move with a farewell due", [](Ranch& r) { r.state.pending_farewell = true; },
         [](Ranch& r) { r.state.move_to_pasture(); }},
        {"move in the pasture view", [](Ranch& r) { r.state.move_to_pasture(); },
         [](Ranch& r) { r.state.move_to_pasture(); }},
        {"move with no monster", [](Ranch& r) { r.state.clear_monster(); },
         [](Ranch& r) { r.state.move_to_pasture(); }},
        {"trash a limited monster", [](Ranch& r) { r.state.collection_kind = "limited"; },
         [](Ranch& r) { r.state.retire_monster(); }},
        {"trash a unique monster", [](Ranch& r) { r.state.collection_kind = "unique"; },
         [](Ranch& r) { r.state.retire_monster(); }},
        {"trash in the pasture view", [](Ranch& r) { r.state.move_to_pasture(); },
         [](Ranch& r) { r.state.retire_monster(); }},
        {"visit row -1", [](Ranch&) {}, [](Ranch& r) { r.state.visit_companion(-1); }},
        {"visit past the last row", [](Ranch&) {}, [](Ranch& r) { r.state.visit_companion(2); }},
        {"bring back an active monster", [](Ranch&) {}, [](Ranch& r) { r.state.bring_back_from_pasture(); }},
        {"bring back a shown monster that has no row",
         [](Ranch& r) {
             // Moving A to pasture appends its row, so pop_back removes exactly that one and
             // leaves A shown as retired without a row to take back.
             r.state.move_to_pasture();
             r.state.retired_monsters.pop_back();
         },
         [](Ranch& r) { r.state.bring_back_from_pasture(); }},
        {"return without a backup", [](Ranch& r) { r.state.move_to_pasture(); },
         [](Ranch& r) { r.state.return_to_active(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::remove_file(save_path_);
        Ranch ranch;
        c.setup(ranch);
        // Some setups change a field in memory without saving, so this save puts the file level
        // with the state. Without it the byte comparison would start from an older file or none.
        ASSERT_TRUE(ranch.state.save_game());
        const std::string bytes = file_text(save_path_);
        const Dictionary shown = ranch.state.monster_snapshot();
        const engine::Array pasture = ranch.state.retired_monsters;
        const int saves = ranch.state.saves;
        c.action(ranch);
        // The counter catches a rewrite with identical content, which the byte comparison below
        // cannot see.
        EXPECT_EQ(ranch.state.saves, saves);
        EXPECT_EQ(file_text(save_path_), bytes);
        EXPECT_EQ(ranch.state.monster_snapshot(), shown);
        EXPECT_EQ(Variant(ranch.state.retired_monsters), Variant(pasture));
    }
}

// One calendar day ages the active monster by one week. Time in the pasture is dropped for good,
// while time spent on a visit is added to the active monster once it returns.
TEST_F(CareerTest, APastureMonsterDoesNotAgeAndAVisitCountsForTheReturningOne) {
    Ranch ranch;
    TestGameState& state = ranch.state;
    state.age_weeks = 300;
    state.move_to_pasture();
    clock_.set_date(2020, 10, 16);  // thirty days on
    // Syncing while A is in the pasture lets the thirty days pass before it comes back, so they
    // must not show up in its age.
    state.sync_clock();
    state.bring_back_from_pasture();
    EXPECT_EQ(state.age_weeks, 300);
    clock_.set_date(2020, 10, 17);
    state.sync_clock();
    EXPECT_EQ(state.age_weeks, 301);  // it ages from the day it came back

    // A's row went away when it came back, so row 0 is B again.
    state.visit_companion(0);
    const int64_t visitor_age = state.age_weeks;
    clock_.set_date(2020, 10, 22);
    state.sync_clock();
    EXPECT_EQ(state.age_weeks, visitor_age);  // the visitor stands still
    state.return_to_active();
    // Returning restores the age from before the visit; the missed days arrive with the next sync,
    // 301 + 5 = 306.
    EXPECT_EQ(state.age_weeks, 301);
    state.sync_clock();
    EXPECT_EQ(state.age_weeks, 306);  // the five days of the visit count for it
}

TEST_F(CareerTest, MovingAMonsterWithoutAnIdGivesItOne) {
    Ranch ranch;
    TestGameState& state = ranch.state;
    // Stands for a monster that has no id yet; the move has to create one, or its row could not be
    // found again.
    state.individual_id.clear();
    state.move_to_pasture();
    EXPECT_FALSE(state.individual_id.empty());
    // An assertion rather than an expectation, because the next line indexes row 2.
    ASSERT_EQ(state.retired_monsters.size(), 3u);
    EXPECT_EQ(state.retired_monsters[2].as_dictionary().get("individual_id"), Variant(state.individual_id));
    // Bringing back finds the row through the shared id. If the row and the shown monster had
    // different ids, the move would be refused and three rows would remain.
    state.bring_back_from_pasture();
    EXPECT_EQ(state.retired_monsters.size(), 2u);
}
