// Rest, feeding and the Back Pasture with the species picker.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/format.hpp"
#include "engine/ui/label.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"
#include "game/ranch_menus/dish_preview.hpp"
#include "tests/game/ranch_menus/ranch_ui_fixture.hpp"

namespace vostrel::fake {
namespace {

using RanchUiRest = UiStage;
using RanchUiFeeding = UiStage;
using RanchUiPasture = UiStage;

// Falls back to the id itself when the catalogue has no such entry, so a mistyped id shows up in
// the failed comparison instead of crashing the test.
std::string catalogue_name(const std::string& id) {
    for (const SpeciesEntry& e : Species::CATALOG)
        if (e.id == id) return std::string(e.name);
    return id;
}

// Plays one nap per case on a new career and a new stage, and follows it from the lock through the
// wake line to the menu's return.
TEST_F(RanchUiRest, TheWakeLinesByTheNap) {
    struct Case {
        int64_t seconds;
        const char* word;  // "" for the early wake
    };
    for (const Case& c : {Case{5, ""}, Case{60, "took a quick catnap"}, Case{200, "slept soundly"}}) {
        SCOPED_TRACE(c.seconds);
        // The save counts below are absolute (1 after the start, 2 after the end), so a career
        // left over from the previous case would throw them off.
        state_ = std::make_unique<career_test::TestGameState>();
        adopt();
        state_->fatigue = 60;
        state_->stress = 50;
        enter();
        run(0.1);
        // Two times are at work here: the fake ranch ends its nap after this one second of stepped
        // frames, while the length slept is read from the fake clock, which is moved by hand
        // below.
        ranch_->rest_seconds = 1.0;
        ui_->on_rest();
        EXPECT_EQ(state_->saves, 1);  // rest_begin
        EXPECT_TRUE(ui_->is_locked());
        // Jumps the clock by the case's 5, 60 or 200 seconds while the nap is still on. The 1.1 s
        // of frames that follow then carry it just past the fake's one second.
        clock_.advance_msec(c.seconds * 1000);
        run(1.1);
        ASSERT_TRUE(dialogue_up());
        const std::string name = state_->monster_display_name();
        // The early wake has one fixed line and is compared whole. The other lines go on after the
        // opening words, so only their start is checked: rfind() with position 0 can match nowhere
        // but at the beginning.
        if (std::string(c.word).empty()) {
            EXPECT_EQ(dialogue_text(),
                      name + " barely got to close its eyes. Give it at least 10 seconds to start unwinding.");
        } else {
            EXPECT_EQ(dialogue_text().rfind(name + " " + c.word, 0), 0u) << dialogue_text();
        }
        EXPECT_EQ(state_->saves, 2);  // rest_end
        EXPECT_EQ(state_->resting_since, 0);
        read_dialogue();
        EXPECT_FALSE(ui_->is_locked());
        EXPECT_NE(menu(), nullptr);
        EXPECT_TRUE(called(actor_->calls, "refresh_peak_aura()"));
        // A rest has no clock follow and no ranch event.
        EXPECT_FALSE(called(ranch_->calls, "follow_clock(3)"));
        // The old ranch has to be gone before the next pass replaces the career it was entered
        // with; the extra step gives the queued removal a frame to run in.
        ranch_->queue_free();
        tree_.step(UI_FRAME);
    }
}

// Leaving a nap for the town must not end it: the career keeps its resting_since and no second
// save is made. The last part takes the town away and checks that the nap is taken up again.
TEST_F(RanchUiRest, TownOrExchangeKeepTheRestAndAnUnreachableTownResumesTheNap) {
    struct Case {
        const char* answer;
        const char* enter;
    };
    for (const Case& c : {Case{"town", ""}, Case{"exchange", "market"}}) {
        SCOPED_TRACE(c.answer);
        state_ = std::make_unique<career_test::TestGameState>();
        // The recorder outlives a case and the whole list is compared below, so the first case's
        // trip would otherwise be counted in the second.
        scenes_.calls.clear();
        adopt();
        enter();
        run(0.1);
        ranch_->rest_answer = c.answer;
        ui_->on_rest();
        run(0.6);
        EXPECT_EQ(scenes_.calls, (std::vector<std::string>{"go(scenes/town)"}));
        // Both answers lead to the same scene; this field alone tells them apart, empty for a
        // plain visit and "market" for the exchange.
        EXPECT_EQ(state_->town_enter, c.enter);
        EXPECT_NE(state_->resting_since, 0);
        EXPECT_EQ(state_->saves, 1);  // rest_begin only: no rest_end
        EXPECT_FALSE(ui_->is_locked());
        ranch_->queue_free();
        tree_.step(UI_FRAME);
    }
    // With no town in the build the nap goes on instead of leaving a ranch with no menu.
    state_ = std::make_unique<career_test::TestGameState>();
    scenes_.calls.clear();
    // With the town unreachable the overlay has to notice before it leaves, as the empty call list
    // below shows.
    scenes_.reachable.erase(SCENE_TOWN);
    adopt();
    enter();
    run(0.1);
    ranch_->rest_answer = "town";
    ui_->on_rest();
    run(0.6);
    EXPECT_TRUE(scenes_.calls.empty());
    // Exactly one resumed nap within these 0.6 s: a failed trip must neither drop the nap nor
    // start it over and over.
    EXPECT_EQ(std::count(ranch_->calls.begin(), ranch_->calls.end(), "rest_live(true)"), 1);
    EXPECT_TRUE(ui_->is_locked());
}

// Walks a whole visit in order: placing the monster, the introduction, the food list, the
// confirmation, the cook's line, the meal and the return to the menu.
TEST_F(RanchUiFeeding, AFirstVisitServesTheFreeDishAndEndsOnTheMainMenu) {
    adopt();
    enter();
    run(0.1);
    state_->pending_feed = true;
    ui_->feed_scene();
    EXPECT_TRUE(ui_->is_locked());
    EXPECT_TRUE(ui_->bars_row()->is_visible());
    EXPECT_TRUE(called(ranch_->calls, "feeding_view(true)"));
    // Far from the truck, the monster is first put beside it, then walks to the serving mark.
    EXPECT_TRUE(called(actor_->calls, "goto_mark(26, 0, 12.6, look, 1)"));
    // No frame has been run since feed_scene(), so this is still the spot beside the truck, short
    // of the serving mark by 12.6 - 5.5 = 7.1 in z.
    EXPECT_EQ(actor_->position(), (engine::Vector3{27.0f, 0.0f, 5.5f}));
    ASSERT_TRUE(dialogue_up());
    EXPECT_EQ(dialogue_text(), "Tobin: Heyyy, I'm Tobin!\nLisbet: And I'm Lisbet. He cooks, I run the window.");
    // The flag is set while the greeting is still up, but nothing is saved for it; it goes to disk
    // with the save made on serving.
    EXPECT_TRUE(state_->story_flags.get("tobinlisbet_met", false).to_bool());
    EXPECT_EQ(state_->saves, 0);
    const std::vector<std::string> lines = read_dialogue();
    EXPECT_EQ(lines.size(), 2u);
    const std::vector<std::string> menu_texts = ui_->column_texts();
    ASSERT_FALSE(menu_texts.empty());
    EXPECT_EQ(menu_texts.front(), "Food");
    ASSERT_TRUE(press_column("Potato  0G  (loves)"));  // the hare loves potatoes
    EXPECT_EQ(ui_->column_texts(), (std::vector<std::string>{"Serve potato today?", "Serve it  (0G)", "Choose again"}));
    ASSERT_NE(ui_->dish_preview(), nullptr);
    ASSERT_TRUE(press_column("Serve it  (0G)"));
    // The meal is booked and saved on the press itself, before the cook's line and the scene, so
    // the outcome does not hang on the scene being watched to its end.
    EXPECT_EQ(state_->saves, 1);
    EXPECT_FALSE(state_->pending_feed);
    EXPECT_EQ(ui_->dish_preview(), nullptr);
    ASSERT_TRUE(dialogue_up());
    EXPECT_EQ(dialogue_text(), "Comin' right up!");
    read_dialogue();
    EXPECT_EQ(FakeFeedingDirector::played, std::vector<std::string>{"Potato"});
    EXPECT_TRUE(ui_->is_locked());
    run(1.1);
    EXPECT_FALSE(ui_->is_locked());
    EXPECT_NE(menu(), nullptr);
    EXPECT_EQ(ranch_->calls.back(), "feeding_view(false)");
    EXPECT_EQ(ranch_->find_child("FeedingDirector", engine::NameMatch::EXACT, false), nullptr);
}

TEST_F(RanchUiFeeding, GreetingsByDayAndTheTagsAndPrices) {
    adopt("hare");
    state_->story_flags.set("tobinlisbet_met", true);
    // Lies between the prices of two dishes: 90G can be paid and 120G cannot, so the rows below
    // test both sides of the limit.
    state_->money = 100;
    enter();
    run(0.1);
    ui_->feed_scene();
    const std::string name = state_->monster_display_name();
    const std::string even = "Tobin: New day, new plate! You know the drill.\nLisbet: What's " + name + " eating today?";
    const std::string odd = "Lisbet: Kitchen's open.\nTobin: What'll it be for " + name + " today?";
    // The greeting goes by whether the day number is even. Asking the same function as the code
    // keeps the test valid on whatever day the clock gives.
    EXPECT_EQ(dialogue_text(), GameState::local_day() % 2 == 0 ? even : odd);
    read_dialogue();
    // Dishes the purse cannot pay are disabled, the free one never; the tags follow the taste.
    struct Row {
        const char* text;
        bool enabled;
    };
    for (const Row& r : {Row{"Potato  0G  (loves)", true}, Row{"Lollipop  90G", true}, Row{"Tendies  180G", false},
                         Row{"Turkey Leg  300G  (hates)", false}, Row{"Key Lime Pie  120G", false}}) {
        SCOPED_TRACE(r.text);
        engine::Button* b = column_button(r.text);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(!b->is_disabled(), r.enabled);
    }
    // Gold below zero (an old save) leaves the free dish enabled: the visit can always end.
    state_->money = -50;
    // Opens the confirmation directly, and going back builds the list anew with the changed purse.
    // A bare money >= price test would disable the free dish here, since -50 >= 0 is false.
    ui_->on_feed("Potato");
    ASSERT_TRUE(press_column("Choose again"));
    EXPECT_EQ(ui_->dish_preview(), nullptr);
    EXPECT_TRUE(called(ranch_->calls, "hide_food_prop()"));
    ASSERT_NE(column_button("Potato  0G  (loves)"), nullptr);
    EXPECT_FALSE(column_button("Potato  0G  (loves)")->is_disabled());
}

// The price is weighed twice, when the list is built and again on serving. This covers the second
// check: the refusal takes no gold, leaves the visit pending and returns to the food list.
TEST_F(RanchUiFeeding, ARefusedServeSaysTheCooksLineAndKeepsTheLock) {
    adopt();
    state_->story_flags.set("tobinlisbet_met", true);
    // Enough for the 180G dish, so its button is enabled and the confirmation can be reached
    // before the gold drops.
    state_->money = 500;
    state_->pending_feed = true;
    enter();
    run(0.1);
    ui_->feed_scene();
    read_dialogue();
    ASSERT_TRUE(press_column("Tendies  180G"));
    state_->money = 10;  // spent elsewhere between the menu and the serve
    ASSERT_TRUE(press_column("Serve it  (180G)"));
    ASSERT_TRUE(dialogue_up());
    EXPECT_EQ(dialogue_text(), "We cannot afford that today.");
    EXPECT_TRUE(state_->pending_feed);
    EXPECT_EQ(state_->money, 10);
    read_dialogue();
    EXPECT_TRUE(ui_->is_locked());
    EXPECT_EQ(ui_->column_texts().front(), "Food");
    EXPECT_TRUE(FakeFeedingDirector::played.empty());
}

TEST_F(RanchUiFeeding, HoveringSwapsThePreviewAtOnce) {
    adopt("hare");
    enter();
    run(0.1);
    ui_->feed_hover("Tablet");
    DishPreview* first = ui_->dish_preview();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->food(), "Tablet");
    EXPECT_NE(first->dish(), nullptr);
    EXPECT_EQ(first->view()->width(), 440);
    ui_->feed_hover("Meat");
    ASSERT_NE(ui_->dish_preview(), nullptr);
    EXPECT_EQ(ui_->dish_preview()->food(), "Meat");
    // Counts the previews in the whole overlay, with no frame run between the two hovers: the
    // replaced one must already be out of the tree, not merely forgotten by dish_preview().
    int previews = 0;
    ui_->walk([&previews](engine::Node& n) {
        if (dynamic_cast<DishPreview*>(&n) != nullptr) ++previews;
    });
    EXPECT_EQ(previews, 1);
    std::vector<std::string> texts;
    ui_->dish_preview()->walk([&texts](engine::Node& n) {
        if (auto* l = dynamic_cast<engine::Label*>(&n)) texts.push_back(l->text());
    });
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Fatigue -18   Power +1"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), state_->monster_display_name() + " will grimace..."), texts.end());
}

// A limited monster is not offered "Trash", and a retired one can be made active but neither moved
// nor trashed. Whole lists are compared, so order and extra entries count too.
TEST_F(RanchUiPasture, RetireMenuEntriesByState) {
    struct Case {
        bool retired;
        const char* kind;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {false, "standard", {"Back Pasture (0)", "Move to Back Pasture", "Trash", "Back"}},
        {false, "limited", {"Back Pasture (0)", "Move to Back Pasture", "Back"}},
        {true, "standard", {"Back Pasture (0)", "Make active (aging resumes)", "Back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        state_ = std::make_unique<career_test::TestGameState>();
        adopt();
        state_->collection_kind = c.kind;
        state_->retired = c.retired;
        enter();
        ui_->show_retire_menu();
        std::vector<std::string> buttons;
        for (engine::Button* b : ui_->column_buttons()) buttons.push_back(b->text());
        EXPECT_EQ(buttons, c.buttons);
        ranch_->queue_free();
        tree_.step(UI_FRAME);
    }
}

// The number on a button is one more than the index it visits: "Visit 2." has to bring back the
// second monster stored, sproingo, and not hare.
TEST_F(RanchUiPasture, TheListCountsFromOneAndVisitsByIndexFromZero) {
    adopt("hare");
    state_->move_to_pasture();
    state_->adopt("sproingo");
    state_->collection_kind = "limited";
    state_->move_to_pasture();
    state_->adopt("haunt");
    // Drops the saves made while filling the pasture, so that the single save expected below is
    // the visit's own.
    state_->saves = 0;
    enter();
    ui_->show_companions();
    std::vector<std::string> buttons;
    for (engine::Button* b : ui_->column_buttons()) buttons.push_back(b->text());
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0], "Visit 1. " + catalogue_name("hare") + " - Newborn");
    EXPECT_EQ(buttons[1], "Visit 2. " + catalogue_name("sproingo") + " [LIMITED] - Newborn");
    EXPECT_EQ(buttons[2], "Back");
    ASSERT_TRUE(press_column(buttons[1]));
    EXPECT_TRUE(state_->retired);
    EXPECT_EQ(state_->species, "sproingo");
    EXPECT_EQ(state_->saves, 1);
    EXPECT_EQ(scenes_.calls, (std::vector<std::string>{"reload()"}));
}

// Tries both ways out of the confirmation: "Back" must close the line and save nothing, while the
// second button empties the career and reloads the ranch.
TEST_F(RanchUiPasture, BackFromAConfirmationClosesItsLineEvenWhileTyping) {
    adopt();
    enter();
    ui_->show_retire_menu();
    ASSERT_TRUE(press_column("Trash"));
    ASSERT_TRUE(dialogue_up());
    EXPECT_TRUE(ui_->dialogue()->is_typing());
    EXPECT_NE(column_button("Trash permanently"), nullptr);  // offered without waiting for the line
    ASSERT_TRUE(press_column("Back"));
    EXPECT_FALSE(dialogue_up());
    EXPECT_NE(column_button("Move to Back Pasture"), nullptr);
    EXPECT_EQ(state_->saves, 0);
    ASSERT_TRUE(press_column("Trash"));
    ASSERT_TRUE(press_column("Trash permanently"));
    EXPECT_TRUE(state_->species.empty());
    EXPECT_EQ(scenes_.calls, (std::vector<std::string>{"reload()"}));
}

// No adopt() here: a career without a species is what brings up the picker. The variable has to be
// set before enter(), and its pick comes about half a second later.
TEST_F(RanchUiPasture, ThePickerListsTheUnlockedRosterAndPicksOnce) {
    env_.set("VOSTREL_PICK", "hare");
    enter();
    std::vector<std::string> buttons;
    // The loop over a single pointer is a null check: with no grid the list stays empty and the
    // comparison below fails, instead of a null pointer being walked.
    for (engine::Node* n : {ui_->find_child("PickerGrid")})
        if (n != nullptr)
            n->walk([&buttons](engine::Node& node) {
                if (auto* b = dynamic_cast<engine::Button*>(&node)) buttons.push_back(b->text());
            });
    EXPECT_EQ(buttons, (std::vector<std::string>{Species::display_name("haunt"), Species::display_name("kettlewisp"),
                                                 Species::display_name("hare"), Species::display_name("sproingo"),
                                                 Species::display_name("purrbot"),
                                                 Species::display_name("patchpaw")}));
    std::vector<std::string> texts;
    ui_->walk([&texts](engine::Node& n) {
        if (auto* l = dynamic_cast<engine::Label*>(&n)) texts.push_back(l->text());
    });
    EXPECT_NE(std::find(texts.begin(), texts.end(), "A violet ghost visits after you earn a Blue Belt."), texts.end());
    EXPECT_FALSE(actor_->is_visible());
    // Brackets the delayed pick: nothing is adopted by 0.4 s, and by 0.6 s the hare is adopted,
    // saved once and the reload requested.
    run(0.4);
    EXPECT_TRUE(state_->species.empty());
    run(0.2);
    EXPECT_EQ(state_->species, "hare");
    EXPECT_EQ(state_->saves, 1);
    EXPECT_EQ(scenes_.calls, (std::vector<std::string>{"reload()"}));
    ui_->on_pick_species("haunt");  // a second pick before the reload is ignored
    EXPECT_EQ(state_->species, "hare");
    EXPECT_EQ(scenes_.calls.size(), 1u);
}

}  // namespace
}  // namespace vostrel::fake
