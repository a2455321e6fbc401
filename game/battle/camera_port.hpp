// BattleCameraPort: what the battle calls on its camera. The camera joins "battle_cam" in setup and takes
// the fighters' impact kicks through that group as their ImpactKickReceiver.
#pragma once

#include "engine/core/variant.hpp"
#include "game/battle/battle_link.hpp"

namespace vostrel {

class Fighter;

class BattleCameraPort {
public:
    virtual ~BattleCameraPort() = default;
    virtual void setup(BattleLink& battle, bool mirrored) = 0;   // joins "battle_cam"
    virtual void commit(Fighter* attacker, const engine::Dictionary& move, double impact) = 0;
    virtual void commit_push(Fighter* attacker) = 0;
    virtual void win_shot(Fighter* winner, bool podium_mode = false) = 0;
    virtual bool is_borrowed() const = 0;       // the ceremony sweep sets and clears it
    virtual void set_borrowed(bool borrowed) = 0;
    virtual bool is_manual() const = 0;
};

}  // namespace vostrel
