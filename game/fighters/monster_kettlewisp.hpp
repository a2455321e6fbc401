// The fighter of the Kettlewisp: a kettle fitted by the bounds of all its meshes; the Shard Stab breaks a
// shard off the rim and stabs four times at the point where the foe stood when the attack began, the
// last stab digging in with a twist, then flies the shard home; its bolt and beam are glowing spheres.
// It keeps no attack ticket: a hit never stops a pending release, only its defeat or the foe's going does.
#pragma once

#include <string>
#include <vector>

#include "engine/render/transform3d.hpp"
#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterKettlewisp : public SpeciesFighter {
public:
    static constexpr double BREAK_OFF = 1.4;
    static constexpr int STABS = 4;
    static constexpr double STAB_IN = 0.085;
    static constexpr double STAB_OUT = 0.135;
    static constexpr double DIG = 0.5;
    static constexpr double BODY_R = 0.62;
    static constexpr double SHARD_IMPACT = BREAK_OFF + (STABS - 1) * (STAB_IN + STAB_OUT) + STAB_IN;
    static constexpr double RETURN = 0.36;

    MonsterKettlewisp();

    void build_model() override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;

    bool is_stabbing() const { return stabbing_; }
    engine::Node3D* rim_chip() const { return rim_chip_.get(); }
    // The model's shard parts: the meshes named exactly "shard" and "shard_glaze", in that order.
    std::vector<engine::Node3D*> shard_parts() const;

protected:
    double attack_blend() const override { return 0.12; }
    void on_clip_finished(const std::string& clip) override;
    void launch(const std::string& id, engine::Node3D& target, double flight) override;

private:
    engine::Task shard_stab(engine::Weak<engine::Node3D> target);
    void show_model_shard(bool on);
    engine::Transform3D shard_anchor() const;
    std::unique_ptr<engine::Node3D> clone_shard() const;
    static std::unique_ptr<engine::Node3D> build_shard();
    void finish_return(engine::Node3D* shard);

    engine::Weak<engine::Node3D> rim_chip_;
    bool stabbing_ = false;
};

}  // namespace vostrel
