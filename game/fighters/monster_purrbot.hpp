// The fighter of the Purrbot: every attack poses its whole model with timed changes (a paw swipe, a
// pounce, a yarn toss, a caterwaul), and an attack's settle step and projectile go only while its pose
// serial is unchanged. In battle footwork it swaps its ranch walk and idle for a baked guard stance,
// pounces with the battle's root motion while only its model is posed, hops back on its retreat and
// reacts to hits with a baked reaction clip; outside footwork it idles by a procedural sway.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/task.hpp"
#include "engine/core/tween.hpp"
#include "game/fighters/species_fighter.hpp"

namespace engine {
class Animation;
}

namespace vostrel {

class MonsterPurrbot : public SpeciesFighter {
public:
    static constexpr const char* HIT_CLIP = "purr_hit";
    static constexpr const char* HIT_PLAY = "arena/purr_hit";

    MonsterPurrbot();

    void build_model() override;
    void animate_idle(double delta) override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    double battle_hit_pose(const std::string& reaction) override;
    void play_hit() override;
    bool play_travel(double speed, bool forward) override;
    void cancel_reaction_travel() override;
    void flatten(double duration) override;
    void cancel_lunge() override;
    void play_win() override;
    void play_death() override;
    void start_idle(double blend) override;
    bool has_start_idle() const override { return true; }
    void play_retreat_hop(double duration) override;
    bool has_retreat_hop() const override { return true; }

    int64_t pose_serial() const { return pose_serial_; }
    bool has_guard() const { return guard_idle_ != nullptr; }
    bool guard_in_place() const { return guard_on_; }
    bool battle_pose_running() const;
    double lift() const { return y0_; }
    double fitted_scale() const { return scale_; }

protected:
    bool ticket_current(int64_t ticket) const override { return ticket == pose_serial_; }
    int64_t ticket() const override { return pose_serial_; }
    void launch(const std::string& id, engine::Node3D& target, double flight) override;

private:
    void battle_guard();
    engine::Vector3 home() const;
    void rest_model();
    void cancel_hit_pose();
    void cancel_battle_pose();
    void finish_battle_pose();
    void battle_pounce();
    void pounce(engine::Node3D* target);
    engine::Task settle_after(double delay, int64_t serial);
    engine::Task hold_hit(double seconds, int64_t serial);
    void fall();

    double y0_ = 0.0;
    double scale_ = 1.0;
    double phase_ = 0.0;
    int64_t pose_serial_ = 0;
    int64_t hit_serial_ = 0;
    bool hit_holding_ = false;

    bool guard_tried_ = false;
    bool guard_on_ = false;
    std::string walk_library_;
    std::shared_ptr<engine::Animation> guard_idle_;
    std::shared_ptr<engine::Animation> guard_walk_;
    std::shared_ptr<engine::Animation> ranch_walk_;
    std::shared_ptr<engine::Animation> ranch_idle_;

    engine::TweenHandle pose_;
    engine::TweenHandle pose_side_;
    engine::TweenHandle lunge_;
    engine::TweenHandle battle_pose_;
    engine::TweenHandle flinch_;
};

}  // namespace vostrel
