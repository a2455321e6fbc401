/*
 * Turns a stored kick clip into a new one fitted to a given defender, then moves the actor's body
 * through it. The toolkit half works on pose samples held in memory: a clip is sampled into bone
 * transforms, limbs are bent by rewriting local rotations, and the result is keyed into a fresh
 * clip. The performance half uses it in start(), which checks its sources, bakes through kick()
 * and hands over to the coroutine play(). What kick() stores (the root curve, clip origin and end
 * origin) drives the body in play(), and valid() is asked again after each wait.
 */
#include "game/species_visuals/battle_performance.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/core/math.hpp"
#include "engine/core/tween.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_library.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/species_visuals/performer.hpp"

namespace vostrel {

using engine::Basis;
using engine::Quat;
using engine::Transform3D;
using engine::Vector3;

// ---- bone poses ----

Transform3D BonePose::transform() const {
    // Scaling the columns after the rotation gives rotation · scale, so the scale acts along the
    // bone's own axes.
    Basis b = engine::basis_from_quat(rotation);
    b[0] *= scale.x;
    b[1] *= scale.y;
    b[2] *= scale.z;
    return Transform3D(b, position);
}

// The inverse of transform() for a basis made of a rotation and positive scales. Shear has no
// place in a BonePose and is lost here.
BonePose BonePose::from(const Transform3D& transform) {
    BonePose pose;
    pose.position = transform.origin;
    pose.rotation = engine::quat_from_basis(transform.basis);
    pose.scale = engine::basis_scale(transform.basis);
    return pose;
}

namespace PerformanceUtil {

namespace {

// Compared with squared lengths, so a pole shorter than about 0.003 counts as having no direction.
constexpr float POLE_EPSILON = 0.00001f;
// Stopping short of a straight limb keeps a visible bend: with two bones of length 1 the reach
// ends at 1.97 and the middle joint still stands about 0.17 off the line.
constexpr double AIM_LIMB_REACH = 0.985;

Basis local_basis(const BonePose& pose) { return pose.transform().basis; }

// The global rotation-and-scale of the bone (the identity for -1).
Basis global_basis(const engine::Skeleton3D& skeleton, const PoseSample& sample, int bone) {
    Basis b(1.0f);
    // Each parent goes on the left, giving root · … · parent · bone. An index outside the sample
    // ends the walk just as -1 does.
    for (int at = bone; at >= 0 && at < static_cast<int>(sample.size()); at = skeleton.bone_parent(at))
        b = local_basis(sample[at]) * b;
    return b;
}

// Leaves the position alone, so the bone stays attached at its joint while its orientation
// changes.
void set_local_basis(BonePose& pose, const Basis& basis) {
    pose.rotation = engine::quat_from_basis(basis);
    pose.scale = engine::basis_scale(basis);
}

// A vector too short to have a usable direction comes back as zero, which callers test for instead
// of dividing by a tiny length.
Vector3 unit_or_zero(Vector3 v) {
    const float length = glm::length(v);
    return length > 1e-12f ? v / length : Vector3(0.0f);
}

}  // namespace

void preserve(engine::AnimationPlayer* player, const std::string& clip_name) {
    if (player == nullptr) return;
    const std::shared_ptr<engine::Animation> clip = player->animation(clip_name);
    // The first copy wins. Copying again after the clip was edited would replace the untouched
    // motion with the edited one.
    if (!clip || clip->source_copy()) return;
    clip->set_source_copy(clip->duplicate());
}

std::optional<std::string> skeleton_path(const engine::AnimationPlayer& player, const engine::Skeleton3D& skeleton) {
    const engine::Node* root = player.get_node(player.root_node);
    if (root == nullptr) return std::nullopt;
    if (root == &skeleton) return std::string(".");
    std::vector<const engine::Node*> chain;
    // Climbs from the skeleton to the player's root. Running out of parents first means that the
    // skeleton lies elsewhere in the tree and has no path.
    for (const engine::Node* at = &skeleton; at != root; at = at->parent()) {
        if (at == nullptr) return std::nullopt;
        chain.push_back(at);
    }
    std::string path;
    // The chain was gathered from the bottom up and is read backwards: Skeleton, Armature becomes
    // "Armature/Skeleton". The root itself is not part of it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name();
    }
    return path;
}

ClipSampler::ClipSampler(const engine::AnimationPlayer* player, const engine::Skeleton3D& skeleton,
                         std::shared_ptr<const engine::Animation> clip)
    : clip_(std::move(clip)), rest_(rest_pose(skeleton)) {
    const int bones = skeleton.bone_count();
    tracks_.assign(bones, {-1, -1, -1});
    const std::optional<std::string> path = player != nullptr ? skeleton_path(*player, skeleton) : std::nullopt;
    if (!clip_ || !path) {
        // Without a clip at() returns the rest pose, so this one reset covers a missing player, a
        // missing clip and a skeleton outside the root.
        clip_.reset();
        return;
    }
    for (int bone = 0; bone < bones; ++bone) {
        const std::string track_path = *path + ":" + skeleton.bone_name(bone);
        tracks_[bone] = {clip_->find_track(track_path, engine::TrackType::POSITION),
                         clip_->find_track(track_path, engine::TrackType::ROTATION),
                         clip_->find_track(track_path, engine::TrackType::SCALE)};
    }
}

PoseSample ClipSampler::at(double t) const {
    // Starting from the rest means that a channel without a track keeps the bone's rest value; an
    // identity there would collapse bone offsets to zero.
    PoseSample sample = rest_;
    if (!clip_) return sample;
    for (size_t bone = 0; bone < sample.size(); ++bone) {
        const std::array<int, 3>& tracks = tracks_[bone];
        if (tracks[0] >= 0) sample[bone].position = clip_->sample_position(tracks[0], t);
        if (tracks[1] >= 0) sample[bone].rotation = clip_->sample_rotation(tracks[1], t);
        if (tracks[2] >= 0) sample[bone].scale = clip_->sample_scale(tracks[2], t);
    }
    return sample;
}

// Looks up the tracks of all bones on each call. For many times of one clip, build a ClipSampler
// once and call at() repeatedly, as kick() does.
PoseSample pose(const engine::AnimationPlayer* player, const engine::Skeleton3D& skeleton,
                const engine::Animation& clip, double t) {
    // A view of the caller's clip for the sampler; the clip outlives this call.
    const std::shared_ptr<const engine::Animation> view(std::shared_ptr<const engine::Animation>(), &clip);
    return ClipSampler(player, skeleton, view).at(t);
}

PoseSample current_pose(const engine::Skeleton3D& skeleton) {
    PoseSample sample(skeleton.bone_count());
    for (int bone = 0; bone < skeleton.bone_count(); ++bone) {
        sample[bone].position = skeleton.bone_pose_position(bone);
        sample[bone].rotation = skeleton.bone_pose_rotation(bone);
        sample[bone].scale = skeleton.bone_pose_scale(bone);
    }
    return sample;
}

PoseSample rest_pose(const engine::Skeleton3D& skeleton) {
    PoseSample sample(skeleton.bone_count());
    for (int bone = 0; bone < skeleton.bone_count(); ++bone) sample[bone] = BonePose::from(skeleton.bone_rest(bone));
    return sample;
}

Transform3D global_pose(const engine::Skeleton3D& skeleton, const PoseSample& sample, int bone) {
    // The same walk to the root as global_basis, but with positions, so the origin of the result
    // is the joint's place in skeleton space.
    Transform3D t;
    for (int at = bone; at >= 0 && at < static_cast<int>(sample.size()); at = skeleton.bone_parent(at))
        t = sample[at].transform() * t;
    return t;
}

Vector3 local_point(const engine::Node3D& node, const engine::Skeleton3D& skeleton, const PoseSample& sample,
                    int bone) {
    // Only the bones come from the sample. The transforms of the skeleton and the node are the
    // live ones at the time of the call.
    const Vector3 world = skeleton.global_transform().xform(global_pose(skeleton, sample, bone).origin);
    return node.global_transform().affine_inverse().xform(world);
}

Quat shortest_arc(Vector3 from, Vector3 to) {
    const Vector3 u = unit_or_zero(from), v = unit_or_zero(to);
    if (glm::dot(u, u) == 0.0f || glm::dot(v, v) == 0.0f) return Quat(1, 0, 0, 0);
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would give
    // NaN.
    const float cosine = std::clamp(glm::dot(u, v), -1.0f, 1.0f);
    Vector3 axis = glm::cross(u, v);
    // A vanishing cross product means parallel vectors; the sign of the cosine then tells equal
    // from opposite.
    if (glm::dot(axis, axis) < 1e-12f) {
        if (cosine > 0.0f) return Quat(1, 0, 0, 0);
        // Opposite: half a turn about any axis at right angles to u.
        axis = glm::cross(u, Vector3(1, 0, 0));
        // When u itself lies along X the first cross product is zero, so Y is used: u = (1, 0, 0)
        // gives the axis (0, 0, 1).
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(u, Vector3(0, 1, 0));
    }
    return glm::angleAxis(std::acos(cosine), glm::normalize(axis));
}

void rotate_bone(const engine::Skeleton3D& skeleton, PoseSample& sample, int bone, const Quat& rotation) {
    if (bone < 0 || bone >= static_cast<int>(sample.size())) return;
    const Basis g = global_basis(skeleton, sample, bone);
    const Basis p = global_basis(skeleton, sample, skeleton.bone_parent(bone));
    // With the rotation on the left of g it turns about the skeleton's axes, not the bone's. The
    // parent's basis may hold scale, so it needs a true inverse; a transpose would not do.
    set_local_basis(sample[bone], glm::inverse(p) * engine::basis_from_quat(rotation) * g);
}

void set_global_basis(const engine::Skeleton3D& skeleton, PoseSample& sample, int bone, const Basis& basis) {
    if (bone < 0 || bone >= static_cast<int>(sample.size())) return;
    const Basis p = global_basis(skeleton, sample, skeleton.bone_parent(bone));
    set_local_basis(sample[bone], glm::inverse(p) * basis);
}

void solve_limb(const engine::Skeleton3D& skeleton, PoseSample& sample, int end_bone, Vector3 goal, double reach_cap,
                const Vector3* preferred_pole) {
    if (end_bone < 0 || end_bone >= static_cast<int>(sample.size())) return;
    const int middle = skeleton.bone_parent(end_bone);
    const int upper = middle >= 0 ? skeleton.bone_parent(middle) : -1;
    // A missing middle joint also leaves upper at -1, so this single test covers both missing
    // joints.
    if (upper < 0) return;
    const Vector3 pu = global_pose(skeleton, sample, upper).origin;
    Vector3 pm = global_pose(skeleton, sample, middle).origin;
    Vector3 pe = global_pose(skeleton, sample, end_bone).origin;
    // Lengths are measured between the posed joints, so scale in the sample is already counted.
    const double l1 = glm::length(pm - pu), l2 = glm::length(pe - pm);
    Vector3 axis = unit_or_zero(goal - pu);
    // A goal right on the upper joint gives no direction; the limb then keeps the one it has now.
    if (glm::dot(axis, axis) == 0.0f) axis = unit_or_zero(pe - pu);
    if (glm::dot(axis, axis) == 0.0f) return;
    // Two bones cannot bring the end nearer than the difference of their lengths. The extra 0.001
    // keeps d above zero for equal bones, since d is a divisor below.
    const double low = std::fabs(l1 - l2) + 0.001, high = reach_cap * (l1 + l2);
    const double d = std::max(low, std::min(static_cast<double>(glm::length(goal - pu)), high));
    // Law of cosines: how far along the axis the middle joint sits. With l1 = l2 = 1 and d = 1.6,
    // along is 0.8 and the height off the axis is 0.6.
    const double along = (l1 * l1 - l2 * l2 + d * d) / (2.0 * d);
    Vector3 pole = preferred_pole != nullptr ? *preferred_pole : pm - pu;
    // Only the part at right angles to the axis decides which way the joint bends.
    pole -= axis * glm::dot(pole, axis);
    // A straight limb, or a preferred pole along the axis, leaves nothing to bend toward. Crossing
    // with Y supplies a side, and the next line does so with X when the axis is itself vertical.
    if (glm::dot(pole, pole) < POLE_EPSILON) pole = glm::cross(axis, Vector3(0, 1, 0));
    if (glm::dot(pole, pole) < POLE_EPSILON) pole = glm::cross(axis, Vector3(1, 0, 0));
    // Rounding can make the difference slightly negative near full stretch; the floor at zero
    // keeps the root real.
    const double height = std::sqrt(std::max(0.0, l1 * l1 - along * along));
    const Vector3 joint = pu + axis * static_cast<float>(along) + glm::normalize(pole) * static_cast<float>(height);
    // The upper bone has to turn first, because it carries the middle and end joints with it. Both
    // are read again below, or the second rotation would start from stale positions.
    rotate_bone(skeleton, sample, upper, shortest_arc(pm - pu, joint - pu));
    pm = global_pose(skeleton, sample, middle).origin;
    pe = global_pose(skeleton, sample, end_bone).origin;
    // Aims at the clamped distance d on the axis, not at the goal, which may be out of reach. The
    // end bone's local rotation is untouched, so it turns along with the limb.
    rotate_bone(skeleton, sample, middle, shortest_arc(pe - pm, pu + axis * static_cast<float>(d) - pm));
}

void aim_limb(const engine::Skeleton3D& skeleton, PoseSample& sample, int end_bone, Vector3 goal) {
    solve_limb(skeleton, sample, end_bone, goal, AIM_LIMB_REACH);
}

std::shared_ptr<engine::Animation> new_clip(const engine::AnimationPlayer* player, const engine::Skeleton3D& skeleton,
                                            double length) {
    auto clip = std::make_shared<engine::Animation>();
    clip->set_length(length);
    clip->set_loop_mode(engine::LoopMode::NONE);
    // Without a player, or with the skeleton outside its root, the skeleton's own name stands in
    // as the path.
    const std::string path = (player != nullptr ? skeleton_path(*player, skeleton) : std::nullopt)
                                 .value_or(skeleton.name());
    for (int bone = 0; bone < skeleton.bone_count(); ++bone) {
        const std::string track_path = path + ":" + skeleton.bone_name(bone);
        // The order of the types fixes the track numbers: bone 2 gets tracks 6, 7 and 8. key_pose
        // writes by that arithmetic and does not check track types.
        for (engine::TrackType type :
             {engine::TrackType::POSITION, engine::TrackType::ROTATION, engine::TrackType::SCALE}) {
            const int track = clip->add_track(type, track_path);
            clip->set_track_interpolation(track, engine::Interpolation::LINEAR);
        }
    }
    return clip;
}

void key_pose(engine::Animation& clip, const PoseSample& sample, double t) {
    // A sample and a clip with different bone counts are keyed only as far as both reach.
    const int bones = std::min(static_cast<int>(sample.size()), clip.track_count() / 3);
    for (int bone = 0; bone < bones; ++bone) {
        clip.insert_key(3 * bone, t, sample[bone].position);
        clip.insert_key(3 * bone + 1, t, glm::normalize(sample[bone].rotation));
        clip.insert_key(3 * bone + 2, t, sample[bone].scale);
    }
}

void install(engine::AnimationPlayer* player, const std::string& name, std::shared_ptr<engine::Animation> clip) {
    if (player == nullptr || !clip) return;
    std::shared_ptr<engine::AnimationLibrary> library = player->animation_library(ARENA_LIBRARY);
    if (!library) {
        library = std::make_shared<engine::AnimationLibrary>();
        player->add_animation_library(ARENA_LIBRARY, library);
    }
    // Only the parameter is moved from. A caller that kept its own pointer, as kick() does, can
    // still sample the installed clip.
    library->replace_animation(name, std::move(clip));
}

BonePose mix(const BonePose& a, const BonePose& b, double weight) {
    // The weight is not clamped: 0 gives a and 1 gives b, while values outside that range carry
    // positions and scales beyond them.
    const float w = static_cast<float>(weight);
    BonePose out;
    out.position = a.position + (b.position - a.position) * w;
    out.rotation = engine::slerp(a.rotation, b.rotation, w);
    out.scale = a.scale + (b.scale - a.scale) * w;
    return out;
}

int sample_count(double length, double rate) {
    // Written as negated comparisons so that NaN also ends up at 0 and never reaches the cast to
    // int.
    if (!(length > 0.0) || !(rate > 0.0)) return 0;
    return static_cast<int>(std::ceil(length * rate - 1e-9));
}

Basis world_rotation(const engine::Skeleton3D& skeleton) {
    return engine::orthonormalized(skeleton.global_transform().basis);
}

Quat to_skeleton_rotation(const engine::Skeleton3D& skeleton, const Quat& world) {
    const Quat k = engine::quat_from_basis(world_rotation(skeleton));
    // Has the effect of turning the rotation's axis into skeleton space. For a skeleton turned
    // half way round Y, 30 degrees about world X becomes -30 degrees about its own X.
    return glm::normalize(glm::inverse(k) * world * k);
}

// A snapshot: later movement of either node is not followed. The initialisers depend on
// skeleton_to_world being declared before world_to_skeleton, which is computed from it.
BodySpaces::BodySpaces(const engine::Node3D& fighter, const engine::Skeleton3D& skeleton)
    : skeleton_to_world(skeleton.global_transform()),
      world_to_skeleton(skeleton_to_world.affine_inverse()),
      fighter_to_world(fighter.global_transform()) {
    skeleton_to_fighter = fighter_to_world.affine_inverse() * skeleton_to_world;
    fighter_to_skeleton = skeleton_to_fighter.affine_inverse();
    skeleton_rotation = engine::quat_from_basis(skeleton_to_world.basis);
    fighter_x = unit_or_zero(fighter_to_world.basis[0]);
    fighter_z = unit_or_zero(fighter_to_world.basis[2]);
}

Vector3 BodySpaces::offset_to_skeleton(Vector3 world_offset) const {
    // Scale is included: under a skeleton scaled by 0.01, a world offset of length 1 becomes one
    // of length 100. Use direction_to_skeleton where the length must stay.
    return world_to_skeleton.xform_direction(world_offset);
}

Vector3 BodySpaces::direction_to_skeleton(Vector3 world_direction) const {
    return glm::inverse(skeleton_rotation) * world_direction;
}

Quat BodySpaces::rotation_to_skeleton(const Quat& world_rotation) const {
    return glm::normalize(glm::inverse(skeleton_rotation) * world_rotation * skeleton_rotation);
}

}  // namespace PerformanceUtil

// ---- contact performance ----

namespace {

// 61 samples at 30 per second run from 0 to 60 / 30 = 2.0 s, so the last key falls exactly on
// LENGTH. The three values have to change together.
constexpr int KICK_SAMPLES = 61;
constexpr double KICK_RATE = 30.0;
constexpr double STRIKE_PHASE_AT = 1.27;
constexpr double REACTION_PHASE_AT = 1.62;
// A floor under the actor's ground pace, which also keeps the divisions by pace away from zero.
constexpr double MIN_PACE = 2.2;
// In seconds: at the lowest pace of 2.2 this is a walk of about 0.1 units, which is skipped.
constexpr double NO_WALK_BELOW = 0.045;
constexpr double SETTLE_SLACK = 0.1;
constexpr double START_IDLE_BLEND = 0.14;

}  // namespace

ContactPerformance::ContactPerformance() : engine::Node("ContactPerformance") {}

// The raw pointer may dangle once the node is gone, so the weak handle is asked before it is
// handed out.
Performer* ContactPerformance::actor() const { return actor_node_.get() != nullptr ? actor_ : nullptr; }

PerformanceStage* ContactPerformance::battle() const {
    Performer* a = actor();
    return a != nullptr ? a->stage() : nullptr;
}

Performer* ContactPerformance::target() const { return target_node_.get() != nullptr ? target_ : nullptr; }

engine::Skeleton3D* ContactPerformance::skeleton() const {
    return dynamic_cast<engine::Skeleton3D*>(skeleton_node_.get());
}

engine::AnimationPlayer* ContactPerformance::player() const {
    return dynamic_cast<engine::AnimationPlayer*>(player_node_.get());
}

Vector3 ContactPerformance::root_at(double t) const {
    if (root_curve_.empty()) return Vector3(0.0f);
    const double last = static_cast<double>(root_curve_.size() - 1);
    // Times before the clip hold the first entry and times past its end the last. For t = 1.55, u
    // is 46.5 and the result lies halfway between entries 46 and 47.
    const double u = std::clamp(KICK_RATE * t, 0.0, last);
    const size_t i = static_cast<size_t>(std::floor(u));
    const size_t j = std::min(i + 1, root_curve_.size() - 1);
    return root_curve_[i] + (root_curve_[j] - root_curve_[i]) * static_cast<float>(u - static_cast<double>(i));
}

// For direction -1 this is a half turn about Y, matching the body rotation set in start(), and not
// a reflection: x and z both change sign.
Vector3 ContactPerformance::mirror(Vector3 v) const {
    const float d = static_cast<float>(direction_);
    return Vector3(v.x * d, v.y, v.z * d);
}

std::optional<double> ContactPerformance::start(Performer& actor, Performer& defender) {
    if (started_ || !is_inside_tree() || is_queued_for_deletion()) return std::nullopt;
    // Known even when the kick cannot be baked, so that a cancel still releases an actor that put this
    // performance in its slot itself.
    actor_ = &actor;
    actor_node_ = &actor.node();
    engine::AnimationPlayer* ap = actor.anim();
    engine::Node3D* model = actor.model();
    if (ap == nullptr || model == nullptr) return std::nullopt;
    engine::Skeleton3D* sk = RIG::skeleton(model);
    if (sk == nullptr) return std::nullopt;
    const int foot = sk->find_bone("LeftFoot");
    if (sk->find_bone("Hips") < 0 || foot < 0 || sk->bone_parent(sk->bone_parent(foot)) < 0) return std::nullopt;
    const std::shared_ptr<engine::Animation> clip = ap->animation(SOURCE_CLIP);
    // The source copy is required because kick() takes the hips' travel from it, so preserve()
    // must have run on this clip beforehand.
    if (!clip || !clip->source_copy() || !PerformanceUtil::skeleton_path(*ap, *sk)) return std::nullopt;
    if (actor.stage() == nullptr) return std::nullopt;

    started_ = true;
    target_ = &defender;
    target_node_ = &defender.node();
    target_home_ = defender.home_position();
    skeleton_node_ = sk;
    player_node_ = ap;

    engine::Node3D& body = actor.node();
    // Has to be settled before kick(), which uses it for the contact point and through mirror().
    // Equal x positions count as facing -X.
    direction_ = defender.node().global_position().x > body.global_position().x ? 1.0 : -1.0;
    actor.stop_travel();
    body.set_rotation(Vector3(0.0f, direction_ > 0.0 ? 0.0f : engine::PI, 0.0f));

    kick(actor, defender);

    const double pace = std::max(actor.ground_pace(), MIN_PACE);
    approach_time_ = std::fabs(clip_origin_.x - body.global_position().x) / pace;
    if (approach_time_ < NO_WALK_BELOW) approach_time_ = 0.0;
    // The ticket is taken before play() begins, since valid() compares it with the actor's current
    // approach at each step.
    ticket_ = actor.begin_approach();
    actor.set_contact_performance(this);
    actor.set_busy(true);
    actor.set_acting(true);
    play();
    return approach_time_ + STRIKE_TIME;
}

bool ContactPerformance::kick(Performer& actor, Performer& defender) {
    engine::Skeleton3D* sk = skeleton();
    engine::AnimationPlayer* ap = player();
    if (sk == nullptr || ap == nullptr) return false;
    const std::shared_ptr<engine::Animation> played = ap->animation(SOURCE_CLIP);
    if (!played || !played->source_copy()) return false;
    const int hips = sk->find_bone("Hips");
    const int foot = sk->find_bone("LeftFoot");

    clip_name_ = std::string(ARENA_LIBRARY) + "/kick";
    strike_time_ = STRIKE_TIME;
    length_ = LENGTH;

    engine::Node3D& body = actor.node();
    // Two samplers for two purposes: the pristine copy tells how far the hips travel, while the
    // clip as played supplies the poses that are keyed.
    const PerformanceUtil::ClipSampler pristine(ap, *sk, played->source_copy());
    const PerformanceUtil::ClipSampler source(ap, *sk, played);
    const Vector3 hips_start = PerformanceUtil::local_point(body, *sk, pristine.at(0.0), hips);
    const Vector3 natural_foot = PerformanceUtil::local_point(body, *sk, pristine.at(STRIKE_TIME), foot);
    // The foot is never raised, only lowered to 0.87 of the defender's height. A natural height of
    // 1.6 against a defender 1.5 tall gives 1.305, a drop of 0.295.
    const double desired = std::min(static_cast<double>(natural_foot.y), 0.87 * defender.visual_height());
    const bool lower = desired < natural_foot.y - 0.01;
    const Transform3D to_skeleton = sk->global_transform().affine_inverse() * body.global_transform();

    std::shared_ptr<engine::Animation> clip = PerformanceUtil::new_clip(ap, *sk, LENGTH);
    root_curve_.clear();
    for (int i = 0; i < KICK_SAMPLES; ++i) {
        const double t = i / KICK_RATE;
        Vector3 travel = PerformanceUtil::local_point(body, *sk, pristine.at(t), hips) - hips_start;
        // The curve carries the body along the ground only, so the hips' rise and fall does not
        // enter it.
        travel.y = 0.0f;
        root_curve_.push_back(travel);
        PoseSample s = source.at(t);
        // The correction fades in from 1.23 to 1.48 s, is full through 1.62 s and is gone at 1.89
        // s. It is therefore complete at STRIKE_TIME, and the rest of the kick keeps its source
        // poses.
        const double weight = engine::smoothstep(1.23, 1.48, t) * (1.0 - engine::smoothstep(1.62, 1.89, t));
        if (lower && weight > 0.0) {
            Vector3 goal = PerformanceUtil::local_point(body, *sk, s, foot);
            goal.y -= static_cast<float>((natural_foot.y - desired) * weight);
            PerformanceUtil::aim_limb(*sk, s, foot, to_skeleton.xform(goal));
        }
        PerformanceUtil::key_pose(*clip, s, t);
    }
    PerformanceUtil::install(ap, "kick", clip);

    // The foot is measured on the finished clip because the reach cap in aim_limb can leave it
    // short of the goal. The root curve must be complete by now, as root_at reads it.
    const PerformanceUtil::ClipSampler baked(ap, *sk, clip);
    const Vector3 strike_offset =
        PerformanceUtil::local_point(body, *sk, baked.at(STRIKE_TIME), foot) + root_at(STRIKE_TIME);
    const Vector3 defender_at = defender.node().global_position();
    // The contact lies on the actor's side of the defender's centre: at x = 3 with footprint 1 and
    // direction 1 it is x = 2.58.
    contact_ = defender_at + Vector3(static_cast<float>(-direction_ * defender.footprint() * 0.42), strike_offset.y, 0.0f);
    // Works backwards from the contact: starting here, the foot's pose offset plus the root travel
    // puts it on the contact's x and z at the strike.
    clip_origin_ = contact_ - mirror(strike_offset);
    clip_origin_.y = 0.0f;
    end_origin_ = clip_origin_ + mirror(root_curve_.back());
    return true;
}

bool ContactPerformance::valid() const {
    // The node is tested first because actor_ may be read only while it lives.
    if (actor_node_.get() == nullptr || !actor_->approach_current(ticket_)) return false;
    const PerformanceStage* battle = actor_->stage();
    return battle != nullptr && !battle->is_over();
}

void ContactPerformance::set_phase_by_clip_time(double t) {
    // Each boundary belongs to the later phase: 1.27 is already STRIKE and 1.62 already REACTION,
    // with the strike at 1.55 between them.
    if (t < STRIKE_PHASE_AT)
        phase_ = Phase::WINDUP;
    else if (t < REACTION_PHASE_AT)
        phase_ = Phase::STRIKE;
    else
        phase_ = Phase::REACTION;
}

engine::Task ContactPerformance::play() {
    // 1. The walk to the spot the kick lands from.
    if (approach_time_ > 0.0) {
        engine::Node3D& body = actor_->node();
        const double distance = std::fabs(clip_origin_.x - body.global_position().x);
        actor_->set_busy(false);
        actor_->play_travel(distance / approach_time_, true);
        actor_->set_busy(true);
        engine::TweenHandle walk = body.create_tween().bind(this);
        walk->to([this](Vector3 p) {
            // Asked on each step, so a walk whose ticket has gone stale no longer moves the body.
            if (valid()) actor_->node().set_global_position(p);
        }, body.global_position(), clip_origin_, approach_time_);
        if (engine::Tween* tween = walk.get()) actor_->track_approach(*tween, ticket_);
        // An early exit leaves the actor's flags and slot untouched; releasing them is the work of
        // cancel().
        if (co_await engine::until(walk) == engine::Ended::GONE || !valid()) co_return;
    }

    // 2. The kick, carried along the pristine clip's travel.
    actor_->node().set_global_position(clip_origin_);
    if (engine::AnimationPlayer* ap = player()) {
        // The clip must run at normal speed to stay in step with the clock below, which covers
        // length_ seconds of clip time in length_ seconds.
        ap->speed_scale = 1.0;
        ap->play(clip_name_, 0.1);
    }
    phase_ = Phase::WINDUP;
    {
        engine::TweenHandle clock = actor_->node().create_tween().bind(this);
        clock->to([this](double t) {
            if (!valid()) return;
            // Sets an absolute position from the origin instead of adding steps, so uneven frames
            // build up no drift.
            actor_->node().set_global_position(clip_origin_ + mirror(root_at(t)));
            set_phase_by_clip_time(t);
        }, 0.0, length_, length_);
        if (engine::Tween* tween = clock.get()) actor_->track_approach(*tween, ticket_);
        if (co_await engine::until(clock) == engine::Ended::GONE || !valid()) co_return;
    }

    // 3. Out to a safe gap, or home when the battle holds the distance.
    phase_ = Phase::SETTLE;
    PerformanceStage* battle = actor_->stage();
    // A living defender's home is read afresh, as it may have changed during the kick; otherwise
    // the one noted in start() stands.
    if (Performer* defender = target()) target_home_ = defender->home_position();
    // Never closer than min_gap, and no step inward if the kick ended farther out. With the home
    // at x = 3, direction 1 and an end at 1.2, a min_gap of 1.5 settles at 1.2 and one of 2.4 at
    // 0.6.
    const double safe_gap = std::max(battle->min_gap(), static_cast<double>(std::fabs(target_home_.x - end_origin_.x)));
    Vector3 settle(static_cast<float>(target_home_.x - direction_ * safe_gap), 0.0f, 0.0f);
    if (battle->locked_distance()) settle = actor_->home_position();
    actor_->set_busy(false);
    actor_->set_acting(false);
    engine::Node3D& body = actor_->node();
    const double distance = std::fabs(settle.x - body.global_position().x);
    // A shorter way gets no walk; the body is simply placed at the settle point in the hand-back.
    if (distance > SETTLE_SLACK) {
        const double duration = distance / std::max(actor_->ground_pace(), MIN_PACE);
        // The second argument is true when the way leads in the direction the fighter faces and
        // false when it leads backward.
        actor_->play_travel(distance / duration, (settle.x - body.global_position().x) * direction_ > 0.0);
        actor_->set_busy(true);
        actor_->set_acting(true);
        engine::TweenHandle walk = body.create_tween().bind(this);
        walk->to([this](Vector3 p) {
            if (valid()) actor_->node().set_global_position(p);
        }, body.global_position(), settle, duration);
        if (engine::Tween* tween = walk.get()) actor_->track_approach(*tween, ticket_);
        if (co_await engine::until(walk) == engine::Ended::GONE || !valid()) co_return;
    }

    // 4. The hand-back.
    actor_->node().set_global_position(settle);
    actor_->stage()->adopt_performance_position(*actor_);
    actor_->cancel_lunge();
    // The calls above leave this class, so the actor's node is checked again before further use.
    if (actor_node_.get() == nullptr) co_return;
    actor_->start_idle(START_IDLE_BLEND);
    // The slot is emptied only while it still holds this performance, so that one put there since
    // is not dropped.
    if (actor_->contact_performance() == this) actor_->set_contact_performance(nullptr);
    phase_ = Phase::DONE;
    if (!is_queued_for_deletion()) queue_free();
}

void ContactPerformance::cancel() {
    phase_ = Phase::CANCELLED;
    // If another performance has taken the slot, the busy and acting flags are no longer this
    // one's to clear.
    if (actor_node_.get() != nullptr && actor_->contact_performance() == this) {
        actor_->set_contact_performance(nullptr);
        // A defeated actor keeps its flags as they are, so a cancel does not make it available
        // again.
        if (!actor_->is_defeated()) {
            actor_->set_busy(false);
            actor_->set_acting(false);
        }
    }
    if (is_inside_tree() && !is_queued_for_deletion()) queue_free();
}

}  // namespace vostrel
