// The fighter of the Golem: its model as imported (its "Icosphere" helper meshes removed), calibrated
// gaits, a thrown rock and a rolling slide, and a victory that loops without locking the body.
#pragma once

#include <string>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterGolem : public SpeciesFighter {
public:
    MonsterGolem();

    void build_model() override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;

protected:
    double attack_blend() const override { return 0.15; }
    void launch(const std::string& id, engine::Node3D& target, double flight) override;
};

}  // namespace vostrel
