// The places that stage the monster or send it away: the open-air bar (handed to the bar menu with
// TownSocial and the overlay at its disposal), Fergus's open mic with its standing kept per individual
// monster, and the disc calendar of the month's four weekly events.
//
// Index: ---- bar ---- ---- open mic ---- ---- disc calendar ----
#include <fmt/format.h>

#include "addons/vostrel_bar/bar_menu.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/kit/transition.hpp"
#include "game/kit/ui_style.hpp"
#include "game/town/can_models.hpp"
#include "game/town/drink_models.hpp"
#include "game/town/town.hpp"
#include "game/town/town_social.hpp"
#include "game/town/town_ui.hpp"

namespace vostrel {

namespace {

using engine::Color;

constexpr Color HEADER{0.95f, 0.85f, 0.55f, 1};
constexpr Color NOTICE{0.95f, 0.85f, 0.65f, 1};
// The pause stage_set leaves between perform() and the routine buttons. The column stays empty for
// that long, so nothing can be pressed while the staging starts.
constexpr double ROUTINES_AFTER = 2.2;

}  // namespace

// ---- bar ----

TownSocial* TownUi::social() const {
    // Looked up by name at each call instead of being held, and null when this node has no parent.
    // Callers test the result first, so the menus still work where there is nothing to stage.
    return parent() != nullptr ? parent()->get_node<TownSocial>("TownSocial") : nullptr;
}

void TownUi::build_drink(const std::string& id, engine::Node3D& parent_node, int quantity) {
    DrinkModels::build(id, &parent_node, quantity);
}

// The column and the plate are cleared before the view changes, so nothing of the previous menu
// stays over the bar.
void TownUi::enter_bar() {
    clear_menu();
    close_plate();
    if (TownSocial* s = social()) s->view("bar");
    bar_menu();
}

void TownUi::bar_menu() {
    // bar_drinks_ is a weak reference: add_child gives the menu to the node tree, and the
    // reference turns null if the tree frees it. A later visit then builds and sets up a new one,
    // while an existing menu is simply shown again.
    if (bar_drinks_.get() == nullptr) {
        BarMenu* made = add_child(std::make_unique<BarMenu>());
        made->setup(*this);
        bar_drinks_ = engine::Weak<BarMenu>(made);
    }
    bar_drinks_.get()->show_menu();
}

// Creates the menu on demand just as bar_menu does, because the stool can be asked for before the
// drinks list was ever shown. setup() has to run before sit().
void TownUi::take_stool() {
    if (bar_drinks_.get() == nullptr) {
        BarMenu* made = add_child(std::make_unique<BarMenu>());
        made->setup(*this);
        bar_drinks_ = engine::Weak<BarMenu>(made);
    }
    bar_drinks_.get()->sit();
}

void TownUi::leave_social() {
    // Cancelled before the scene is left. A visit still in progress could otherwise go on to claim
    // the house treat after the player has walked away.
    if (BarMenu* menu = bar_drinks_.get()) menu->cancel_stool();
    if (TownSocial* s = social()) s->leave();
    show_town_menu();
}

// ---- open mic ----

std::string TownUi::stage_key() const {
    // Species and individual id are both part of the key. Species "cairn" with id "ab12" gives
    // "fergus_stage_cairn_ab12", so another monster starts with a standing of its own.
    return engine::strf("fergus_stage_%s_%s", state().species, state().individual_id);
}

// Below zero the monster is barred until it rehearses, zero means Fergus has not been asked yet,
// and above zero it may perform. A key that was never written reads as zero.
int64_t TownUi::stage_status() const { return state().story_flags.get(stage_key(), 0).to_int(); }

// Saves in the same step, so a new standing is not lost if the game is closed during the talk that
// follows.
void TownUi::set_stage_status(int64_t value) {
    state().story_flags.set(stage_key(), value);
    state().save_game();
}

engine::Button* TownUi::social_button(const std::string& caption, std::function<void()> action) {
    return column_button(caption, std::move(action));
}

void TownUi::enter_stage() {
    // The player may come here with a stool visit still running, so it is ended the same way as in
    // leave_social.
    if (BarMenu* menu = bar_drinks_.get()) menu->cancel_stool();
    close_plate();
    if (TownSocial* s = social()) s->view("stage");
    stage_menu();
}

void TownUi::stage_menu() {
    clear_menu();
    column_label("Fergus's Open Mic", 22, HEADER);
    // Read afresh at every draw, and the buttons depend on nothing else. Whoever changes the
    // standing must do so before calling stage_menu.
    const int64_t standing = stage_status();
    if (standing < 0) {
        column_label("Fergus wants a better rehearsal.", 17, NOTICE);
        social_button("Earn Fergus's approval", [this] { rehearse(); });
    } else if (standing == 0) {
        social_button("Ask Fergus to perform", [this] { ask_fergus(); });
    } else {
        social_button("Get onstage", [this] { start_set(); });
    }
    social_button("Back to square", [this] { leave_social(); });
}

void TownUi::ask_fergus() {
    clear_menu();
    say_then({"A monster with a routine? All right. One set.",
              "I like a clever twist about everyday things. Make me laugh and you're welcome back. Insult my "
              "customers and the mic is gone."},
             "fergus", [this] {
                 // Written in the callback, once the lines are done, and ahead of stage_menu,
                 // which then offers "Get onstage" instead of asking again.
                 set_stage_status(1);
                 stage_menu();
             });
}

void TownUi::rehearse() {
    clear_menu();
    say_then({"Earn the mic back. Show me you've worked on the joke.",
              "Setup: I bought a second-hand clock. What's your punchline?"},
             "fergus", [this] {
                 // The answers go into the column that was cleared before the talk. Putting it off
                 // changes no standing, so the monster stays barred.
                 social_button("It still charged me full time.", [this] { audition_answer(true); });
                 social_button("Your customers are idiots.", [this] { audition_answer(false); });
                 social_button("I'll work on it later", [this] { stage_menu(); });
             });
}

void TownUi::audition_answer(bool passed) {
    clear_menu();
    say_then({passed ? "Heh! There's the twist. You listened. You've earned another set."
                     : "That's an insult, not a punchline. Work on it."},
             "fergus", [this, passed] {
                 // A pass moves the standing from -1 straight to 1, so Fergus need not be asked
                 // again. A failure writes nothing and stage_menu offers the rehearsal once more.
                 if (passed) set_stage_status(1);
                 stage_menu();
             });
}

void TownUi::start_set() {
    // Tested again at the press, since the button only reflects the standing at the time it was
    // drawn.
    if (stage_status() != 1) return;
    stage_set();
}

engine::Task TownUi::stage_set() {
    // Cleared before the wait, which also removes "Get onstage" and so prevents a second set from
    // being started during the pause.
    clear_menu();
    if (TownSocial* s = social()) s->perform();
    co_await engine::wait(ROUTINES_AFTER);
    column_label("Choose your routine", 22, HEADER);
    social_button("The honest mirror", [this] { tell_joke(0); });
    social_button("The nervous scarecrow", [this] { tell_joke(1); });
    social_button("Roast Fergus's customers", [this] { tell_joke(2); });
    // Stepping down tells no joke, so the standing is kept. The actor has to be cleared here
    // because joke(), which does it otherwise, does not run.
    social_button("Step down", [this] {
        if (TownSocial* s = social()) s->clear_actor();
        stage_menu();
    });
}

void TownUi::tell_joke(int which) { joke(which); }

engine::Task TownUi::joke(int which) {
    clear_menu();
    static const char* const SETUPS[] = {"I asked Fergus if his mirror was honest.", "Our scarecrow asked for a raise.",
                                         "Fergus's customers are so stupid..."};
    static const char* const PUNCHLINES[] = {
        "He said, 'Absolutely. It reflects badly on everyone.'",
        "He said he was outstanding in his field. I said, 'That's where we left you.'",
        "...they actually pay for his junk."};
    // An index outside 0 to 2 falls back to the first routine, which keeps both table lookups in
    // range: 7 and -1 both tell the mirror joke. Only index 2, the insult, fails to land.
    const int pick = which < 0 || which > 2 ? 0 : which;
    const bool lands = pick != 2;
    std::vector<std::string> routine = {SETUPS[pick], PUNCHLINES[pick]};
    // No callback is passed, because the coroutine itself carries on when the talk is over.
    co_await engine::until(say_then(std::move(routine), "", nullptr));
    // Saved before the reaction and the verdict are shown, so closing the game during Fergus's
    // answer does not undo a failed set.
    set_stage_status(lands ? 1 : -1);
    if (TownSocial* s = social()) s->react(lands);
    std::vector<std::string> verdict = {
        lands ? "HA! All right, that got me. The stage is yours whenever you want another set."
              : "No. You lost me. No more sets until you earn my approval again. Come rehearse with me first."};
    co_await engine::until(say_then(std::move(verdict), "fergus", nullptr));
    if (TownSocial* s = social()) s->clear_actor();
    stage_menu();
}

// ---- disc calendar ----

void TownUi::enter_disc_golf() {
    clear_menu();
    close_plate();
    const engine::Array events = state().disc_events_for(state().year, state().month, state().week);
    const std::string name = events.empty() ? std::string() : events.front().as_dictionary().get("name", "").to_string();
    say_then({engine::strf("Feel like throwing a round? %s is on this week. Bring your monster -- no rush deciding.",
                           name)},
             "quim", [this] { show_disc_calendar(); });
}

void TownUi::show_disc_calendar() {
    clear_menu();
    close_plate();
    if (DialogueBox* box = dlg()) box->player_cutin(false);
    column_label("Disc Golf", 22, HEADER);
    // One row for each week that has an event, showing the first event of that week. Weeks without
    // one leave no gap.
    for (int64_t w = 1; w <= 4; ++w) {
        const engine::Array events = state().disc_events_for(state().year, state().month, w);
        if (events.empty()) continue;
        const engine::Dictionary event = events.front().as_dictionary();
        const bool current = w == state().week;
        std::unique_ptr<engine::Button> button = ui_style().button(
            fmt::format("wk {}   {}  {}G", w, event.get("name", "").to_string(), event.get("purse", 0).to_int()), 20,
            engine::Vector2(350, 44));
        button->alignment = engine::HorizontalAlignment::LEFT;
        // Other weeks stay listed for planning but cannot be pressed, and they get no handler
        // either.
        button->set_disabled(!current);
        // The lambda keeps its own event, since the local one ends with this pass of the loop. The
        // button must be fully set up before the move below, which leaves the pointer empty.
        if (current) button->pressed.connect(this, [this, event] { on_pick_round(event); });
        menu_box()->add_child(std::move(button));
    }
    column_button("Back", [this] { show_disc_shack_choices(); });
}

void TownUi::on_pick_round(const engine::Dictionary& event) {
    clear_menu();
    // The scene change passes only a scene name, so the chosen event is stored in the state, and
    // saved, before start_round asks for the change.
    state().pending_discgolf = event;
    state().save_game();
    start_round();
}

engine::Task TownUi::start_round() {
    // The shell drops a change asked for while another runs (the town's own fade-in, say); the menu is
    // gone by now, so the round waits for the shell instead of leaving the player on an empty screen.
    for (;;) {
        Transition* shell = Transition::of(tree());
        // Without a shell there is nothing to wait for, so the task ends with no scene change.
        if (shell == nullptr) co_return;
        if (!shell->is_busy()) {
            shell->go(SCENE_DISCGOLF);
            co_return;
        }
        // Gives the frame back between checks. Without it the loop would spin inside a single
        // frame and the running transition could not finish.
        co_await engine::next_frame();
    }
}

}  // namespace vostrel
