// The overlay's frame: start-up and the arrival rituals, the banner, the dialogue framing, the lock and
// the exclusive-view rule, the main menu and its hand-offs, and the overlay freed mid-sequence.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addons/vostrel_market/market_menu.hpp"
#include "engine/ui/label.hpp"
#include "game/career/game_state.hpp"
#include "game/ranch_menus/ranch_menu_setup.hpp"
#include "game/ranch_menus/title_card.hpp"
#include "tests/game/ranch_menus/ranch_ui_fixture.hpp"

namespace vostrel::fake {
namespace {

using RanchUiStartUp = UiStage;
using RanchUiFrame = UiStage;
using RanchUiMainMenu = UiStage;

// Checks how the overlay sequences what it shows: arrival events, banner, dialogue, menus and the
// lock that keeps them apart. Pending events and environment switches are set between adopt() and
// enter(), because enter() already runs the first step of start-up. Pauses are tested in pairs,
// one run that stops just short and one that goes just past, so a changed delay fails on one side
// or the other. Many tests call the overlay's methods directly, while the input tests send keys,
// clicks and touches through the router. title_card_of() searches the overlay's whole subtree and
// gives null when no card is up.
TitleCard* title_card_of(RanchUi* ui) {
    TitleCard* found = nullptr;
    ui->walk([&found](engine::Node& n) {
        if (auto* card = dynamic_cast<TitleCard*>(&n)) found = card;
    });
    return found;
}

// Without adopt() there is no species, and the picker takes the place of the menu. The rest switch
// is set to show that it starts nothing without a monster.
TEST_F(RanchUiStartUp, AnEmptyRanchShowsOnlyThePicker) {
    env_.set("VOSTREL_REST", "1");
    enter();
    EXPECT_EQ(ui_->main_menu(), nullptr);
    EXPECT_NE(ui_->find_child("PickerCover"), nullptr);
    // Longer than the pauses before any arrival event in the tests below, so a ritual that wrongly
    // started would have shown by now.
    run(3.0);
    EXPECT_FALSE(called(ranch_->calls, "rest_live(false)"));
    EXPECT_FALSE(ui_->is_locked());
}

// A retired monster is only visited. Every kind of event is left pending to prove that none of
// them plays.
TEST_F(RanchUiStartUp, AVisitShowsTheVisitMenuAndPlaysNoRitual) {
    adopt();
    state_->retired = true;
    state_->pending_mail = true;
    state_->pending_feed = true;
    state_->pending_stage = "adult";
    env_.set("VOSTREL_REST", "1");
    enter();
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->labels(),
              (std::vector<std::string>{"Monster Data", "Items", "Retire", "Raise a new monster"}));
    EXPECT_EQ(menu()->width, 260.0f);
    EXPECT_EQ(menu()->size, 26);
    run(5.0);
    EXPECT_FALSE(dialogue_up());
    // The flags must survive the visit: clearing them here would lose the events without the
    // player having seen them.
    EXPECT_TRUE(state_->pending_mail);
    EXPECT_TRUE(state_->pending_feed);
    EXPECT_EQ(state_->pending_stage, "adult");
    EXPECT_EQ(state_->saves, 0);
}

TEST_F(RanchUiStartUp, AFarewellDropsTheRestAndPlaysAfterItsPause) {
    adopt();
    state_->pending_farewell = true;
    // A rest is also running, so the test shows which wins: the farewell drops it, and no nap is
    // resumed.
    state_->resting_since = GameState::now_unix() - 60;
    enter();
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->labels(),
              (std::vector<std::string>{"Training", "Rest", "Battle", "Town", "Data", "Items", "Retire"}));
    // The farewell waits between 1.1 and 1.3 s after arrival.
    run(1.1);
    EXPECT_FALSE(dialogue_up());
    run(0.2);
    ASSERT_TRUE(dialogue_up());
    EXPECT_EQ(state_->resting_since, 0);
    EXPECT_FALSE(called(ranch_->calls, "rest_live(true)"));
    EXPECT_TRUE(ui_->is_locked());
    // Taken before the lines are read, since the end of the farewell empties the career's monster.
    const std::string name = state_->monster_display_name();
    const std::vector<std::string> lines = read_dialogue();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "Farewell, " + name + ". The ranch will remember.");
    // The monster is gone for good, saved, and the ranch reloads into the picker; the lock is never given
    // back, as the reload discards it.
    EXPECT_TRUE(state_->species.empty());
    EXPECT_EQ(state_->saves, 1);
    EXPECT_EQ(scenes_.calls, (std::vector<std::string>{"reload()"}));
    EXPECT_TRUE(ui_->is_locked());
}

// The rest goes first and alone. Mail, stage and feeding are all pending but wait until the
// monster wakes.
TEST_F(RanchUiStartUp, ARunningRestResumesAloneAndItsEndPlaysTheRest) {
    adopt();
    state_->resting_since = GameState::now_unix() - 5;
    state_->pending_mail = true;
    state_->pending_stage = "adolescent";
    state_->pending_feed = true;
    enter();
    // The fake ranch is only created by enter(), so the length is set here, in time for the nap
    // that starts between 0.5 and 0.65 s.
    ranch_->rest_seconds = 2.0;
    run(0.5);
    EXPECT_FALSE(called(ranch_->calls, "rest_live(true)"));
    run(0.15);
    EXPECT_TRUE(called(ranch_->calls, "rest_live(true)"));
    EXPECT_TRUE(ui_->is_locked());
    // While the nap runs, neither the stage card nor the mail may show.
    EXPECT_EQ(title_card_of(ui_), nullptr);
    EXPECT_FALSE(dialogue_up());
    // Just past the 2.0 s nap, so the wake has begun.
    run(2.1);
    // The wake: the rest's line first, then the mail, then the quiet tail's stage and the feeding visit.
    ASSERT_TRUE(dialogue_up());
    const std::vector<std::string> lines = read_dialogue();
    // The first three lines are pinned by text and order; what follows them is left open.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_NE(lines[0].find("barely got to close its eyes"), std::string::npos);
    EXPECT_EQ(lines[1], "A parcel came while you were out!");
    EXPECT_EQ(lines[2], "I wonder what it is...");
    EXPECT_EQ(state_->resting_since, 0);
    EXPECT_FALSE(state_->pending_mail);
    // The stage card comes after the dialogue has closed, not over it.
    run(0.1);
    EXPECT_NE(title_card_of(ui_), nullptr);
    EXPECT_EQ(state_->pending_stage, "");
}

// Walks the whole chain of arrival events. Each one clears its own flag when its turn comes, so an
// event still waiting stays pending.
TEST_F(RanchUiStartUp, StageThenPromotionAfterOnePauseThenMailThenFeeding) {
    adopt();
    state_->pending_stage = "adult";
    state_->pending_promotion = "Yellow Belt";
    state_->pending_mail = true;
    state_->pending_feed = true;
    enter();
    run(1.1);
    EXPECT_EQ(title_card_of(ui_), nullptr);
    run(0.15);
    TitleCard* stage_card = title_card_of(ui_);
    ASSERT_NE(stage_card, nullptr);
    // The flag is cleared and saved before the card shows.
    EXPECT_EQ(state_->pending_stage, "");
    // Only the stage has been spent so far: one save, with the promotion untouched. The second
    // save comes with the promotion card.
    EXPECT_EQ(state_->pending_promotion, "Yellow Belt");
    EXPECT_EQ(state_->saves, 1);
    EXPECT_EQ(stage_card->title().text(), state_->stage_label());
    // Lets the card run its course; its line opens only once the card is gone.
    run(3.2);
    EXPECT_EQ(title_card_of(ui_), nullptr);
    ASSERT_TRUE(dialogue_up());
    EXPECT_EQ(dialogue_text(), state_->monster_display_name() + " has grown into an adult.");
    read_dialogue();
    // No run() in between: the promotion card follows the stage's line directly, because the two
    // share the one pause at the start.
    TitleCard* promo = title_card_of(ui_);
    ASSERT_NE(promo, nullptr);
    EXPECT_EQ(promo->title().text(), "WHITE BELT");  // the current label, not the pending one
    EXPECT_EQ(state_->pending_promotion, "");
    EXPECT_EQ(state_->saves, 2);
    run(3.2);
    EXPECT_EQ(read_dialogue(), (std::vector<std::string>{state_->monster_display_name() + " won the cup!",
                                                         "You earned your White Belt. The purses get bigger from "
                                                         "here."}));
    // No announcer for the White Belt; the mail after 1.0 s.
    run(0.9);
    EXPECT_FALSE(dialogue_up());
    run(0.15);
    ASSERT_TRUE(dialogue_up());
    EXPECT_EQ(dialogue_text(), "A parcel came while you were out!");
    // read_dialogue() returns as soon as the box closes. The short run and the second read pick up
    // a line that opens a few frames later.
    read_dialogue();
    run(0.05);
    read_dialogue();
    EXPECT_FALSE(state_->pending_mail);
    // Another bracketed pause: the lock is free 1.1 s after the mail, and the feeding visit holds
    // it 0.15 s later.
    run(1.1);
    EXPECT_FALSE(ui_->is_locked());
    run(0.15);
    // The feeding visit has started and start-up has ended without waiting for it.
    EXPECT_TRUE(ui_->is_locked());
    EXPECT_TRUE(called(ranch_->calls, "feeding_view(true)"));
    EXPECT_FALSE(ui_->startup_task().is_running());
}

// Both requests are pending at once. The feeding takes the lock first, so the exchange is turned
// away.
TEST_F(RanchUiStartUp, FeedingOnArrivalRefusesTheExchangeButSpendsItsFlag) {
    adopt();
    state_->pending_feed = true;
    state_->ranch_open_exchange = true;
    enter();
    run(2.0);
    EXPECT_TRUE(ui_->is_locked());
    // The flag is spent even though nothing opened, so the exchange does not pop up on a later
    // arrival.
    EXPECT_FALSE(state_->ranch_open_exchange);
    EXPECT_EQ(ui_->exchange_menu(), nullptr);
}

// The switch drops the events in memory only: no card, no line and no save.
TEST_F(RanchUiStartUp, NoRitualsClearsEveryPendingEventWithoutSaving) {
    adopt();
    state_->pending_feed = state_->pending_mail = true;
    state_->pending_stage = "adult";
    state_->pending_promotion = "Yellow Belt";
    env_.set("VOSTREL_NO_RITUALS", "1");
    enter();
    run(3.0);
    EXPECT_FALSE(state_->pending_feed);
    EXPECT_FALSE(state_->pending_mail);
    EXPECT_EQ(state_->pending_stage, "");
    EXPECT_EQ(state_->pending_promotion, "");
    EXPECT_EQ(state_->saves, 0);
    EXPECT_FALSE(dialogue_up());
}

TEST_F(RanchUiStartUp, FreedMidSequenceEndsEveryTask) {
    adopt();
    state_->pending_stage = "adult";
    state_->pending_mail = true;
    enter();
    // The card is up from about 1.2 s and stays for some seconds, so this stops in the middle of
    // the sequence.
    run(1.5);
    ASSERT_NE(title_card_of(ui_), nullptr);
    // A copy of the handle, taken while the overlay exists. After the deletion ui_ points at
    // nothing, and only this copy can still tell whether the task runs.
    const engine::Task startup = ui_->startup_task();
    EXPECT_TRUE(startup.is_running());
    ranch_->queue_free();
    tree_.step(UI_FRAME);
    EXPECT_FALSE(startup.is_running());
    run(5.0);  // nothing resumes against the freed overlay
    // The mail comes after the stage, so its flag would be gone if the sequence had carried on.
    EXPECT_TRUE(state_->pending_mail);
}

// The second banner arrives while the first is still up. It must start its own wait, and the first
// one's fade must not dim it.
TEST_F(RanchUiFrame, ASecondBannerIsOpaqueAndFadesAfterItsOwnWait) {
    adopt();
    enter();
    ui_->show_upgrade_menu();  // any screen; the banner stands alone
    ranch_->calls.clear();
    engine::Control* panel = ui_->result_panel();
    EXPECT_FLOAT_EQ(panel->modulate.a, 0.0f);
    // Enough for both upgrades, 400 and 300.
    state_->money = 5000;
    ASSERT_TRUE(press_column("Barn 400G"));
    EXPECT_EQ(ui_->result_label()->text(), "The barn grew to level 2!");
    EXPECT_TRUE(called(ranch_->calls, "rebuild_buildings()"));
    run(1.5);
    // An upgrade returns to the main menu, so the upgrade screen has to be opened again for the
    // second purchase.
    ui_->show_upgrade_menu();
    ASSERT_TRUE(press_column("House 300G"));
    EXPECT_EQ(ui_->result_label()->text(), "The house grew to level 2!");
    EXPECT_FLOAT_EQ(panel->modulate.a, 1.0f);
    run(2.1);  // past the first banner's fade, inside the second's wait
    EXPECT_FLOAT_EQ(panel->modulate.a, 1.0f);
    // About 2.45 s after the second banner the fade is under way; 0.4 s later it has finished.
    run(0.35);
    EXPECT_LT(panel->modulate.a, 1.0f);
    EXPECT_GT(panel->modulate.a, 0.0f);
    run(0.4);
    EXPECT_FLOAT_EQ(panel->modulate.a, 0.0f);
}

// A dialogue normally moves the camera to its own framing and hands it on afterwards. While the
// ranch is busy staging something, it must do neither.
TEST_F(RanchUiFrame, DialogueFramingLeavesAStagedCameraAlone) {
    adopt();
    enter();
    ranch_->mode = "idle";
    ranch_->busy = true;
    ranch_->calls.clear();
    ui_->show_battle_menu();  // the announcer's first meeting
    // Cleared a second time, so that only camera calls made while the lines are read count.
    ranch_->calls.clear();
    ASSERT_TRUE(dialogue_up());
    read_dialogue();
    EXPECT_FALSE(called(ranch_->calls, "set_camera_mode(dialogue)"));
    EXPECT_FALSE(called(ranch_->calls, "set_camera_mode(idle)"));

    ui_->today_chosen("nothing", {});  // back on the main menu
    ranch_->busy = false;
    ranch_->mode = "menu";
    // Reading the lines marked the announcer as met. Erasing the flag makes the same meeting play
    // again, this time with a free camera.
    state_->story_flags.erase("rollo_met");
    ui_->show_battle_menu();
    EXPECT_EQ(ranch_->mode, "dialogue");
    read_dialogue();
    // When the lines end, the camera goes on to the battle menu's view, not back to the framing it
    // had before.
    EXPECT_EQ(ranch_->calls.back(), "set_camera_mode(battle_menu)");
}

// Calls every entry point while the lock is held and then looks for the trace each would have
// left: a changed column, an open menu, a scene change, a save, a started rest or a spotlight.
TEST_F(RanchUiFrame, TheLockRefusesActivitiesAndTheExchangeOnlyOutsideARest) {
    adopt();
    enter();
    run(0.1);
    ui_->feed_scene();  // the feeding visit holds the lock
    ASSERT_TRUE(ui_->is_locked());
    read_dialogue();
    // Taken after the lines are read, when the column holds the feeding choices. An unchanged
    // column shows that nothing replaced them.
    const std::vector<std::string> feed_menu = ui_->column_texts();
    const int saves = state_->saves;
    ranch_->calls.clear();
    ui_->on_rest();
    ui_->on_train("power");
    ui_->show_train_menu();
    ui_->show_items();
    ui_->toggle_stats();
    ui_->go_to_town();
    // Refused here because the lock belongs to a feeding visit; the next test shows the same call
    // succeeding under a rest.
    ui_->show_exchange();
    tree_.step(UI_FRAME);
    EXPECT_EQ(ui_->column_texts(), feed_menu);
    EXPECT_EQ(ui_->items_menu(), nullptr);
    EXPECT_EQ(ui_->exchange_menu(), nullptr);
    EXPECT_FALSE(ui_->data_view()->is_visible());
    EXPECT_FALSE(ui_->in_spotlight());
    EXPECT_TRUE(scenes_.calls.empty());
    EXPECT_EQ(state_->saves, saves);
    EXPECT_EQ(state_->resting_since, 0);
    EXPECT_FALSE(called(ranch_->calls, "training_select_begin()"));
}

TEST_F(RanchUiFrame, TheExchangeOpensUnderARestAndItsCloseResumesOnlyWhenNoNapIsLive) {
    adopt();
    enter();
    // Long enough that the nap is still live when the exchange closes.
    ranch_->rest_seconds = 30.0;
    ui_->on_rest();
    run(0.2);
    ASSERT_TRUE(ui_->is_locked());
    ui_->show_exchange();
    auto* market = dynamic_cast<MarketMenuPort*>(ui_->exchange_menu());
    ASSERT_NE(market, nullptr);
    ranch_->calls.clear();
    // Emitted by hand, as the fake market has no close button to press.
    market->closed.emit();
    tree_.step(UI_FRAME);
    // The first nap is still awaited: a second would drive the camera and the actor beside it.
    EXPECT_FALSE(called(ranch_->calls, "rest_live(true)"));
    EXPECT_EQ(ui_->exchange_menu(), nullptr);
}

// The network may answer after the player has moved on. Its signals must then neither replace the
// column on screen nor open a line.
TEST_F(RanchUiFrame, NetSignalsActOnlyOnTheOnlinePanels) {
    adopt();
    enter();
    run(0.1);
    ui_->feed_scene();
    read_dialogue();
    const std::vector<std::string> feed_menu = ui_->column_texts();
    net_.join_failed.emit();
    net_.queued.emit();
    tree_.step(UI_FRAME);
    EXPECT_EQ(ui_->column_texts(), feed_menu);
    EXPECT_FALSE(dialogue_up());
}

// The same entry opens and closes its view. The data view replaces the main menu, while the items
// menu opens beside it.
TEST_F(RanchUiMainMenu, DataAndItemsToggleAndRefuseUnderAnExclusiveView) {
    adopt();
    enter();
    run(0.1);
    ASSERT_TRUE(menu()->choose("Data"));
    MonsterStatus* view = ui_->data_view();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->is_visible());
    EXPECT_EQ(ui_->child(ui_->child_count() - 1), view);  // on top of the overlay
    EXPECT_EQ(ranch_->mode, "data");
    EXPECT_EQ(ui_->main_menu(), nullptr);
    ui_->toggle_stats();  // the view's own toggle closes it
    EXPECT_FALSE(view->is_visible());
    ASSERT_NE(menu(), nullptr);

    ASSERT_TRUE(menu()->choose("Items"));
    ASSERT_NE(ui_->items_menu(), nullptr);
    EXPECT_EQ(ranch_->mode, "items");
    EXPECT_NE(ui_->main_menu(), nullptr);  // the main menu stays beside it
    // The second choice closes the items menu; the extra frame lets the closed menu leave the
    // tree.
    ASSERT_TRUE(menu()->choose("Items"));
    tree_.step(UI_FRAME);
    EXPECT_EQ(ui_->items_menu(), nullptr);
    EXPECT_EQ(ranch_->mode, "idle");

    // The data view does not open while the today board is open or a line is on screen.
    state_->story_flags.set("rollo_met", true);
    ui_->show_battle_menu();
    ui_->toggle_stats();
    EXPECT_FALSE(view->is_visible());
    ui_->today_chosen("nothing", {});
    state_->story_flags.erase("rollo_met");
    ui_->show_battle_menu();
    ASSERT_TRUE(dialogue_up());
    ui_->toggle_stats();
    ui_->show_items();
    EXPECT_FALSE(view->is_visible());
    EXPECT_EQ(ui_->items_menu(), nullptr);
}

// The last entry depends on whether an active monster was set aside. Without a backup the ranch is
// emptied for a new one; with a backup that monster comes back. Both save once and reload.
TEST_F(RanchUiMainMenu, TheVisitsLastEntryEmptiesOrRestoresAndReloads) {
    struct Case {
        bool backup;
        const char* label;
    };
    for (const Case& c : {Case{false, "Raise a new monster"}, Case{true, "Return to active monster"}}) {
        SCOPED_TRACE(c.label);
        // Each case needs a clean career, since the one before has already emptied or restored its
        // monster. The old ranch is freed at the end of the loop, before this replaces the career
        // it points to.
        state_ = std::make_unique<career_test::TestGameState>();
        scenes_.calls.clear();
        adopt("hare");
        if (c.backup) state_->active_monster_backup = state_->monster_snapshot();
        state_->retired = true;
        enter();
        ASSERT_TRUE(menu()->choose(c.label));
        EXPECT_EQ(state_->saves, 1);
        EXPECT_EQ(scenes_.calls, (std::vector<std::string>{"reload()"}));
        // No backup means an empty species after the choice; a backup means a species is set
        // again.
        EXPECT_EQ(state_->species.empty(), !c.backup);
        ranch_->queue_free();
        tree_.step(UI_FRAME);
    }
}

TEST_F(RanchUiMainMenu, UpgradeButtonsByLevelAndGold) {
    adopt();
    // Level 3 is the barn's last, and 100 gold is short of the house's 300, so the two buttons are
    // disabled for different reasons.
    state_->barn_level = 3;
    state_->money = 100;
    enter();
    ui_->show_upgrade_menu();
    ASSERT_NE(column_button("Barn MAX"), nullptr);
    EXPECT_TRUE(column_button("Barn MAX")->is_disabled());
    ASSERT_NE(column_button("House 300G"), nullptr);
    EXPECT_TRUE(column_button("House 300G")->is_disabled());
    // A refused upgrade: no banner, nothing rebuilt, the main menu back all the same.
    ranch_->calls.clear();
    // press_column() refuses a disabled button. Enabling it by hand reaches the check behind the
    // button, which must turn the purchase down by itself.
    column_button("House 300G")->set_disabled(false);
    ASSERT_TRUE(press_column("House 300G"));
    EXPECT_EQ(ui_->result_label()->text(), "");
    EXPECT_FALSE(called(ranch_->calls, "rebuild_buildings()"));
    EXPECT_NE(menu(), nullptr);
    EXPECT_EQ(state_->saves, 0);
}

TEST_F(RanchUiMainMenu, APurchaseThatChangesTheActiveMonsterReloads) {
    adopt("hare");
    enter();
    run(0.1);
    ui_->show_exchange();
    auto* market = dynamic_cast<MarketMenuPort*>(ui_->exchange_menu());
    ASSERT_NE(market, nullptr);
    // The active monster is still the same, so a purchase alone must not reload the scene.
    market->purchased.emit();
    EXPECT_TRUE(scenes_.calls.empty());
    // Another species takes the active place. The signal carries no arguments, so the overlay has
    // to notice the change by comparing the career.
    state_->adopt("sproingo");
    market->purchased.emit();
    EXPECT_EQ(scenes_.calls, (std::vector<std::string>{"reload()"}));
}

// The game's exchange is the market menu over the whole window; its "Close", clicked, brings the main
// menu back.
TEST_F(RanchUiMainMenu, TheGamesExchangeIsTheMarketMenuAndItsCloseShowsTheMainMenu) {
    adopt("hare");
    // Replaces the fake market with the game's own maker. It has to be set before enter(), where
    // the services are handed over, and reads state_ only when the menu is built.
    market_maker_ = [this] { return make_ranch_exchange(*state_); };
    enter();
    run(0.1);
    ui_->show_exchange();
    run(0.1);
    ASSERT_NE(ui_->exchange_menu(), nullptr);
    EXPECT_EQ(ui_->main_menu(), nullptr);
    MarketMenu* market = nullptr;
    // The market menu may sit at any depth below the exchange, so the whole subtree is searched
    // and the first match kept.
    ui_->exchange_menu()->walk([&market](engine::Node& n) {
        if (market == nullptr) market = dynamic_cast<MarketMenu*>(&n);
    });
    ASSERT_NE(market, nullptr);
    EXPECT_TRUE(market->is_visible_in_tree());
    // The stage's window is 1280 wide, so the menu has to fill it from edge to edge.
    EXPECT_NEAR(market->global_rect().size.x, 1280.0f, 1.0f);
    engine::Button* close = nullptr;
    market->walk([&close](engine::Node& n) {
        if (auto* b = dynamic_cast<engine::Button*>(&n); b != nullptr && b->text() == "Close") close = b;
    });
    ASSERT_NE(close, nullptr);
    const engine::Rect2 r = close->global_rect();
    const engine::Vector2 at = r.position + r.size * 0.5f;
    // Press and release go through the router at the button's centre. The click therefore works
    // only if the button is really on screen and nothing covers it.
    router_.dispatch(engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, true, at));
    router_.dispatch(engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, false, at));
    run(0.1);
    EXPECT_EQ(ui_->exchange_menu(), nullptr);
    EXPECT_NE(ui_->main_menu(), nullptr);
    EXPECT_EQ(state_->saves, 0);
}

}  // namespace
}  // namespace vostrel::fake

namespace vostrel::fake {
namespace {

using RanchUiInput = UiStage;

// The middle of a control in window coordinates, used to aim clicks and touches: a rect at (100,
// 40) of size (200, 20) gives (200, 50).
engine::Vector2 centre_of(const engine::Control& c) {
    const engine::Rect2 r = c.global_rect();
    return r.position + r.size * 0.5f;
}

// The three ways of choosing from the main menu must each reach the entry's action.
TEST_F(RanchUiInput, TheMainMenuByKeysByClickAndByTap) {
    adopt();
    enter();
    run(0.1);
    // Keys: Down to the first entry, accept chooses it.
    router_.dispatch(engine::InputEvent::key_event(engine::Key::DOWN, true));
    router_.dispatch(engine::InputEvent::key_event(engine::Key::DOWN, false));
    router_.dispatch(engine::InputEvent::key_event(engine::Key::ENTER, true));
    router_.dispatch(engine::InputEvent::key_event(engine::Key::ENTER, false));
    tree_.step(UI_FRAME);
    // The first entry is "Training", so accepting it opens the drill choice.
    EXPECT_TRUE(ui_->in_spotlight());
    ui_->leave_spotlight();
    run(0.1);
    // A click on "Items" and a tap on it again.
    ASSERT_NE(menu(), nullptr);
    // Counted from zero: Training, Rest, Battle, Town, Data, Items. The text check below guards
    // against a changed order.
    engine::Button* items = menu()->entries()[5];
    ASSERT_EQ(items->text(), "Items");
    const engine::Vector2 at = centre_of(*items);
    router_.dispatch(engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, true, at));
    router_.dispatch(engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, false, at));
    run(0.05);
    EXPECT_NE(ui_->items_menu(), nullptr);
    // The main menu stays up beside the items menu, so the same point still lies on the entry and
    // the tap closes what the click opened.
    router_.dispatch(engine::InputEvent::touch_event(0, true, at));
    router_.dispatch(engine::InputEvent::touch_event(0, false, at));
    run(0.05);
    EXPECT_EQ(ui_->items_menu(), nullptr);
}

TEST_F(RanchUiInput, TheCommandColumnTakesUpDownAndAccept) {
    adopt();
    // Low stress picks the neutral answer's shrug line, which is checked at the end.
    state_->stress = 10;
    env_.set("VOSTREL_EVENT", "none");
    enter();
    run(0.1);
    ui_->show_discipline_menu("slacked");
    ui_->main_menu();
    const auto key = [this](engine::Key k) {
        router_.dispatch(engine::InputEvent::key_event(k, true));
        router_.dispatch(engine::InputEvent::key_event(k, false));
    };
    // Nothing is highlighted at first; the first Down lands on the top button instead of skipping
    // it.
    key(engine::Key::DOWN);
    ASSERT_NE(ui_->column_highlight(), nullptr);
    EXPECT_EQ(ui_->column_highlight()->text(), "Praise");
    // Two Downs go from Praise to Neutral to Scold, and the Up returns to Neutral.
    key(engine::Key::DOWN);
    key(engine::Key::DOWN);
    key(engine::Key::UP);
    EXPECT_EQ(ui_->column_highlight()->text(), "Neutral");
    key(engine::Key::SPACE);
    tree_.step(UI_FRAME);
    ASSERT_TRUE(dialogue_up());
    EXPECT_EQ(dialogue_text(), "You say nothing and let the moment pass. " + state_->monster_display_name() +
                                   " blinks, shrugs, and resets for next week.");
    // The same press goes on to the dialogue box while it shows: it does not press a button again.
    EXPECT_EQ(state_->saves, 1);
}

}  // namespace
}  // namespace vostrel::fake

namespace vostrel::fake {
namespace {

using RanchUiScreens = UiStage;

// The type menus on screen under the overlay.
int shown_menus(RanchUi* ui) {
    int shown = 0;
    // Looks at direct children only. A menu that is hidden or queued for deletion may still hang
    // in the tree for a frame, so it is not counted.
    for (engine::Node* n : ui->children())
        if (auto* m = dynamic_cast<TypeMenu*>(n); m != nullptr && m->is_visible() && !m->is_queued_for_deletion())
            ++shown;
    return shown;
}

TEST_F(RanchUiScreens, OneMainMenuAtTheTopRightAndNoneWhileTheBoardOpens) {
    adopt();
    enter();
    run(0.1);
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(shown_menus(ui_), 1);
    const engine::Rect2 r = menu()->global_rect();
    // The menu's right edge sits 18 short of the 1280 window, at 1262, and its top at 16.
    EXPECT_NEAR(r.position.x + r.size.x, 1280.0f - 18.0f, 1.0f);
    EXPECT_NEAR(r.position.y, 16.0f, 1.0f);
    // Opening and closing the data view clears the main menu and builds it again, which must not
    // leave a second one behind when the battle menu opens.
    ui_->toggle_stats();
    ui_->toggle_stats();
    ui_->show_battle_menu();
    tree_.step(UI_FRAME);
    EXPECT_EQ(ui_->main_menu(), nullptr);
    EXPECT_EQ(shown_menus(ui_), 0);
}

// The data view emits `closed` whenever it is hidden; the overlay's own closes (the menu cleared under it)
// must not answer that with a second main menu.
TEST_F(RanchUiScreens, ClearingTheMenuOverTheDataViewLeavesOneMainMenu) {
    adopt();
    // The announcer counts as met, so the battle menu opens the today board at once with no
    // dialogue in between.
    state_->story_flags.set("rollo_met", true);
    enter();
    run(0.1);
    ui_->toggle_stats();
    tree_.step(UI_FRAME);
    ASSERT_TRUE(ui_->data_view()->is_visible());
    EXPECT_EQ(shown_menus(ui_), 0);
    // Asked for while the data view is open: the overlay hides the view itself, and exactly one
    // menu may come of it.
    ui_->show_main_menu();
    tree_.step(UI_FRAME);
    EXPECT_FALSE(ui_->data_view()->is_visible());
    EXPECT_EQ(shown_menus(ui_), 1);
    // Opened again and cleared by the today board: no menu at all.
    ui_->toggle_stats();
    tree_.step(UI_FRAME);
    ui_->show_battle_menu();
    tree_.step(UI_FRAME);
    EXPECT_EQ(shown_menus(ui_), 0);
    // The player's own close brings the main menu back, once.
    ui_->show_main_menu();
    ui_->toggle_stats();
    tree_.step(UI_FRAME);
    // Closed through the view itself, as the player does. This is the close that the overlay must
    // answer with a main menu.
    ui_->data_view()->close();
    tree_.step(UI_FRAME);
    EXPECT_EQ(shown_menus(ui_), 1);
    EXPECT_NE(ui_->main_menu(), nullptr);
}

}  // namespace
}  // namespace vostrel::fake
