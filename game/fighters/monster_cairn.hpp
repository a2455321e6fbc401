// The fighter of the Cairn, the species that follows the common pattern exactly: a sidecar fit, its clips
// by move id, and a teal sphere for its two ranged moves.
#pragma once

#include <string>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterCairn : public SpeciesFighter {
public:
    MonsterCairn();

protected:
    void launch(const std::string& id, engine::Node3D& target, double flight) override;
};

}  // namespace vostrel
