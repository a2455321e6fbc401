// ---- exchange staging ----
#include <algorithm>
#include <cmath>

#include "engine/core/easing.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "game/battle/battle.hpp"
#include "game/battle/battle_choreography.hpp"
#include "game/battle/camera_port.hpp"
#include "game/battle/hud_port.hpp"
#include "game/fighters/impact_kick_receiver.hpp"
#include "game/species_visuals/battle_performance.hpp"

namespace vostrel {

namespace {

// Eases from 0 at a to 1 at b with zero slope at both ends. Equal edges turn it into a hard step
// at a, which avoids dividing by zero.
double smoothstep(double a, double b, double x) {
    if (b == a) return x < a ? 0.0 : 1.0;
    const double s = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return s * s * (3.0 - 2.0 * s);
}

// A key that is absent or holds something other than a number gives the fallback, so a profile or
// move entry of the wrong type acts as if it were left out.
double number_or(const engine::Dictionary& d, const char* key, double fallback) {
    const engine::Variant v = d.get(key);
    return v.is_number() ? v.to_real() : fallback;
}

void set_x(Fighter* f, double x) {
    engine::Vector3 at = f->position();
    at.x = static_cast<float>(x);
    f->set_position(at);
}

void set_tilt(Fighter* f, double roll) {
    engine::Vector3 r = f->rotation();
    r.z = static_cast<float>(roll);
    f->set_rotation(r);
}

}  // namespace

// A defeated fighter is skipped, so a body left stunned or flattened does not keep the battle
// busy. The exchange flags are tested first and count whatever state the bodies are in.
bool Battle::exchange_busy() const {
    if (pending_impact_ || exchange_running) return true;
    for (const Fighter* f : {player(), enemy()}) {
        if (f == nullptr || f->is_defeated()) continue;
        if (f->is_busy() || f->is_lunging() || f->stunned() > 0.0 || f->is_flattened()) return true;
    }
    return false;
}

// Null and defeated bodies count as recovered; otherwise the reaction loop in play_exchange would
// wait on someone who never gets up. Lunging is not tested here, since the attacker's lunge is
// cancelled at the end of settle_performer, which itself starts only after this returns true.
bool Battle::body_recovered(const Fighter* f) const {
    if (f == nullptr || f->is_defeated()) return true;
    return !f->is_busy() && !(f->stunned() > 0.0) && !f->is_flattened() && f->contact_performance() == nullptr;
}

// Must run before play_exchange, which copies exchange_serial on entry. Raising the serial makes
// each coroutine still holding the old number fail its next check and stop.
void Battle::begin_exchange(Fighter* attacker, int index) {
    ++exchange_serial;
    exchange_running = true;
    exchange_phase_ = "approach";
    stop_spacing(true);
    if (authority) ++motion_epoch;
    follow_gap(0.0);
    active_attacker_ = engine::Weak<Fighter>(attacker);
    active_move_index_ = index;
    // The index is checked against the move list before use. A null attacker or an index outside
    // the list records a chance of 0 instead of reading past the end.
    active_hit_chance_ = attacker != nullptr && index >= 0 && index < static_cast<int>(attacker->moves().size())
                            ? move_hit_chance(attacker, attacker->moves()[static_cast<size_t>(index)])
                            : 0;
    if (attacker != nullptr) attacker->set_guts_recovering(false);
}

// The test the exchange coroutines repeat after they resume: the serial still matches, the battle
// is not over and the attacker is alive. The defender is not covered, so callers check that
// pointer themselves.
bool Battle::exchange_current(int64_t serial, const Fighter* attacker) const {
    return serial == exchange_serial && !is_over_ && attacker != nullptr && !attacker->is_defeated();
}

bool Battle::ticket_current(Fighter* attacker, int64_t ticket) const {
    return attacker != nullptr && attacker->approach_current(ticket);
}

// A call with an old serial does nothing, so a coroutine that finishes late cannot clear the flags
// of the exchange that replaced it.
void Battle::end_exchange(int64_t serial) {
    if (serial != exchange_serial) return;
    pending_impact_ = false;
    exchange_running = false;
    exchange_phase_ = "neutral";
}

// A contact performance in progress on the attacker decides the point. Otherwise it is worked out
// from the defender's position, shifted toward the side the attacker stands on.
engine::Vector3 Battle::contact_point(Fighter* attacker, Fighter* defender, const MoveRecord& move) {
    if (attacker != nullptr)
        if (ContactPerformance* running = attacker->contact_performance()) return running->contact();
    if (defender == nullptr) return engine::Vector3(0.0f);
    const double direction = attacker != nullptr && defender->position().x < attacker->position().x ? -1.0 : 1.0;
    const engine::Vector3 d = defender->position();
    const int64_t range = move.get("range").is_number() ? move.get("range").to_int() : 1;
    if (range <= 2) {
        // Height follows the attacker but stays below the top of the defender. With the default
        // 0.45, an attacker 3.5 tall strikes at 1.575; against a defender 1.5 tall that is capped
        // at 1.425.
        const double h = std::min((attacker != nullptr ? attacker->visual_height() : 3.5) * number_or(move, "contact_h", 0.45),
                                  0.95 * defender->visual_height());
        const double jitter = engine::rng().randf_range(-0.15, 0.15);
        return engine::Vector3(static_cast<float>(d.x - direction * 0.42 * defender->footprint()), static_cast<float>(h),
                               static_cast<float>(d.z + jitter));
    }
    return engine::Vector3(static_cast<float>(d.x - direction * 0.25), static_cast<float>(0.45 * defender->visual_height()), d.z);
}

// Moves the attacker along x to to_x and finishes when it arrives. The move is dropped without
// reaching to_x if the serial, the ticket or the battle lapses, so callers must check again after
// awaiting it. Distances under 0.025 return at once, with no gait or hop started.
engine::Task Battle::walk_performer(Fighter* attacker_in, double to_x, int64_t ticket, int64_t serial, double pace_scale,
                                    bool hop, bool attack_entry) {
    engine::Weak<Fighter> ref(attacker_in);
    Fighter* attacker = attacker_in;
    const double from_x = attacker->position().x;
    const double travel = std::fabs(to_x - from_x);
    if (travel < 0.025) co_return;
    const double sign = to_x >= from_x ? 1.0 : -1.0;
    double gait = attacker->ground_pace();
    if (attack_entry && attacker->has_attack_approach()) {
        attacker->set_attack_approach(true);
        gait = attacker->attack_approach_pace();
    }
    const double pace = std::max(gait * std::clamp(pace_scale, 0.2, 1.55), 0.1);
    // Speed rises and falls over ramp seconds at each end. Each ramp is at most a quarter of the
    // cruising time, so some steady motion is left even on short walks. Travel 2 at pace 4 gives
    // ramp 0.12 and duration 0.62: 0.24 while speeding up, 1.52 at full pace, 0.24 while slowing,
    // 2 in total.
    const double ramp = std::min(0.12, 0.25 * travel / pace);
    double duration = travel / pace + ramp;
    const bool hopping = hop && attacker->has_retreat_hop();
    if (hopping) {
        // The eased curve peaks at 1.5 times its average speed and uses 82% of the time, so this
        // length keeps the peak at or below pace. Travel 2 at pace 4 takes about 0.91 seconds, and
        // the last 18% is spent in place at the landing spot.
        duration = std::max(0.42, 1.5 * travel / (0.82 * pace));
        attacker->stop_travel();
        attacker->play_retreat_hop(duration);
    }
    // Maps elapsed seconds to distance covered. It captures by value because the tween callback
    // holds a copy and runs after the coroutine has suspended. Dividing by ramp works because
    // travel is at least 0.025 here, which keeps ramp above zero.
    const auto covered = [=](double e) {
        if (hopping) return travel * smoothstep(0.0, 0.82, e / duration);
        double d;
        if (e < ramp) d = pace * e * e / (2.0 * ramp);
        else if (e > duration - ramp) d = travel - pace * (duration - e) * (duration - e) / (2.0 * ramp);
        else d = pace * (e - ramp / 2.0);
        return std::clamp(d, 0.0, travel);
    };
    engine::TweenHandle tw = create_tween();
    double last = 0.0;
    tw->method<double>(
          [this, ref, ticket, serial, covered, from_x, sign, hopping, last](double e) mutable {
              Fighter* f = ref.get();
              // The tween may still tick after the fighter is gone or the exchange has been
              // replaced. Without this test it would keep pulling the body toward the old target.
              if (f == nullptr || !exchange_current(serial, f) || !f->approach_current(ticket))
                  return;
              const double d = covered(e);
              set_x(f, from_x + sign * d);
              const double dt = e - last;
              // Reports the signed speed really covered in this step, so it includes the ramps. A
              // step of zero length is skipped to avoid dividing by zero, and a hop reports none
              // because it plays its own animation.
              if (!hopping && dt > 0.0) f->set_ground_motion(sign * (d - covered(last)) / dt, dt);
              last = e;
          },
          0.0, duration, duration);
    attacker->track_approach(tw, ticket);
    co_await engine::until(tw);
    // The fighter may have been freed during the wait, so the raw pointer is read again from the
    // weak reference before use.
    attacker = ref.get();
    if (attacker == nullptr || serial != exchange_serial || is_over_ || !attacker->approach_current(ticket)) co_return;
    set_x(attacker, to_x);
    attacker->stop_travel();
    if (attack_entry && attacker->has_attack_approach()) attacker->set_attack_approach(false);
    // The body has landed, but the hop animation may still be playing. Waiting here keeps the
    // caller from going on while the fighter is busy. The reference is read afresh each frame
    // since the fighter can vanish in between.
    if (hopping)
        while (ref.get() != nullptr && ref.get()->is_busy()) co_await engine::next_frame();
}

// Holds still for takeoff, then carries the body forward by advance during flight. With the
// defaults for both times the tween ends 0.52 seconds after the call. It returns at once, so the
// slide runs alongside the contact timing in play_exchange.
void Battle::pounce_performer(Fighter* attacker, const MotionProfile& profile, double direction, int64_t ticket,
                              int64_t serial) {
    const double takeoff = std::max(0.0, number_or(profile, "takeoff", 0.18));
    const double advance = std::max(0.0, number_or(profile, "advance", 0.0));
    const double flight = std::max(0.05, number_or(profile, "flight", 0.34));
    const double start_x = attacker->position().x;
    engine::Weak<Fighter> ref(attacker);
    engine::TweenHandle tw = create_tween();
    tw->interval(takeoff);
    tw->method<double>(
        [this, ref, ticket, serial, start_x, direction, advance](double k) {
            Fighter* f = ref.get();
            if (f == nullptr || !exchange_current(serial, f) || !f->approach_current(ticket)) return;
            set_x(f, start_x + direction * advance * smoothstep(0.0, 1.0, k));
        },
        0.0, 1.0, flight);
    attacker->track_approach(tw, ticket);
}

// Call this after play_attack, because the clip playing at that moment is the one it follows. The
// profile is taken by value: a reference might not outlive the first suspension.
engine::Task Battle::shoulder_performer(Fighter* attacker_in, MotionProfile profile, double direction, double impact,
                                        int64_t ticket, int64_t serial) {
    engine::Weak<Fighter> ref(attacker_in);
    engine::AnimationPlayer* player_anim = attacker_in->anim();
    if (player_anim == nullptr) co_return;
    engine::Weak<engine::AnimationPlayer> anim(player_anim);
    const std::string clip = player_anim->current_animation();
    const double advance = std::max(0.0, number_or(profile, "advance", 0.65));
    // The step starts at least 0.05 before impact, so the easing range never shrinks to nothing
    // even when step_start is late.
    const double gather = std::min(number_or(profile, "step_start", 0.18), impact - 0.05);
    const double start_x = attacker_in->position().x;
    while (true) {
        Fighter* f = ref.get();
        engine::AnimationPlayer* a = anim.get();
        if (f == nullptr || a == nullptr || !exchange_current(serial, f) || !f->approach_current(ticket)) co_return;
        if (!a->is_playing() || a->current_animation() != clip) co_return;
        // Position comes from the clip's own time rather than a separate timer, so body and
        // animation stay together if playback speed changes. With step_start 0.18, impact 0.6 and
        // advance 0.65, clip time 0.39 is halfway and gives a shift of 0.325.
        set_x(f, start_x + direction * advance * smoothstep(gather, impact, a->current_animation_position()));
        co_await engine::next_frame();
    }
}

// Walks or hops the attacker out after the strike, then makes the place where it stops the new
// spacing. If the exchange or ticket lapses on the way, the spacing is left alone.
engine::Task Battle::settle_performer(Fighter* attacker_in, Fighter* defender_in, MotionProfile profile,
                                      double direction, double neutral_gap, int64_t ticket, int64_t serial) {
    engine::Weak<Fighter> ref(attacker_in);
    engine::Weak<Fighter> def(defender_in);
    Fighter* attacker = attacker_in;
    Fighter* defender = defender_in;
    const double retreat_gap = std::max(neutral_gap, min_gap() + std::max(0.0, number_or(profile, "retreat_gap", 0.18)));
    const double safe_x = defender->home_position().x - direction * retreat_gap;
    const double exit_x = attacker->position().x - direction * std::max(0.0, number_or(profile, "retreat_distance", 0.0));
    const double def_x = defender->position().x;
    // Takes whichever spot lies farther from the defender. With direction 1, the defender at home
    // on 2, a retreat gap of 3, the attacker at 0.5 and a retreat distance of 1, the choices are
    // -1 and -0.5, so -1 wins. A locked distance overrides both with the attacker's home.
    double settle_x = std::fabs(safe_x - def_x) >= std::fabs(exit_x - def_x) ? safe_x : exit_x;
    if (locked_distance) settle_x = attacker->home_position().x;
    const double edge = footwork ? footwork->arena_edge(attacker) : 17.5;
    settle_x = std::clamp(settle_x, -edge, edge);
    const bool hop = profile.get("retreat").to_string() == "hop";
    co_await engine::until(walk_performer(attacker, settle_x, ticket, serial, number_or(profile, "exit_pace", 1.14), hop));
    attacker = ref.get();
    if (attacker == nullptr || !exchange_current(serial, attacker) || !attacker->approach_current(ticket)) co_return;
    (void)def;
    // Done only once the walk is over, since it reads the live position. Called earlier, it would
    // store a gap from the middle of the retreat.
    adopt_performance_position(attacker);
    attacker->cancel_lunge();
}

// Plays out a result already decided by the caller through landed, crit and damage. Each wait may
// outlive a fighter or the exchange, so after it the pointers are fetched again and the serial is
// checked before anything is touched.
engine::Task Battle::play_exchange(Fighter* attacker_in, Fighter* defender_in, MoveRecord move, bool landed, bool crit,
                                   double damage) {
    engine::Weak<Fighter> att(attacker_in), def(defender_in);
    Fighter* attacker = attacker_in;
    Fighter* defender = defender_in;
    // 1-3.
    const int64_t serial = exchange_serial;
    const double direction = defender->position().x >= attacker->position().x ? 1.0 : -1.0;
    const MotionProfile profile = Choreography::profile(attacker, move);
    // Taken before the strike, so a shove that changes gap_ during the reaction does not alter
    // this part of the retreat distance.
    const double neutral_gap = std::max(min_gap(), gap_);
    if (has_seat())
        if (BattleCameraPort* cam = camera()) cam->commit(attacker, move, 0.0);
    const int64_t range = move.get("range").to_int();
    // Only close moves without their own approach are walked in and settled out. For the others
    // ticket stays 0 and the staged tests below skip every step that depends on it.
    const bool staged = range <= 2 && !profile.get("authored_approach").to_bool();
    const std::string root_motion = profile.get("root_motion").to_string();
    const bool rooted = root_motion == "pounce" || root_motion == "shoulder_step";
    int64_t ticket = 0;
    // 4: the walk in.
    if (staged) {
        ticket = attacker->begin_approach();
        exchange_phase_ = "approach";
        // Distance at which the walk stops. A strike reach of 1.2 with footprints 1 and 1.2 gives
        // max(1.8, 1.98) = 1.98. Rooted moves stop earlier by their advance, as the attack itself
        // covers that stretch: an advance of 1 stops at 2.98, so a start 5 apart walks 2.02.
        double reach = std::max(attacker->strike_reach() + defender->footprint() / 2.0,
                                0.9 * (attacker->footprint() + defender->footprint()));
        if (rooted) reach += number_or(profile, "advance", 1.25);
        const double dx = std::fabs(defender->position().x - attacker->position().x);
        const double walk = std::max(0.0, dx - reach);
        co_await engine::until(walk_performer(attacker, attacker->position().x + direction * walk, ticket, serial,
                                              number_or(profile, "entry_pace", 1.28), false, root_motion == "shoulder_step"));
        attacker = att.get();
        defender = def.get();
        if (attacker == nullptr || defender == nullptr || !exchange_current(serial, attacker)) co_return;
        if (!attacker->approach_current(ticket)) {
            // The serial is still ours, only the approach was cancelled. Nothing later would clear
            // the running flag, and exchange_busy would stay true.
            end_exchange(serial);
            co_return;
        }
    }
    // 5-6: the wind-up.
    attacker->stop_travel();
    exchange_phase_ = "windup";
    attacker->set_attack_will_land(landed);
    const double impact = attacker->play_attack(move, defender);
    if (staged && root_motion == "pounce") pounce_performer(attacker, profile, direction, ticket, serial);
    if (staged && root_motion == "shoulder_step") shoulder_performer(attacker, profile, direction, impact, ticket, serial);
    trace_line(engine::strf("[trace] %s %s planted; impact in %.2fs", attacker->monster_name(), move.get("name").to_string(), impact));
    // 7: the evade moment is clamped into the first contact whichever way it was given.
    const std::vector<double> contacts = Choreography::contact_times(move, impact);
    const double first = contacts.front();
    // By default the dodge starts a little before the first contact, and less so for quick moves.
    // First contact at 0.5 gives 0.34; at 0.2 it gives 0.13.
    double evade_at = move.get("evade_at").is_number() ? move.get("evade_at").to_real() : first - std::min(0.16, 0.35 * first);
    // Clamping cannot repair a NaN, so a value that is not finite is replaced before the clamp.
    if (!std::isfinite(evade_at)) evade_at = first;
    evade_at = std::clamp(evade_at, 0.001, first);
    // 8.
    co_await engine::wait(evade_at);
    attacker = att.get();
    defender = def.get();
    if (attacker == nullptr || defender == nullptr || !exchange_current(serial, attacker)) co_return;
    exchange_phase_ = "strike";
    if (!landed && !defender->is_defeated()) {
        // The hold grows with the time between first contact and impact, for moves with several
        // contacts. First contact 0.5 and impact 0.9 give 0.56 where a single contact would give
        // 0.16.
        const double hold = std::max(number_or(move, "evade_hold", 0.16), impact - first + 0.16);
        defender->dodge(hold, number_or(move, "evade_clearance", 0.75));
    }
    // 9: the contacts.
    double at = evade_at;
    for (size_t i = 0; i < contacts.size(); ++i) {
        // at is the time since the wind-up began, so each wait covers only the difference. The
        // extra 0.001 keeps it positive when two contacts coincide or run backwards: 0.5 and 0.5
        // play at 0.5 and 0.501.
        const double next = std::max(contacts[i], at + 0.001);
        co_await engine::wait(next - at);
        at = next;
        attacker = att.get();
        defender = def.get();
        if (attacker == nullptr || defender == nullptr || !exchange_current(serial, attacker)) co_return;
        if (defender->is_defeated()) break;
        // The outcome is applied once, on the last contact. Earlier contacts of a landed move only
        // show a flinch and a spark, and those of a miss show nothing.
        if (i + 1 == contacts.size()) {
            apply_outcome(attacker, defender, move, landed, crit, damage, !landed);
        } else if (landed) {
            defender->play_hit();
            spark(contact_point(attacker, defender, move), direction, 5.0, false, fx_kind(move));
        }
    }
    attacker = att.get();
    defender = def.get();
    if (attacker == nullptr || defender == nullptr || serial != exchange_serial || is_over_) co_return;
    // 10-11: the reaction.
    pending_impact_ = false;
    exchange_phase_ = "reaction";
    const double read_time = landed ? Choreography::HIT_READ_TIME : Choreography::MISS_READ_TIME;
    const double exit_overlap = number_or(profile, "exit_overlap", 0.3);
    const std::string reaction = profile.get("reaction").to_string();
    const bool shoving_reaction = landed && (reaction == "heavy" || reaction == "launch") && !locked_distance;
    double elapsed_reaction = 0.0;
    bool settle_started = false;
    engine::Task settle;
    // Runs until the read time has passed, both bodies are free and any settle has finished. The
    // settle may start while the defender is still reacting, which is why it is kept as a task and
    // polled rather than awaited.
    while (true) {
        attacker = att.get();
        defender = def.get();
        if (attacker == nullptr || defender == nullptr || !exchange_current(serial, attacker)) co_return;
        const bool bodies_free = body_recovered(attacker) && body_recovered(defender);
        const bool settle_done = !settle_started || !settle.is_running();
        if (elapsed_reaction >= read_time && bodies_free && settle_done) break;
        // The shove and the settle both write the gap, so they must not overlap. shove_gap waits
        // 0.55 and slides for 0.3, 0.85 in all, so 0.86 falls just after a shove begun at the
        // contact.
        const bool settle_may = !(shoving_reaction && elapsed_reaction < 0.86) && !shove_running();
        if (staged && !settle_started && elapsed_reaction >= exit_overlap && body_recovered(attacker) &&
            !defender->is_defeated() && attacker->approach_current(ticket) && settle_may) {
            settle = settle_performer(attacker, defender, profile, direction, neutral_gap, ticket, serial);
            settle_started = true;
            exchange_phase_ = "settle";
        } else if (!settle_started && elapsed_reaction >= read_time) {
            exchange_phase_ = "recovery";
        }
        co_await engine::next_frame();
        if (engine::SceneTree* t = tree()) elapsed_reaction += t->game_delta();
    }
    // 12-14.
    if (defender->is_defeated()) {
        attacker->cancel_lunge();
        end_exchange(serial);
        co_return;
    }
    // Reached when the loop ended before the settle was allowed to start, for instance when
    // exit_overlap is longer than the read time. It is awaited here so the exchange ends only
    // after the retreat.
    if (staged && !settle_started && attacker->approach_current(ticket)) {
        exchange_phase_ = "settle";
        co_await engine::until(settle_performer(attacker, defender, profile, direction, neutral_gap, ticket, serial));
        attacker = att.get();
        if (attacker == nullptr) co_return;
    }
    end_exchange(serial);
}

// Holds every condition for a push and changes nothing, so it serves both as the local check
// before a request is sent and as the deciding check in try_push.
bool Battle::can_push(const Fighter* mover) const {
    if (mover == nullptr) return false;
    if (!battle_started_ || is_over_ || time_up_pending_ || locked_distance || exchange_busy()) return false;
    if (distance_ != 1 && distance_ != 2) return false;
    if (mover->is_busy() || mover->is_defeated() || mover->stunned() > 0.0 || mover->is_lunging()) return false;
    const int seat = mover == player() ? 0 : 1;
    if (push_cd[static_cast<size_t>(seat)] > 0.0 || mover->guts() < PUSH_COST) return false;
    const Fighter* target = other_of(mover);
    if (target == nullptr || target->is_defeated()) return false;
    return footwork != nullptr && footwork->room_for(target, 1);
}

// With authority the push is carried out here. Without it only a request goes out after the same
// check, and no guts or cooldown are charged on this path.
void Battle::local_push() {
    Fighter* local = local_mon();
    if (local == nullptr) return;
    if (authority) {
        if (!try_push(local, other_of(local)))
            if (BattleHudPort* h = hud()) h->deny_flash();
        return;
    }
    if (!can_push(local)) {
        if (BattleHudPort* h = hud()) h->deny_flash();
        return;
    }
    online_send_push(local == player());
}

// Cooldown and guts are charged before the animation starts, so a push cut short is not refunded.
// True means the push was accepted, not that it has finished.
bool Battle::try_push(Fighter* pusher, Fighter* target) {
    if (!can_push(pusher) || target == nullptr) return false;
    push_cd[pusher == player() ? 0 : 1] = PUSH_COOLDOWN;
    pusher->spend_guts(PUSH_COST);
    ++motion_epoch;
    if (pvp_) {
        online_send_pose();
        online_send_push(pusher == player());
    }
    trace_line(engine::strf("[trace] %5.1f  %-12s PUSH            r%d  guts left %d", elapsed(), pusher->monster_name(),
                            distance_, static_cast<int64_t>(pusher->guts())));
    play_push(pusher, target);
    return true;
}

// Takes a new serial itself instead of going through begin_exchange, which also stops any older
// exchange. Move index -1 marks that no move is in use.
engine::Task Battle::play_push(Fighter* pusher_in, Fighter* target_in) {
    engine::Weak<Fighter> pus(pusher_in), tar(target_in);
    Fighter* pusher = pusher_in;
    Fighter* target = target_in;
    // 1.
    const int64_t serial = ++exchange_serial;
    exchange_running = true;
    pending_impact_ = true;
    exchange_phase_ = "strike";
    stop_spacing(true);
    follow_gap(0.0);
    active_attacker_ = engine::Weak<Fighter>(pusher);
    active_move_index_ = -1;
    pusher->set_guts_recovering(false);
    drift_t = engine::rng().randf_range(DRIFT_IDLE_MIN, DRIFT_IDLE_MAX);
    if (has_seat())
        if (BattleCameraPort* cam = camera()) cam->commit_push(pusher);
    // 2: the lunge.
    const double direction = target->position().x >= pusher->position().x ? 1.0 : -1.0;
    const double from_x = pusher->position().x;
    // The lunge grows with the gap but stays between 0.35 and 0.85. With min_gap 2, a gap of 2
    // gives 0.56, while a gap of 2.5 gives 1.06 and is cut to 0.85.
    const double lunge = std::min(0.85, std::max(0.35, gap_ - 0.72 * min_gap()));
    engine::TweenHandle tw = create_tween();
    tw->method<double>([pus, from_x, direction, lunge](double k) {
        if (Fighter* f = pus.get()) {
            set_x(f, from_x + direction * lunge * k);
            set_tilt(f, -direction * 0.16 * k);
        }
    }, 0.0, 1.0, 0.13).ease(engine::Trans::QUAD, engine::Ease::OUT);
    co_await engine::wait(0.13);
    pusher = pus.get();
    target = tar.get();
    if (pusher == nullptr || target == nullptr || !exchange_current(serial, pusher)) co_return;
    // 3: the contact.
    const engine::Vector3 mid((pusher->position() + target->position()) * 0.5f);
    spark(engine::Vector3(mid.x, static_cast<float>(0.44 * target->visual_height()), mid.z), direction, 14.0, false, "punch");
    if (has_seat()) {
        if (engine::SceneTree* t = tree())
            for (engine::Node* node : t->nodes_in_group(BATTLE_CAM_GROUP))
                if (auto* receiver = dynamic_cast<ImpactKickReceiver*>(node)) receiver->impact_kick(0.24);
        popup(target, "PUSHED!", engine::hex_color("e8c87a"), 0.88);
    }
    target->set_guts(std::max(0.0, target->guts() - 2.0));
    target->guts_changed.emit(target->guts(), target->max_guts());
    target->play_hit();
    target->contact_pose(8.0, "punch");
    target->recover(8.0);
    // Taking the larger value keeps a longer stun already running from being cut to 0.26.
    target->set_stunned(std::max(target->stunned(), 0.26));
    // 4: the shove.
    const double edge = footwork ? footwork->arena_edge(target) : 17.5;
    const double most_shift = std::max(0.0, edge - std::fabs(target->home_position().x));
    // Limited by the push distance, the room left up to the widest gap and the target's distance
    // to the arena edge. With the edge at 17.5 and the target's home at 17, the last limit is 1.1.
    const double push = std::min({PUSH_DISTANCE, max_gap() - gap_, most_shift + 0.6});
    const double start_gap = gap_, start_center = center;
    const double new_gap = std::clamp(gap_ + push, min_gap(), max_gap());
    const double side = target == enemy() ? 1.0 : -1.0;
    engine::TweenHandle shove = create_tween();
    shove->method<double>([this, start_gap, start_center, new_gap, side](double k) {
        if (is_over_) return;
        const double g = start_gap + (new_gap - start_gap) * k;
        // Moving the center by half the growth keeps the pusher's side fixed, so only the target
        // gives ground. Widening from 2 to 3 around center 0 moves the center to 0.5: the player
        // stays at -1 and the enemy goes from 1 to 2.
        set_gap_center(g, start_center + side * (g - start_gap) / 2.0);
    }, 0.0, 1.0, 0.26).ease(engine::Trans::QUAD, engine::Ease::OUT);
    co_await engine::until(shove);
    pusher = pus.get();
    if (pusher == nullptr || !exchange_current(serial, pusher)) co_return;
    // 5: the return.
    const double back_from = pusher->position().x;
    const double home_x = pusher->home_position().x;
    engine::TweenHandle back = create_tween();
    back->method<double>([pus, back_from, home_x, direction](double k) {
        if (Fighter* f = pus.get()) {
            set_x(f, back_from + (home_x - back_from) * k);
            set_tilt(f, -direction * 0.16 * (1.0 - k));
        }
    }, 0.0, 1.0, 0.24);
    pending_impact_ = false;
    exchange_phase_ = "recovery";
    // Longer than the 0.24 return, so the exchange stays busy for a short moment after the pusher
    // is back.
    co_await engine::wait(0.32);
    pusher = pus.get();
    if (pusher == nullptr || !exchange_current(serial, pusher)) co_return;
    // Home is read again rather than taken from home_x, so the final position is right even if
    // home moved during the wait.
    set_x(pusher, pusher->home_position().x);
    set_tilt(pusher, 0.0);
    end_exchange(serial);
}

// Widens or narrows the gap after a delay, moving only the defender's side. It finishes once the
// tween is created and does not wait for the slide, which is tracked through shove_tween_.
engine::Task Battle::shove_gap(double amount, Fighter* defender_in) {
    engine::Weak<Fighter> def(defender_in);
    co_await engine::wait(0.55);
    Fighter* defender = def.get();
    if (is_over_ || time_up_pending_ || defender == nullptr) co_return;
    stop_spacing(true);
    // Read after the delay, so the amount is added to the gap as it is now and not as it was at
    // the call.
    const double start_gap = gap_, start_center = center;
    const double new_gap = std::clamp(gap_ + amount, range_gap(1), max_gap());
    const double side = defender == enemy() ? 1.0 : -1.0;
    shove_tween_ = create_tween();
    shove_tween_->method<double>([this, start_gap, start_center, new_gap, side](double k) {
        const double g = start_gap + (new_gap - start_gap) * k;
        set_gap_center(g, start_center + side * (g - start_gap) / 2.0);
    }, 0.0, 1.0, 0.3).ease(engine::Trans::QUAD, engine::Ease::OUT);
}

// Turns the mover's live position into the official spacing. The other fighter counts at its home,
// since its body may still be displaced by a reaction. Player at -1.5 and enemy home at 2 give gap
// 3.5 and center 0.25.
void Battle::adopt_performance_position(Fighter* mover) {
    Fighter* p = player();
    Fighter* e = enemy();
    if (mover == nullptr || p == nullptr || e == nullptr) return;
    double px, ex;
    if (mover == p) {
        ex = e->home_position().x;
        px = p->position().x;
    } else {
        px = p->home_position().x;
        ex = e->position().x;
    }
    gap_ = ex - px;
    center = (px + ex) / 2.0;
    // Targets are set to the same values so that later spacing does not pull the fighters back to
    // the old gap. The range is updated last because it has to see the new one.
    gap_target = gap_;
    center_target = center;
    follow_gap(0.0);
    update_range();
}

}  // namespace vostrel
