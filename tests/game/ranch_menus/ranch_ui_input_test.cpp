// The command column's menus answered the three ways a player can (a left click, a tap, Down/Enter
// through the column's own highlight), and the barn nap woken by Enter with the overlay on top of it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/format.hpp"
#include "engine/platform/input_event.hpp"
#include "game/ranch_menus/dish_preview.hpp"
#include "game/ranch_menus/rest_director.hpp"
#include "tests/game/ranch_menus/ranch_ui_fixture.hpp"

namespace vostrel::fake {
namespace {

// Drives the ranch overlay by sending input events through router_, stepping tree_ so they take
// effect, then reading state_, scenes_ and the dialogue for the outcome. The matrix test opens a
// menu, presses one button and checks the result, starting from fresh state each time. The nap
// test builds its ranch by hand so that a real RestDirector runs under the overlay. The career
// test does the reverse of the matrix: it keeps one state across its steps, so its save counts add
// up and its rows depend on their order.
enum class Way { CLICK, TAP, KEYS };

const char* way_name(Way w) {
    switch (w) {
        case Way::CLICK: return "click";
        case Way::TAP: return "tap";
        case Way::KEYS: return "keys";
    }
    // Reached only by a value outside the three enumerators, since each case returns.
    return "?";
}

class RanchUiInputMatrix : public UiStage {
protected:
    // Sends press and release back to back with no frame between them; callers step the tree
    // themselves when they need the effect.
    void key(engine::Key k) {
        router_.dispatch(engine::InputEvent::key_event(k, true));
        router_.dispatch(engine::InputEvent::key_event(k, false));
    }

    // Presses the column button `text` the given way; false when the way cannot reach it.
    bool press(Way way, const std::string& text) {
        // The button's rectangle is read just below, so a menu opened a moment ago needs this
        // frame first or the pointer would aim at a stale place.
        tree_.step(UI_FRAME);  // lay the column out
        engine::Button* b = column_button(text);
        if (b == nullptr) return false;
        const engine::Rect2 r = b->global_rect();
        // Aims at the middle of the button: one at (10, 20) sized 100 by 40 is pressed at (60,
        // 40).
        const engine::Vector2 at = r.position + r.size * 0.5f;
        switch (way) {
            case Way::CLICK:
                router_.dispatch(engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, true, at));
                router_.dispatch(engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, false, at));
                break;
            case Way::TAP:
                router_.dispatch(engine::InputEvent::touch_event(0, true, at));
                router_.dispatch(engine::InputEvent::touch_event(0, false, at));
                break;
            case Way::KEYS: {
                // Accept goes to a showing line first (a confirmation says its line beside its buttons),
                // so a keyboard player reads it out before the column takes the key.
                for (int i = 0; i < 20 && dialogue_up(); ++i) {
                    key(engine::Key::ENTER);
                    tree_.step(UI_FRAME);
                }
                // One Down more than there are buttons, so three buttons get up to four presses.
                // The bound ends the search when no highlight ever carries the text.
                const size_t most = ui_->column_buttons().size() + 1;
                for (size_t i = 0; i < most; ++i) {
                    key(engine::Key::DOWN);
                    if (ui_->column_highlight() != nullptr && ui_->column_highlight()->text() == text) break;
                }
                // The loop also ends by running out of presses, so the highlight is checked again
                // before Enter; otherwise Enter could press a different button.
                if (ui_->column_highlight() == nullptr || ui_->column_highlight()->text() != text) return false;
                key(engine::Key::ENTER);
                break;
            }
        }
        // Gives the press a frame to act, so callers can check its result at once.
        tree_.step(UI_FRAME);
        return true;
    }
};

TEST_F(RanchUiInputMatrix, DisciplineFeedingAndRetireMenusByClickTapAndKeys) {
    // One row per menu: open brings the menu up, button is the exact text to press, and check runs
    // after the press. An ASSERT inside one of these lambdas leaves only that lambda; the failure
    // is recorded but the loop goes on.
    struct Menu {
        const char* name;
        std::function<void()> open;
        std::string button;
        std::function<void()> check;
    };
    const std::vector<Menu> menus = {
        {"discipline",
         [this] {
             state_->stress = 10;
             env_.set("VOSTREL_EVENT", "none");
             enter();
             run(0.1);
             ui_->show_discipline_menu("slacked");
         },
         "Scold",
         [this] {
             EXPECT_EQ(state_->saves, 1);  // scold(false)
             ASSERT_TRUE(dialogue_up());
             EXPECT_EQ(dialogue_text(), engine::strf("You scolded %s firmly.", state_->monster_display_name()));
             EXPECT_TRUE(called(actor_->calls, "drill(hit, 0.8)"));
         }},
        {"feeding",
         [this] {
             enter();
             run(0.1);
             state_->pending_feed = true;
             ui_->feed_scene();
             read_dialogue();
         },
         "Potato  0G  (loves)",
         [this] {
             // Picking a dish only swaps the column for its confirmation, whose heading counts
             // among the column texts. Nothing is saved yet and the overlay stays locked until the
             // player decides.
             EXPECT_EQ(ui_->column_texts(),
                       (std::vector<std::string>{"Serve potato today?", "Serve it  (0G)", "Choose again"}));
             ASSERT_NE(ui_->dish_preview(), nullptr);
             EXPECT_EQ(ui_->dish_preview()->food(), "Potato");
             EXPECT_EQ(state_->saves, 0);
             EXPECT_TRUE(ui_->is_locked());
         }},
        {"feeding serve",
         [this] {
             enter();
             run(0.1);
             state_->pending_feed = true;
             ui_->feed_scene();
             read_dialogue();
             // Goes straight to the dish's confirmation, so the press under test is the serving
             // one and not the choice of dish.
             ui_->on_feed("Potato");
         },
         "Serve it  (0G)",
         [this] {
             EXPECT_EQ(state_->saves, 1);  // feed
             EXPECT_FALSE(state_->pending_feed);
             ASSERT_TRUE(dialogue_up());
             EXPECT_EQ(dialogue_text(), "Comin' right up!");
         }},
        {"retire",
         [this] {
             enter();
             run(0.1);
             ui_->show_retire_menu();
         },
         "Move to Back Pasture",
         [this] {
             EXPECT_TRUE(state_->retired);
             EXPECT_EQ(state_->saves, 1);  // move_to_pasture
             EXPECT_EQ(scenes_.calls, (std::vector<std::string>{"reload()"}));
         }},
        {"retire confirmation",
         [this] {
             enter();
             run(0.1);
             ui_->show_retire_menu();
             ASSERT_TRUE(press_column("Trash"));
         },
         "Trash permanently",
         [this] {
             // Trashing empties the species, where the pasture row above sets retired instead;
             // both reload the scene once.
             EXPECT_TRUE(state_->species.empty());
             EXPECT_EQ(scenes_.calls, (std::vector<std::string>{"reload()"}));
         }},
    };
    for (const Menu& m : menus) {
        for (Way way : {Way::CLICK, Way::TAP, Way::KEYS}) {
            SCOPED_TRACE(std::string(m.name) + " by " + way_name(way));
            // A fresh state restarts the save count at zero for each of the fifteen passes, which
            // is why the checks can expect exact counts. It has to come before adopt, or the hare
            // would go to the discarded state.
            state_ = std::make_unique<career_test::TestGameState>();
            scenes_.calls.clear();
            // This list is static, so it outlives a pass and has to be emptied by hand.
            FakeFeedingDirector::played.clear();
            adopt("hare");
            m.open();
            ASSERT_TRUE(press(way, m.button));
            m.check();
            ranch_->queue_free();
            // The queued ranch goes during this frame, before the next pass replaces the state it
            // was built on.
            tree_.step(UI_FRAME);
        }
    }
}

// A press that is not a left button or a touch presses nothing in the column.
TEST_F(RanchUiInputMatrix, ARightClickAndTheWheelPressNoColumnButton) {
    adopt("hare");
    enter();
    run(0.1);
    ui_->show_retire_menu();
    tree_.step(UI_FRAME);
    engine::Button* b = column_button("Move to Back Pasture");
    ASSERT_NE(b, nullptr);
    const engine::Rect2 r = b->global_rect();
    const engine::Vector2 at = r.position + r.size * 0.5f;
    for (engine::MouseButton mb : {engine::MouseButton::RIGHT, engine::MouseButton::WHEEL_UP}) {
        router_.dispatch(engine::InputEvent::mouse_button_event(mb, true, at));
        router_.dispatch(engine::InputEvent::mouse_button_event(mb, false, at));
        tree_.step(UI_FRAME);
    }
    // A press that got through would have set retired, saved once and reloaded, as the matrix's
    // retire row shows, so these three checks cover each trace it could leave.
    EXPECT_FALSE(state_->retired);
    EXPECT_EQ(state_->saves, 0);
    EXPECT_TRUE(scenes_.calls.empty());
}

// The fake ranch whose nap is the real barn nap, as the game's ranch runs it.
class NapRanch : public FakeRanch {
public:
    explicit NapRanch(const GameState& state) : state_(state) {}
    // A coroutine that lasts as long as the nap. The answer is taken by value, so it stays alive
    // in the coroutine's frame until it is moved into run_live.
    engine::Task rest_live(engine::Node& caller, bool resumed, std::shared_ptr<std::string> answer) override {
        (void)caller;
        calls.push_back("rest_live(" + std::string(resumed ? "true" : "false") + ")");
        // The ranch owns the director as a child; d is only a borrowed pointer.
        RestDirector* d = add_child(std::make_unique<RestDirector>(RestNap::of(state_)));
        director = engine::Weak<RestDirector>(d);
        co_await engine::until(d->run_live(*this, resumed, std::move(answer)));
        // Asks the weak handle again instead of using d, because the director may have been
        // removed while this coroutine was suspended.
        if (RestDirector* done = director.get()) done->queue_free();
    }
    // Lets a test watch the nap without keeping the director alive; it reads null once the
    // director is gone, so check it before use.
    engine::Weak<RestDirector> director;

private:
    // Held by reference, so the state must outlive this ranch.
    const GameState& state_;
};

using RanchUiNap = UiStage;

TEST_F(RanchUiNap, EnterWakesTheNapAndTheOverlaySaysTheWakeLine) {
    adopt("hare");
    state_->fatigue = 60;
    state_->stress = 50;
    auto ranch = std::make_unique<NapRanch>(*state_);
    // The raw pointer is taken before the unique_ptr is moved into the tree, which then owns the
    // ranch.
    NapRanch* nap_ranch = ranch.get();
    ranch_ = nap_ranch;
    actor_ = ranch_->add_monster();
    actor_->set_position(engine::Vector3(6, 0, 6));
    tree_.root()->add_child(std::move(ranch));
    ui_ = ranch_->add_child(std::make_unique<RanchUi>(services()));
    run(0.1);
    ASSERT_NE(menu(), nullptr);
    ASSERT_TRUE(menu()->choose("Rest"));
    tree_.step(UI_FRAME);
    EXPECT_EQ(state_->saves, 1);  // rest_begin
    ASSERT_NE(nap_ranch->director.get(), nullptr);
    // Waits by phase, not by a fixed time, and gives up after 30 simulated seconds; the assertion
    // below then reports the phase it stuck in.
    for (double t = 0; t < 30 && nap_ranch->director.get()->phase != "sleeping"; t += UI_FRAME) tree_.step(UI_FRAME);
    ASSERT_EQ(nap_ranch->director.get()->phase, "sleeping");
    // Moves the clock a full minute without stepping frames, so the nap has length without being
    // played through.
    clock_.advance_msec(60 * 1000);  // a catnap
    run(0.5);
    router_.dispatch(engine::InputEvent::key_event(engine::Key::ENTER, true));
    router_.dispatch(engine::InputEvent::key_event(engine::Key::ENTER, false));
    tree_.step(UI_FRAME);
    ASSERT_NE(nap_ranch->director.get(), nullptr);
    // Enter only raises the wake flag here; the director is still present, and the wake line comes
    // some frames later.
    EXPECT_TRUE(nap_ranch->director.get()->wake);
    // Up to 900 frames for the wake to play out before the line shows.
    for (int i = 0; i < 60 * 15 && !dialogue_up(); ++i) tree_.step(UI_FRAME);
    ASSERT_TRUE(dialogue_up());
    EXPECT_EQ(state_->saves, 2);  // rest_end
    EXPECT_EQ(state_->resting_since, 0);
    // Searching backwards from index 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the line free.
    EXPECT_EQ(dialogue_text().rfind(state_->monster_display_name() + " took a quick catnap", 0), 0u) << dialogue_text();
    read_dialogue();
    run(0.2);
    EXPECT_FALSE(ui_->is_locked());
    EXPECT_NE(menu(), nullptr);
}

}  // namespace
}  // namespace vostrel::fake

namespace vostrel::fake {
namespace {

// A new career played entry by entry through the developer hooks on the fake ranch: each row's hook, what
// the player answers, and the save count the career calls and the overlay's own saves add up to.
using RanchUiHookCareer = UiStage;

TEST_F(RanchUiHookCareer, SaveCountsStepByStep) {
    struct Step {
        const char* name;
        std::vector<std::pair<const char*, const char*>> vars;
        std::function<void()> play;
        int saves;  // the career's save count after the step
    };
    const std::vector<Step> steps = {
        {"pick",
         {{"VOSTREL_PICK", "hare"}},
         [this] {
             run(0.6);  // adopt, then the reload into the new monster
             // Exactly one reload can be expected because this is the first row and nothing
             // earlier has filled the list.
             EXPECT_EQ(scenes_.calls, (std::vector<std::string>{"reload()"}));
         },
         1},
        {"discipline",
         {{"VOSTREL_DISCIPLINE", "slacked"}, {"VOSTREL_EVENT", "none"}},
         [this] {
             run(1.0);
             ASSERT_TRUE(press_column("Scold"));  // scold(false)
             read_dialogue();
             run(0.5);
         },
         2},
        {"rest",
         {{"VOSTREL_REST", "1"}},
         [this] {
             run(1.1);  // rest_begin
             // Checked halfway because the row's total of 4 alone would not show that beginning
             // and ending the rest save once each.
             EXPECT_EQ(state_->saves, 3);
             clock_.advance_msec(60 * 1000);
             run(1.0);  // the nap ends: rest_end
             read_dialogue();
             run(0.5);
         },
         4},
        {"feed",
         {{"VOSTREL_FEED", "1"}},
         [this] {
             run(1.1);
             read_dialogue();
             // Choosing the dish does not save; only serving it does, so this row adds one to the
             // count.
             ASSERT_TRUE(press_column("Potato  0G  (loves)"));
             ASSERT_TRUE(press_column("Serve it  (0G)"));  // feed, carrying tobinlisbet_met
             read_dialogue();
             run(1.2);
         },
         5},
        {"battle menu",
         {{"VOSTREL_BATTLEMENU", "1"}},
         [this] {
             run(0.9);  // rollo_met saved before the lines
             EXPECT_TRUE(state_->story_flags.get("rollo_met", false).to_bool());
             read_dialogue();
             run(0.2);
         },
         6},
    };
    // The rows share one state_ and each enters a new ranch on it, so pick has to run first to
    // supply the monster, and each expected count includes those before it: 1, 2, 4, 5, 6.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Every hook is cleared before the row sets its own, or the previous row's hook would
        // still be set when the next ranch is entered.
        env_.unset("VOSTREL_PICK");
        for (const char* v : {"VOSTREL_DISCIPLINE", "VOSTREL_EVENT", "VOSTREL_REST", "VOSTREL_FEED", "VOSTREL_BATTLEMENU"})
            env_.unset(v);
        for (const auto& [k, v] : s.vars) env_.set(k, v);
        // The state carries over between rows, so a feed left pending by one would follow into the
        // next.
        state_->pending_feed = false;
        enter();
        s.play();
        EXPECT_EQ(state_->saves, s.saves);
        EXPECT_FALSE(ui_->is_locked());
        ranch_->queue_free();
        tree_.step(UI_FRAME);
    }
    EXPECT_EQ(state_->species, "hare");
    EXPECT_EQ(state_->resting_since, 0);
    EXPECT_TRUE(state_->story_flags.get("tobinlisbet_met", false).to_bool());
}

}  // namespace
}  // namespace vostrel::fake
