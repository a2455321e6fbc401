// ---- computer opponent ----
#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "game/battle/battle.hpp"

namespace vostrel {

// Scores each move as damage times hit over 100, so damage 30 at hit 80 (24) beats damage 40 at
// hit 50 (20). It returns an index into moves(), or -1 when no move matches distance_, is
// affordable and scores above zero.
int Battle::choose_move(const Fighter* fighter) const {
    if (fighter == nullptr) return -1;
    int best = -1;
    double best_value = 0.0;
    const auto& moves = fighter->moves();
    for (size_t i = 0; i < moves.size(); ++i) {
        if (moves[i].get("range").to_int() != distance_ || fighter->guts() < moves[i].get("cost").to_real()) continue;
        const double value = moves[i].get("damage").to_real() * moves[i].get("hit").to_real() / 100.0;
        // The strict comparison keeps the earliest move on a tie.
        if (value > best_value) {
            best_value = value;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Unlike choose_move, this ignores guts, so the list can hold moves the fighter cannot pay for
// yet. Indices stay in moves() order.
std::vector<int> Battle::range_moves(const Fighter* fighter) const {
    std::vector<int> out;
    if (fighter == nullptr) return out;
    for (size_t i = 0; i < fighter->moves().size(); ++i)
        if (fighter->moves()[i].get("range").to_int() == distance_) out.push_back(static_cast<int>(i));
    return out;
}

// Picks the range whose best move is worth walking to. 0 means no preference, and both enemy_ai
// and drift_step treat it as a reason not to move.
int Battle::ai_goal_range() const {
    const Fighter* e = enemy();
    if (pvp_ || e == nullptr) return 0;
    const std::string& style = e->ai_style();
    int best = 0;
    double best_value = 0.0;
    for (const MoveRecord& move : e->moves()) {
        const double cost = move.get("cost").to_real();
        const int range = static_cast<int>(move.get("range").to_int());
        // The missing guts divided by the recovery speed. With cost 30, guts 10 and a recovery of
        // 5, wait is 4, and the divisor below grows by 1 + 0.22 * 4 = 1.88. The floor of 0.1
        // prevents division by zero.
        const double wait = std::max(0.0, cost - e->guts()) / std::max(0.1, e->guts_rate() * Fighter::GUTS_TEMPO);
        double value = move.get("damage").to_real() * move_hit_chance(e, move) / 100.0 /
                       (std::pow(std::max(1.0, cost), 0.55) * (1.0 + 0.22 * wait));
        // A small bonus for the current range, so that two nearly equal moves do not keep the
        // fighter walking back and forth.
        if (range == distance_) value *= 1.12;
        if (style == "aggressive" && (range == 1 || range == 2)) value *= 1.4;
        if (style == "zoner" && (range == 3 || range == 4)) value *= 1.4;
        if (value > best_value) {
            best_value = value;
            best = range;
        }
    }
    return best;
}

// One decision per expired enemy_think, tried in order: resolve a telegraph, push, announce a
// move, then reposition. A branch that acts sets the next delay and returns, so later branches run
// only when earlier ones decline.
void Battle::enemy_ai(double delta) {
    Fighter* e = enemy();
    Fighter* p = player();
    if (e == nullptr || e->is_defeated() || exchange_busy()) return;
    enemy_think -= delta;
    if (enemy_think > 0.0) return;
    engine::RandomSource& d = dice();
    // 3: a telegraph fires or is dropped.
    if (enemy_intent_ >= 0) {
        // The intent is cleared before it is tested, so it is used at most once. If the range
        // changed or the guts ran short since the telegraph, it is dropped and the same call goes
        // on to choose something else.
        const int intent = enemy_intent_;
        enemy_intent_ = -1;
        enemy_browse = -1;
        if (intent < static_cast<int>(e->moves().size())) {
            const MoveRecord& move = e->moves()[static_cast<size_t>(intent)];
            if (move.get("range").to_int() == distance_ && e->guts() >= move.get("cost").to_real()) {
                enemy_think = d.randf_range(0.95, 1.95);
                try_move(e, p, intent);
                return;
            }
        }
    }
    // 4: a push.
    const std::string& style = e->ai_style();
    if (distance_ == 1 && (style == "zoner" || style == "patient") && can_push(e) && d.randf() < 0.34) {
        enemy_intent_ = -1;
        enemy_browse = -1;
        enemy_think = d.randf_range(0.95, 1.65);
        try_push(e, p);
        return;
    }
    // 5.
    const int best = choose_move(e);
    if (best >= 0) {
        const std::vector<int> band_moves = range_moves(e);
        // enemy_browse is -1 while undecided, 1 when a decoy is due and 0 when none is left. A
        // decoy needs at least two moves at this range, then a 45% roll.
        if (enemy_browse == -1) enemy_browse = band_moves.size() >= 2 && d.randf() < 0.45 ? 1 : 0;
        if (enemy_browse == 1) {
            enemy_browse = 0;
            // The decoy only emits the signal and leaves enemy_intent_ unset. As enemy_browse is
            // now 0, the next think with a usable move commits to it instead of rolling again.
            enemy_move_used.emit(band_moves[d.pick_index(band_moves.size())]);
            enemy_think = d.randf_range(0.32, 0.52);
            return;
        }
        enemy_browse = -1;
        // Nothing is struck yet: the move is stored and shown, and a later think fires it after
        // 0.55 to 1.05. That gap is the warning the opponent gets.
        enemy_intent_ = best;
        enemy_move_used.emit(best);
        e->coil();
        enemy_think = d.randf_range(0.55, 1.05);
        return;
    }
    // 6.
    enemy_browse = -1;
    const int goal = ai_goal_range();
    // min can only shorten drift_t, so a step that is already due sooner is not delayed.
    if (goal != 0 && goal != distance_) drift_t = std::min(drift_t, 0.12);
    enemy_think = d.randf_range(0.45, 0.85);
}

// Chooses a target gap and passes it to neutral_spacing. A telegraphed move sets the goal range
// ahead of ai_goal_range, so the fighter walks to where that move can land.
void Battle::drift_step() {
    Fighter* e = enemy();
    Fighter* p = player();
    if (pvp_ || e == nullptr || p == nullptr || exchange_busy() || is_over_ || time_up_pending_ || locked_distance) return;
    // An existing target is left to finish. A nonzero directions[0] is handled by
    // update_held_spacing_response instead, so the two do not steer the enemy at once.
    if (!footwork || footwork->has_target(e) || footwork->directions[0] != 0) return;
    const bool telegraph = enemy_intent_ >= 0 && enemy_intent_ < static_cast<int>(e->moves().size());
    const int goal = telegraph ? static_cast<int>(e->moves()[static_cast<size_t>(enemy_intent_)].get("range").to_int())
                               : ai_goal_range();
    if (goal == 0) return;
    double cheapest = 100.0;
    for (const MoveRecord& move : e->moves()) cheapest = std::min(cheapest, move.get("cost").to_real());
    const std::string& style = e->ai_style();
    engine::RandomSource& d = dice();
    double target = range_gap(goal);
    bool probe = false;
    // With too few guts for even the cheapest move, the fighter makes for a wider gap, and this
    // outranks a telegraph. The default style goes one range out, from 2 to 3 for example, but not
    // past 4.
    if (e->guts() < cheapest) {
        if (style == "zoner") target = range_gap(4);
        else if (style == "aggressive") target = std::min(max_gap(), gap_ + 1.55);
        else target = range_gap(std::min(4, distance_ + 1));
    } else if (style == "zoner" && (distance_ == 1 || distance_ == 2) && !telegraph) {
        target = d.randf() < 0.6 ? range_gap(3) : range_gap(4);
    } else if (telegraph) {
        if (goal == distance_) return;
        target = range_gap(goal);
    } else if (goal == distance_ && distance_ <= 4) {
        int pressure;
        if (style == "aggressive") pressure = -1;
        else if (style == "zoner") pressure = 1;
        else pressure = e->guts() >= p->guts() ? -1 : 1;
        const RangeModel model = range_model();
        // The limits keep the step inside the current range, 0.06 short of its inner boundaries,
        // because leaving it would lose the range the goal asked for.
        const double low = distance_ == 1 ? model.min_gap() : model.boundary(distance_ - 1) + 0.06;
        const double high = distance_ == 4 ? model.range_gap(4) + 1.02 : model.boundary(distance_) - 0.06;
        target = std::clamp(gap_ + pressure * d.randf_range(0.45, 0.85), low, high);
        // Clamping can turn the step around. If gap_ is 2.02, low is 2.06 and pressure is -1, the
        // clamp gives 2.06; min brings it back to 2.02, so the fighter stays put rather than
        // moving the wrong way.
        target = pressure < 0 ? std::min(target, gap_) : std::max(target, gap_);
        probe = true;
    } else {
        target = range_gap(goal) + d.randf_range(-0.22, 0.22);
    }
    neutral_spacing(target, probe ? DRIFT_PACE : e->ground_pace(), probe);
}

void Battle::neutral_spacing(double target, double pace, bool probe) {
    (void)probe;
    Fighter* e = enemy();
    if (pvp_ || e == nullptr || exchange_busy() || is_over_ || time_up_pending_ || locked_distance || !footwork) return;
    // aim takes a fraction of the fighter's own pace, so the absolute pace is divided by it and
    // held within 0.35 to 1. A pace of 1 against a ground pace of 4 gives 0.25, raised to 0.35.
    footwork->aim(e, target, std::clamp(pace / std::max(e->ground_pace(), 0.1), 0.35, 1.0));
}

void Battle::end_held_spacing_response() {
    // Must be read before held_gap_ is reset. update_held_spacing_response calls this whenever no
    // direction is held, so without the test drift_t would be pushed up to 0.65 each time.
    const bool running = std::isfinite(held_gap_);
    if (footwork && enemy() != nullptr) footwork->clear_response(enemy());
    held_gap_ = INF;
    held_band_ = 0;
    if (running) drift_t = std::max(drift_t, 0.65);
}

void Battle::update_held_spacing_response(bool allowed) {
    Fighter* e = enemy();
    Fighter* p = player();
    if (!allowed || pvp_ || !authority || autoplay || is_over_ || time_up_pending_ || e == nullptr || p == nullptr ||
        !footwork) {
        end_held_spacing_response();
        held_dir_ = 0;
        return;
    }
    const int dir = footwork->directions[0];
    if (dir == 0) {
        end_held_spacing_response();
        held_dir_ = 0;
        return;
    }
    const bool telegraph = enemy_intent_ >= 0 && enemy_intent_ < static_cast<int>(e->moves().size());
    const int goal = telegraph ? static_cast<int>(e->moves()[static_cast<size_t>(enemy_intent_)].get("range").to_int())
                               : ai_goal_range();
    const int band = band_for(gap_);
    // A response can start only when the direction changes. Once it ends during a hold, held_gap_
    // stays infinite and the check below returns until the direction is released or reversed.
    if (dir != held_dir_) {
        end_held_spacing_response();
        held_dir_ = dir;
        if (goal == band && band >= 1 && band <= 4) {
            held_gap_ = gap_;
            held_band_ = band;
        }
    }
    if (!std::isfinite(held_gap_)) return;
    if (goal != band || band != held_band_ || footwork->directions[1] != 0) {
        end_held_spacing_response();
        return;
    }
    // The pace is capped at three quarters of the player's, so a held direction still changes the
    // gap. With paces 3.0 and 3.2 the response uses 2.4.
    footwork->respond_to_gap(e, held_gap_, std::min(e->ground_pace(), 0.75 * p->ground_pace()));
}

// Attacks when choose_move finds something usable; otherwise it selects a move worth saving for
// and walks to its range. A walk already under way is not redirected.
void Battle::player_auto(double delta) {
    Fighter* local = local_mon();
    if (local == nullptr || local->is_defeated() || exchange_busy()) return;
    player_think -= delta;
    if (player_think > 0.0) return;
    const int best = choose_move(local);
    if (best >= 0) {
        select(best);
        local_attack();
    } else if (footwork && !footwork->has_target(local)) {
        int pick = -1;
        double pick_value = -INF;
        const auto& moves = local->moves();
        for (size_t i = 0; i < moves.size(); ++i) {
            const double cost = moves[i].get("cost").to_real();
            // Damage per gut, reduced by the shortfall: damage 20, cost 20 and 10 guts gives 1 /
            // 2.2, about 0.45. Hit chance plays no part here.
            const double value = moves[i].get("damage").to_real() / std::max(1.0, cost) /
                                 (1.0 + 0.12 * std::max(0.0, cost - local->guts()));
            if (value > pick_value) {
                pick_value = value;
                pick = static_cast<int>(i);
            }
        }
        if (pick >= 0) {
            select(pick);
            footwork->aim(local, range_gap(static_cast<int>(moves[static_cast<size_t>(pick)].get("range").to_int())), 1.0);
        }
    }
    player_think = dice().randf_range(1.5, 3.0);
}

// Decides the bout on life share once any running exchange has ended. The first flag makes repeat
// calls return at once; the pending flag also stops enemy drifting meanwhile.
engine::Task Battle::time_up() {
    if (time_up_started_) co_return;
    time_up_started_ = true;
    time_up_pending_ = true;
    co_await engine::wait(1.4);
    while (!is_over_ && exchange_busy()) co_await engine::next_frame();
    // The exchange waited for above may itself have ended the bout, and that result stands.
    if (is_over_) co_return;
    Fighter* p = player();
    Fighter* e = enemy();
    const double ps = p != nullptr ? life_share(p->hp(), p->max_hp()) : 0.0;
    const double es = e != nullptr ? life_share(e->hp(), e->max_hp()) : 0.0;
    // Shares closer than 0.001 count as equal, which also absorbs floating-point rounding.
    if (std::fabs(ps - es) < 0.001) {
        finish_task_ = finish("DRAW", engine::Weak<Fighter>());
        co_return;
    }
    Fighter* winner = ps > es ? p : e;
    // The task is kept in a member and not awaited here, so time_up ends while finish carries on.
    finish_task_ = finish(winner->monster_name() + " WINS", engine::Weak<Fighter>(winner));
}

}  // namespace vostrel
