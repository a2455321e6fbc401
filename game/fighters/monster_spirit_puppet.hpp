// The fighter of the Spirit Puppet: fitted by its sidecar, with materials and clip libraries of its own and
// a glow dressing that lights its flame; Ember Flick throws an ember from the flame core, and Soul Unravel
// draws a flame beam to the foe with a ring opening on it, both following the clip's playing position.
#pragma once

#include <string>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class GlowDressing;

class MonsterSpiritPuppet : public SpeciesFighter {
public:
    static constexpr int BEAM_POINTS = 22;

    MonsterSpiritPuppet();

    void build_model() override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;

    engine::MeshInstance3D* beam() const { return beam_.get(); }
    engine::MeshInstance3D* beam_ring() const { return ring_.get(); }
    GlowDressing* dressing() const { return dressing_.get(); }
    const std::string& active_move() const { return active_move_; }

protected:
    void process(double delta) override;
    void on_clip_finished(const std::string& clip) override;

private:
    void clear_soul();
    void soul_effects(double p);
    engine::Vector3 flame_point() const;
    engine::Task ember_after(double delay, engine::Weak<engine::Node3D> target, double travel);

    engine::Weak<GlowDressing> dressing_;
    engine::Weak<engine::MeshInstance3D> beam_;
    engine::Weak<engine::MeshInstance3D> ring_;
    engine::Weak<engine::Node3D> attack_target_;
    std::string active_move_;
};

}  // namespace vostrel
