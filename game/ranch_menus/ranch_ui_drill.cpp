// The drill: the choice in the spotlight, the timing spark, the one career call that decides it, the
// vignette, the result board, discipline or the plain finish, and the week's tail with the mail.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "addons/vostrel_items/item_frame.hpp"
#include "addons/vostrel_ranch/training_board.hpp"
#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"
#include "game/career/game_state.hpp"
#include "game/career/genetics.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/kit/stat_palette.hpp"
#include "game/kit/ui_style.hpp"
#include "game/ranch_menus/ranch_ui.hpp"
#include "game/ranch_menus/ranch_world.hpp"
#include "game/ranch_menus/spark_bar.hpp"

namespace vostrel {

namespace {

// Runs one drill week from choosing the drill to the week's closing scenes. The spotlight board
// leads through confirm_drill to train_run, which plays the timing spark, hands its multiplier to
// the career's train call and shows the result. A plain success goes to finish_training; other
// outcomes wait for a discipline choice, which resumes in discipline_run. training_ stays true
// from the start of train_run until one of those two endings clears it, and in_spotlight_ covers
// the choice before it. Both endings then run the same tail: clock, weekly event and after_week.
constexpr double SPARK_HIT_MULT = 1.22;

// sweet_a and sweet_b bound the gold zone as fractions of one sweep, and sweep_seconds is how long
// the cursor takes from 0 to 1.
struct SparkSpec {
    const char* title;
    double sweet_a;
    double sweet_b;
    double sweep_seconds;
};

// The cursor is between 0.42 and 0.64 from about 0.69 s to 1.06 s, a window of roughly 0.36 s.
constexpr SparkSpec LIGHT_SPARK{"FOCUS SPARK (OPTIONAL)  \u00b7  Tap on Gold or Let It Ride", 0.42, 0.64, 1.65};
// Narrower and faster than the light one: 0.46 to 0.60 of 1.45 s runs from about 0.67 s to 0.87 s,
// roughly 0.20 s.
constexpr SparkSpec HARD_SPARK{"OPTIONAL SPARK BOOST  \u00b7  Tap Space / Click on Gold", 0.46, 0.60, 1.45};

// A variable that is set but empty counts the same as one that is not set.
bool env_set(const char* name) { return !engine::env().get(name).value_or("").empty(); }

// The format must carry exactly one %s, which takes the name.
std::string fill(const std::string& format, const std::string& name) { return engine::strf(format, name); }

}  // namespace

// ---- drill choice ----

engine::Task RanchUi::show_train_menu() {
    if (training_) co_return;
    close_items();
    close_main_menu();
    close_training_board();
    menu_box_->hide();
    if (!in_spotlight_) {
        // Set before the wait, because leave_spotlight clears it and the check after the wait
        // relies on that to notice that the player has left. Without that check the board would
        // appear over the main menu.
        in_spotlight_ = true;
        free_column_children();
        close_data();
        furniture(false);
        co_await engine::until(world().training_select_begin(*this));
        if (!in_spotlight_) co_return;  // left while the framing settled
    }
    build_drill_board();
}

void RanchUi::build_drill_board() {
    // Closing any earlier board first means that a rebuild replaces it instead of stacking a
    // second one.
    close_training_board();
    auto board = std::make_unique<TrainingBoard>(gs());
    board->drill_hovered.connect(this, [this](const std::string& key) { browse_drill(key); });
    board->drill_picked.connect(this, [this](const std::string& key) { on_train_pick(key); });
    board->style_changed.connect(this, [this](bool hard) { on_train_style_changed(hard); });
    board->back_pressed.connect(this, [this] { leave_spotlight(); });
    training_board_ = add_child(std::move(board));
    // The board opens on the weakest stat, which also gives active_train_key_ a value before any
    // style change can use it.
    browse_drill(starred_stat());
}

// Keeps the board's preview and the world's framing on the same drill, and remembers the key for
// on_train_style_changed, which is told only the new style.
void RanchUi::browse_drill(const std::string& key) {
    active_train_key_ = key;
    if (TrainingBoard* board = training_board_.get()) board->select_preview(key);
    world().training_select_browse(key, gs().train_hard);
}

void RanchUi::on_train_style_changed(bool is_hard) { world().training_select_browse(active_train_key_, is_hard); }

void RanchUi::on_train_pick(const std::string& key) {
    // Refused before the board goes, so that a refused pick leaves the choice as it was.
    if (training_ || !is_stat_key(key)) return;
    close_training_board();
    confirm_drill(key);
}

// Closes the choice before the drill starts: the world is told which drill was confirmed, the
// spotlight flag drops and the furniture fades back in. on_train comes last because train_run
// takes over the menu and the scene from there.
engine::Task RanchUi::confirm_drill(std::string key) {
    if (training_) co_return;
    free_column_children();
    close_training_board();
    world().training_select_confirm(key);
    in_spotlight_ = false;
    furniture(true);
    on_train(key);
}

// The way out without a drill. Clearing in_spotlight_ also stops a show_train_menu that is still
// waiting for its framing.
void RanchUi::leave_spotlight() {
    close_training_board();
    free_column_children();
    world().training_select_cancel();
    in_spotlight_ = false;
    furniture(true);
    show_main_menu();
}

void RanchUi::furniture(bool show_it) {
    // The running fade is dropped first, or two tweens would write the same opacity. The new one
    // starts from the current value, so reversing at 0.4 continues from 0.4 without a jump.
    bars_tween_.kill();
    // Held weakly because the row may be freed during the quarter-second fade; the setter then
    // does nothing.
    engine::Weak<engine::Control> row(bars_row_);
    bars_tween_ = create_tween();
    bars_tween_->to([row] { return row.get() != nullptr ? row.get()->modulate.a : 0.0f; },
                    [row](float a) {
                        if (engine::Control* r = row.get()) r->modulate.a = a;
                    },
                    show_it ? 1.0f : 0.0f, 0.25);
}

// Finds the lowest stat, counting a missing one as 0. The comparison is strict, so a tie goes to
// the earlier entry in STAT_LABELS: with 120, 90, 90 the second is returned.
std::string RanchUi::starred_stat() const {
    std::string best = std::string(STAT_LABELS[0].key);
    double lowest = gs().stats.get(best, 0.0).to_real();
    for (const StatLabel& s : STAT_LABELS) {
        const double v = gs().stats.get(std::string(s.key), 0.0).to_real();
        if (v < lowest) {
            lowest = v;
            best = std::string(s.key);
        }
    }
    return best;
}

// ---- timing spark ----

engine::Task RanchUi::run_timing_spark(bool hard, std::shared_ptr<double> multiplier) {
    *multiplier = 1.0;
    // With either variable set the spark is skipped and the drill goes on at the neutral 1.0
    // already stored.
    if (env_set("VOSTREL_TRAIN") || env_set("VOSTREL_SPOT")) co_return;
    const StyleSheet& s = ui_style();
    const SparkSpec& spec = hard ? HARD_SPARK : LIGHT_SPARK;
    auto panel = std::make_unique<engine::PanelContainer>("SparkPanel");
    panel->panel = s.panel(0.9f, s.BRASS, 2, 10, 14.0f);
    panel->set_anchors(0.5f, 1, 0.5f, 1);
    panel->set_offsets(-210, -132, 210, -34);
    panel->grow_horizontal = engine::GrowDirection::BOTH;
    auto column = std::make_unique<engine::VBoxContainer>("Column");
    column->separation = 6;
    auto title = label(spec.title, 14, engine::hex_color("f5da92"));
    title->horizontal_alignment = engine::HorizontalAlignment::CENTER;
    engine::Label* title_label = column->add_child(std::move(title));
    auto bar = std::make_unique<SparkBar>();
    bar->custom_minimum_size = engine::Vector2(376.0f, 26.0f);
    bar->sweet_a = spec.sweet_a;
    bar->sweet_b = spec.sweet_b;
    SparkBar* shown = column->add_child(std::move(bar));
    auto foot = label("Auto-resolves cleanly if skipped", 13, engine::Color{0.85f, 0.85f, 0.85f, 0.72f});
    foot->horizontal_alignment = engine::HorizontalAlignment::CENTER;
    engine::Label* foot_label = column->add_child(std::move(foot));
    panel->add_child(std::move(column));
    // The panel is held weakly, since it can be freed while this coroutine waits between frames.
    engine::Weak<engine::PanelContainer> held(add_child(std::move(panel)));
    spark_bar_ = shown;
    spark_done_ = false;
    spark_mult_ = 1.0;
    // Covers an answer that comes from the bar itself, while the loop below covers the accept
    // action. Both store the same values, so it does no harm if one answer passes through both.
    shown->answered.connect(this, [this] {
        if (SparkBar* b = spark_bar_.get()) {
            spark_done_ = true;
            spark_mult_ = b->hit ? SPARK_HIT_MULT : 1.0;
        }
    });
    double elapsed = 0.0;
    // Ends on an answer, on the loss of the bar or panel, or when the sweep runs out. In the last
    // two cases spark_done_ stays false and the multiplier ends as 1.0.
    while (!spark_done_) {
        co_await engine::next_frame();
        // Fetched again after each frame, because a pointer from before the wait could be dangling
        // by now.
        SparkBar* b = spark_bar_.get();
        if (b == nullptr || held.get() == nullptr) break;
        elapsed += tree()->game_delta();
        // Maps game time onto the sweep: 0.825 s into the light spark gives 0.825 / 1.65 = 0.5,
        // inside its 0.42 to 0.64 zone. The clamp keeps a long last frame from pushing the cursor
        // past the end.
        b->cursor = std::clamp(elapsed / spec.sweep_seconds, 0.0, 1.0);
        b->queue_redraw();
        const engine::InputRouter* router = engine::InputRouter::of(tree());
        // A locked bar has already taken its answer, so a later press cannot change it.
        if (!b->locked && router != nullptr && router->input().is_action_just_pressed("accept")) {
            b->answer();
            spark_done_ = true;
            spark_mult_ = b->hit ? SPARK_HIT_MULT : 1.0;
        }
        if (elapsed >= spec.sweep_seconds) break;
    }
    SparkBar* b = spark_bar_.get();
    // The two labels are raw pointers to children of the panel, so they may be touched only while
    // the panel is known to be alive. A spark that was never answered skips the feedback and its
    // short wait.
    if (b != nullptr && b->locked && held.get() != nullptr) {
        if (b->hit) {
            title_label->set_text("SPARK HIT!  +22% DRILL SURGE");
            title_label->font_color = engine::hex_color("7ee08f");
            foot_label->set_text("Great Success odds boosted!");
            co_await engine::wait(0.45);
        } else {
            title_label->set_text("Steady Form  (1.0x Classic Resolve)");
            co_await engine::wait(0.25);
        }
    }
    if (engine::PanelContainer* p = held.get()) p->queue_free();
    spark_bar_ = engine::Weak<SparkBar>();
    *multiplier = spark_done_ ? spark_mult_ : 1.0;
}

// ---- the drill ----

void RanchUi::on_train(const std::string& stat_name) {
    // The guard against a second drill sits here, as train_run sets the flag without testing it.
    if (training_) return;
    train_run(stat_name);
}

// The stat name is taken by value because the coroutine outlives the call that started it, and a
// reference could dangle after the first wait.
engine::Task RanchUi::train_run(std::string stat_name) {
    training_ = true;
    clear_menu();
    world().training_scene_begin(stat_name);
    world().training_select_end();
    // The spark task hands back no value, so it writes its result through this pointer; sharing
    // ownership keeps the number alive for both coroutines.
    auto multiplier = std::make_shared<double>(1.0);
    co_await engine::until(run_timing_spark(gs().train_hard, multiplier));
    const bool hard = gs().train_hard;
    // The career is changed here, once, before anything is shown. The vignette, the result board
    // and the lines below only present this result, so none of them may train again.
    const engine::Dictionary result = gs().train(stat_name, hard, *multiplier);
    const bool failed = result.get("failed", false).to_bool();
    const bool ok = !failed;
    std::string outcome = result.get("outcome", "").to_string();
    // A result without an outcome is given one from the failed flag, so that the wait and the
    // branches below have a definite value.
    if (outcome.empty()) outcome = ok ? "success" : "slacked";
    co_await engine::until(world().training_vignette(*this, stat_name, hard, ok));
    show_result_board(result);
    // The result board starts to fade at 2.3 s and is gone at about 2.65 s. A plain success moves
    // on as the fade begins; the other outcomes wait until the board has left before their lines
    // start.
    co_await engine::wait(outcome == "success" ? 2.4 : 2.8);
    if (RanchActor* a = actor()) {
        a->drill_end();
        a->refresh_peak_aura();
    }
    const std::string name = gs().monster_display_name();
    std::vector<std::string> lines;
    // Great success and cheating are matched by outcome before the failed flag is looked at, so a
    // cheat gets its own lines even if it also counts as failed.
    if (outcome == "great_success") {
        discipline_mode_ = "great";
        lines = {fill("GREAT SUCCESS!! %s nailed every beat of that drill!", name),
                 "Reward the breakthrough, or keep them hungry?"};
    } else if (outcome == "cheat") {
        discipline_mode_ = "cheat";
        lines = {fill("Hold on -- %s tried to fake that drill and grinned right at you!", name),
                 "Too much spoiling makes them clever in the wrong way. How do you answer?"};
    } else if (failed && result.get("reason", "").to_string() == "frayed") {
        discipline_mode_ = "slacked";
        lines = {fill("%s wouldn't have it today. Just stood there, shaking.", name),
                 "That's not laziness. That's a mind at the end of its rope.", "How should we respond?"};
    } else if (failed) {
        discipline_mode_ = "slacked";
        lines = {fill("%s slacked off during the drill!", name), "How should we respond?"};
    } else {
        // A plain success asks for no response, so it skips the discipline menu and closes the
        // week directly.
        co_await engine::until(finish_training(result));
        co_return;
    }
    say(lines);
    co_await engine::until(dlg_->finished);
    // This task ends here with training_ still true; the drill stays open until the chosen button
    // starts discipline_run.
    show_discipline_menu(discipline_mode_);
}

// ---- result board ----

void RanchUi::show_result_board(const engine::Dictionary& result) {
    const StyleSheet& s = ui_style();
    const bool failed = result.get("failed", false).to_bool();
    const std::string outcome = result.get("outcome", "success").to_string();
    std::string banner = "DRILL COMPLETE";
    engine::Color colour = engine::hex_color("f5da92");
    if (outcome == "great_success") {
        banner = "\u2605  GREAT SUCCESS!  \u2605";
        colour = engine::hex_color("ffd06e");
    } else if (outcome == "cheat") {
        banner = "CAUGHT CHEATING!";
        colour = engine::hex_color("f29bb8");
    } else if (failed && outcome == "frayed") {
        banner = "FRAYED OUT";
        colour = engine::hex_color("ff7a6b");
    } else if (failed) {
        banner = "SLACKED OFF";
        colour = engine::hex_color("ff7a6b");
    } else if (result.get("spark_hit", false).to_bool()) {
        banner = "SPARK BOOSTED DRILL!";
        colour = engine::hex_color("7ee08f");
    }
    auto board = std::make_unique<ItemFrame>("ResultBoard");
    board->set_anchors(0.5f, 0, 0.5f, 0);
    board->set_offsets(-215, 56, 215, 56);
    board->grow_horizontal = engine::GrowDirection::BOTH;
    // The board sits over the screen for display only, so it lets the mouse through to whatever is
    // beneath.
    board->mouse_filter = engine::MouseFilter::IGNORE;
    auto column = std::make_unique<engine::VBoxContainer>("Column");
    column->separation = 7;
    auto head = label(banner, 17, colour);
    head->horizontal_alignment = engine::HorizontalAlignment::CENTER;
    column->add_child(std::move(head));
    const engine::Variant changes = result.get("changes", engine::Array{});
    // A result with no list of changes yields a board with just the banner and the footer; entries
    // that are not dictionaries are skipped.
    if (changes.is_array()) {
        for (const engine::Variant& row_value : changes.as_array()) {
            if (!row_value.is_dictionary()) continue;
            const engine::Dictionary& change = row_value.as_dictionary();
            const std::string stat = change.get("stat", "").to_string();
            const int64_t delta = change.get("delta", 0).to_int();
            auto row = std::make_unique<engine::HBoxContainer>("Row");
            row->separation = 14;
            auto chip = std::make_unique<engine::PanelContainer>("Chip");
            chip->panel = chip_style();
            chip->custom_minimum_size = engine::Vector2(86.0f, 0.0f);
            chip->add_child(label(stat_label(stat), 20, StatPalette::color(stat)));
            row->add_child(std::move(chip));
            // %d prints no plus sign, so it is added by hand: 3 shows as "+3" and -2 as "-2". Zero
            // counts as a gain and shows as "+0" in green.
            auto d = delta >= 0 ? label(engine::strf("+%d", delta), 22, engine::Color{0.55f, 0.95f, 0.5f, 1})
                                : label(engine::strf("%d", delta), 22, engine::Color{0.98f, 0.5f, 0.4f, 1});
            d->custom_minimum_size = engine::Vector2(58.0f, 0.0f);
            row->add_child(std::move(d));
            row->add_child(label(engine::strf("%d \u25b6 %d", change.get("before", 0).to_int(),
                                              change.get("after", 0).to_int()),
                                 22, engine::Color{0.96f, 0.95f, 0.92f, 1}));
            column->add_child(std::move(row));
        }
    }
    const int64_t fatigue = result.get("fatigue", 0).to_int();
    // While peak form lasts, its remaining count takes the place of the flow figure. The doubled
    // percent sign prints one, so a momentum of 40 reads "Flow 40%".
    const std::string foot =
        gs().peak_left > 0 ? engine::strf("Fatigue %d   \u00b7   PEAK FORM (%d left)", fatigue, gs().peak_left)
                           : engine::strf("Fatigue %d   \u00b7   Flow %d%%", fatigue, gs().momentum);
    column->add_child(label(foot, 15, s.BRASS_DIM));
    board->add_child(std::move(column));
    board->modulate.a = 0.0f;
    board->scale = engine::Vector2(0.9f, 0.9f);
    ItemFrame* shown = add_child(std::move(board));
    engine::Weak<ItemFrame> weak(shown);
    engine::TweenHandle in = shown->create_tween();
    // Fade and scale run together here. The exit needs its steps in order, hold, fade, then free,
    // so it gets a tween of its own.
    in->set_parallel();
    in->to([weak](float a) {
        if (auto* b = weak.get()) b->modulate.a = a;
    },
           0.0f, 1.0f, 0.22);
    in->to(
          [weak](float k) {
              if (auto* b = weak.get()) b->scale = engine::Vector2(k, k);
          },
          0.9f, 1.0f, 0.22)
        .ease(engine::Trans::BACK, engine::Ease::OUT);
    engine::TweenHandle out = shown->create_tween();
    out->interval(2.3);
    out->to([weak](float a) {
        if (auto* b = weak.get()) b->modulate.a = a;
    },
            1.0f, 0.0f, 0.35);
    out->callback([weak] {
        if (auto* b = weak.get()) b->queue_free();
    });
}

// ---- discipline ----

void RanchUi::show_discipline_menu(const std::string& mode) {
    discipline_mode_ = mode;
    clear_menu();
    struct Entry {
        const char* text;
        const char* choice;
    };
    // The labels and their order change with the mode, but each entry maps to one of three choices
    // that discipline_run understands: "Let It Slide" is sent as "praise" and "Stay Strict" as
    // "scold".
    std::vector<Entry> entries;
    if (mode == "great") {
        entries = {{"Praise  (+Bond & Momentum)", "praise"},
                   {"Neutral  (Keep Steady)", "neutral"},
                   {"Stay Strict  (Keep Focus)", "scold"}};
    } else if (mode == "cheat") {
        entries = {{"Scold  (Cut Spoil)", "scold"}, {"Neutral  (Say Nothing)", "neutral"}, {"Let It Slide", "praise"}};
    } else {
        entries = {{"Praise", "praise"}, {"Neutral", "neutral"}, {"Scold", "scold"}};
    }
    for (const Entry& e : entries) {
        const std::string choice = e.choice;
        add_button(e.text, [this, choice] { on_discipline(choice); });
    }
    dlg_->player_cutin(true);
}

void RanchUi::on_discipline(const std::string& choice) { discipline_run(choice); }

engine::Task RanchUi::discipline_run(std::string choice) {
    clear_menu();
    const std::string mode = discipline_mode_;
    const std::string name = gs().monster_display_name();
    // Read before the response is applied, since that call may change stress. The neutral and
    // scold lines are chosen by the state the monster was in when the player answered.
    const double stress_before = gs().stress;
    std::vector<std::string> lines;
    // Used only before the first wait; after the dialogue the actor is looked up again, as it may
    // have been replaced or removed.
    RanchActor* a = actor();
    if (choice == "neutral") {
        gs().neutral_response();
        if (mode == "great") {
            lines = {fill("You give %s a quiet, steady nod and move on. Composed and balanced.", name)};
        } else if (mode == "cheat") {
            lines = {fill("You watch %s in quiet silence until the grin fades. No lecture -- just back to work.", name)};
        } else if (stress_before >= 60) {
            lines = {fill("You let %s catch its breath in silence. No praise, no lecture -- just space to settle.", name)};
        } else {
            lines = {fill("You say nothing and let the moment pass. %s blinks, shrugs, and resets for next week.", name)};
        }
    } else if (choice == "scold" && mode == "great") {
        // The great-success cases must come before the general scold and praise branches, which
        // would otherwise catch them and show the wrong lines.
        gs().scold(false);
        lines = {fill("You gave a curt nod. %s straightens up -- focused, if a little tense.", name)};
    } else if (choice == "praise" && mode == "great") {
        gs().praise(true);
        if (a != nullptr) a->drill("win", 1.1);
        lines = {fill("You praised the breakthrough! %s beams with pride -- Momentum surging!", name)};
    } else if (choice == "scold") {
        // The flag is true only when a cheat is being scolded; slacking gets the ordinary scold.
        gs().scold(mode == "cheat");
        if (a != nullptr) a->drill("hit", 0.8);
        std::string second;
        // The first match wins: cheating, then stress of 60 or more, then a nature of -30 or less.
        // A slacking monster with stress 70 and nature -50 therefore gets the flinch line.
        if (mode == "cheat") {
            second = "Caught red-handed! It drops the act and straightens its posture.";
        } else if (stress_before >= 60) {
            second = "It flinches like you struck it. It won't forget this one.";
        } else if (gs().nature <= -30) {
            second = "It glares back. There's a mean streak growing in there.";
        } else {
            second = "It hangs its head... and takes it to heart.";
        }
        lines = {fill("You scolded %s firmly.", name), second};
    } else {
        // Runs before the line is chosen, so the nature and stress tested below already include
        // whatever this call changed.
        gs().praise(false);
        if (a != nullptr) a->drill("win", 1.0);
        std::string second;
        if (mode == "cheat") {
            second = fill("%s smirks. Careful -- it may fool around in the ring next.", name);
        } else if (gs().nature >= 45) {
            second = fill("%s beams. Sweet as syrup, this one -- mind it doesn't go soft.", name);
        } else if (gs().stress >= 50) {
            second = fill("%s brightens a little. It needed to hear that.", name);
        } else {
            second = fill("%s hops happily.", name);
        }
        lines = {"You let it slide with a kind word.", second};
    }
    say(lines);
    co_await engine::until(dlg_->finished);
    if (RanchActor* after = actor()) after->drill_end();
    world().training_scene_end();
    show_result("Auto saved");
    // Must drop before the tail runs: after_week opens the feeding scene only when no drill is in
    // progress.
    training_ = false;
    show_main_menu();
    refresh();
    // Lives until this coroutine ends, so it spans the waits for the event and after_week.
    // after_week takes its own guard inside this one, so guards have to nest.
    SequenceGuard guard(*this);
    week_card();
    co_await engine::until(maybe_event());
    co_await engine::until(after_week(false));
}

// Closes a plain success. News from the drill is told first, while training_ is still true; then
// comes the same closing order as in discipline_run, so a change to one tail usually belongs in
// the other.
engine::Task RanchUi::finish_training(engine::Dictionary result) {
    world().training_scene_end();
    std::vector<std::string> notes;
    if (result.get("peak_triggered", false).to_bool())
        notes.push_back(
            engine::strf("%s hit PEAK FORM! The next 4 drills gain +45%% yield!", gs().monster_display_name()));
    const std::string special = result.get("special_unlocked", "").to_string();
    if (!special.empty()) {
        const engine::Dictionary info = Genetics::special_info(special);
        std::string name = info.get("name", "").to_string();
        // Without a display name the special's own key is shown, so the line never has a gap
        // there.
        if (name.empty()) name = special;
        notes.push_back(engine::strf("SECRET SPECIAL AWAKENED: %s -- %s", name, info.get("desc", "").to_string()));
    }
    // The wait belongs inside this test: with nothing said, there would be no dialogue whose end
    // could resume the coroutine.
    if (!notes.empty()) {
        say(notes);
        co_await engine::until(dlg_->finished);
    }
    show_result("Auto saved");
    training_ = false;
    show_main_menu();
    refresh();
    SequenceGuard guard(*this);
    week_card();
    co_await engine::until(maybe_event());
    co_await engine::until(after_week(false));
}

// ---- the week's tail ----

void RanchUi::week_card() { world().follow_clock(); }

engine::Task RanchUi::maybe_event() {
    const engine::Dictionary event = gs().weekly_event();
    // A week without an event returns at once and the tail goes straight on to after_week.
    if (event.empty()) co_return;
    say({event.get("line", "").to_string()});
    co_await engine::until(dlg_->finished);
    refresh();
}

// Plays what the week left pending, in a fixed order: the condition line, a farewell, the stage
// ceremony, the promotion, then feeding. quiet silences only the condition line; the pending
// scenes still run.
engine::Task RanchUi::after_week(bool quiet) {
    SequenceGuard guard(*this);
    const std::string line = gs().condition_line();
    if (!line.empty() && !quiet) {
        say({line});
        co_await engine::until(dlg_->finished);
    }
    // A farewell ends the tail: no ceremony or feeding follows it, and it is started without being
    // waited for.
    if (gs().pending_farewell) {
        farewell_scene();
        co_return;
    }
    // Each ceremony is awaited, so when both are pending the promotion starts only after the stage
    // ceremony is over.
    if (!gs().pending_stage.empty()) co_await engine::until(stage_ceremony());
    if (!gs().pending_promotion.empty()) co_await engine::until(promotion_ceremony());
    // training_ is tested at this late point because the main menu is already up during the waits
    // above, and a new drill may have begun.
    if (gs().pending_feed && !training_) feed_scene();
}

engine::Task RanchUi::mail_scene() {
    say({"A parcel came while you were out!", "I wonder what it is..."});
    co_await engine::until(dlg_->finished);
    // The parcel is opened only after the first lines have been read, and the answer supplies the
    // line shown next. The refresh at the end then picks up whatever it changed.
    const engine::Dictionary answer = gs().open_mail();
    say({answer.get("line", "").to_string()});
    co_await engine::until(dlg_->finished);
    refresh();
}

}  // namespace vostrel
