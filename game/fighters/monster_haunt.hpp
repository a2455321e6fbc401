// The fighter of The Haunt, the fallback species: its model as authored, with its own materials (metal,
// eyes, mouth and hat by name, the rest a waving cloth), a swaying rig and a hover; the Hatrang throws its
// fedora out to the foe on a curve and home on the other side of it; its bolt and beam glow. No attack
// ticket: a hit never stops a pending throw.
#pragma once

#include <string>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterHaunt : public SpeciesFighter {
public:
    static inline const engine::Vector3 HAT_WORN{0.0f, 2.62f, 0.0f};
    static inline const engine::Vector3 HAT_HOLD{0.55f, 1.75f, 0.85f};
    static constexpr double HAT_RELEASE = 0.75;
    static constexpr double HAT_OUT = 0.38;
    static constexpr double HAT_BACK = 0.42;

    MonsterHaunt();

    void build_model() override;
    void animate_idle(double delta) override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;

    // The model file; the species' own unless a tool points it elsewhere before the fighter enters.
    std::string model_path = "assets/monsters/haunter.glb";
    engine::Node3D* fedora() const { return fedora_.get(); }
    // The quadratic curve from a to b whose control point is their midpoint moved by side and raised 0.45.
    static engine::Vector3 bezier(engine::Vector3 a, engine::Vector3 b, engine::Vector3 side, double f);

protected:
    double attack_blend() const override { return 0.12; }
    void launch(const std::string& id, engine::Node3D& target, double flight) override;

private:
    engine::Task hat_sequence(engine::Weak<engine::Node3D> target);

    engine::Weak<engine::Node3D> fedora_;
};

}  // namespace vostrel
