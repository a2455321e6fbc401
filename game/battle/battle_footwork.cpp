/*
 * Turns the walk commands, gap responses and aim targets of two seats into motion along x.
 * Directions are gap directions, +1 opening the gap and -1 closing it, and world_dir converts them
 * to x for a seat. The command, aim and respond_to_gap calls only record intent in the per-seat
 * arrays; tick derives both positions from the battle's centre and gap, moves them, then writes
 * centre and gap back. A held walk outranks a response, which outranks a target, and a setter that
 * takes effect clears the weaker state it replaces.
 */
#include "game/battle/battle_footwork.hpp"

#include <algorithm>
#include <cmath>

#include "game/battle/battle.hpp"
#include "game/fighters/monster.hpp"

namespace vostrel {

namespace {

int sign_of(double value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

// Seat 0 stands on the lower side, so widening the gap moves it toward -x.
double world_dir(int seat) { return seat == 0 ? -1.0 : 1.0; }

}  // namespace

Fighter* Footwork::fighter(int seat) const { return seat == 0 ? battle_.player() : battle_.enemy(); }

// The null test keeps a null mover from matching an absent player, so null maps to seat 1.
int Footwork::seat(const Fighter* mover) const {
    return mover != nullptr && mover == battle_.player() ? 0 : 1;
}

double Footwork::pace_of(int seat) const {
    Fighter* body = fighter(seat);
    return body == nullptr ? 2.4 : body->ground_pace();
}

void Footwork::clear_target(int s) {
    // NONE is infinity, so the isfinite tests read it as "no target".
    targets[s] = NONE;
    target_paces[s] = 1.0;
}

void Footwork::command(const Fighter* mover, int direction, double lease) {
    const int s = seat(mover);
    directions[s] = sign_of(direction);
    clear_target(s);
    response_velocity[s] = NONE;
    response_acceleration[s] = 0.0;
    leases[s] = std::max(0.0, lease);
    // Zero drops the speed at once; a nonzero direction leaves velocity alone and tick ramps on
    // from it.
    if (directions[s] == 0) {
        velocity[s] = 0.0;
        if (Fighter* body = fighter(s)) body->stop_travel();
    }
}

void Footwork::aim(const Fighter* mover, double target, double pace_scale, double duration) {
    const int s = seat(mover);
    if (directions[s] != 0) return;
    response_velocity[s] = NONE;
    response_acceleration[s] = 0.0;
    targets[s] = std::clamp(target, battle_.min_gap(), battle_.max_gap());
    target_paces[s] = std::clamp(pace_scale, 0.05, 1.0);
    leases[s] = std::max(0.0, duration);
}

void Footwork::respond_to_gap(const Fighter* mover, double target, double maximum_pace, double deadband) {
    const int s = seat(mover);
    if (directions[s] != 0) return;
    const double error = std::clamp(target, battle_.min_gap(), battle_.max_gap()) - battle_.gap_;
    const double pace = std::clamp(maximum_pace, 0.0, pace_of(s));
    // Past the deadband the speed is four times the excess error, capped at the pace. With a
    // deadband of 0.12 and a pace of 2.4, an error of 0.5 gives 1.52, and full pace starts at
    // 0.72. Tick does not recompute this from the new gap, so a caller that tracks the gap has to
    // call again.
    const double gap_speed = sign_of(error) * std::min(pace, std::max(0.0, std::fabs(error) - deadband) * 4.0);
    response_velocity[s] = gap_speed * world_dir(s);
    response_acceleration[s] = std::max(pace / TARGET_RAMP_TIME, 0.1);
    clear_target(s);
    leases[s] = 0.0;
}

void Footwork::clear_response(const Fighter* mover) {
    const int s = seat(mover);
    response_velocity[s] = NONE;
    response_acceleration[s] = 0.0;
}

bool Footwork::has_target(const Fighter* mover) const { return std::isfinite(targets[seat(mover)]); }

void Footwork::stop() {
    for (int s = 0; s < 2; ++s) {
        directions[s] = 0;
        clear_target(s);
        leases[s] = 0.0;
        velocity[s] = 0.0;
        response_velocity[s] = NONE;
        response_acceleration[s] = 0.0;
        if (Fighter* body = fighter(s)) body->stop_travel();
    }
}

double Footwork::arena_edge(const Fighter* mover) const {
    const double footprint = mover == nullptr ? 1.0 : mover->footprint();
    // The fixed 17.5 holds until max_gap passes 26. A max gap of 20 gives 14.5, so 17.5 wins, and
    // a footprint of 1 leaves 17.15.
    return std::max(17.5, battle_.max_gap() * 0.5 + 4.5) - footprint * 0.35;
}

bool Footwork::room_for(const Fighter* mover, int dir) const {
    if (mover == nullptr) return false;
    const int s = seat(mover);
    const double x = mover->home_position().x + world_dir(s) * sign_of(dir) * 0.03;
    const double edge = arena_edge(mover);
    return x > -edge && x < edge;
}

void Footwork::tick(double delta) {
    // Written this way it rejects NaN as well; the speeds at the end divide by delta.
    if (!(delta > 0.0)) return;
    const double old_pos[2] = {battle_.center - battle_.gap_ / 2.0, battle_.center + battle_.gap_ / 2.0};
    double new_pos[2] = {old_pos[0], old_pos[1]};
    for (int s = 0; s < 2; ++s) {
        // A lease of 0 means no time limit. Expiry goes through command, which drops an aim target
        // too.
        if (leases[s] > 0.0) {
            leases[s] = std::max(0.0, leases[s] - delta);
            if (leases[s] == 0.0) command(fighter(s), 0);
        }
        int gap_dir = directions[s];
        double speed = pace_of(s);
        double accel = WALK_ACCELERATION;
        double remaining = NONE;
        bool moving = gap_dir != 0;
        if (gap_dir == 0 && std::isfinite(response_velocity[s])) {
            speed = std::fabs(response_velocity[s]);
            accel = response_acceleration[s];
            gap_dir = sign_of(response_velocity[s] * world_dir(s));
            moving = true;
        } else if (gap_dir == 0 && std::isfinite(targets[s])) {
            remaining = targets[s] - battle_.gap_;
            speed = pace_of(s) * target_paces[s];
            accel = std::max(speed / TARGET_RAMP_TIME, 0.1);
            double braking = std::fabs(remaining);
            const int other = 1 - s;
            // Seats aiming at nearly the same gap cover it together, so each brakes for its share
            // by speed: half the distance when the speeds are equal.
            if (directions[other] == 0 && std::isfinite(targets[other]) &&
                std::fabs(targets[other] - targets[s]) < ARRIVAL_DISTANCE) {
                const double other_speed = pace_of(other) * target_paces[other];
                braking = std::fabs(remaining) * speed / std::max(speed + other_speed, 0.1);
            }
            const double b = accel * delta;
            // The highest speed that can still brake within the distance, allowing for one frame's
            // step. At accel 13.33, delta 1/60 and 0.1 to go, b is 0.222 and the cap is about
            // 1.43.
            speed = std::min(speed, std::sqrt(b * b + 2.0 * accel * braking) - b);
            gap_dir = sign_of(remaining);
            moving = true;
        }
        const double desired = moving ? gap_dir * world_dir(s) * speed : 0.0;
        const double change = std::clamp(desired - velocity[s], -accel * delta, accel * delta);
        velocity[s] += change;
        double step = velocity[s] * delta;
        if (std::isfinite(remaining)) step = std::clamp(step, -std::fabs(remaining), std::fabs(remaining));
        const double edge = arena_edge(fighter(s));
        new_pos[s] = std::clamp(old_pos[s] + step, -edge, edge);
    }
    const double raw = new_pos[1] - new_pos[0];
    const double error = raw - std::clamp(raw, battle_.min_gap(), battle_.max_gap());
    if (std::fabs(error) > 0.00001) {
        const double direction = sign_of(error);
        // Whoever moved the gap past its limit gives the excess back, in proportion. With a limit
        // of 10 and a raw gap of 10.2, seats that moved 0.3 and 0.1 outward return 0.15 and 0.05.
        const double share_player = std::max(0.0, -(new_pos[0] - old_pos[0]) * direction);
        const double share_enemy = std::max(0.0, (new_pos[1] - old_pos[1]) * direction);
        const double total = share_player + share_enemy;
        if (total > 0.0) {
            new_pos[0] += error * share_player / total;
            new_pos[1] -= error * share_enemy / total;
        }
    }
    battle_.gap_ = new_pos[1] - new_pos[0];
    battle_.center = (new_pos[0] + new_pos[1]) / 2.0;
    battle_.follow_gap(delta);
    for (int s = 0; s < 2; ++s) {
        const double actual = (new_pos[s] - old_pos[s]) / delta;
        // Keeping the speed really covered means a fighter held at a limit stores no speed to
        // release later.
        velocity[s] = actual;
        Fighter* body = fighter(s);
        if (body != nullptr) body->set_ground_motion(actual, delta);
        if (directions[s] != 0 || !std::isfinite(targets[s])) continue;
        // Being close is not enough: a fast mover would be dropped while still passing through.
        // The blocked case releases a target that the arena edge keeps out of reach.
        const bool reached = std::fabs(targets[s] - battle_.gap_) < ARRIVAL_DISTANCE && std::fabs(actual) < ARRIVAL_SPEED;
        const bool blocked = std::fabs(std::fabs(new_pos[s]) - arena_edge(body)) < 0.0001 && std::fabs(actual) < 0.01;
        if (reached || blocked) {
            clear_target(s);
            if (s == 1) battle_.drift_t = std::max(battle_.drift_t, 0.65);
        }
    }
}

}  // namespace vostrel
