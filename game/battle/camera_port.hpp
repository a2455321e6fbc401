// BattleCameraPort: what the battle calls on its camera (group "battle_cam"). The camera also takes the
// fighters' impact kicks. Defaults do nothing.
#pragma once

#include "engine/core/variant.hpp"
#include "engine/core/variant.hpp"
#include "game/fighters/impact_kick_receiver.hpp"

namespace vostrel {

class Battle;
class Fighter;

class BattleCameraPort : public ImpactKickReceiver {
public:
    virtual void setup(Battle& battle, bool mirrored) { (void)battle, (void)mirrored; }
    virtual void commit(Fighter* attacker, const engine::Dictionary& move, double impact) {
        (void)attacker, (void)move, (void)impact;
    }
    virtual void commit_push(Fighter* attacker) { (void)attacker; }
    virtual void win_shot(Fighter* winner, bool podium_mode) { (void)winner, (void)podium_mode; }
    // A borrowed camera stops its own framing (the ceremony sweep, a stage show).
    virtual void set_borrowed(bool borrowed) { borrowed_ = borrowed; }
    virtual bool is_borrowed() const { return borrowed_; }
    // The ceremony sweep places the borrowed camera itself.
    virtual void place_looking(engine::Vector3 at, engine::Vector3 aim) { (void)at, (void)aim; }
    virtual engine::Vector3 camera_position() const { return engine::Vector3(0.0f, 3.0f, 14.0f); }
    void impact_kick(double strength) override { (void)strength; }

private:
    bool borrowed_ = false;
};

}  // namespace vostrel
