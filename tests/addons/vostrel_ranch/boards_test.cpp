/*
 * Drives the training board and the today board through pointer, touch and key events and checks
 * what they signal. Each fixture has an `open` that adopts a monster, puts the board into the
 * tree, connects its signals to a record and runs one frame for the layout. The tests then compare
 * the record with the expected choices, and the board's own getters with the career's state. The
 * fixture's clock stands at 16 September 2020 unless a test moves it before opening.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "addons/vostrel_ranch/today_board.hpp"
#include "addons/vostrel_ranch/training_board.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/font.hpp"
#include "game/career/daily_schedule.hpp"
#include "tests/addons/vostrel_ranch/board_fixture.hpp"

namespace vostrel {
namespace {

using engine::Dictionary;
using engine::Key;

// ---- training board ----

class TrainingBoardTest : public board_test::BoardTest {
protected:
    // The power value is set before the board is built, so the board starts out with it. All
    // signals write into the one `log`, which lets a test check their order across different
    // signals.
    void open() {
        state = adopted("cairn");
        state->stats.set("power", 1460.0);
        board = tree.root()->add_child(std::make_unique<TrainingBoard>(*state));
        board->drill_hovered.connect(nullptr, [this](std::string k) { log.push_back("hover " + k); });
        board->drill_picked.connect(nullptr, [this](std::string k) {
            // What the drill will read when it starts.
            log.push_back("pick " + k + (state->train_hard ? " hard" : " light"));
        });
        board->style_changed.connect(nullptr, [this](bool hard) { log.push_back(hard ? "style hard" : "style light"); });
        board->back_pressed.connect(nullptr, [this] { log.push_back("back"); });
        frame();
    }
    std::unique_ptr<career_test::TestGameState> state;
    TrainingBoard* board = nullptr;
    std::vector<std::string> log;
};

// The index in STAT_LABELS is also the index of the drill's button: 1 is power, 3 is speed.
TEST_F(TrainingBoardTest, OffersTheSixDrillsInOrderWithTheirValues) {
    open();
    ASSERT_EQ(board->drills().size(), 6u);
    const char* keys[] = {"life", "power", "skill", "speed", "defense", "smart"};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(TrainingBoard::STAT_LABELS[i].key, keys[i]);
    // Thousands are set off with a comma and the fraction is not shown: 1460.0 reads "1,460". An
    // unknown key gives an empty text.
    EXPECT_EQ(board->value_text("power"), "1,460");
    EXPECT_EQ(board->value_text("nonsense"), "");
}

TEST_F(TrainingBoardTest, TheSwitchIsWrittenAndSavedBeforeTheDrillIsPicked) {
    open();
    const int saves = state->saves;
    click(*board->hard_button());
    EXPECT_TRUE(state->train_hard);
    EXPECT_EQ(state->saves, saves + 1);
    click(*board->hard_button());        // no change: no second signal
    tap(*board->drills()[1]);            // a tap picks without browsing first
    EXPECT_TRUE(key(Key::LEFT));         // back to light from the keys
    click(*board->drills()[3]);
    // The click on speed moves the pointer first and so logs a hover, while the tap on power logs
    // only the pick. Each pick carries the style found in the career at that moment, which shows
    // that the switch was written before the signal went out.
    EXPECT_EQ(log, (std::vector<std::string>{"style hard", "pick power hard", "style light",
                                             "hover speed", "pick speed light"}));
}

TEST_F(TrainingBoardTest, KeysBrowsePickAndGoBack) {
    open();
    board->select_preview("smart");      // marks it, says nothing
    EXPECT_EQ(board->preview(), "smart");
    EXPECT_TRUE(log.empty());
    // An unknown key leaves the preview on smart instead of clearing it.
    board->select_preview("nonsense");
    EXPECT_EQ(board->preview(), "smart");
    EXPECT_TRUE(key(Key::DOWN));         // wraps to the first
    EXPECT_TRUE(key(Key::UP));
    EXPECT_TRUE(key(Key::ENTER));
    EXPECT_TRUE(key(Key::ESCAPE));
    // Smart is the last of the six, so Down wraps to life and Up wraps back. Unlike
    // `select_preview`, each of these key moves announces a hover.
    EXPECT_EQ(log, (std::vector<std::string>{"hover life", "hover smart", "pick smart light", "back"}));
}

TEST_F(TrainingBoardTest, FreeingItDisconnectsEverything) {
    open();
    board->queue_free();
    // The board leaves the tree in this frame, not in the `queue_free` call; only after it do the
    // keys find no taker.
    frame();
    EXPECT_EQ(tree.root()->child_count(), 0u);
    EXPECT_FALSE(key(Key::ENTER));
    EXPECT_FALSE(key(Key::ESCAPE));
    EXPECT_TRUE(log.empty());
}

// ---- today board ----

class TodayBoardTest : public board_test::BoardTest {
protected:
    void open(const std::string& species = "cairn") {
        state = adopted(species);
        board = tree.root()->add_child(std::make_unique<TodayBoard>(*state));
        // Records the action together with the card that went out with it, so tests can check that
        // the right card was sent and not only the right kind of action.
        board->chosen.connect(nullptr, [this](std::string action, Dictionary card) {
            choices.emplace_back(std::move(action), std::move(card));
        });
        board->closed.connect(nullptr, [this] { ++closes; });
        frame();
    }
    // Gives the first button of the detail's actions, or null when the selected entry offers none.
    // Ask again after the selection, filter or date has changed, since it looks at what is there
    // at that moment.
    engine::Button* launch() const {
        return board->actions()->child_count() > 0 ? dynamic_cast<engine::Button*>(board->actions()->child(0))
                                                   : nullptr;
    }
    std::unique_ptr<career_test::TestGameState> state;
    TodayBoard* board = nullptr;
    std::vector<std::pair<std::string, Dictionary>> choices;
    int closes = 0;
};

TEST_F(TodayBoardTest, OpensOnBattlesWithFourRowsAndTheFiltersCountFourFourOne) {
    open();                              // 16 September: not a cup day
    EXPECT_EQ(board->filter(), "Battles");
    ASSERT_EQ(board->rows().size(), 4u);
    EXPECT_EQ(board->selected(), 0);
    EXPECT_EQ(board->entries()[0].action, "battle");
    // The fourth previews the month's cup and cannot be launched.
    board->select(3);
    EXPECT_TRUE(board->entries()[3].action.empty());
    EXPECT_EQ(board->entries()[3].lines.front(), "Opens " + DailySchedule::heading(DailySchedule::date(2020, 9, 28)));
    EXPECT_EQ(launch(), nullptr);

    const std::pair<const char*, size_t> filters[] = {{"Battles", 4}, {"Activities", 4}, {"Online", 1}};
    for (const auto& [name, rows] : filters) {
        // Moves the selection to the last of the expected rows, index 3 for the four-row filters,
        // so that the 0 below shows a reset and not a selection that never moved.
        board->select(rows - 1);
        board->set_filter(name);
        EXPECT_EQ(board->filter(), name);
        EXPECT_EQ(board->rows().size(), rows) << name;
        EXPECT_EQ(board->selected(), 0) << name;  // a new filter starts on its first entry
    }
    // An unknown name is ignored and the last filter, Online, stays.
    board->set_filter("Nonsense");
    EXPECT_EQ(board->filter(), "Online");
    std::vector<std::string> actions;
    board->set_filter("Activities");
    for (const TodayEntry& e : board->entries()) actions.push_back(e.action);
    EXPECT_EQ(actions, (std::vector<std::string>{"disc", "disc", "training", "town"}));
}

TEST_F(TodayBoardTest, OnACupDayTheCupCardIsTheFourthAndLaunches) {
    // The month's cup opens on 28 September, so the 29th is a cup day. The clock is moved before
    // `open` so that the board is built for that date.
    clock_.set_date(2020, 9, 29);
    open();
    ASSERT_EQ(board->entries().size(), 4u);
    EXPECT_EQ(board->entries()[3].card.get("kind").to_string(), "official");
    board->select(3);
    frame();
    ASSERT_NE(launch(), nullptr);
    click(*launch());
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].first, "battle");
    // The whole card is compared, so the listener gets everything the entry holds.
    EXPECT_EQ(choices[0].second, board->entries()[3].card);
}

TEST_F(TodayBoardTest, AStaleCardIsRefusedAndTheBoardTurnsToToday) {
    open();
    Dictionary stale = board->entries()[0].card;
    // The card and the board are both put on 1 January, so they agree with each other and only the
    // career's clock shows them to be old. The refusal sends no signal but turns the board to 16
    // September.
    stale.set("date", "2020-01-01");
    board->set_date(DailySchedule::date(2020, 1, 1));
    EXPECT_EQ(DailySchedule::key(board->date()), "2020-01-01");
    EXPECT_FALSE(board->choose("battle", stale));
    EXPECT_TRUE(choices.empty());
    EXPECT_EQ(DailySchedule::key(board->date()), "2020-09-16");

    // Two presses of the launch button launch once, with today's card.
    ASSERT_NE(launch(), nullptr);
    engine::Button* button = launch();
    button->press();
    button->press();
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].first, "battle");
    EXPECT_EQ(choices[0].second.get("date").to_string(), "2020-09-16");
    // Once a launch has gone out, a further choice is turned down too.
    EXPECT_FALSE(board->choose("training", {}));
}

TEST_F(TodayBoardTest, LaunchingFromAStaleBoardKeepsTheCardItWasGiven) {
    open();
    board->set_date(DailySchedule::date(2020, 1, 1));
    // Here the card is current and only the board is behind, so the choice goes through and the
    // board turns to today as well.
    const Dictionary today_card = state->daily_battle_cards()[1].as_dictionary();
    // The board rebuilds its entries on the way; the card handed in is what goes out.
    EXPECT_TRUE(board->choose("battle", today_card));
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].second, today_card);
    EXPECT_EQ(DailySchedule::key(board->date()), "2020-09-16");
}

TEST_F(TodayBoardTest, AWonCardIsMarkedAndCannotBeLaunchedAgain) {
    // Written out instead of calling `open`, because the win has to be in the career before the
    // board is built.
    state = adopted("cairn");
    const Dictionary card = state->daily_battle_cards()[0].as_dictionary();
    state->mark_board_won(card);
    board = tree.root()->add_child(std::make_unique<TodayBoard>(*state));
    board->chosen.connect(nullptr, [this](std::string a, Dictionary c) { choices.emplace_back(a, c); });
    frame();
    EXPECT_TRUE(board->entries()[0].won);
    EXPECT_EQ(board->entries()[0].tag, "WON");
    EXPECT_EQ(launch(), nullptr);
    // A direct call is refused as well, so the rule does not rest on the absent button.
    EXPECT_FALSE(board->choose("battle", card));
    EXPECT_FALSE(key(Key::ENTER));       // nothing to launch: accept is left alone
    EXPECT_TRUE(choices.empty());
}

TEST_F(TodayBoardTest, KeysWalkFiltersAndEntriesAndLaunchTheSelected) {
    open();
    // The filters run Battles, Activities, Online. Left from the first wraps to the last; the
    // first Right wraps back to Battles and the second reaches Activities.
    EXPECT_TRUE(key(Key::LEFT));         // wraps to Online
    EXPECT_EQ(board->filter(), "Online");
    // Online has a single entry, and its detail carries three actions.
    ASSERT_EQ(board->actions()->child_count(), 3u);
    EXPECT_TRUE(key(Key::RIGHT));
    EXPECT_TRUE(key(Key::RIGHT));
    EXPECT_EQ(board->filter(), "Activities");
    EXPECT_TRUE(key(Key::DOWN));
    EXPECT_TRUE(key(Key::ENTER));
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].first, "disc");
    // The first two entries share the action "disc", so the card's id is what shows that Down
    // moved to the second.
    EXPECT_EQ(choices[0].second.get("id").to_string(), "disc_open");
    EXPECT_TRUE(key(Key::ESCAPE));
    EXPECT_EQ(closes, 1);
}

// Each action gets a board of its own. The old one is freed and a frame run before the next
// `open`, which replaces the career the board was built on; `choices` is shared and therefore
// cleared each round.
TEST_F(TodayBoardTest, OnlineOffersFindHostAndJoin) {
    for (const auto& [index, action] : std::vector<std::pair<size_t, std::string>>{
             {0, "find_match"}, {1, "host"}, {2, "join"}}) {
        SCOPED_TRACE(action);
        choices.clear();
        open();
        board->set_filter("Online");
        // The actions are new after the filter change and need a frame to get their places, or the
        // click would have no proper centre to aim at.
        frame();
        click(*dynamic_cast<engine::Control*>(board->actions()->child(index)));
        ASSERT_EQ(choices.size(), 1u);
        EXPECT_EQ(choices[0].first, action);
        board->queue_free();
        frame();
    }
}

TEST_F(TodayBoardTest, FitsTheWindowWithRoomForTheDetailInEveryFormat) {
    // With the real interface font, so that the lines take the room they take in the game.
    env_.set("VOSTREL_ASSETS", std::string(VOSTREL_SOURCE_DIR) + "/assets");
    // Stops here if the font did not load, since the sizes measured below would then say nothing
    // about the game.
    ASSERT_NE(engine::Font::default_font(), nullptr);
    open();
    // A wide window, a smaller one of the same shape and an upright one, all tried on the same
    // open board.
    for (const engine::Vector2 window : {engine::Vector2(1280, 720), engine::Vector2(960, 540), engine::Vector2(480, 900)}) {
        SCOPED_TRACE(window.x);
        gui.set_viewport_size(window);
        board->set_filter("Battles");
        // Setting the filter returns to the first entry, so the cup preview is selected again for
        // each window.
        board->select(3);
        frame();
        const engine::Rect2 panel = board->panel()->global_rect();
        EXPECT_GE(panel.position.x, 0.0f);
        EXPECT_GE(panel.position.y, 0.0f);
        EXPECT_LE(panel.position.x + panel.size.x, window.x);
        EXPECT_LE(panel.position.y + panel.size.y, window.y);
        // The detail must keep more than 180 in height, and the last check keeps it from reaching
        // that by running out below the panel.
        EXPECT_GT(board->body()->size().y, 180.0f);
        const engine::Rect2 body = board->body()->global_rect();
        EXPECT_LE(body.position.y + body.size.y, panel.position.y + panel.size.y);
    }
}

}  // namespace
}  // namespace vostrel
