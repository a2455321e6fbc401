// The fighter of the Sasquatch: its model as authored with vertex-coloured materials and a swaying head;
// the Rock Toss throws a tumbling rock, the Ground Pound spreads a dust ring on the ground in front of
// it, the Banana Hammer is its clip alone.
#pragma once

#include <string>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterSasquatch : public SpeciesFighter {
public:
    static constexpr double ROCK_FLIGHT = 0.4;
    static constexpr double WAVE_DELAY = 0.18;
    static constexpr double WAVE_SPREAD = 0.45;

    MonsterSasquatch();

    void build_model() override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;

protected:
    double attack_blend() const override { return 0.12; }

private:
    engine::Task rock_after(double delay, engine::Weak<engine::Node3D> target);
    engine::Task shockwave_after(double delay);
};

}  // namespace vostrel
