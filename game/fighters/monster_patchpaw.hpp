// The fighter of the Patchpaw: the Spin Kick and the High Kick are its imported kick clips, its ranged
// attacks are poses of its whole model that throw a ball of thread or a yowl, and now and then it
// scratches its head while idling. In battle footwork the High Kick is handed to the contact performance,
// which walks it to its mark, plays the baked kick and settles it back.
#pragma once

#include <string>

#include "engine/core/tween.hpp"
#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterPatchpaw : public SpeciesFighter {
public:
    static constexpr const char* SPIN_KICK = "Lunge_Spin_Kick";
    static constexpr const char* HIGH_KICK = "Large_step_then_high_kick";
    static constexpr const char* FLOURISH = "Confused_Scratch";
    // The High Kick's release when it plays in place.
    static constexpr double HIGH_KICK_RELEASE = 1.55;

    MonsterPatchpaw();

    void build_model() override;
    void animate_idle(double delta) override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;
    void start_idle(double blend) override;
    bool has_start_idle() const override { return true; }

    // The clip an attack id plays; empty for the posed ones.
    static std::string clip_for(const std::string& id);
    double flourish_left() const { return flourish_left_; }
    // The model's fitted lift.
    double lift() const { return y0_; }

protected:
    void on_clip_finished(const std::string& clip) override;
    void launch(const std::string& id, engine::Node3D& target, double flight) override;

private:
    void arm_flourish();
    void ranged_pose(const std::string& id);
    // The two falling steps of the knock-out.
    void fall();
    engine::Vector3 home() const;

    double y0_ = 0.0;
    double flourish_left_ = 0.0;
    engine::TweenHandle pose_;
    engine::TweenHandle flinch_;
};

}  // namespace vostrel
