// The fighter of The Hatter: Prince Hare's fighter with glossy two-sided materials and its own bolts.
#pragma once

#include <string>

#include "game/fighters/monster_hare.hpp"

namespace vostrel {

class MonsterHatter : public MonsterHare {
public:
    MonsterHatter();

protected:
    Shot shot(const std::string& id) const override;
    void dress_materials() override;
};

}  // namespace vostrel
