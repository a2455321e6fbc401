// The fighter of the Chef Ghost: its model as authored with vertex-coloured materials of its own and
// calibrated gaits; close moves are its clips, the Pepper Puff and the Cold Supper glowing puffs.
#pragma once

#include <string>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterChefghost : public SpeciesFighter {
public:
    MonsterChefghost();

    void build_model() override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;

    // The puff's glow by move id.
    static engine::Color tint(const std::string& id);

protected:
    double attack_blend() const override { return 0.12; }
    void launch(const std::string& id, engine::Node3D& target, double flight) override;
};

}  // namespace vostrel
