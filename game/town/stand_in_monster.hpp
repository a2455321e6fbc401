// StandInMonster: the career monster as a town actor, until the ranch's monster actor takes its place. On
// entering the tree it loads the species' model (through the shell's loader), fits it to the species'
// height and plays its idle; without a model it is bodiless and answers a height of 2.0. It walks to a
// mark in a straight line at 5.5 x pace units a second and turns to face a point, and celebrates for
// 2.4 s. Its per-frame update is switched with the process mode.
#pragma once

#include <string>

#include "engine/core/tween.hpp"
#include "engine/scene3d/node3d.hpp"

namespace engine {
class AnimationPlayer;
class ResourceLoader;
}  // namespace engine

namespace vostrel {

class GameState;

class StandInMonster : public engine::Node3D {
public:
    static constexpr double WALK_SPEED = 5.5;
    static constexpr double CELEBRATE_SECS = 2.4;
    static constexpr double BODILESS_HEIGHT = 2.0;

    StandInMonster(const GameState* state, engine::ResourceLoader* loader);

    engine::Node3D* model() const { return model_.get(); }
    engine::AnimationPlayer* anim() const { return anim_.get(); }
    // The body's height in its own units (before this node's scale).
    double height() const { return height_; }
    void hold_still();
    void rest_idle();
    void goto_mark(engine::Vector3 p, engine::Vector3 look_from, double pace = 1.0);
    void celebrate();
    bool is_celebrating() const { return celebrating_; }
    bool is_walking() const { return walk_.get() != nullptr && walk_.get()->is_running(); }

protected:
    void enter_tree() override;

private:
    void play(const std::string& clip);

    const GameState* state_;
    engine::ResourceLoader* loader_;
    engine::Weak<engine::Node3D> model_;
    engine::Weak<engine::AnimationPlayer> anim_;
    double height_ = BODILESS_HEIGHT;
    bool loaded_ = false;
    bool celebrating_ = false;
    engine::TweenHandle walk_;
};

}  // namespace vostrel
