// Humanoids built in code for the bakers: a model root holding "Armature/Skeleton3D" and an animation player
// (root ".." = the model), facing +X with its left side toward -Z, one of two bone namings ("Hips" /
// "LeftFoot" / "LeftHand" or "hips" / "foot.L" / "hand.L" with finger bones), and clips made of a pose
// function sampled at 30 per second that carry all three tracks of every bone. Plus the performer and stage
// doubles the contact performance acts through.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/tween.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/species_visuals/battle_performance.hpp"
#include "game/species_visuals/performer.hpp"

namespace visuals_test {

using engine::Quat;
using engine::Vector3;

enum class Naming { MIXAMO, BLENDER };

struct Humanoid {
    engine::Node3D* model = nullptr;
    engine::Skeleton3D* skeleton = nullptr;
    engine::AnimationPlayer* player = nullptr;
};

// The model under parent. extra_bones adds a chain of that many bones under the head (for figures of a
// given size); the bones of the naming come first either way.
Humanoid add_humanoid(engine::Node& parent, Naming naming, int extra_bones = 0, const std::string& name = "Model");

// A clip on every bone (position, rotation and scale tracks on "Armature/Skeleton3D:<bone>"), keyed at
// 30 per second and at its end from the pose `shape` makes of the rest pose at each time; added to the
// player's default library, replacing a clip of that name.
using PoseShape = std::function<void(double t, const engine::Skeleton3D& skeleton, vostrel::PoseSample& pose)>;
std::shared_ptr<engine::Animation> add_clip(const Humanoid& h, const std::string& name, double length,
                                            const PoseShape& shape, bool loop = false);

// Turns a bone of the pose by degrees about an axis of its parent's frame.
void turn(const engine::Skeleton3D& skeleton, vostrel::PoseSample& pose, const std::string& bone, Vector3 axis,
          double degrees);
// Moves a bone of the pose by an offset in its parent's frame.
void shift(const engine::Skeleton3D& skeleton, vostrel::PoseSample& pose, const std::string& bone, Vector3 offset);

// The kick source "Large_step_then_high_kick" (2.2 s) on a MIXAMO humanoid: the hips travel 0.6 forward over
// the clip, the left leg swings up to a held kick between 1.35 and 1.75 s (knee bent, the foot a little below the
// hip) and back.
std::shared_ptr<engine::Animation> add_kick_clip(const Humanoid& h);
// A walk of `length` seconds: the legs swing fore and aft by `swing` degrees, the hips bob.
std::shared_ptr<engine::Animation> add_walk_clip(const Humanoid& h, const std::string& name, double length,
                                                 double swing = 25.0);
// An idle of `length` seconds: the spine sways a little.
std::shared_ptr<engine::Animation> add_idle_clip(const Humanoid& h, const std::string& name, double length);

// A fighter the performance acts through: a 3D node holding a humanoid, recording what is asked of it.
class FakeFighter : public engine::Node3D, public vostrel::Performer {
public:
    explicit FakeFighter(std::string name = "Fighter") : engine::Node3D(std::move(name)) {}

    Humanoid body;
    double height = 3.5;
    double foot = 1.0;
    double pace = 2.4;
    Vector3 home{0.0f};
    bool footwork = true;
    bool busy = false;
    bool acting = false;
    bool defeated = false;
    int travel_calls = 0;
    int stop_travel_calls = 0;
    int idle_calls = 0;
    double last_travel_speed = 0.0;
    bool last_travel_forward = false;

    engine::Node3D& node() override { return *this; }
    vostrel::PerformanceStage* stage() override;
    engine::AnimationPlayer* anim() const override { return body.player; }
    engine::Node3D* model() const override { return body.model; }
    double visual_height() override { return height; }
    double footprint() const override { return foot; }
    engine::Vector3 home_position() const override { return home; }
    bool battle_footwork() const override { return footwork; }
    bool is_busy() const override { return busy; }
    void set_busy(bool b) override { busy = b; }
    bool is_acting() const override { return acting; }
    void set_acting(bool a) override { acting = a; }
    bool is_defeated() const override { return defeated; }
    vostrel::ContactPerformance* contact_performance() const override { return slot_.get(); }
    void set_contact_performance(vostrel::ContactPerformance* p) override { slot_ = engine::Weak<vostrel::ContactPerformance>(p); }
    double ground_pace() override { return pace; }
    int64_t begin_approach() override;
    bool approach_current(int64_t ticket) const override { return ticket == ticket_ && approaching_ && !defeated; }
    void track_approach(engine::Tween& tween, int64_t ticket) override;
    bool play_travel(double speed, bool forward) override;
    void stop_travel() override { ++stop_travel_calls; }
    void cancel_lunge() override;
    void start_idle(double blend) override;

private:
    engine::Weak<vostrel::ContactPerformance> slot_;
    engine::TweenHandle lunge_;
    int64_t ticket_ = 0;
    bool approaching_ = false;
};

class FakeBattle : public engine::Node3D, public vostrel::PerformanceStage {
public:
    FakeBattle() : engine::Node3D("Battle") {}
    bool over = false;
    double gap = 1.2;
    bool locked = false;
    int adopted = 0;
    Vector3 adopted_at{0.0f};

    bool is_over() const override { return over; }
    double min_gap() const override { return gap; }
    bool locked_distance() const override { return locked; }
    void adopt_performance_position(vostrel::Performer& mover) override {
        ++adopted;
        adopted_at = mover.node().global_position();
    }
};

}  // namespace visuals_test
