// What a fighter reads of the node it fights under (the battle, or a referee's match object). A parent
// that is no BattleHost (the school's preview, a tool's stage) counts as an offline host.
#pragma once

namespace vostrel {

class BattleHost {
public:
    virtual ~BattleHost() = default;
    // True in an online match: the fighters then never change the time scale.
    virtual bool pvp() const = 0;
};

}  // namespace vostrel
