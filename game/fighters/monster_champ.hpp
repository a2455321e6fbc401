// The fighter of the Champ: its model as imported with gold trim, bone sway on its hat, head and arms, a
// step-shuffle idle, glowing punches thrown at range, and a victory that loops without locking the body.
#pragma once

#include <string>

#include "engine/core/variant.hpp"
#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterChamp : public SpeciesFighter {
public:
    MonsterChamp();

    void build_model() override;
    void animate_idle(double delta) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;

protected:
    double attack_blend() const override { return 0.12; }
    void launch(const std::string& id, engine::Node3D& target, double flight) override;

private:
    engine::Vector3 shuffle_offset_{0.0f};
    engine::Vector3 shuffle_target_{0.0f};
    double next_shuffle_ = 0.0;
};

}  // namespace vostrel
