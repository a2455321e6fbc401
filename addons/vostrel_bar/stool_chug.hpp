// StoolChug: the seated actor drinks the house drink in one go. The mug rises to the actor's head,
// tips, is emptied through the stage's empty_house_mug, is set back on the counter, and `finished` is
// emitted once. The actor keeps its seat; without a body the mug's motion runs all the same. Made under
// the staging node (a BarStage), which it asks to empty the mug.
#pragma once

#include "engine/core/signal.hpp"
#include "engine/core/tween.hpp"
#include "engine/scene3d/node3d.hpp"

namespace vostrel {

class StoolChug : public engine::Node3D {
public:
    static constexpr double LIFT_SECS = 0.45;
    static constexpr double TIP_SECS = 0.35;
    static constexpr double GULP_SECS = 0.8;
    static constexpr double LOWER_SECS = 0.45;
    // The tip of the mug at the lips, radians about its own Z axis.
    static constexpr float TIP_ANGLE = 1.15f;
    // The meta value on the actor that names its head height above its origin, in world units.
    static constexpr const char* HEAD_META = "head_height";

    StoolChug();

    // Begins the chug; a second start while one runs is ignored.
    void start(engine::Node3D* actor, engine::Node3D* drink);
    // Stops the motion where it is; `finished` is then never emitted.
    void cancel();
    bool is_running() const { return running_; }

    engine::Signal<> finished;

private:
    void empty_mug();

    engine::Weak<engine::Node3D> drink_;
    engine::TweenHandle tween_;
    bool running_ = false;
    bool done_ = false;
};

}  // namespace vostrel
