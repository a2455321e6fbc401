// The ranch's doors: the today board with the announcer's first meeting, the trips to the battle, disc
// golf and the town, and the online panels (host, join, find a match, waiting).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addons/vostrel_ranch/today_board.hpp"
#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/kit/scene_registry.hpp"
#include "game/kit/ui_style.hpp"
#include "game/ranch_menus/ranch_ui.hpp"

namespace vostrel {

namespace {

// Turns a pick on the today board into a trip to another scene, the drill choice or an online
// panel. The board reports an action and a card, and today_chosen sends them on; trips ask the
// scene registry first and fall back to the main menu when the target cannot be reached. The
// online panels share net_panel_, which is empty when none of them is up, and the network reports
// on_queued and on_net_failed are dropped in that state or during a drill.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Empty or all-blank text has no first character to keep; without this return, substr would be
    // given npos and throw.
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r\n");
    // Both ends are inclusive, hence the + 1: for "  ab " first is 2 and last is 3, so two
    // characters are kept.
    return text.substr(first, last - first + 1);
}

}  // namespace

// ---- today board ----

void RanchUi::show_battle_menu() { battle_menu_run(); }

engine::Task RanchUi::battle_menu_run() {
    clear_menu();
    if (!gs().story_flags.get("rollo_met", false).to_bool()) {
        // Saved before the lines, so that leaving during them does not replay them.
        gs().story_flags.set("rollo_met", true);
        gs().save_game();
        say({"WELL HELLO THERE! Rollo -- THE GAINS -- Beckwith, voice of the arena!",
             "Today's board has matches, cups and more. Pick your moment, rancher!",
             "Every cup on this board, I'm on the call. Give me something to SHOUT about!"},
            "rollo");
        // The board is built only once the dialogue has finished, so the first meeting and the
        // board never compete for the screen.
        co_await engine::until(dlg_->finished);
    }
    build_today_board();
}

void RanchUi::build_today_board() {
    clear_menu();
    menu_box_->hide();
    dlg_->player_cutin(false);
    camera("battle_menu");
    auto board = std::make_unique<TodayBoard>(gs());
    board->closed.connect(this, [this] { show_main_menu(); });
    board->chosen.connect(this, [this](std::string action, engine::Dictionary card) {
        // Deferred: the board is freed by the choice and must not be inside its own emit then.
        call_deferred([this, action, card] { today_chosen(action, card); });
    });
    cal_panel_ = add_child(std::move(board));
}

// Returns false and changes nothing when there is no registry or the scene is unavailable. Callers
// that write career state for the trip check can_go themselves beforehand, because by the time
// this refuses, that state would already be set.
bool RanchUi::leave_for(const std::string& path) {
    if (services_.scenes == nullptr || !services_.scenes->can_go(path)) return false;
    services_.scenes->go(path);
    return true;
}

void RanchUi::today_chosen(const std::string& action, const engine::Dictionary& card) {
    clear_menu();
    if (action == "battle") {
        // Checked before enter_battle, so a battle that cannot be reached leaves no half-started
        // one in the career state.
        if (services_.scenes == nullptr || !services_.scenes->can_go(SCENE_BATTLE)) {
            show_main_menu();
            return;
        }
        gs().enter_battle(card);
        on_battle();
    } else if (action == "disc") {
        if (services_.scenes == nullptr || !services_.scenes->can_go(SCENE_DISCGOLF)) {
            show_main_menu();
            return;
        }
        gs().pending_discgolf = card;
        leave_for(SCENE_DISCGOLF);
    } else if (action == "training") {
        show_train_menu();
    } else if (action == "town") {
        go_to_town("");
        // A refused trip has normally put the main menu up already inside go_to_town; the test
        // keeps it from being built a second time.
        if (main_menu_.get() == nullptr && !training_) show_main_menu();
    } else if (action == "find_match") {
        show_main_menu();
        on_find_match();
    } else if (action == "host") {
        // The main menu goes up first because on_host_battle may return early with just a message;
        // on success it clears the menu and shows its own panel.
        show_main_menu();
        on_host_battle();
    } else if (action == "join") {
        show_join_menu();
    } else {
        show_main_menu();
    }
}

void RanchUi::on_battle() {
    gs().from_ranch = true;
    leave_for(SCENE_BATTLE);
}

void RanchUi::go_to_town(const std::string& enter) {
    // A drill in progress blocks the trip silently: no menu is shown and town_enter stays as it
    // was.
    if (training_) return;
    if (services_.scenes == nullptr || !services_.scenes->can_go(SCENE_TOWN)) {
        // No town in this build: the trip cannot happen, so nothing of it is done.
        if (main_menu_.get() == nullptr) show_main_menu();
        return;
    }
    gs().town_enter = enter;
    services_.scenes->go(SCENE_TOWN);
}

// ---- online ----

void RanchUi::on_host_battle() {
    if (services_.net == nullptr) return;
    // Zero means the host opened. Any other result leaves the current menu in place, since
    // clear_menu comes after this test.
    if (services_.net->host_game() != 0) {
        say({"Could not open the arena gate. Is another host running?"});
        return;
    }
    clear_menu();
    net_panel_ = "host";
    add_label("Waiting for a challenger...", 22, engine::Color{1, 1, 1, 1});
    const std::vector<std::string> ips = services_.net->local_ips();
    for (const std::string& ip : ips) add_label(engine::strf("Phones: http://%s:8080", ip), 17, engine::Color{1, 1, 1, 1});
    // The same test protects ips.front(), which must not be called on an empty list.
    if (ips.empty()) {
        add_label("no network found", 17, engine::Color{1, 1, 1, 1});
    } else {
        add_label(engine::strf("PCs join: %s", ips.front()), 15, engine::Color{1, 1, 1, 1});
    }
    add_button("Cancel", [this] { on_cancel_host(); });
}

// Serves as Cancel for both the host and the waiting panel. The panel name is cleared before
// shutdown, so a queue or failure report that arrives from then on is ignored.
void RanchUi::on_cancel_host() {
    net_panel_.clear();
    if (services_.net != nullptr) services_.net->shutdown();
    show_main_menu();
}

void RanchUi::show_join_menu() {
    clear_menu();
    net_panel_ = "join";
    auto entry = std::make_unique<engine::LineEdit>("HostEntry");
    entry->placeholder_text = "Host IP";
    entry->custom_minimum_size = engine::Vector2(210.0f, 44.0f);
    entry->font_size = 20;
    // page_host is a callable that may be unset, so it is tested before it is called. A page with
    // a known host prefills the field, and the player can still edit it.
    if (services_.web && services_.page_host) {
        const std::string host = services_.page_host();
        if (!host.empty()) entry->set_text(host);
    }
    engine::LineEdit* shown = menu_box_->add_child(std::move(entry));
    // The button outlives this function, so it holds the field weakly and does nothing if the
    // field has gone. The raw pointer is used only within this call.
    engine::Weak<engine::LineEdit> held(shown);
    add_button("Join", [this, held] {
        engine::LineEdit* e = held.get();
        if (e == nullptr) return;
        const std::string ip = trimmed(e->text());
        if (!ip.empty()) on_join_battle(ip);
    });
    add_button("Back", [this] {
        net_panel_.clear();
        show_main_menu();
    });
    dlg_->player_cutin(true);
    shown->grab_focus();
}

// No value means that a web page's host is unknown. Elsewhere a value is always returned: the
// trimmed VOSTREL_SERVER_URL if it is not blank (" host-a " gives "host-a"), else the net
// service's public address, or an empty string without that service.
std::optional<std::string> RanchUi::find_match_address(bool web, const std::string& page_host) const {
    if (web) {
        if (page_host.empty()) return std::nullopt;
        return page_host;
    }
    const std::string named = trimmed(engine::env().get("VOSTREL_SERVER_URL").value_or(""));
    if (!named.empty()) return named;
    return services_.net != nullptr ? services_.net->public_server_url() : std::string();
}

void RanchUi::on_find_match() {
    const std::string host = services_.web && services_.page_host ? services_.page_host() : std::string();
    const std::optional<std::string> address = find_match_address(services_.web, host);
    if (!address) {
        say({"Could not tell where this page came from."});
        return;
    }
    on_join_battle(*address);
}

void RanchUi::on_join_battle(const std::string& ip) {
    // The panel goes up before join_game, so that net_panel_ is already set if the join reports
    // back at once; with it empty, on_queued and on_net_failed would drop the report.
    waiting_panel("Reaching the arena...");
    if (services_.net != nullptr) services_.net->join_game(ip);
}

void RanchUi::waiting_panel(const std::string& text) {
    clear_menu();
    net_panel_ = "waiting";
    add_label(text, 20, engine::Color{1, 1, 1, 1});
    add_button("Cancel", [this] { on_cancel_host(); });
}

void RanchUi::on_queued() {
    // Only while an online panel is up: anything else on screen is another activity's.
    if (net_panel_.empty() || training_) return;
    waiting_panel("Looking for an opponent...");
}

void RanchUi::on_net_failed() {
    // Clearing the name below also makes a repeated failure report harmless, as it stops here.
    if (net_panel_.empty() || training_) return;
    net_panel_.clear();
    say({"Could not reach the arena."});
    show_main_menu();
}

}  // namespace vostrel
