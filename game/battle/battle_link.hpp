// BattleLink: what the battle's presentation (the HUD and the camera) reads and calls of the battle. They
// are never told the state: they poll these every frame. The battle controller implements it.
#pragma once

#include <string>

#include "engine/core/signal.hpp"

namespace engine {
class Node;
}

namespace vostrel {

class Fighter;

class BattleLink {
public:
    virtual ~BattleLink() = default;

    // ---- polled state ----
    virtual Fighter* player() const = 0;
    virtual Fighter* enemy() const = 0;
    virtual Fighter* local_mon() const = 0;
    virtual Fighter* remote_mon() const = 0;
    virtual engine::Node* ui() const = 0;
    virtual int current_distance() const = 0;
    virtual double current_gap() const = 0;
    virtual int selected_move() const = 0;
    virtual double clock_left() const = 0;
    virtual bool has_started() const = 0;
    virtual bool has_ended() const = 0;
    virtual bool time_up_waiting() const = 0;
    virtual bool impact_pending() const = 0;
    virtual std::string phase() const = 0;
    virtual Fighter* attacker() const = 0;
    virtual int attacker_move_index() const = 0;
    virtual int attacker_hit_chance() const = 0;
    virtual int telegraphed_move() const = 0;
    virtual bool is_pvp() const = 0;

    // ---- operations ----
    virtual void click_move(int index) = 0;
    virtual void select(int index) = 0;
    virtual void local_attack() = 0;
    virtual void hold_walk(const std::string& source, int dir, bool pressed) = 0;
    virtual bool can_walk(int dir) const = 0;
    virtual void local_push() = 0;
    virtual bool can_push_local() const = 0;
    virtual double range_progress() const = 0;
    virtual int move_hit_chance_of(const Fighter* attacker, int index) const = 0;
    virtual bool exchange_busy() const = 0;
    virtual double range_gap(int band) const = 0;
    virtual void go_home() = 0;
};

}  // namespace vostrel
