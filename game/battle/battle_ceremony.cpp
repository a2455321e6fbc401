// ---- ceremony, finish and cups ----
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/core/color.hpp"
#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "game/battle/battle.hpp"
#include "game/battle/camera_port.hpp"
#include "game/battle/hud_port.hpp"
#include "game/battle/venue.hpp"
#include "game/career/belts.hpp"
#include "game/career/cup.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/transition.hpp"

namespace vostrel {

namespace {

// A variable that is set but empty counts as not set.
bool env_set(const char* name) {
    const std::optional<std::string> value = engine::env().get(name);
    return value.has_value() && !value->empty();
}

// The borrowed camera during the sweep: the battle places it itself.
void place_camera(engine::Camera3D* camera, engine::Vector3 at, engine::Vector3 aim) {
    if (camera == nullptr) return;
    // Looking at a point needs a direction, and there is none when both points coincide, so then
    // only the position changes.
    if (glm::length(aim - at) > 0.001f) camera->look_at_from_position(at, aim);
    else camera->set_position(at);
}

// Eases in and out with zero slope at both ends. An input of 0.25 gives 0.0625 * 2.5, about 0.156,
// and input outside 0 to 1 is clamped.
double smoothstep01(double x) {
    const double s = std::clamp(x, 0.0, 1.0);
    return s * s * (3.0 - 2.0 * s);
}

std::string upper(std::string text) {
    // toupper is undefined for negative char values, hence the unsigned char parameter. The text
    // is converted byte by byte.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

int cup_round_of(const engine::Dictionary& card) {
    const engine::Variant r = card.get("cup_round", 0);
    return static_cast<int>(r.to_int());
}

}  // namespace

// Decides who books the result: booking leaves cup rounds alone and finish hands them to
// cup_steps, so both must agree on this test.
bool Battle::is_cup_round() const {
    // An online bout is never a cup round, whatever cup a finished career bout left in memory.
    return !pvp_ && services_.state.from_ranch && has_seat() && services_.state.cup_active();
}

// A wait in game time that also ends when the bout is over or the ceremony is skipped. Callers
// must check which of these happened if it matters.
engine::Task Battle::ceremony_wait(double seconds) {
    double elapsed_time = 0.0;
    while (elapsed_time < seconds && !is_over_ && !ceremony_skip) {
        co_await engine::next_frame();
        if (engine::SceneTree* t = tree()) elapsed_time += t->game_delta();
    }
}

engine::Task Battle::run_ceremony() {
    // 1.
    if (env_set("VOSTREL_NO_OPENING")) {
        // This route skips the titles, the camera sweep, the countdown and the starting guts set
        // at the end of the ceremony.
        battle_started_ = true;
        trace_line(engine::strf("[trace] fight-start wall %d",
                                static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         std::chrono::steady_clock::now().time_since_epoch())
                                                         .count())));
        co_return;
    }
    // 2: the event naming.
    in_ceremony = true;
    ceremony_skip = false;
    const engine::Dictionary card = state().pending_battle;
    // Close to is_cup_round but without the seat test, so the event titles are filled in even when
    // nobody here holds a seat.
    const bool cup = state().cup_active() && state().from_ranch && !pvp_;
    const int cup_round = cup_round_of(card);
    if (cup) {
        event_title_ = card.get("name").to_string();
        // The stored round counts from zero, so 0 is shown as ROUND 1 OF 3.
        event_subtitle_ = engine::strf("%s  \u00b7  ROUND %d OF 3",
                                       card.get("kind").to_string() == "official" ? "BELT CUP" : "PRIZE CUP", cup_round + 1);
    } else if (pvp_) {
        event_title_ = "Live PvP Bout";
        event_subtitle_ = "ONLINE ARENA  \u00b7  1-ON-1";
    } else if (card.get("ghost_spar", false).to_bool()) {
        event_title_ = "Ghost Spar";
        event_subtitle_ = "EXCHANGE EXHIBITION";
    } else {
        const std::string name = card.get("name").to_string();
        // A missing card, a null name and an empty name all fall back to the generic title.
        event_title_ = card.empty() || name.empty() || card.get("name").is_null() ? "Exhibition Bout" : name;
        event_subtitle_ = "EXHIBITION  \u00b7  1-ON-1";
    }
    const bool blackbox = arena_id == "blackbox";
    const std::string venue_title = blackbox ? "BLACK BOX THEATRE" : "STONE COLISEUM";
    const std::string venue_short = blackbox ? "Black Box" : "Coliseum";
    // 3.
    if (has_seat()) {
        if (BattleHudPort* h = hud()) h->set_hud_visible(false);
        std::optional<CeremonyFraming> framing;
        if (Venue* v = venue()) framing = v->ceremony_framing();
        // Without framing from the venue there is no sweep, banner or opening call, and the
        // ceremony goes on to the next step.
        if (framing) {
            const double sweep = cup ? 2.4 : 1.7;
            BattleCameraPort* cam = camera();
            if (cam != nullptr) {
                // While borrowed, the sweep places the camera itself. It is handed back after the
                // loop, which is also reached when the sweep is skipped or the bout ends.
                cam->set_borrowed(true);
                place_camera(camera_node(), framing->from, framing->aim);
            }
            const std::string p_name = player()->monster_name(), e_name = enemy()->monster_name();
            if (BattleHudPort* h = hud()) {
                h->show_event_banner(venue_title, event_title_, event_subtitle_, sweep + 0.25);
                if (cup && cup_round == 0)
                    h->announcer_call(engine::strf("LIVE from the %s \u2014 it's the %s! Four fighters enter, one takes the crown!",
                                                   venue_short, event_title_), 3.2, true);
                else if (cup)
                    h->announcer_call(engine::strf("ROUND %d! %s versus %s \u2014 every win counts!", cup_round + 1, p_name, e_name),
                                      3.0, true);
                else
                    h->announcer_call(engine::strf("LIVE from the %s \u2014 %s versus %s! Let's hear it!", venue_short, p_name, e_name),
                                      2.8, true);
            }
            double swept = 0.0;
            while (swept < sweep && !is_over_ && !ceremony_skip) {
                co_await engine::next_frame();
                if (engine::SceneTree* t = tree()) swept += t->game_delta();
                if (camera() != nullptr) {
                    const float k = static_cast<float>(smoothstep01(swept / sweep));
                    // Only the position moves, along a straight line from framing->from to
                    // framing->to. The aim point stays fixed, and k eases the start and stop.
                    place_camera(camera_node(), framing->from + (framing->to - framing->from) * k, framing->aim);
                }
            }
            if (BattleCameraPort* c = camera()) c->set_borrowed(false);
        }
        // The table is shown only before the first cup round. VOSTREL_CUPBOARD suppresses it
        // because cupboard_hook puts up a board of its own.
        if (cup && cup_round == 0 && !ceremony_skip && !env_set("VOSTREL_CUPBOARD")) {
            if (BattleHudPort* h = hud()) {
                const engine::Dictionary cup_state = state().cup;
                h->show_standings(cup_state.get("entrants").is_array() ? cup_state.get("entrants").as_array() : engine::Array{},
                                  cup_state.get("marks").is_dictionary() ? cup_state.get("marks").as_dictionary()
                                                                         : engine::Dictionary{},
                                  0);
                co_await engine::until(h->standings_closed);
            }
            if (is_over_) co_return;
        }
        if (!ceremony_skip) {
            if (BattleHudPort* h = hud()) h->show_vs(player(), enemy(), event_title_, event_subtitle_);
            // A skip cuts this wait short, and the versus card is still hidden on the next line.
            co_await engine::until(ceremony_wait(2.2));
            if (BattleHudPort* h = hud()) h->hide_vs();
        } else if (BattleHudPort* h = hud()) {
            // A skip can leave the event banner up before its time has run out, so it is taken
            // down here.
            h->hide_event_banner();
            h->hide_vs();
        }
    }
    // 4-7.
    in_ceremony = false;
    if (is_over_) co_return;
    if (has_seat())
        if (BattleHudPort* h = hud()) {
            h->set_hud_visible(true);
            h->announce("READY", engine::hex_color("f4efe0"), 0.85);
        }
    co_await engine::wait(1.15);
    if (is_over_) co_return;
    // Set only after the pause and the check above, so a bout that ended during READY is not
    // marked as started.
    battle_started_ = true;
    if (has_seat())
        if (BattleHudPort* h = hud()) h->announce("FIGHT!", engine::hex_color("f2d282"), 0.65);
    // Only the authority sets the starting guts, as a fraction of each fighter's own maximum.
    if (authority)
        for (Fighter* f : {player(), enemy()}) {
            if (f == nullptr) continue;
            f->set_guts(f->max_guts() * Fighter::START_GUTS);
            f->guts_changed.emit(f->guts(), f->max_guts());
        }
}

// Records the career result of a bout that is not a cup round. finish must set booked_win_ first,
// because it is read here.
void Battle::booking() {
    GameState& career = state();
    // Both flags are copied before any early return, because the result plate reads them later,
    // after several waits.
    ghost_spar_ = career.pending_battle.get("ghost_spar", false).to_bool();
    booked_from_ranch_ = career.from_ranch;
    if (!career.from_ranch || !has_seat() || is_cup_round()) return;
    Fighter* mine = local_mon();
    const int64_t money_before = career.money;
    const bool won = booked_win_;
    engine::Dictionary meta;
    meta.set("comeback_win", won && mine != nullptr && mine->was_low_hp());
    meta.set("ko_loss", !won && mine != nullptr && mine->is_defeated());
    career.battle_finished(won, meta);
    // The prize is worked out as the change in money across battle_finished: 500 before and 800
    // after gives 300.
    prize_ = static_cast<int>(career.money - money_before);
    promotion_ = career.pending_promotion;
}

// Runs the end of a bout from result to exit. The state changes and booking happen before the
// first wait; the presentation follows, and the fighters and the scene may be gone after any of
// its waits.
engine::Task Battle::finish(std::string text, engine::Weak<Fighter> winner_ref) {
    ++finish_calls_;
    // 1.
    if (is_over_) co_return;
    // Set with no wait after the check, so a second call cannot get past it. It also ends the
    // ceremony loops and stops enemy spacing.
    is_over_ = true;
    ++exchange_serial;
    exchange_running = false;
    pending_impact_ = false;
    exchange_phase_ = "recovery";
    stop_spacing();
    for (Fighter* f : {player(), enemy()})
        if (f != nullptr) f->set_guts_recovering(false);
    engine::log_info("{}", engine::strf("[battle] result: %s", text));
    Fighter* winner = winner_ref.get();
    // Fixed now, because the weak reference can become empty during the waits, and that must not
    // turn a win into a draw on the result plate.
    const bool draw = winner == nullptr;
    // 2.
    if (pvp_ && authority) online_send_finish(text, winner == player(), draw);
    // 3.
    const bool cup_round = is_cup_round();
    booked_win_ = winner != nullptr && winner == local_mon();
    // Booked before any wait, so leaving during the presentation does not lose the prize.
    booking();
    // 4.
    Fighter* p = player();
    Fighter* e = enemy();
    // With both fighters still standing no knockout explains the result, so the life shares are
    // compared on screen. This is the case after time_up.
    if (has_seat() && p != nullptr && e != nullptr && !p->is_defeated() && !e->is_defeated()) {
        Fighter* mine = local_mon();
        Fighter* theirs = remote_mon();
        if (BattleHudPort* h = hud()) {
            co_await engine::until(h->show_life_compare(mine->monster_name(), life_share(mine->hp(), mine->max_hp()),
                                                        theirs->monster_name(), life_share(theirs->hp(), theirs->max_hp())));
        }
        if (went_home || !is_inside_tree()) co_return;
    }
    // 5.
    if (has_seat())
        if (BattleHudPort* h = hud()) h->celebrate();
    // 6.
    winner = winner_ref.get();
    if (winner != nullptr) {
        Fighter* loser = other_of(winner);
        const bool fell = loser != nullptr && loser->is_defeated();
        if (loser != nullptr && !fell) loser->play_dejected();
        // A fallen loser gets 1.6 before the win pose; a standing one needs only 0.5.
        co_await engine::wait(fell ? 1.6 : 0.5);
        winner = winner_ref.get();
        if (winner != nullptr) {
            // The lunge is cancelled before the win shot and pose, so that they do not start in
            // the middle of an attack movement.
            winner->cancel_lunge();
            if (has_seat())
                if (BattleCameraPort* cam = camera()) {
                    cam->win_shot(winner, false);
                    if (engine::Camera3D* node = camera_node()) winner->face_position(node->global_position());
                }
            if (!winner->is_defeated()) winner->play_win();
        }
    }
    // 7-8.
    battle_ended.emit(text);
    if (has_seat())
        if (BattleHudPort* h = hud()) {
            if (winner != nullptr)
                h->announcer_call(engine::strf("IT'S OVER!! %s TAKES IT! WHAT a finish!", winner->monster_name()), 3.4, true);
            else
                h->announcer_call("A DRAW?! Twenty years on this mic and it still happens!", 3.4, true);
        }
    // 9.
    if (cup_round) {
        // cup_steps has its own exit, either a reload or go_home, so the result plate and the
        // go_home call below must not run as well.
        co_await engine::until(cup_steps(booked_win_));
        co_return;
    }
    // 10.
    co_await engine::wait(2.2);
    if (went_home) co_return;
    if (has_seat()) {
        // The title follows the local fighter rather than the winner's seat, so the two sides of
        // an online bout read VICTORY and DEFEAT.
        std::string title = booked_win_ ? "VICTORY" : (draw ? "DRAW" : "DEFEAT");
        std::vector<std::string> lines;
        if (ghost_spar_) {
            lines = {"Ghost Spar Complete -- no aging or fatigue", "Returning to The Vuziz Iradoduv"};
        } else if (booked_from_ranch_) {
            if (booked_win_) {
                // A win without prize money shows no money line, rather than a prize of 0 G.
                if (prize_ > 0) lines.push_back(engine::strf("Prize money   %d G", prize_));
                if (!promotion_.empty()) lines.push_back(engine::strf("Promoted to %s!", promotion_));
                lines.push_back("Back to the ranch");
            } else if (!draw) {
                lines = {"No purse this time.", "Back to the ranch"};
            } else {
                lines = {"Back to the ranch"};
            }
        }
        if (BattleHudPort* h = hud()) co_await engine::until(h->show_result_plate(title, lines, 2.8));
        if (went_home) co_return;
    }
    go_home();
}

engine::Task Battle::cup_steps(bool won) {
    co_await engine::wait(2.0);
    if (went_home) co_return;
    GameState& career = state();
    // Must come before the round, marks and wins are read, so that the standings include the bout
    // just fought.
    career.cup_round_done(won);
    const int64_t round = career.cup.get("round", 0).to_int();
    engine::log_info("{}", engine::strf("[cup] round %d done, player wins so far: %d", round, career.cup_wins(0)));
    const engine::Array entrants = career.cup.get("entrants").is_array() ? career.cup.get("entrants").as_array() : engine::Array{};
    const engine::Dictionary marks =
        career.cup.get("marks").is_dictionary() ? career.cup.get("marks").as_dictionary() : engine::Dictionary{};
    if (round < 3) {
        if (BattleHudPort* h = hud()) {
            h->show_standings(entrants, marks, static_cast<int>(round));
            co_await engine::until(h->standings_closed);
        }
        if (went_home) co_return;
        // Between rounds the scene is reloaded rather than left. go_home is not called, so
        // from_ranch stays set and is_cup_round can hold again in the next bout.
        career.cup_point_battle();
        if (Transition* shell = services_.transition) shell->reload();
        return_reloads_++;
        co_return;
    }
    const int64_t wins = career.cup_wins(0);
    const int64_t place = career.cup_placement();
    const engine::Dictionary cup_card =
        career.cup.get("card").is_dictionary() ? career.cup.get("card").as_dictionary() : engine::Dictionary{};
    const std::string cup_name = cup_card.get("name").to_string();
    // Only first place gets the podium. The result screen below is shown for every placing.
    if (place == 1 && local_mon() != nullptr) {
        stage_champion_podium(local_mon(), cup_card);
        if (BattleHudPort* h = hud())
            h->announcer_call(engine::strf("YOUR NEW CHAMPION!! %s CLAIMS THE %s!!", local_mon()->monster_name(), upper(cup_name)),
                              4.0, true);
    }
    if (BattleHudPort* h = hud()) {
        // Losses are derived from the three rounds, so 2 wins are shown with 1 loss.
        h->show_cup_result(static_cast<int>(wins), static_cast<int>(3 - wins), static_cast<int>(place), cup_name);
        co_await engine::until(h->standings_closed);
    }
    engine::log_info("{}", engine::strf("[cup] finished: place %d", place));
    // Wins, place and name were read above, so the result screen does not depend on the cup after
    // it is closed here.
    career.cup_finish();
    go_home();
}

// Places the champion alone on the podium. It is used by both cup_steps and cupboard_hook.
void Battle::stage_champion_podium(Fighter* champ, const engine::Dictionary& card) {
    if (!has_seat() || champ == nullptr) return;
    if (BattleHudPort* h = hud()) h->celebrate();
    for (Fighter* f : {player(), enemy()})
        if (f != nullptr && f != champ) f->hide();
    if (engine::Node3D* ribbon = ribbon_.get()) ribbon->hide();
    std::string belt = "e8c87a";
    const int64_t next = state().rank + 1;
    // For an official cup the colour is that of the rank after the current one, so rank 2 uses
    // index 3. Other cups, and an index outside the table, keep the default colour.
    if (card.get("kind").to_string() == "official" && next >= 0 && next < static_cast<int64_t>(BELT_COLORS.size()))
        belt = std::string(BELT_COLORS[static_cast<size_t>(next)]);
    // The height used when there is no venue or it reports none; otherwise the podium's own top
    // replaces it.
    double dais = 0.76;
    if (Venue* v = venue())
        if (std::optional<double> top = v->spawn_victory_podium(engine::Vector3(0.0f), engine::hex_color(belt))) dais = *top;
    champ->show();
    // The defeated state is cleared before play_win, so the champion can pose even if the last
    // bout ended in a fall.
    champ->set_defeated(false);
    champ->cancel_lunge();
    const engine::Vector3 at(0.0f, static_cast<float>(dais), 0.0f);
    // The home position moves together with the fighter, so that both agree on the top of the
    // podium.
    champ->set_home_position(at);
    champ->set_position(at);
    // A quarter turn less 0.16 radians, about -81 degrees, which leaves the champion slightly off
    // a pure side angle.
    champ->set_rotation(engine::Vector3(0.0f, static_cast<float>(-static_cast<double>(engine::PI) / 2.0 + 0.16), 0.0f));
    champ->play_win();
    if (BattleCameraPort* cam = camera()) cam->win_shot(champ, true);
}

// Leaves the battle once; later calls return at once. went_home is what the finishing coroutines
// test after their waits to see whether to stop.
void Battle::go_home() {
    if (went_home) return;
    went_home = true;
    ++go_home_calls_;
    // Restored first, so that any slowed or sped-up time does not carry over into the next scene.
    if (engine::SceneTree* t = tree()) t->set_time_scale(1.0);
    // An online bout with no local seat reports its end and stays, with no change of scene.
    if (pvp_ && local_seat < 0) {
        online_match_finished();
        return;
    }
    if (pvp_) online_shutdown();
    GameState& career = state();
    career.from_ranch = false;
    std::string target = "scenes/ranch";
    if (career.ghost_return_exchange) {
        // The flag is cleared as it is used, so it redirects only one return. Other bouts go to
        // the ranch.
        career.ghost_return_exchange = false;
        career.town_enter = "market";
        target = "scenes/town";
    }
    left_for_ = target;
    if (Transition* shell = services_.transition) shell->go(target);
}

// Shows cup screens without playing, driven by VOSTREL_CUPBOARD. The value "result" shows the
// podium and final result; any other non-empty value shows the standings after two rounds.
engine::Task Battle::cupboard_hook() {
    if (!env_set("VOSTREL_CUPBOARD") || !has_seat()) co_return;
    const std::string mode = engine::env().get("VOSTREL_CUPBOARD").value_or("");
    GameState& career = state();
    career.from_ranch = true;
    const engine::Array cards = career.battle_cards_for(career.year, career.month, 4);
    if (cards.empty() || !cards.back().is_dictionary()) co_return;
    career.enter_battle(cards.back().as_dictionary());
    // If entering the last card did not start a cup, there is no board to fill in.
    if (!career.cup_active()) co_return;
    // Each key pairs two entrants and the value repeats one of them. Entrant 0 is the player, the
    // same index cup_wins is asked for elsewhere.
    career.cup.set("marks", engine::Dictionary{{"0-1", 0}, {"2-3", 2}, {"0-2", 0}, {"1-3", 3}});
    career.cup.set("round", 2);
    co_await engine::wait(0.8);
    const engine::Dictionary cup_card =
        career.cup.get("card").is_dictionary() ? career.cup.get("card").as_dictionary() : engine::Dictionary{};
    BattleHudPort* h = hud();
    if (mode == "result") {
        engine::Dictionary marks = career.cup.get("marks").as_dictionary();
        // Adds a third mark for entrant 0, which matches the fixed 3 wins, 0 losses and first
        // place shown below.
        marks.set("0-3", 0);
        career.cup.set("marks", marks);
        career.cup.set("round", 3);
        stage_champion_podium(player(), cup_card);
        if (h != nullptr) h->show_cup_result(3, 0, 1, cup_card.get("name").to_string());
    } else if (h != nullptr) {
        h->show_standings(career.cup.get("entrants").as_array(), career.cup.get("marks").as_dictionary(), 2);
    }
}

}  // namespace vostrel
