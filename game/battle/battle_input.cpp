// ---- input ----
#include <algorithm>
#include <cmath>

#include "engine/platform/input_event.hpp"
#include "game/battle/battle.hpp"
#include "game/battle/hud_port.hpp"

namespace vostrel {

namespace {

// The result is a gap direction, not a screen one: 1 opens the gap and -1 closes it, as
// Footwork::command expects.
int walk_dir_of(engine::Key key) {
    switch (key) {
        case engine::Key::A:
        case engine::Key::LEFT: return 1;
        case engine::Key::D:
        case engine::Key::RIGHT: return -1;
        default: return 0;
    }
}

}  // namespace

void Battle::select(int index) {
    Fighter* local = local_mon();
    if (local == nullptr || local->moves().empty()) return;
    const int count = static_cast<int>(local->moves().size());
    // The double modulo wraps negatives as well: with four moves, -1 becomes 3 and 4 becomes 0.
    // The W and S keys rely on this when they step past either end.
    selected_ = ((index % count) + count) % count;
    selection_changed.emit(selected_);
}

// Keeps a selection that already fits the band; otherwise picks the best move of that band, and
// leaves the selection alone when the band has none.
void Battle::sync_selection_to_range(int band) {
    Fighter* local = local_mon();
    if (local == nullptr || local->moves().empty()) return;
    const auto& moves = local->moves();
    if (selected_ >= 0 && selected_ < static_cast<int>(moves.size()) && moves[static_cast<size_t>(selected_)].get("range").to_int() == band)
        return;
    int best = -1;
    double best_value = -INF;
    for (size_t i = 0; i < moves.size(); ++i) {
        if (moves[i].get("range").to_int() != band) continue;
        const double damage = moves[i].get("damage").to_real();
        // An affordable move is favoured but not guaranteed: 20 damage within guts scores 24 and
        // beats 30 out of reach at 21, while 40 out of reach scores 28 and wins. Ties keep the
        // earlier move.
        const double value = damage * (local->guts() >= moves[i].get("cost").to_real() ? 1.2 : 0.7);
        if (value > best_value) {
            best_value = value;
            best = static_cast<int>(i);
        }
    }
    if (best >= 0) select(best);
}

void Battle::local_attack() {
    Fighter* local = local_mon();
    if (local == nullptr) return;
    if (authority) {
        // The authority resolves its own attack directly, with no message to itself and no check
        // here beyond a live fighter.
        try_move(local, other_of(local), selected_);
        return;
    }
    // An online client flashes what the authority would refuse, and sends the intent all the same: the
    // authority alone decides.
    if (selected_ < 0 || selected_ >= static_cast<int>(local->moves().size())) return;
    const MoveRecord& move = local->moves()[static_cast<size_t>(selected_)];
    if (local->guts() < move.get("cost").to_real() || move.get("range").to_int() != distance_)
        if (BattleHudPort* h = hud()) h->deny_flash();
    online_send_move(selected_);
}

// Selects the move, then attacks if its band is the current one. Out of band, the authority
// remembers the move as a goal and walks to its range; a client, or a battle with locked distance,
// falls through to local_attack.
void Battle::click_move(int index) {
    Fighter* local = local_mon();
    if (local == nullptr || is_over_ || !battle_started_ || time_up_pending_ || active_attacker_.get() != nullptr ||
        exchange_busy())
        return;
    select(index);
    if (local->moves().empty()) return;
    const MoveRecord& move = local->moves()[static_cast<size_t>(selected_)];
    const int band = static_cast<int>(move.get("range").to_int());
    if (band == distance_) {
        player_move_goal = -1;
        local_attack();
        return;
    }
    if (!locked_distance && authority && footwork) {
        player_move_goal = selected_;
        // Has to come before aim, which is ignored while the seat still has a walk direction.
        clear_local_walk(true);
        footwork->aim(local, range_gap(band), 1.0);
        return;
    }
    local_attack();
}

// Each key or button is its own source, so releasing one does not cancel another that is still
// held. Presses are refused outside active play, but a release is accepted at any time, so no
// source stays stuck.
void Battle::hold_walk(const std::string& source, int dir, bool pressed) {
    if (pressed) {
        if (!battle_started_ || is_over_ || time_up_pending_ || locked_distance) return;
        player_move_goal = -1;
        walk_sources[source] = dir > 0 ? 1 : -1;
    } else {
        walk_sources.erase(source);
    }
    refresh_local_walk();
}

void Battle::refresh_local_walk() {
    int sum = 0;
    // Opposite sources cancel out: A with D sums to 0, and A with LEFT sums to 2, which becomes 1.
    for (const auto& [name, dir] : walk_sources) sum += dir;
    int intent = sum > 0 ? 1 : (sum < 0 ? -1 : 0);
    // Only the intent is forced to 0; the sources stay, so a later call resumes a key that is
    // still held.
    if (!battle_started_ || is_over_ || time_up_pending_ || locked_distance || exchange_busy() || (pvp_ && !net_started))
        intent = 0;
    // Acts on changes only, so repeated calls neither restart the command nor flood the network.
    if (intent == walk_sent) return;
    walk_sent = intent;
    Fighter* local = local_mon();
    if (local == nullptr || !footwork) return;
    if (authority) {
        footwork->command(local, intent);
    } else {
        online_send_walk(intent);
        walk_refresh = 0.2;
    }
}

void Battle::clear_local_walk(bool clear_sources) {
    if (clear_sources) walk_sources.clear();
    const int before = walk_sent;
    walk_sent = 0;
    Fighter* local = local_mon();
    // Command also clears an aim, so it is sent only when the seat is really walking; an automatic
    // approach survives this call.
    if (local != nullptr && footwork && authority && footwork->directions[footwork->seat(local)] != 0)
        footwork->command(local, 0);
    if (!authority && before != 0 && net_started) online_send_walk(0);
}

bool Battle::can_walk(int dir) const {
    if (!battle_started_ || is_over_ || time_up_pending_ || locked_distance || exchange_busy()) return false;
    // The 0.02 margin reports no room just short of the limit: with a maximum of 10, widening is
    // refused from 9.98 on.
    if (dir > 0 ? !(gap_ < max_gap() - 0.02) : !(gap_ > min_gap() + 0.02)) return false;
    const Fighter* local = local_mon();
    return local != nullptr && footwork && footwork->room_for(local, dir);
}

// Tracks walk keys and releases without marking the event handled.
void Battle::raw_input(engine::InputEvent& event) {
    switch (event.type) {
        case engine::InputEventType::KEY: {
            if (event.echo) return;
            const int dir = walk_dir_of(event.key);
            if (dir == 0) return;
            hold_walk("key_" + std::to_string(static_cast<int>(event.key)), dir, event.pressed);
            return;
        }
        case engine::InputEventType::MOUSE_BUTTON:
            if (event.button == engine::MouseButton::LEFT && !event.pressed) {
                // A release ends both button sources wherever the pointer is by then; erasing a
                // source that is not held does nothing.
                hold_walk("button_1", 1, false);
                hold_walk("button_-1", -1, false);
            }
            return;
        case engine::InputEventType::TOUCH:
            if (!event.pressed) {
                hold_walk("button_1", 1, false);
                hold_walk("button_-1", -1, false);
            }
            return;
        case engine::InputEventType::FOCUS_LOST:
            // Key releases may not arrive once focus is gone, so held sources are dropped here.
            clear_local_walk(true);
            return;
        default: return;
    }
}

// Routes input by phase: a finished battle, then a skippable ceremony, then play. The first two
// return early, so their keys do not reach the move controls.
void Battle::unhandled_input(engine::InputEvent& event) {
    const bool key_press = event.type == engine::InputEventType::KEY && event.pressed && !event.echo;
    if (is_over_) {
        // Not while a cup overlay is up (its own buttons take these keys), nor after a cup's last round,
        // whose result overlay leads on and books the cup before leaving.
        const BattleHudPort* h = hud();
        const bool cup_holds = (h != nullptr && h->has_cup_overlay()) || cup_round_number() == 3;
        if (key_press && !cup_holds && (event.key == engine::Key::ENTER || event.key == engine::Key::KP_ENTER ||
                                        event.key == engine::Key::SPACE)) {
            event.set_handled();
            go_home();
        }
        return;
    }
    if (in_ceremony && !pvp_) {
        const bool skip_key = key_press && (event.key == engine::Key::SPACE || event.key == engine::Key::ENTER ||
                                            event.key == engine::Key::ESCAPE);
        const bool skip_click = event.type == engine::InputEventType::MOUSE_BUTTON && event.pressed &&
                                event.button == engine::MouseButton::LEFT;
        if (skip_key || skip_click) {
            ceremony_skip = true;
            event.set_handled();
        }
        return;
    }
    if (!battle_started_ || (pvp_ && !net_started) || !key_press) return;
    switch (event.key) {
        case engine::Key::NUM_1: click_move(0); break;
        case engine::Key::NUM_2: click_move(1); break;
        case engine::Key::NUM_3: click_move(2); break;
        case engine::Key::NUM_4: click_move(3); break;
        case engine::Key::SPACE:
        case engine::Key::ENTER: local_attack(); break;
        case engine::Key::E:
        case engine::Key::Q: local_push(); break;
        case engine::Key::W:
        case engine::Key::UP:
            // Choosing another move by hand abandons the goal set by click_move.
            player_move_goal = -1;
            select(selected_ - 1);
            break;
        case engine::Key::S:
        case engine::Key::DOWN:
            player_move_goal = -1;
            select(selected_ + 1);
            break;
        default: return;
    }
    // Reached only by a key the switch used; others return above and stay unhandled.
    event.set_handled();
}

}  // namespace vostrel
