// What the three glow companions share (the vesper's orb, the filament's bulb, the spirit puppet's flame):
// the one search of the model when the companion enters the scene, the omni light, the per-frame step
// after the animation players, and the playing clip the brightness rules read.
#pragma once

#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/skeleton3d.hpp"

namespace vostrel {

class GlowCompanion : public engine::Node3D {
public:
    // After the animation players, so the light sits on the bone of this frame.
    static constexpr int STEP_ORDER = 50;

    engine::Node3D* model() const { return model_.get(); }
    engine::AnimationPlayer* anim() const { return anim_.get(); }
    engine::Skeleton3D* skeleton() const { return skeleton_.get(); }
    // The anchor bone's index in the skeleton, -1 when missing.
    int anchor_bone() const { return bone_; }
    engine::OmniLight3D* light() const { return light_.get(); }
    double elapsed() const { return elapsed_; }
    double brightness() const { return brightness_; }

    // The name of the clip the model's player holds (paused or ended clips count), empty without one, and
    // its position in seconds.
    std::string playing_clip() const;
    double playing_position() const;

    // Runs one frame's step by hand (the tree runs it every frame).
    void step(double delta);

protected:
    GlowCompanion(std::string name, std::string anchor_bone)
        : engine::Node3D(std::move(name)), anchor_(std::move(anchor_bone)) {}

    void enter_tree() override;
    void exit_tree() override;

    // Each mesh node of the model, in search order (a node before its children).
    virtual void style_mesh(engine::MeshInstance3D& mesh) = 0;
    // After the search: make the light (and any motes).
    virtual void dress() = 0;
    // One frame, with elapsed already advanced.
    virtual void update() = 0;

    // The anchor bone's world transform; false without the skeleton or the bone.
    bool anchor_transform(engine::Transform3D& out) const;
    // The model's origin (the companion's own when the model is gone) raised by lift.
    engine::Vector3 fallback(double lift) const;
    engine::OmniLight3D* make_light(engine::Color colour, double range);

    double brightness_ = 1.0;

private:
    void search(engine::Node& node);
    void add_hook();

    std::string anchor_;
    engine::Weak<engine::Node3D> model_;
    engine::Weak<engine::AnimationPlayer> anim_;
    engine::Weak<engine::Skeleton3D> skeleton_;
    engine::Weak<engine::OmniLight3D> light_;
    int bone_ = -1;
    double elapsed_ = 0.0;
    bool started_ = false;
    engine::HookId hook_ = 0;
    engine::SceneTree* hook_tree_ = nullptr;
};

}  // namespace vostrel
