// The fighter of the Mossback: a sidecar fit facing +X as authored, earthy materials, and a quill volley
// and a mud ball at range.
#pragma once

#include <string>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterMossback : public SpeciesFighter {
public:
    MonsterMossback();

    void build_model() override;

protected:
    double attack_blend() const override { return 0.1; }
    void launch(const std::string& id, engine::Node3D& target, double flight) override;
};

}  // namespace vostrel
