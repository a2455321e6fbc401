/*
 * Reads world points off a posed model for the fighters and sets clip loop modes for one kind. The
 * node must sit directly under the model's root, because skeleton and player are both looked up
 * from its parent.
 */
#include "game/fighters/glow_dressing.hpp"

#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/kit/meshy_rig.hpp"

namespace vostrel {

using engine::Vector3;

GlowDressing::GlowDressing(Kind kind)
    : engine::Node3D(kind == Kind::FILAMENT        ? "FilamentVisual"
                     : kind == Kind::SPIRIT_PUPPET ? "SpiritPuppetVisual"
                                                   : "VesperVisual"),
      kind_(kind) {}

engine::Node3D* GlowDressing::model_root() const { return dynamic_cast<engine::Node3D*>(parent()); }

// Leaves `out` as it was when it returns false, so the caller must supply its own fallback.
bool GlowDressing::bone_point(const std::string& bone, float lift, Vector3& out) const {
    engine::Skeleton3D* skeleton = RIG::skeleton(model_root());
    if (skeleton == nullptr) return false;
    const int index = skeleton->find_bone(bone);
    if (index < 0) return false;
    // The bone's pose is relative to the skeleton, so it goes through the skeleton's world
    // transform. The lift is added afterwards, along world up, so the model's tilt and scale don't
    // change it.
    out = skeleton->global_transform().xform(skeleton->bone_global_pose(index).origin) + Vector3(0.0f, lift, 0.0f);
    return true;
}

Vector3 GlowDressing::head_world() const {
    Vector3 point;
    if (bone_point("head", 0.48f, point)) return point;
    const engine::Node3D* root = model_root();
    return (root != nullptr ? root->global_position() : global_position()) + Vector3(0.0f, 3.0f, 0.0f);
}

Vector3 GlowDressing::flame_world() const {
    Vector3 point;
    if (bone_point("flame_core", 0.0f, point)) return point;
    const engine::Node3D* root = model_root();
    return (root != nullptr ? root->global_position() : global_position()) + Vector3(0.0f, 1.1f, 0.0f);
}

void GlowDressing::enter_tree() {
    engine::Node3D::enter_tree();
    if (kind_ != Kind::VESPER) return;
    engine::AnimationPlayer* player = RIG::player(model_root());
    if (player == nullptr) return;
    for (const std::string& name : player->animation_list()) {
        const bool loops = name == "idle" || name == "walk";
        // Fighter::authored_hit_hold takes a hit clip's length as its hold only when the loop mode
        // is NONE.
        player->animation(name)->set_loop_mode(loops ? engine::LoopMode::LINEAR : engine::LoopMode::NONE);
    }
}

}  // namespace vostrel
