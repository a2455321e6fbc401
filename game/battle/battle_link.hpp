// BattleLink: what the battle's presentation (the HUD and the battle camera) reads and calls of the battle.
// They are never told the state: they poll it every frame. The battle controller implements it.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"

namespace engine {
class Node;
}

namespace vostrel {

class Fighter;

constexpr double NUMBER_DELAY = 0.4;            // the battle's: a landed hit to its damage number

struct FrameMargins { double top = 0.2; double bottom = 0.3; };   // shares of half the view height
class ProvidesFrameMargins {                    // the HUD; the camera and the readouts ask with dynamic_cast
public:
    virtual ~ProvidesFrameMargins() = default;
    virtual FrameMargins frame_margins() const = 0;
};

class BattleLink {                              // what the HUD and the battle camera read and call
public:
    virtual ~BattleLink() = default;
    // ---- polled every frame ----
    virtual Fighter* player() const = 0;        // seat 0 (the -x side); fighters may be freed: hold them Weak
    virtual Fighter* enemy() const = 0;
    virtual engine::Node* ui() const = 0;       // the HUD node, for frame_margins
    virtual int distance() const = 0;           // band 1..4, 5 = out of reach
    virtual double gap() const = 0;
    virtual double range_gap(int band) const = 0;   // asked for bands 1 and 4
    virtual int selected() const = 0;
    virtual double time_left() const = 0;       // never below 0
    virtual bool battle_started() const = 0;
    virtual bool is_over() const = 0;
    virtual bool time_up_pending() const = 0;
    virtual bool pending_impact() const = 0;
    virtual std::string_view exchange_phase() const = 0;  // "neutral", "approach", "windup", "strike", ...
    virtual Fighter* active_attacker() const = 0;
    virtual int active_move_index() const = 0;  // -1 for a push
    virtual int active_hit_chance() const = 0;
    virtual int enemy_intent() const { return -1; }       // a battle without it: no telegraph
    virtual bool exchange_busy() const = 0;
    virtual double range_progress() const = 0;
    virtual int move_hit_chance(const Fighter& attacker, const engine::Dictionary& move) const = 0;
    virtual bool can_walk(int direction) const = 0;
    virtual bool can_push() const { return true; }        // without it the button is never disabled
    virtual engine::Dictionary motion_profile(const Fighter& attacker, const engine::Dictionary& move) const = 0;
    virtual int cup_round_number() const { return 0; }    // this bout's cup round 1..3 (the card's cup_round + 1); 0: no cup
    // ---- calls from the HUD's controls ----
    virtual void select(int index) = 0;
    virtual void local_attack() = 0;
    virtual void click_move(int index) { select(index); local_attack(); }
    virtual void hold_walk(const std::string& source, int direction, bool pressed) = 0;
    virtual void local_push() {}
    virtual void go_home() = 0;
    // ---- signals ----
    engine::Signal<int> distance_changed;
    engine::Signal<std::string> message;
    engine::Signal<std::string> battle_ended;
    engine::Signal<int> selection_changed;
    engine::Signal<int> enemy_move_used;
};

}  // namespace vostrel
