// The today board and the trips, the online panels, and the developer hooks with the walkthrough.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/line_edit.hpp"
#include "game/career/game_state.hpp"
#include "tests/game/ranch_menus/ranch_ui_fixture.hpp"

namespace vostrel::fake {
namespace {

using RanchUiDoors = UiStage;
using RanchUiOnline = UiStage;
using RanchUiHooks = UiStage;

// The second half closes the board and chooses Battle again, because a single pass could not show
// that the meeting happens only once. The flag is checked while the dialogue is still up, so the
// meeting must be recorded before its lines are read out.
TEST_F(RanchUiDoors, TheAnnouncerMeetsOnceAndIsSavedFirst) {
    adopt();
    enter();
    run(0.1);
    ASSERT_TRUE(menu()->choose("Battle"));
    EXPECT_TRUE(state_->story_flags.get("rollo_met", false).to_bool());
    EXPECT_EQ(state_->saves, 1);
    ASSERT_TRUE(dialogue_up());
    EXPECT_EQ(read_dialogue().size(), 3u);
    ASSERT_NE(ui_->today_board(), nullptr);
    EXPECT_EQ(ranch_->mode, "battle_menu");
    TodayBoard* board = ui_->today_board();
    board->closed.emit();
    // The board's signal is followed by one frame before the test looks for the board again, so
    // its removal may take until that frame.
    tree_.step(UI_FRAME);
    EXPECT_EQ(ui_->today_board(), nullptr);
    ASSERT_NE(menu(), nullptr);
    ASSERT_TRUE(menu()->choose("Battle"));
    EXPECT_FALSE(dialogue_up());
    EXPECT_NE(ui_->today_board(), nullptr);
    EXPECT_EQ(state_->saves, 1);
}

TEST_F(RanchUiDoors, TheBoardsActions) {
    adopt();
    // With the flag already set, opening the board brings no introduction and no save for it,
    // which keeps the save count at the end of this test at zero.
    state_->story_flags.set("rollo_met", true);
    enter();
    run(0.1);
    const engine::Dictionary card = state_->daily_battle_cards().front().as_dictionary();
    struct Case {
        const char* action;
        std::vector<std::string> scenes;
    };
    const Case cases[] = {
        {"battle", {"go(scenes/battle)"}},
        {"disc", {"go(scenes/discgolf)"}},
        {"town", {"go(scenes/town)"}},
        {"training", {}},
        {"join", {}},
    };
    // The state is not reset between rows. The battle row must stay first, since its checks on
    // from_ranch and pending_battle prove little once another trip may have set them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        scenes_.calls.clear();
        // Going back through the main menu gives each row the same start, whatever panel the row
        // before it left open.
        ui_->show_main_menu();
        ui_->show_battle_menu();
        TodayBoard* board = ui_->today_board();
        ASSERT_NE(board, nullptr);
        const engine::Dictionary given =
            std::string(c.action) == "disc" ? state_->daily_disc_events().front().as_dictionary() : card;
        board->chosen.emit(c.action, given);
        tree_.step(UI_FRAME);
        EXPECT_EQ(ui_->today_board(), nullptr);
        EXPECT_EQ(scenes_.calls, c.scenes);
        if (std::string(c.action) == "battle") {
            EXPECT_TRUE(state_->from_ranch);
            EXPECT_FALSE(state_->pending_battle.empty());
        }
        if (std::string(c.action) == "disc") {
            EXPECT_EQ(state_->pending_discgolf, given);
        }
        if (std::string(c.action) == "training") {
            EXPECT_TRUE(ui_->in_spotlight());
            // The spotlight would otherwise still be on when the join row begins.
            ui_->leave_spotlight();
        }
        if (std::string(c.action) == "join") {
            EXPECT_NE(ui_->find_child("HostEntry"), nullptr);
        }
    }
    EXPECT_EQ(state_->saves, 0);  // enter_battle does not save
}

TEST_F(RanchUiDoors, ATripThatCannotHappenLeavesTheMainMenu) {
    adopt();
    state_->story_flags.set("rollo_met", true);
    // Only the ranch itself can be reached, so all three destinations below are refused. A refusal
    // must also leave no trace in the state: from_ranch stays false and no disc golf event stays
    // pending.
    scenes_.reachable = {SCENE_RANCH};
    enter();
    run(0.1);
    for (const char* action : {"battle", "disc", "town"}) {
        SCOPED_TRACE(action);
        ui_->show_battle_menu();
        ui_->today_board()->chosen.emit(action, {});
        tree_.step(UI_FRAME);
        EXPECT_NE(menu(), nullptr);
        EXPECT_TRUE(scenes_.calls.empty());
        EXPECT_FALSE(state_->from_ranch);
        EXPECT_TRUE(state_->pending_discgolf.empty());
    }
}

TEST_F(RanchUiOnline, TheHostPanelByAddresses) {
    struct Case {
        std::vector<std::string> ips;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {{}, {"Waiting for a challenger...", "no network found", "Cancel"}},
        {{"10.0.0.5"}, {"Waiting for a challenger...", "Phones: http://10.0.0.5:8080", "PCs join: 10.0.0.5", "Cancel"}},
        {{"10.0.0.5", "192.168.1.9"},
         {"Waiting for a challenger...", "Phones: http://10.0.0.5:8080", "Phones: http://192.168.1.9:8080",
          "PCs join: 10.0.0.5", "Cancel"}},
    };
    adopt();
    enter();
    run(0.1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ips.size());
        net_.ips = c.ips;
        // The panel is opened again without a Cancel in between. As the texts are compared in
        // full, each call has to replace the old column and not add to it.
        ui_->on_host_battle();
        EXPECT_EQ(ui_->column_texts(), c.texts);
    }
    // Drops whatever the loop recorded, so the list compared below holds only what Cancel did.
    net_.calls.clear();
    ASSERT_TRUE(press_column("Cancel"));
    EXPECT_EQ(net_.calls, std::vector<std::string>{"shutdown()"});
    EXPECT_NE(menu(), nullptr);
    // A host that cannot listen says so and changes nothing.
    net_.host_answer = 2;
    ui_->on_host_battle();
    ASSERT_TRUE(dialogue_up());
    EXPECT_EQ(dialogue_text(), "Could not open the arena gate. Is another host running?");
    EXPECT_NE(menu(), nullptr);
}

TEST_F(RanchUiOnline, JoinTrimsAndIgnoresAnEmptyEntryAndFailuresSayTheirLine) {
    adopt();
    enter();
    run(0.1);
    ui_->show_join_menu();
    auto* entry = dynamic_cast<engine::LineEdit*>(ui_->find_child("HostEntry"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->placeholder_text, "Host IP");
    EXPECT_EQ(entry->font_size, 20);
    // Three spaces trim to nothing, so Join makes no network call. The panel must also stay as it
    // is, because the same entry is filled in again below.
    entry->set_text("   ");
    ASSERT_TRUE(press_column("Join"));
    EXPECT_TRUE(net_.calls.empty());
    entry->set_text("  10.0.0.7 ");
    ASSERT_TRUE(press_column("Join"));
    EXPECT_EQ(net_.calls, std::vector<std::string>{"join_game(10.0.0.7)"});
    EXPECT_EQ(ui_->column_texts(), (std::vector<std::string>{"Reaching the arena...", "Cancel"}));
    // The test emits the network signals by hand, taking the panel from reaching the arena to
    // looking for an opponent, and then to the failure that brings back the menu.
    net_.queued.emit();
    EXPECT_EQ(ui_->column_texts(), (std::vector<std::string>{"Looking for an opponent...", "Cancel"}));
    net_.join_failed.emit();
    ASSERT_TRUE(dialogue_up());
    EXPECT_EQ(dialogue_text(), "Could not reach the arena.");
    EXPECT_NE(menu(), nullptr);
}

// The cases build on each other, as the variable stays set once given. Off the web it replaces the
// built-in address after trimming. On the web the page's host wins over it, and an empty host
// gives no address at all, with no fallback to the variable.
TEST_F(RanchUiOnline, FindMatchPrefersTheVariableAndOnTheWebThePage) {
    adopt();
    enter();
    EXPECT_EQ(ui_->find_match_address(false, ""), std::optional<std::string>("wss://arena.example:9777"));
    env_.set("VOSTREL_SERVER_URL", "  ws://mine:9777 ");
    EXPECT_EQ(ui_->find_match_address(false, ""), std::optional<std::string>("ws://mine:9777"));
    EXPECT_EQ(ui_->find_match_address(true, "game.example"), std::optional<std::string>("game.example"));
    EXPECT_EQ(ui_->find_match_address(true, ""), std::nullopt);
}

TEST_F(RanchUiHooks, DiscGolfSavesThenLeavesAndStopsStartUp) {
    adopt();
    env_.set("VOSTREL_DISCGOLF", "1");
    // Feeding is asked for as well, to show that the disc golf trip ends start-up before that hook
    // gets its turn.
    env_.set("VOSTREL_FEED", "1");
    enter();
    EXPECT_EQ(state_->saves, 1);
    EXPECT_EQ(scenes_.calls, std::vector<std::string>{"go(scenes/discgolf)"});
    EXPECT_FALSE(state_->pending_discgolf.empty());
    run(3.0);
    EXPECT_FALSE(ui_->is_locked());  // the feeding hook never ran
}

// Only the scene change waits for the fade. The save is already made while the scenes are busy,
// and the trip follows within 0.1 seconds of their becoming free.
TEST_F(RanchUiHooks, DiscGolfWaitsForTheArrivalFadeToEnd) {
    adopt();
    env_.set("VOSTREL_DISCGOLF", "1");
    scenes_.busy = true;
    enter();
    run(0.3);
    EXPECT_EQ(state_->saves, 1);
    EXPECT_TRUE(scenes_.calls.empty());
    scenes_.busy = false;
    run(0.1);
    EXPECT_EQ(scenes_.calls, std::vector<std::string>{"go(scenes/discgolf)"});
}

TEST_F(RanchUiHooks, DiscMenuIsRefusedByAnArrivalFeedingVisit) {
    adopt();
    // The pending feeding holds the lock, and the menu hook must neither release it nor start a
    // trip in the three seconds given.
    state_->pending_feed = true;
    env_.set("VOSTREL_DISCMENU", "1");
    enter();
    run(3.0);
    EXPECT_TRUE(ui_->is_locked());
    EXPECT_TRUE(scenes_.calls.empty());
}

TEST_F(RanchUiHooks, ThePanelsWalkthroughPrintsItsLines) {
    adopt();
    // The space after the comma is deliberate: the second step must still be read as "back".
    env_.set("VOSTREL_PANELS", "data, back");
    std::vector<std::string> lines;
    // The sink holds a reference to the local list, so it has to be removed before the test
    // returns. Searching backwards from position 0 matches the prefix only at the start of a line.
    engine::set_log_sink([&lines](engine::LogLevel, const std::string& line) {
        if (line.rfind("[panels]", 0) == 0) lines.push_back(line);
    });
    enter();
    // The expected count is taken from the live view before the walkthrough runs, so adding a pane
    // does not break this test.
    const size_t panes = ui_->data_view()->child_count();
    run(5.0);
    engine::set_log_sink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         engine::strf("[panels] after data     data=true panes=%d calendar=false dialogue=false",
                                      static_cast<int64_t>(panes)),
                         "[panels] after back     data=false panes=0 calendar=false dialogue=false"}));
    // Without a shot path the walkthrough leaves the program running; the next test sets one and
    // expects a quit.
    EXPECT_FALSE(tree_.is_quit_requested());
}

TEST_F(RanchUiHooks, AnUnwritableShotGivesItsErrorAndExitCodeOne) {
    adopt();
    env_.set("VOSTREL_PANELS", "back");
    // The folder is never created, so the image cannot be written. The path is a prefix: the first
    // step's picture adds "-0.png" to "p".
    env_.set("VOSTREL_PANELS_SHOT", dir_ + "/no_such_folder/p");
    std::vector<std::string> errors;
    engine::set_log_sink([&errors](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::ERROR) errors.push_back(line);
    });
    enter();
    run(3.5);
    engine::set_log_sink(nullptr);
    // This has to stop the test on failure, since the next line reads the first element.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no_such_folder/p-0.png"), std::string::npos);
    EXPECT_TRUE(tree_.is_quit_requested());
    EXPECT_EQ(tree_.exit_code(), 1);
}

}  // namespace
}  // namespace vostrel::fake
