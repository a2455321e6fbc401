// Baked performances: the pose toolkit (sample a clip into a pose, compose a bone in skeleton space, bend a
// two-bone limb toward a goal, key whole poses into a new clip and install it in the player's own library
// "arena"), and the contact performance, one object per baked kick, which owns its performer's body from
// start to the hand-back. Readers of a performance (the battle, its camera and HUD) hold it as
// engine::Weak and read its phase and contact point; cancel() releases the body at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/core/task.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/transform3d.hpp"

namespace engine {
class Animation;
class AnimationPlayer;
class Node3D;
class Skeleton3D;
}  // namespace engine

namespace vostrel {

class Performer;
class PerformanceStage;

// The library of a player that baked clips go into; "arena/kick" plays the clip installed as "kick".
constexpr const char* ARENA_LIBRARY = "arena";

// One bone's local transform, relative to its parent bone (to the skeleton for a root bone).
struct BonePose {
    engine::Vector3 position{0.0f};
    engine::Quat rotation{1, 0, 0, 0};
    engine::Vector3 scale{1.0f};

    engine::Transform3D transform() const;
    // The rotation of the basis's rotation part and its column lengths.
    static BonePose from(const engine::Transform3D& transform);
};

// One pose of a whole skeleton, one entry per bone in bone-index order; edited in place.
using PoseSample = std::vector<BonePose>;

namespace PerformanceUtil {

// Keeps a deep copy of the player's clip beside it (its source copy) the first time; later edits of the
// clip (calibration pinning its root) leave that copy as it was. Nothing for a clip the player lacks.
void preserve(engine::AnimationPlayer* player, const std::string& clip_name);
// Every bone of the skeleton sampled from the clip at t: the rest, with each channel the clip has a track
// for replaced by the track's value. Tracks are found by "<skeleton path from the player's root>:<bone>".
PoseSample pose(const engine::AnimationPlayer* player, const engine::Skeleton3D& skeleton,
                const engine::Animation& clip, double t);
// The bone's pose in skeleton space; the identity for -1 (or any bone outside the sample).
engine::Transform3D global_pose(const engine::Skeleton3D& skeleton, const PoseSample& sample, int bone);
// The origin of the bone's global pose, carried through the skeleton's world transform into the node's
// local space.
engine::Vector3 local_point(const engine::Node3D& node, const engine::Skeleton3D& skeleton, const PoseSample& sample,
                            int bone);
// Bends the limb that ends at end_bone (its parent the middle joint, that one's parent the upper joint)
// toward the goal in skeleton space, in the plane of its current bend, never beyond 0.985 of its length.
// Nothing without a grandparent.
void aim_limb(const engine::Skeleton3D& skeleton, PoseSample& sample, int end_bone, engine::Vector3 goal);
// An empty clip of that length, three tracks per bone (3i position, 3i + 1 rotation, 3i + 2 scale) on the
// bone's path from the player's root, keys interpolated linearly, no loop.
std::shared_ptr<engine::Animation> new_clip(const engine::AnimationPlayer* player, const engine::Skeleton3D& skeleton,
                                            double length);
// Keys every bone of the sample at t on its three tracks of a clip made by new_clip.
void key_pose(engine::Animation& clip, const PoseSample& sample, double t);
// Puts the clip under the name in the player's own library "arena" (made when missing), replacing a
// clip of that name; it then plays as "arena/<name>".
void install(engine::AnimationPlayer* player, const std::string& name, std::shared_ptr<engine::Animation> clip);

// ---- shared by the bakers ----

// The skeleton's node path from the player's root node ("." when they are one node); empty when the
// skeleton does not lie under that root.
std::optional<std::string> skeleton_path(const engine::AnimationPlayer& player, const engine::Skeleton3D& skeleton);

// Samples one clip for one skeleton, with each bone's tracks looked up once.
class ClipSampler {
public:
    // A sampler of rest poses when the clip is null or the skeleton does not lie under the player's root.
    ClipSampler(const engine::AnimationPlayer* player, const engine::Skeleton3D& skeleton,
                std::shared_ptr<const engine::Animation> clip);
    PoseSample at(double t) const;

private:
    std::shared_ptr<const engine::Animation> clip_;
    std::vector<std::array<int, 3>> tracks_;  // per bone: position, rotation, scale; -1 for none
    PoseSample rest_;
};

// The poses the skeleton's bones show now.
PoseSample current_pose(const engine::Skeleton3D& skeleton);
// Every bone at its rest.
PoseSample rest_pose(const engine::Skeleton3D& skeleton);
// Rotates the bone in skeleton space by the rotation: its local rotation-and-scale becomes
// parent⁻¹ · rotation · global; its position stays and its children follow.
void rotate_bone(const engine::Skeleton3D& skeleton, PoseSample& sample, int bone, const engine::Quat& rotation);
// Sets the bone's global rotation-and-scale (its local position stays).
void set_global_basis(const engine::Skeleton3D& skeleton, PoseSample& sample, int bone, const engine::Basis& basis);
// The rotation about unit(u × v) that turns u onto v; a half turn about any perpendicular for opposite
// vectors, none for equal or zero ones.
engine::Quat shortest_arc(engine::Vector3 from, engine::Vector3 to);
// The two-bone solve of aim_limb with another reach cap and, when given, a preferred bend direction (the
// pole is that direction, else the upper-to-middle joint vector, less its part along the reach axis).
// Nothing without a grandparent.
void solve_limb(const engine::Skeleton3D& skeleton, PoseSample& sample, int end_bone, engine::Vector3 goal,
                double reach_cap, const engine::Vector3* preferred_pole = nullptr);
// A bone's transform blended toward another: positions and scales linearly, rotations spherically.
BonePose mix(const BonePose& a, const BonePose& b, double weight);
// ceil(rate × length) without the rounding noise of the product (60 × 0.7 is 42 samples, not 43).
int sample_count(double length, double rate);
// The skeleton's world rotation with its scale removed.
engine::Basis world_rotation(const engine::Skeleton3D& skeleton);
// A world rotation carried into skeleton space: K⁻¹ · rotation · K, K the skeleton's world rotation.
engine::Quat to_skeleton_rotation(const engine::Skeleton3D& skeleton, const engine::Quat& world);


// The spaces a bake moves between, fixed when it starts: world, the skeleton's and the fighter's.
struct BodySpaces {
    BodySpaces(const engine::Node3D& fighter, const engine::Skeleton3D& skeleton);

    engine::Transform3D skeleton_to_world;
    engine::Transform3D world_to_skeleton;
    engine::Transform3D skeleton_to_fighter;
    engine::Transform3D fighter_to_skeleton;
    engine::Transform3D fighter_to_world;
    engine::Quat skeleton_rotation{1, 0, 0, 0};   // the skeleton's world rotation, scale removed
    engine::Vector3 fighter_x{1, 0, 0};           // the fighter's world axes, unit
    engine::Vector3 fighter_z{0, 0, 1};

    // A world offset by the rotation-and-scale part of world_to_skeleton.
    engine::Vector3 offset_to_skeleton(engine::Vector3 world_offset) const;
    // A world direction turned by the inverse of the skeleton's world rotation (no scale).
    engine::Vector3 direction_to_skeleton(engine::Vector3 world_direction) const;
    // K⁻¹ · rotation · K.
    engine::Quat rotation_to_skeleton(const engine::Quat& world_rotation) const;
};

}  // namespace PerformanceUtil

namespace Pose = PerformanceUtil;

// ---- contact performance ----

class ContactPerformance : public engine::Node {
public:
    enum class Phase { APPROACH, WINDUP, STRIKE, REACTION, SETTLE, DONE, CANCELLED };

    static constexpr const char* SOURCE_CLIP = "Large_step_then_high_kick";
    static constexpr double STRIKE_TIME = 1.55;
    static constexpr double LENGTH = 2.0;

    ContactPerformance();

    // Seconds to the strike, having baked the kick, made itself the actor's performance and started the
    // run. Empty, with the actor left as it was, when the kick cannot be baked: no clip with its source
    // copy, no skeleton with "Hips" and a "LeftFoot" that has a grandparent, no player or model, no battle
    // around the actor, or this performance outside a tree.
    std::optional<double> start(Performer& actor, Performer& defender);
    // "cancelled"; when the actor still holds this performance its slot is emptied and, unless it is
    // defeated, it is no longer busy or acting. Frees itself at the end of the frame.
    void cancel();

    Phase phase() const { return phase_; }
    // The world point of the strike.
    engine::Vector3 contact() const { return contact_; }
    engine::Vector3 clip_origin() const { return clip_origin_; }
    engine::Vector3 end_origin() const { return end_origin_; }
    double approach_time() const { return approach_time_; }
    double strike_time() const { return strike_time_; }
    double length() const { return length_; }
    int64_t ticket() const { return ticket_; }
    const std::string& clip_name() const { return clip_name_; }
    const std::vector<engine::Vector3>& root_curve() const { return root_curve_; }
    double direction() const { return direction_; }
    // The actor and defender while their nodes live; null otherwise.
    Performer* actor() const;
    Performer* target() const;
    // The battle the actor stands in; null once the actor is gone or stands in none.
    PerformanceStage* battle() const;
    engine::Skeleton3D* skeleton() const;
    engine::AnimationPlayer* player() const;

    // The hips' travel of the pristine clip at clip time t, interpolated between its 1/30 s entries.
    engine::Vector3 root_at(double t) const;
    // A fighter-local offset as a world offset for a fighter facing +X (direction +1) or -X.
    engine::Vector3 mirror(engine::Vector3 v) const;

private:
    // Bakes "arena/kick"; false when a source is missing.
    bool kick(Performer& actor, Performer& defender);
    engine::Task play();
    bool valid() const;
    void set_phase_by_clip_time(double t);

    Performer* actor_ = nullptr;  // valid while actor_node_ lives
    engine::Weak<engine::Node> actor_node_;
    Performer* target_ = nullptr;  // valid while target_node_ lives
    engine::Weak<engine::Node> target_node_;
    engine::Weak<engine::Node> skeleton_node_;
    engine::Weak<engine::Node> player_node_;
    engine::Vector3 target_home_{0.0f};
    Phase phase_ = Phase::APPROACH;
    engine::Vector3 contact_{0.0f};
    engine::Vector3 clip_origin_{0.0f};
    engine::Vector3 end_origin_{0.0f};
    double approach_time_ = 0.0;
    double strike_time_ = 0.0;
    double length_ = 0.0;
    int64_t ticket_ = 0;
    std::string clip_name_;
    std::vector<engine::Vector3> root_curve_;
    double direction_ = 1.0;
    bool started_ = false;
};

}  // namespace vostrel
