// RIG: the operations every imported monster model goes through. It fits a model to a height and a facing,
// finds its skeleton, animation player and mesh parts, takes the metallic shine off its materials,
// registers imported clips under the game's clip names, pins root motion that would carry the body across
// the floor, and measures how fast the feet of a gait clip travel over the ground. All static, main thread,
// once per model load; failures answer the empty result (false, [], -1.0, nullptr) without a message.
//
// Clips belong to the loaded model and are shared by every copy: an alias or a plant made on one copy
// shows in every later copy, and planting a second copy pins nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/render/aabb.hpp"
#include "engine/render/transform3d.hpp"

namespace engine {
class Animation;
class AnimationPlayer;
class MeshInstance3D;
class Node;
class Node3D;
class Skeleton3D;
}  // namespace engine

namespace vostrel {

// Capability of an owner whose natural gait speeds calibrate() may set (a fighter). An owner without it
// is left unchanged.
class TakesGaitSpeeds {
public:
    virtual ~TakesGaitSpeeds() = default;
    virtual std::string monster_name() const = 0;
    virtual double walk_speed() const = 0;
    virtual void set_walk_speed(double units_per_second) = 0;
    virtual double stride_speed() const = 0;
    virtual void set_stride_speed(double units_per_second) = 0;
};

class RIG {
public:
    // Resets the model's transform, turns it by yaw_deg about Y, scales it so that its mesh bounds are
    // `height` tall, lifts their bottom onto y = 0 and widens every mesh part's cull margin to 2.0. Returns
    // the lift (the model's base y); 0.0, with a warning, when the bounds are no taller than 0.001 (the
    // model then keeps the identity with the yaw).
    static double fit(engine::Node3D& model, double height, double yaw_deg);
    // The union of the bounds each mesh part's mesh stores, in the mesh's own space (no node transform);
    // the zero box when there is no mesh.
    static engine::AABB mesh_aabb(engine::Node& root);
    // Gives every mesh surface with a standard material an override copy of it without the metallic
    // shine (metallic 0, specular 0.15, roughness at least 0.85). The meshes' own materials stay.
    static void uncrome(engine::Node& root);
    // Registers under `want` the first clip whose lower-cased full name contains a lower-cased needle
    // (needles in order, then clips in the player's order), looping when `loop`. True when `want` exists
    // afterwards; an existing `want` is left as it is.
    static bool alias(engine::AnimationPlayer* anim, const std::string& want, const std::vector<std::string>& needles,
                      bool loop = true);
    // Pins the root bone's position tracks that travel (drift beyond 15 % or a span beyond 60 % of the
    // root's starting height) over their first key, heights kept. The names of the clips changed, once
    // per pinned track.
    static std::vector<std::string> plant(engine::AnimationPlayer* anim, engine::Skeleton3D* sk);
    // The speed at which a planted foot slides back under the body in the clip, in skeleton units per
    // second (the median over every foot's stance samples); -1.0 when it cannot be measured.
    static double ground_speed(engine::AnimationPlayer* anim, const std::string& clip, engine::Skeleton3D* sk);
    // The bone's local transform in the clip at time t: its rest, with position, rotation and scale taken
    // from the clip's tracks "<sk_path>:<bone name>" where it has them.
    static engine::Transform3D pose_at(const engine::Animation& a, const engine::Skeleton3D& sk,
                                       const std::string& sk_path, int bone, double t);
    // From skeleton units to the units of the model's parent: the x scales from the skeleton up to the
    // model, the model's own included.
    static double skel_scale(const engine::Node3D& model, const engine::Skeleton3D& sk);
    // Plants the model's clips and sets the owner's walk and stride speeds from "walk" and "stride" (in the
    // model parent's units) where they can be measured. Prints a "[rig]" line under VOSTREL_TRACE.
    static void calibrate(engine::Node* monster, engine::Node3D& model, engine::AnimationPlayer* anim);

    // ---- finders: depth first, pre-order, the node itself first ----
    static engine::Skeleton3D* skeleton(engine::Node* node);
    static engine::AnimationPlayer* player(engine::Node* node);
    static std::vector<engine::MeshInstance3D*> meshes(engine::Node* node);
};

}  // namespace vostrel
