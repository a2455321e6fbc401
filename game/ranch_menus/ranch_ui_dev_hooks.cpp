// The developer hooks read at start-up and the panels walkthrough. Without their variables the ranch
// behaves as if they did not exist; every variable is read through engine::env().
#include <memory>
#include <string>
#include <vector>

#include "addons/vostrel_ranch/monster_status.hpp"
#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/image.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/kit/scene_registry.hpp"
#include "game/ranch_menus/ranch_ui.hpp"
#include "game/ranch_menus/ranch_world.hpp"

namespace vostrel {

namespace {

// An unset variable and one set to nothing both read as empty, so either leaves its hook off.
std::string var(const char* name) { return engine::env().get(name).value_or(""); }

// Blank text must return early: find_first_not_of gives npos for it, and substr with that start
// would throw.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Empty pieces are dropped, so "data, items,,wait," gives data, items and wait. The loop also runs
// with start equal to the size, which is how a trailing comma ends in one last empty piece and the
// break.
std::vector<std::string> split_steps(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        const std::string piece = trimmed(list.substr(start, comma == std::string::npos ? std::string::npos
                                                                                       : comma - start));
        if (!piece.empty()) out.push_back(piece);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

const char* yes_no(bool value) { return value ? "true" : "false"; }

}  // namespace

// The hooks run top to bottom in one task, so their waits add up when several variables are set.
// The lock and the sequence count are read after each wait, not before, because the ranch can
// change meanwhile. The branches that set stopped also return, so the hooks below them do not run.
engine::Task RanchUi::dev_hooks(std::shared_ptr<bool> stopped) {
    const std::string train = var("VOSTREL_TRAIN");
    if (!train.empty()) {
        co_await engine::wait(0.8);
        // Set before on_train so that the drill started on the next line already finds it.
        if (!var("VOSTREL_TRAIN_HARD").empty()) gs().train_hard = true;
        if (is_stat_key(train) && !entry_refused()) on_train(train);
    }
    if (!var("VOSTREL_REST").empty()) {
        co_await engine::wait(1.0);
        if (!entry_refused()) on_rest();
    }
    if (!var("VOSTREL_BATTLEMENU").empty()) {
        co_await engine::wait(0.8);
        if (sequences_ == 0) show_battle_menu();
    }
    const std::string tod = var("VOSTREL_TOD");
    if (!tod.empty()) world().set_time(tod);
    if (!var("VOSTREL_DATAMENU").empty()) {
        co_await engine::wait(0.8);
        if (sequences_ == 0) toggle_stats();
    }
    const std::string discipline = var("VOSTREL_DISCIPLINE");
    if (!discipline.empty()) {
        co_await engine::wait(0.8);
        if (sequences_ == 0) {
            discipline_mode_ = discipline;
            show_discipline_menu(discipline);
        }
    }
    const std::string panels = var("VOSTREL_PANELS");
    if (!panels.empty()) {
        co_await engine::wait(1.0);
        co_await engine::until(panels_walkthrough(split_steps(panels), var("VOSTREL_PANELS_SHOT")));
    }
    // Applied again here because the first place is reached only with VOSTREL_TRAIN set; this one
    // covers the drill menu and the spot hook.
    if (!var("VOSTREL_TRAIN_HARD").empty()) gs().train_hard = true;
    // Any value opens the drill menu, and a stat key such as "speed" also browses to that drill.
    // The spotlight is checked because show_train_menu can return without it.
    const std::string train_menu = var("VOSTREL_TRAINMENU");
    if (!train_menu.empty()) {
        co_await engine::wait(0.8);
        if (!entry_refused()) {
            co_await engine::until(show_train_menu());
            if (is_stat_key(train_menu) && in_spotlight_) browse_drill(train_menu);
        }
    }
    const std::string spot = var("VOSTREL_SPOT");
    if (!spot.empty()) {
        // Drops the waiting feeding visit, which would otherwise be able to take the lock during
        // the wait and have the hook refused.
        gs().pending_feed = false;
        co_await engine::wait(2.0);
        if (!entry_refused()) co_await engine::until(spot_hook(spot));
    }
    if (var("VOSTREL_DISCMENU") == "1") {
        gs().pending_feed = false;
        co_await engine::wait(0.8);
        if (sequences_ == 0) go_to_town("quim");
        *stopped = true;
        co_return;
    }
    if (var("VOSTREL_DISCGOLF") == "1") {
        gs().pending_feed = false;
        const engine::Array events = gs().disc_events_for(gs().year, gs().month, gs().week);
        // Takes the first event of the current week, or a casual round with a purse of 90 when the
        // week has none. It is stored in the career and saved before the scene change, as this
        // scene does not outlive it.
        gs().pending_discgolf = !events.empty() && events.front().is_dictionary()
                                    ? events.front().as_dictionary()
                                    : engine::Dictionary{{"kind", "casual"}, {"name", "Casual Round"}, {"purse", 90}};
        gs().save_game();
        // The ranch may still be fading in, and the shell drops a change asked for meanwhile.
        while (services_.scenes != nullptr && services_.scenes->is_busy()) co_await engine::next_frame();
        leave_for(SCENE_DISCGOLF);
        *stopped = true;
        co_return;
    }
    // This branch also answers a career flag, so it can run with no variable set. The flag is
    // cleared before the wait, which keeps the next arrival from opening the exchange again.
    if (var("VOSTREL_EXCHANGE") == "1" || gs().ranch_open_exchange) {
        gs().ranch_open_exchange = false;
        gs().pending_feed = false;
        co_await engine::wait(0.35);
        show_exchange();
        *stopped = true;
        co_return;
    }
    if (var("VOSTREL_FEED") == "1") {
        co_await engine::wait(1.0);
        gs().pending_feed = true;
        feed_scene();
        const std::string hover = var("VOSTREL_FEED_HOVER");
        // Started without being awaited, so the hooks end here while the preview waits out its own
        // delay.
        feed_hook(hover.empty() ? std::string("Tablet") : hover);
    }
}

engine::Task RanchUi::feed_hook(std::string hover) {
    co_await engine::wait(3.5);
    feed_hover(hover);
}

// Browses the six drills in the order of STAT_LABELS, 1.3 seconds each, about 8.6 seconds with the
// first pause. The spotlight is checked again after each wait because it may have been left by
// then. At the end "back" leaves it, a stat key picks that drill, and any other value stays on the
// last one.
engine::Task RanchUi::spot_hook(std::string value) {
    co_await engine::until(show_train_menu());
    if (!in_spotlight_) co_return;
    co_await engine::wait(0.8);
    for (const StatLabel& s : STAT_LABELS) {
        if (!in_spotlight_) co_return;
        browse_drill(std::string(s.key));
        co_await engine::wait(1.3);
    }
    if (!in_spotlight_) co_return;
    if (value == "back") {
        leave_spotlight();
    } else if (is_stat_key(value)) {
        on_train_pick(value);
    }
}

// The steps are taken by value, so the reference to the current one stays valid across the waits.
// An unknown name opens nothing but still gets its pause, log line and picture.
engine::Task RanchUi::panels_walkthrough(std::vector<std::string> steps, std::string shot) {
    bool failed = false;
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string& step = steps[i];
        if (step == "data") {
            toggle_stats();
        } else if (step == "items") {
            show_items();
        } else if (step == "battle") {
            show_battle_menu();
        } else if (step == "back") {
            show_main_menu();
        } else if (step == "upgrade") {
            show_upgrade_menu();
        } else if (step == "train") {
            // Not awaited: the menu builds itself during the common pause below.
            show_train_menu();
        } else if (step == "rest") {
            on_rest();
        } else if (step == "wait") {
            // Polls every half second until both the lock and the dialogue are gone, and gives up
            // after 40 seconds, or 80 polls, so that a dialogue nobody answers cannot hold the
            // walkthrough.
            for (double waited = 0.0; (training_ || dialogue_up()) && waited < 40.0; waited += 0.5)
                co_await engine::wait(0.5);
        }
        co_await engine::wait(1.6);
        const bool open = data_open();
        const int panes = open && data_view_.get() != nullptr ? static_cast<int>(data_view_.get()->child_count()) : 0;
        engine::log_line(engine::LogLevel::INFO,
                         engine::strf("[panels] after %-8s data=%s panes=%d calendar=%s dialogue=%s", step,
                                      yes_no(open), panes, yes_no(cal_panel_.get() != nullptr),
                                      yes_no(dialogue_up())));
        if (shot.empty()) continue;
        engine::Viewport* view = engine::Viewport::main_of(tree());
        // The number is the step's place in the list from 0, so with the prefix "shot" the third
        // step writes shot-2.png.
        const std::string path = engine::strf("%s-%d.png", shot, static_cast<int64_t>(i));
        bool saved = false;
        if (view != nullptr) {
            // Waits for a drawn frame so that the capture holds the panel just opened. The
            // viewport is looked up again afterwards, since the pointer from before the wait may
            // no longer be valid.
            co_await engine::until(view->frame_drawn);
            engine::Image image;
            engine::Viewport* drawn = engine::Viewport::main_of(tree());
            saved = drawn != nullptr && drawn->capture(image) && image.save_png(path);
        }
        if (!saved) {
            engine::log_line(engine::LogLevel::ERROR, engine::strf("[panels] could not save %s", path));
            failed = true;
        }
    }
    // Only a run that takes pictures closes the program. One picture that could not be saved makes
    // the exit code 1, though the remaining steps are still carried out.
    if (!shot.empty()) tree()->quit(failed ? 1 : 0);
}

}  // namespace vostrel
