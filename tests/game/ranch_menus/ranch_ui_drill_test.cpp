// The drill: the choice in the spotlight, the timing spark, the career call before the vignette, the
// result board, the discipline answers and the week's tail.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addons/vostrel_items/item_frame.hpp"
#include "engine/core/format.hpp"
#include "engine/platform/input_event.hpp"
#include "engine/ui/label.hpp"
#include "game/career/game_state.hpp"
#include "game/ranch_menus/spark_bar.hpp"
#include "tests/game/ranch_menus/ranch_ui_fixture.hpp"

namespace vostrel::fake {
namespace {

using RanchUiDrill = UiStage;
using RanchUiSpark = UiStage;
using RanchUiResultBoard = UiStage;
using RanchUiDiscipline = UiStage;

// Drives the drill from the first choice to the end of the week and checks it from three sides:
// the text on screen, the calls recorded by the fake ranch and actor, and the career's save
// counter. Apart from the bare bar case, the tests call adopt(), put the career state in place and
// then enter(), because enter() builds the overlay and already runs a frame of it. labels_under()
// gathers text in walk order, so a board's banner comes first and its foot last. Sequences only
// move on while frames are stepped, hence the run() and tree_.step() calls between an action and
// its check.
std::vector<std::string> labels_under(engine::Node& root) {
    std::vector<std::string> out;
    root.walk([&out](engine::Node& n) {
        if (auto* l = dynamic_cast<engine::Label*>(&n)) out.push_back(l->text());
    });
    return out;
}

// Gives the position of the first recorded call equal to `call`. A call that was never recorded
// yields calls.size(), which compares as later than every recorded one, so an ordering check fails
// when the call that should come first is missing.
size_t index_of(const std::vector<std::string>& calls, const std::string& call) {
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i] == call) return i;
    return calls.size();
}

// The window is closed at both ends: with 0.42 to 0.64, a cursor at exactly 0.42 or 0.64 hits,
// while 0.419 and 0.641 miss.
TEST(SparkBar, BothWindowEndsHitAndOnlyTheCursorIsJudged) {
    struct Case {
        double cursor;
        bool hit;
    };
    for (const Case& c : {Case{0.42, true}, Case{0.64, true}, Case{0.5, true}, Case{0.419, false},
                          Case{0.641, false}, Case{0.0, false}}) {
        SCOPED_TRACE(c.cursor);
        SparkBar bar;
        bar.sweet_a = 0.42;
        bar.sweet_b = 0.64;
        bar.cursor = c.cursor;
        // The return value says that the answer was taken, not that it hit: the misses in the
        // table return true and lock the bar as well.
        EXPECT_TRUE(bar.answer());
        EXPECT_TRUE(bar.locked);
        EXPECT_EQ(bar.hit, c.hit);
        EXPECT_FALSE(bar.answer());  // one answer only
    }
}

// Follows one drill in the order the player meets it: bar, answer, career call with its save,
// vignette.
TEST_F(RanchUiSpark, AnAcceptInTheWindowHitsAndTheDrillIsSavedBeforeTheVignette) {
    adopt();
    enter();
    run(0.1);
    ui_->on_train("power");
    tree_.step(UI_FRAME);
    SparkBar* bar = ui_->spark_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->sweet_a, 0.42);
    EXPECT_DOUBLE_EQ(bar->sweet_b, 0.64);
    // Nothing is saved while the bar is open, since the career call needs to know whether the
    // spark was hit.
    EXPECT_EQ(state_->saves, 0);
    while (ui_->spark_bar() != nullptr && ui_->spark_bar()->cursor < 0.5) tree_.step(UI_FRAME);
    // The loop also ends if the bar closes by itself, so the bar is looked up again before the
    // press instead of trusting the earlier pointer.
    ASSERT_NE(ui_->spark_bar(), nullptr);
    // The first frame with the cursor at or past 0.5 lies well inside 0.42 to 0.64, which leaves
    // room for the frame stepped before the result is read. The key goes through the router, as a
    // real press would.
    router_.dispatch(engine::InputEvent::key_event(engine::Key::SPACE, true));
    tree_.step(UI_FRAME);
    router_.dispatch(engine::InputEvent::key_event(engine::Key::SPACE, false));
    ASSERT_NE(ui_->spark_bar(), nullptr);
    EXPECT_TRUE(ui_->spark_bar()->locked);
    EXPECT_TRUE(ui_->spark_bar()->hit);
    const std::vector<std::string> shown = labels_under(*ui_);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "SPARK HIT!  +22% DRILL SURGE"), shown.end());
    // The locked bar stays up for a moment to show its verdict; half a second covers that and the
    // career call that follows.
    run(0.5);
    EXPECT_EQ(ui_->spark_bar(), nullptr);
    // One saving career call, made before the vignette began.
    EXPECT_TRUE(called(ranch_->calls, "training_vignette(power, false, true)") ||
                called(ranch_->calls, "training_vignette(power, false, false)"));
    EXPECT_EQ(state_->saves, 1);
    // The training scene has to begin before the selection view ends.
    EXPECT_LT(index_of(ranch_->calls, "training_scene_begin(power)"), index_of(ranch_->calls, "training_select_end()"));
}

// A hard drill narrows the window from 0.22 to 0.14 wide around the same centre, 0.53.
TEST_F(RanchUiSpark, PressesThatDoNotAnswerAndALongFrame) {
    adopt();
    state_->train_hard = true;
    enter();
    run(0.1);
    ui_->on_train("speed");
    tree_.step(UI_FRAME);
    SparkBar* bar = ui_->spark_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->sweet_a, 0.46);
    EXPECT_DOUBLE_EQ(bar->sweet_b, 0.60);
    // A right click and the wheel are not answers.
    engine::InputEvent right = engine::InputEvent::mouse_button_event(engine::MouseButton::RIGHT, true, {});
    // Handed straight to the bar, so nothing on the way can swallow the event and make the check
    // pass for the wrong reason.
    bar->gui_input(right);
    engine::InputEvent wheel = engine::InputEvent::mouse_button_event(engine::MouseButton::WHEEL_UP, true, {});
    bar->gui_input(wheel);
    EXPECT_FALSE(bar->locked);
    const double before = bar->cursor;
    tree_.step(0.29);  // a long frame moves the cursor by its share of the sweep
    // 0.29 s of a 1.45 s sweep is 0.2 of the bar: the cursor follows elapsed time, not the number
    // of frames.
    EXPECT_NEAR(bar->cursor - before, 0.29 / 1.45, 1e-6);
    // A touch anywhere on the bar answers, judged by the cursor alone.
    engine::InputEvent touch = engine::InputEvent::touch_event(0, true, engine::Vector2(370, 10));
    bar->gui_input(touch);
    EXPECT_TRUE(bar->locked);
    // One ordinary frame and then 0.2 of the sweep leave the cursor far short of 0.46, so this is
    // a miss wherever the finger lands.
    EXPECT_FALSE(bar->hit);
    tree_.step(UI_FRAME);
    const std::vector<std::string> shown = labels_under(*ui_);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Steady Form  (1.0x Classic Resolve)"), shown.end());
}

TEST_F(RanchUiSpark, NoAnswerClosesAtTheEndAndTheHooksSkipIt) {
    adopt();
    enter();
    run(0.1);
    ui_->on_train("life");
    // Together with the next run this brackets the unanswered bar: still open after 1.6 s, gone by
    // 1.7 s, with the drill saved all the same.
    run(1.6);
    ASSERT_NE(ui_->spark_bar(), nullptr);
    run(0.1);
    EXPECT_EQ(ui_->spark_bar(), nullptr);
    EXPECT_EQ(state_->saves, 1);

    // The second half builds a new ranch on the same career. The step carries out the queued
    // deletion before enter() replaces the pointers, and the save count runs on from 1.
    ranch_->queue_free();
    tree_.step(UI_FRAME);
    env_.set("VOSTREL_SPOT", "back");
    enter();
    run(0.1);
    ui_->on_train("life");
    tree_.step(UI_FRAME);
    // With the variable set, the drill goes straight to its career call: one frame later there is
    // no bar and the second save is already counted.
    EXPECT_EQ(ui_->spark_bar(), nullptr);
    EXPECT_EQ(state_->saves, 2);
}

TEST_F(RanchUiDrill, TheChoiceOpensOnTheLowestStatAndAPickConfirmsIt) {
    adopt();
    // All stats start level at 100, then two drop to 40, so the lowest stat is a tie and the order
    // of the keys has to settle it.
    for (const StatLabel& s : STAT_LABELS) state_->stats.set(std::string(s.key), 100.0);
    state_->stats.set("skill", 40.0);
    state_->stats.set("defense", 40.0);
    enter();
    run(0.1);
    ui_->show_train_menu();
    EXPECT_TRUE(ui_->in_spotlight());
    EXPECT_EQ(ui_->training_board(), nullptr);  // while the framing settles
    run(0.35);
    TrainingBoard* board = ui_->training_board();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(ui_->active_train_key(), "skill");  // a tie goes to the earlier key
    EXPECT_TRUE(called(ranch_->calls, "training_select_browse(skill, false)"));
    // The board's signals are emitted by hand, which tests how the overlay answers them without
    // depending on the board's layout. The style becomes the second argument of the browse call.
    board->style_changed.emit(true);
    EXPECT_EQ(ranch_->calls.back(), "training_select_browse(skill, true)");
    board->drill_picked.emit("defense");
    tree_.step(UI_FRAME);
    EXPECT_FALSE(ui_->in_spotlight());
    // The pick trades the spotlight for the lock, so no other activity can start while the drill
    // plays.
    EXPECT_TRUE(ui_->is_locked());
    EXPECT_TRUE(called(ranch_->calls, "training_select_confirm(defense)"));
    EXPECT_TRUE(called(ranch_->calls, "training_scene_begin(defense)"));
}

TEST_F(RanchUiDrill, LeavingWhileTheFramingSettlesBuildsNoBoardAndTheLockRefusesTheChoice) {
    adopt();
    enter();
    run(0.1);
    ui_->show_train_menu();
    // Short enough to leave before the board is due; the test above finds it only after 0.35 s.
    run(0.1);
    ui_->leave_spotlight();
    // Runs well past the moment the board would have appeared, so a wait that outlived the
    // spotlight would show up here.
    run(0.5);
    EXPECT_EQ(ui_->training_board(), nullptr);
    EXPECT_FALSE(ui_->in_spotlight());
    EXPECT_NE(menu(), nullptr);
    EXPECT_TRUE(called(ranch_->calls, "training_select_cancel()"));

    // Set before the rest starts and far longer than the run below, so the lock is held for the
    // whole second half.
    ranch_->rest_seconds = 30.0;
    ui_->on_rest();
    // The negative check below searches the whole list, so calls from the first opening must not
    // be left in it.
    ranch_->calls.clear();
    ui_->show_train_menu();
    run(0.5);
    EXPECT_FALSE(ui_->in_spotlight());
    EXPECT_FALSE(called(ranch_->calls, "training_select_begin()"));
}

// The banner is chosen by rank: a great success wins over a spark hit, and a spark hit wins over a
// plain success. Each failed outcome has a banner of its own.
TEST_F(RanchUiResultBoard, BannerPrecedenceDeltasAndFoot) {
    adopt();
    enter();
    struct Case {
        engine::Dictionary result;
        const char* banner;
    };
    // One row without change and one with a loss, to pin the sign and the colour at zero and below
    // it.
    const engine::Array rows{engine::Dictionary{{"stat", "power"}, {"delta", 0}, {"before", 5}, {"after", 5}},
                             engine::Dictionary{{"stat", "smart"}, {"delta", -2}, {"before", 9}, {"after", 7}}};
    const Case cases[] = {
        {{{"outcome", "great_success"}, {"spark_hit", true}, {"failed", false}, {"changes", rows}},
         "\u2605  GREAT SUCCESS!  \u2605"},
        {{{"outcome", "cheat"}, {"failed", true}}, "CAUGHT CHEATING!"},
        {{{"outcome", "frayed"}, {"failed", true}}, "FRAYED OUT"},
        {{{"outcome", "slacked"}, {"failed", true}}, "SLACKED OFF"},
        {{{"outcome", "success"}, {"spark_hit", true}}, "SPARK BOOSTED DRILL!"},
        {{{"changes", rows}, {"fatigue", 12}}, "DRILL COMPLETE"},  // no outcome counts as a success
    };
    state_->momentum = 35;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        ui_->show_result_board(c.result);
        auto* board = dynamic_cast<ItemFrame*>(ui_->find_child("ResultBoard", engine::NameMatch::EXACT, false));
        ASSERT_NE(board, nullptr);
        const std::vector<std::string> texts = labels_under(*board);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), c.banner);
        // No frame passes between the cases, so this board still exists; renaming it makes the
        // next lookup find the new one.
        board->set_name("Shown");
    }
    ui_->show_result_board(cases[5].result);
    auto* board = dynamic_cast<ItemFrame*>(ui_->find_child("ResultBoard", engine::NameMatch::EXACT, false));
    ASSERT_NE(board, nullptr);
    std::vector<engine::Label*> labels;
    board->walk([&labels](engine::Node& n) {
        if (auto* l = dynamic_cast<engine::Label*>(&n)) labels.push_back(l);
    });
    // One banner, two rows of three labels (stat, delta, before and after) and the foot: 1 + 2 * 3
    // + 1 = 8.
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_EQ(labels[1]->text(), "POW");
    // Zero counts as a gain: it takes a plus sign and the green of a rise.
    EXPECT_EQ(labels[2]->text(), "+0");
    EXPECT_EQ(labels[2]->font_color, (engine::Color{0.55f, 0.95f, 0.5f, 1}));
    EXPECT_EQ(labels[3]->text(), "5 \u25b6 5");
    EXPECT_EQ(labels[5]->text(), "-2");
    EXPECT_EQ(labels[5]->font_color, (engine::Color{0.98f, 0.5f, 0.4f, 1}));
    EXPECT_EQ(labels[7]->text(), "Fatigue 12   \u00b7   Flow 35%");
    board->set_name("Shown");
    // While peak weeks are left, the foot shows them in place of the flow percentage.
    state_->peak_left = 3;
    ui_->show_result_board(cases[5].result);
    EXPECT_EQ(labels_under(*ui_->find_child("ResultBoard", engine::NameMatch::EXACT, false)).back(),
              "Fatigue 12   \u00b7   PEAK FORM (3 left)");
    // Shown for 2.3 s, faded over 0.35 s, then freed: none is left.
    run(2.8);
    EXPECT_EQ(ui_->find_child("ResultBoard", engine::NameMatch::EXACT, false), nullptr);
    EXPECT_EQ(ui_->find_child("Shown", engine::NameMatch::EXACT, false), nullptr);
}

// Each row is one answer: mode, choice, stress and nature pick the lines and the clip.
TEST_F(RanchUiDiscipline, TheAnswerTable) {
    struct Case {
        const char* mode;
        const char* choice;
        // Stress can change the line: a neutral answer to "slacked" gives the monster space at 70
        // but only a shrug at 10. In "cheat" the mode decides first, so a scold at 70 still reads
        // "Caught red-handed!".
        double stress_before;
        // Nature matters when stress is low: scolded at 10 stress, a monster at -90 glares back
        // and one at 20 takes it to heart.
        double nature_before;
        const char* first_line;  // "%s": the display name
        // Empty when the answer has a single line; the loop then expects no second one.
        const char* second_line;
        const char* clip;
    };
    const Case cases[] = {
        {"great", "neutral", 10, 0, "You give %s a quiet, steady nod and move on. Composed and balanced.", "", ""},
        {"cheat", "neutral", 10, 0,
         "You watch %s in quiet silence until the grin fades. No lecture -- just back to work.", "", ""},
        {"slacked", "neutral", 70, 0,
         "You let %s catch its breath in silence. No praise, no lecture -- just space to settle.", "", ""},
        {"slacked", "neutral", 10, 0,
         "You say nothing and let the moment pass. %s blinks, shrugs, and resets for next week.", "", ""},
        {"great", "scold", 10, 0, "You gave a curt nod. %s straightens up -- focused, if a little tense.", "", ""},
        {"great", "praise", 10, 0, "You praised the breakthrough! %s beams with pride -- Momentum surging!", "",
         "drill(win, 1.1)"},
        {"cheat", "scold", 70, 0, "You scolded %s firmly.",
         "Caught red-handed! It drops the act and straightens its posture.", "drill(hit, 0.8)"},
        {"slacked", "scold", 70, 0, "You scolded %s firmly.", "It flinches like you struck it. It won't forget this one.",
         "drill(hit, 0.8)"},
        {"slacked", "scold", 10, -90, "You scolded %s firmly.",
         "It glares back. There's a mean streak growing in there.", "drill(hit, 0.8)"},
        {"slacked", "scold", 10, 20, "You scolded %s firmly.", "It hangs its head... and takes it to heart.",
         "drill(hit, 0.8)"},
        {"cheat", "praise", 10, 0, "You let it slide with a kind word.",
         "%s smirks. Careful -- it may fool around in the ring next.", "drill(win, 1)"},
        {"slacked", "praise", 10, 90, "You let it slide with a kind word.",
         "%s beams. Sweet as syrup, this one -- mind it doesn't go soft.", "drill(win, 1)"},
        {"slacked", "praise", 10, 0, "You let it slide with a kind word.", "%s hops happily.", "drill(win, 1)"},
    };
    env_.set("VOSTREL_EVENT", "none");  // no ranch event in the tail
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.choice);
        // A fresh career for each row. It must be in place before enter(), because services()
        // hands the overlay a raw pointer to it.
        state_ = std::make_unique<career_test::TestGameState>();
        adopt();
        state_->stress = c.stress_before;
        state_->nature = c.nature_before;
        enter();
        run(0.1);
        const int64_t praises = state_->praise_count;
        const int64_t scolds = state_->scold_count;
        ui_->show_discipline_menu(c.mode);
        const std::vector<engine::Button*> buttons = ui_->column_buttons();
        ASSERT_EQ(buttons.size(), 3u);
        ui_->on_discipline(c.choice);
        const std::string name = state_->monster_display_name();
        std::vector<std::string> want{engine::strf(c.first_line, name)};
        if (std::string(c.second_line).size() > 0) want.push_back(engine::strf(c.second_line, name));
        std::vector<std::string> read;
        // Reads no more lines than the row expects. If the box closes early, the list comes out
        // short and the comparison fails instead of looping on.
        for (size_t i = 0; i < want.size() && dialogue_up(); ++i) {
            ui_->dialogue()->advance_input();
            read.push_back(dialogue_text());
            ui_->dialogue()->advance_input();
        }
        // Gives the sequence a frame to go on after the last line, so that the tail's effects can
        // be checked.
        tree_.step(UI_FRAME);
        EXPECT_EQ(read, want);
        EXPECT_EQ(state_->saves, 1);  // the one career call saves; no ranch event happens
        EXPECT_EQ(state_->praise_count - praises, std::string(c.choice) == "praise" ? 1 : 0);
        EXPECT_EQ(state_->scold_count - scolds, std::string(c.choice) == "scold" ? 1 : 0);
        if (std::string(c.clip).empty()) {
            EXPECT_FALSE(called(actor_->calls, "drill(win, 1.1)") || called(actor_->calls, "drill(hit, 0.8)"));
        } else {
            EXPECT_TRUE(called(actor_->calls, c.clip));
        }
        EXPECT_EQ(ui_->result_label()->text(), "Auto saved");
        EXPECT_FALSE(ui_->is_locked());
        EXPECT_NE(menu(), nullptr);
        EXPECT_TRUE(called(ranch_->calls, "training_scene_end()"));
        EXPECT_TRUE(called(ranch_->calls, "follow_clock(3)"));
        // Clears any line the tail has put up, then frees the ranch within a frame. The overlay
        // has to be gone before the next row replaces the career it points to.
        read_dialogue();
        ranch_->queue_free();
        tree_.step(UI_FRAME);
    }
}

// An unknown mode falls back to the same plain buttons as "slacked". The order is compared too.
TEST_F(RanchUiDiscipline, TheButtonsOfEachMode) {
    adopt();
    enter();
    struct Case {
        const char* mode;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {"great", {"Praise  (+Bond & Momentum)", "Neutral  (Keep Steady)", "Stay Strict  (Keep Focus)"}},
        {"cheat", {"Scold  (Cut Spoil)", "Neutral  (Say Nothing)", "Let It Slide"}},
        {"slacked", {"Praise", "Neutral", "Scold"}},
        {"anything", {"Praise", "Neutral", "Scold"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Called again over the previous column, which must be replaced: leftover buttons would
        // make the list longer than three.
        ui_->show_discipline_menu(c.mode);
        EXPECT_EQ(ui_->column_texts(), c.buttons);
    }
}

TEST_F(RanchUiDiscipline, AQuietTailSpendsTheConditionLineAndShowsNothing) {
    adopt();
    state_->fatigue = 90;  // a remark is due
    enter();
    run(0.1);
    ui_->after_week(true);
    tree_.step(UI_FRAME);
    EXPECT_FALSE(dialogue_up());
    // The tail took the due remark and dropped it, so asking again straight away gives nothing,
    // even at 90 fatigue.
    EXPECT_EQ(state_->condition_line(), "");  // the 600 s spacing restarted all the same
}

}  // namespace
}  // namespace vostrel::fake
