// ---- combat ----
#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/color.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "game/battle/battle.hpp"
#include "game/battle/battle_choreography.hpp"
#include "game/battle/hud_port.hpp"
#include "game/career/game_state.hpp"
#include "game/career/genetics.hpp"
#include "game/fighters/impact_kick_receiver.hpp"

namespace vostrel {

namespace {

// Falls back to the name when the id is missing, empty or not a string. Mastery counts are read
// and written under this key, so move_hit_chance() and resolve() must both build it here or a
// move's practice would not be found again.
std::string move_key(const MoveRecord& move) {
    const engine::Variant id = move.get("id");
    if (id.is_string() && !id.as_string().empty()) return id.as_string();
    return move.get("name").to_string();
}

// A missing fighter counts as half full, which lets the hit formula run without a defender.
double guts_share(const Fighter* f) {
    if (f == nullptr) return 0.5;
    return std::clamp(life_share(f->guts(), f->max_guts()), 0.0, 1.0);
}

// The caller must pass a fighter, as f is not checked. The limit is inclusive: with 200 max hp,
// fury holds at 50 and below. A max of 0 never counts.
bool has_fury(const Fighter* f) {
    return f->has_special("fury") && f->max_hp() > 0.0 && f->hp() <= f->max_hp() / 4.0;
}

// Read from a steady clock, so only the difference between two trace lines means anything, not the
// value itself.
int64_t wall_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Group members that do not implement ImpactKickReceiver are passed over by the cast.
void kick_camera(engine::SceneTree* tree, double strength) {
    if (tree == nullptr) return;
    for (engine::Node* node : tree->nodes_in_group(BATTLE_CAM_GROUP))
        if (auto* receiver = dynamic_cast<ImpactKickReceiver*>(node)) receiver->impact_kick(strength);
}

// apply_outcome() picks an index with a literal 3, so that number must change together with this
// list.
const char* const BIG_HIT_LINES[] = {
    "WHAT A HIT!! The whole arena felt that one!",
    "OHHH! That's going on the highlight reel!",
    "DEVASTATING! Somebody check the floor for dents!",
};

}  // namespace

// Only reads state: the deadeye flag is looked at but not cleared, so asking for a chance does not
// use it up. Without a defender, evade counts as 0 and the guts share as 0.5.
int Battle::move_hit_chance(const Fighter* attacker, const MoveRecord& move) const {
    if (attacker == nullptr) return 8;
    const Fighter* defender = other_of(attacker);
    HitTerms terms;
    terms.move_hit = move.get("hit").to_real();
    terms.bonus_minus_evade = attacker->hit_bonus() - (defender != nullptr ? defender->evade_bonus() : 0.0);
    terms.attacker_share = guts_share(attacker);
    terms.defender_share = guts_share(defender);
    terms.mastery_bonus = Genetics::mastery_hit_bonus(attacker->move_uses().get(move_key(move), 0).to_int());
    terms.deadeye = attacker->is_deadeye_primed();
    return hit_chance(terms);
}

// Returns true only when an exchange was started through resolve(). A refused order and an ignored
// one both return false, though the ignored one leaves the attacker busy for a while.
bool Battle::try_move(Fighter* attacker, Fighter* defender, int index) {
    if (is_over_ || time_up_pending_ || !battle_started_ || exchange_busy()) return false;
    if (attacker == nullptr || index < 0 || index >= static_cast<int>(attacker->moves().size())) return false;
    if (attacker->is_busy() || attacker->is_defeated() || attacker->stunned() > 0.0 || attacker->is_lunging())
        return false;
    const MoveRecord move = attacker->moves()[static_cast<size_t>(index)];
    const bool local = attacker == local_mon();
    // The move must fit the current band exactly; a range 2 move is refused in band 1 as well as
    // band 3. Only the local fighter's refusal flashes the HUD.
    if (attacker->guts() < move.get("cost").to_real() || move.get("range").to_int() != distance_) {
        if (local)
            if (BattleHudPort* h = hud()) h->deny_flash();
        return false;
    }
    // Checked after cost and range, so only an order that would have gone through can be ignored.
    // It returns before resolve(), so no guts are spent.
    if (local && !pvp_ && engine::rng().randf() < state().foolery_chance()) {
        attacker->set_busy(true);
        attacker->dodge();
        const std::string name = attacker->monster_name();
        if (BattleHudPort* h = hud()) h->announce(engine::strf("%s ignores the order!", name), engine::Color{0.9f, 0.62f, 0.5f, 1.0f}, 1.0);
        message.emit(engine::strf("%s is fooling around...", name));
        engine::log_info("{}", engine::strf("[battle] foolery: %s ignored the order", name));
        foolery_release(engine::Weak<Fighter>(attacker));
        return false;
    }
    resolve(attacker, defender, move, index);
    return true;
}

// Ends the busy state that try_move() set for an ignored order. The fighter is held weakly because
// it may be gone after the wait, and a defeated one is left busy.
engine::Task Battle::foolery_release(engine::Weak<Fighter> fighter) {
    co_await engine::wait(1.1);
    Fighter* f = fighter.get();
    if (f != nullptr && !f->is_defeated()) f->set_busy(false);
}

// Settles the whole outcome before anything is shown: hit, then crit, then damage, then stonewall.
// The finished values go to play_exchange(), and apply_outcome() later works from such values
// without rolling again. The move is taken by value so the coroutine keeps its own copy across the
// wait.
engine::Task Battle::resolve(Fighter* attacker_in, Fighter* defender_in, MoveRecord move, int index) {
    engine::Weak<Fighter> attacker_ref(attacker_in), defender_ref(defender_in);
    Fighter* attacker = attacker_in;
    Fighter* defender = defender_in;
    // 1-2: the chance and the shares come before the cost is paid.
    begin_exchange(attacker, index);
    pending_impact_ = true;
    const double fa = guts_share(attacker);
    const double fd = guts_share(defender);
    // 3-5.
    drift_t = engine::rng().randf_range(DRIFT_IDLE_MIN, DRIFT_IDLE_MAX);
    attacker->spend_guts(move.get("cost").to_real());
    // Copied before the flag is cleared, because the crit roll below still needs it. The flag is
    // spent on hit and miss alike; a miss can set it again further down.
    const bool deadeye = attacker->is_deadeye_primed();
    attacker->set_deadeye_primed(false);
    // 6-7.
    const int64_t roll = dice().randi_range(1, 100);
    // With a chance of 65, rolls 1 to 65 land and 66 to 100 miss.
    const bool landed = roll <= active_hit_chance_;
    bool crit = false;
    double damage = 0.0;
    bool stonewalled = false;
    if (landed) {
        const int chance = crit_chance(static_cast<double>(Genetics::move_sharpness(move)),
                                       static_cast<double>(attacker->crit_bonus()), deadeye);
        crit = dice().randi_range(1, 100) <= chance;
        // 8.1: the streak belongs to the attacker alone.
        int& streak = crit_streak[attacker->object_id()];
        bool double_crit = false;
        if (crit) {
            // Tested before the increment: the first crit sees 0 and is a plain one, the second
            // sees 1 and is a double, and so is each further crit until a normal hit or a miss
            // resets the count.
            double_crit = streak >= 1;
            ++streak;
        } else {
            streak = 0;
        }
        // 8.2: this hit counts from the next attack on.
        const std::string key = move_key(move);
        const int64_t uses = attacker->move_uses().get(key, 0).to_int();
        const bool ghost = state().pending_battle.get("ghost_spar", false).to_bool();
        // Practice is earned by landed hits of the local fighter in an offline ranch battle that
        // is not a ghost spar. Both the saved state and the fighter's own table are updated, while
        // uses keeps the old count for the damage below.
        if (attacker == local_mon() && !pvp_ && state().from_ranch && !ghost) {
            state().record_move_use(key);
            attacker->move_uses().set(key, uses + 1);
        }
        DamageTerms terms;
        terms.move_damage = move.get("damage").to_real();
        terms.crit = crit;
        terms.double_crit = double_crit;
        terms.mastery_mult = Genetics::mastery_damage_mult(uses);
        terms.spread = dice().randf_range(0.92, 1.08);
        terms.damage_scale = attacker->damage_scale();
        terms.guard_scale = defender != nullptr ? defender->guard_scale() : 1.0;
        // These are the shares taken before the cost was paid, so an expensive move does not
        // weaken its own blow.
        terms.attacker_share = fa;
        terms.defender_share = fd;
        terms.fury = has_fury(attacker);
        const double raw = raw_damage(terms);
        if (double_crit && has_seat()) {
            popup(attacker, "DOUBLE CRIT!!", engine::hex_color("ff6e4a"), 1.32);
            if (BattleHudPort* h = hud())
                h->announcer_call(engine::strf("BACK-TO-BACK CRITICALS!! %s IS ON FIRE!", attacker->monster_name()), 2.8, true);
        }
        // The flag is set even when has_seat() is false, so the call is made at most once while it
        // stays set.
        if (terms.fury && !attacker->is_fury_announced()) {
            attacker->set_fury_announced(true);
            if (has_seat()) {
                popup(attacker, "FURY!", engine::hex_color("ff5f55"), 1.2);
                if (BattleHudPort* h = hud())
                    h->announcer_call(engine::strf("FURY AWAKENED!! %s is seeing RED!", attacker->monster_name()), 2.4, true);
            }
        }
        // The same profile lookup as in apply_outcome(), so the stonewall test and the shown
        // reaction agree. The 0.22 roll is drawn only for a stonewall defender facing a heavy or
        // launch reaction.
        const std::string reaction = Choreography::profile(attacker, move).get("reaction").to_string();
        if (defender != nullptr && defender->has_special("stonewall") && (reaction == "heavy" || reaction == "launch"))
            stonewalled = dice().randf() < 0.22;
        damage = final_damage(raw, stonewalled);
    } else {
        // 9.
        crit_streak[attacker->object_id()] = 0;
        if (attacker->has_special("deadeye")) {
            attacker->set_deadeye_primed(true);
            if (has_seat()) popup(attacker, "DEADEYE", engine::hex_color("c39bff"), 0.85);
        }
        if (defender != nullptr && defender->has_special("guts_surge")) {
            // Assigned, not added: a second miss sets it back to 4.0 instead of stacking to 8.0.
            defender->set_guts_surge_left(4.0);
            if (has_seat()) popup(defender, "GUTS SURGE!", engine::hex_color("62dfd6"), 0.95);
        }
    }
    // 10-12.
    if (stonewalled && has_seat()) popup(defender, "STONEWALL!", engine::hex_color("86b4ff"), 1.05);
    // Sent before the exchange is played and only by the side with authority. It carries the
    // decided result, with 0 standing for player() and 1 for the other fighter.
    if (pvp_ && authority) {
        online_send_pose();
        online_send_attack(attacker == player() ? 0 : 1, index, landed, crit, damage);
    }
    if (trace) {
        engine::log_info("{}", engine::strf("[trace] %5.1f  %-12s %-14s r%d  %s%s  guts left %d  wall %d", elapsed(),
                                            attacker->monster_name(), move.get("name").to_string(),
                                            move.get("range").to_int(), landed ? "HIT" : "miss", crit ? " crit" : "",
                                            static_cast<int64_t>(attacker->guts()), wall_ms()));
    }
    // Damage is cut, not rounded, in this entry: 41.9 is logged as 41, and a miss as 0.
    resolve_log.push_back(engine::strf("%s %s %s %d", attacker->monster_name(), move_key(move),
                                       landed ? (crit ? "crit" : "hit") : "miss", static_cast<int64_t>(damage)));
    // 13.
    co_await engine::until(play_exchange(attacker, defender, move, landed, crit, damage));
    (void)attacker_ref;
    (void)defender_ref;
}

// Applies an already decided outcome to the defender and sets off its effects. The attacker may be
// null, which skips the fury and crowd_favorite bonuses. A miss leaves the defender's hp and guts
// alone and only shows the popup.
void Battle::apply_outcome(Fighter* attacker, Fighter* defender, const MoveRecord& move, bool landed, bool crit,
                           double damage, bool evade_started) {
    (void)evade_started;
    if (defender == nullptr) return;
    const MotionProfile profile = Choreography::profile(attacker, move);
    const std::string reaction = profile.get("reaction").to_string();
    if (!landed) {
        miss_popup(engine::Weak<Fighter>(defender));
        return;
    }
    const engine::Vector3 at = contact_point(attacker, defender, move);
    const std::string kind = fx_kind(move);
    // Must be read before take_damage(), since the loss on the readout is the difference between
    // before and after.
    const double guts_before = defender->guts();
    double withering = static_cast<double>(Genetics::move_withering(move));
    const double profile_guts = profile.get("guts_damage").to_real();
    // The larger of the two counts, not their sum. With 3 from the move and 4 from the profile the
    // base is 4; fury makes it 4.6, and a crowd_favorite crit then adds a flat 10 for 14.6.
    if (profile_guts > 0.0) withering = std::max(withering, profile_guts);
    if (attacker != nullptr && has_fury(attacker)) withering *= 1.15;
    if (crit && attacker != nullptr && attacker->has_special("crowd_favorite")) {
        withering += 10.0;
        if (has_seat()) popup(attacker, "SHOWBOAT!", engine::hex_color("ff9b4a"), 1.0);
    }
    // NaN, infinite and negative damage all become 0 before reaching the defender.
    const double amount = std::isfinite(damage) ? std::max(0.0, damage) : 0.0;
    defender->take_damage(amount, at, kind, reaction, withering);
    const int guts_lost = static_cast<int>(std::max<int64_t>(0, engine::round_half_away(guts_before - defender->guts())));
    // Points away from the attacker along x: an attacker at 2 hitting a defender at 0 gives -1, so
    // sparks fly on past the target.
    const double toward = attacker != nullptr && attacker->position().x > defender->position().x ? -1.0 : 1.0;
    spark(at, toward, amount, crit, kind);
    // The branches exclude each other, with knockout first, then crit, then a heavy blow. One hit
    // therefore starts either ko_slowmo() or hit_stop(), never both, and they do not compete for
    // the time scale.
    if (defender->is_defeated()) {
        if (has_seat()) {
            kick_camera(tree(), 0.72);
            if (BattleHudPort* h = hud()) h->announce_ko();
            ko_slowmo();
        }
    } else if (crit) {
        kick_camera(tree(), 0.46);
        hit_stop(0.082);
    } else if (reaction == "heavy" || reaction == "launch" || amount >= 36.0) {
        kick_camera(tree(), 0.3);
        hit_stop(0.046);
    }
    const engine::Variant flatten = move.get("flatten");
    // Only a positive number flattens. profile() is looser: a flatten of 0 still makes the
    // reaction heavy.
    if (flatten.is_number() && flatten.to_real() > 0.0) defender->flatten(flatten.to_real());
    delayed_number(engine::Weak<Fighter>(defender), amount, crit, guts_lost);
    // Only the side with authority moves the gap, and not while the distance is locked. A launch
    // pushes 1.15, a heavy blow 0.65.
    if (authority && !locked_distance && (reaction == "heavy" || reaction == "launch"))
        shove_gap(reaction == "heavy" ? 0.65 : 1.15, defender);
    if (has_seat() && amount >= 32.0 && big_hit_cooldown <= 0.0) {
        // Further big hits stay without a call until this value is back at 0 or below.
        big_hit_cooldown = 12.0;
        const size_t line = engine::rng().pick_index(3);
        if (BattleHudPort* h = hud()) h->announcer_call(BIG_HIT_LINES[line], 2.6, false);
    }
}

// The weak handle is resolved after the wait, so a fighter removed in the meantime simply gets no
// popup.
engine::Task Battle::miss_popup(engine::Weak<Fighter> defender) {
    co_await engine::wait(0.32);
    if (Fighter* f = defender.get()) popup(f, "MISS", engine::Color{0.8f, 0.85f, 0.95f, 1.0f}, 0.6);
}

// Announces only; hp and guts are not touched here.
void Battle::on_iron_heart(Fighter* fighter) {
    if (!has_seat() || fighter == nullptr) return;
    popup(fighter, "IRON HEART!", engine::hex_color("ffd06e"), 1.25);
    if (BattleHudPort* h = hud())
        h->announcer_call(engine::strf("IRON HEART!! %s REFUSES TO GO DOWN AT 1 HP!", fighter->monster_name()), 2.8, true);
}

void Battle::hit_stop(double seconds) {
    if (!has_seat() || pvp_ || tree() == nullptr) return;
    tree()->set_time_scale(0.08);
    // The lambda captures nothing and takes the battle as a parameter. Parameters live in the
    // coroutine frame, whereas captures would belong to the temporary lambda, which is gone once
    // this statement ends.
    [](Battle& self, double hold) -> engine::Task {
        // The hold counts real seconds. Measured in time slowed to 0.08, a stop of 0.082 would
        // last about a second.
        co_await engine::wait_real(hold);
        if (self.tree() != nullptr) self.tree()->set_time_scale(1.0);
    }(*this, seconds);
}

// Works like hit_stop() but longer: 0.42 real seconds at 0.14 speed let about 0.06 seconds of
// battle time pass. It is also skipped when there is no display.
void Battle::ko_slowmo() {
    if (!has_seat() || pvp_ || engine::runs_without_display() || tree() == nullptr) return;
    tree()->set_time_scale(0.14);
    [](Battle& self) -> engine::Task {
        co_await engine::wait_real(0.42);
        if (self.tree() != nullptr) self.tree()->set_time_scale(1.0);
    }(*this);
}

}  // namespace vostrel
