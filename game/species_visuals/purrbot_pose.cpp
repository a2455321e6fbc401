/*
 * Bakes the guard stance and hit reactions by editing pose samples, arrays of parent-relative bone
 * poses, and keying them into new clips. Goals are worked out in the fighter's own frame and
 * carried into skeleton space by Spaces, while Bones holds the bone numbers, which must pass
 * complete() before use. In each pose the hips and spine move first, then the arms are solved from
 * the moved shoulders, and the legs are solved last to bring the feet back to their goals. The
 * fighter and its skeleton are only read.
 */
#include "game/species_visuals/purrbot_pose.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/core/math.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/species_visuals/performer.hpp"

namespace vostrel {

namespace {

using engine::Basis;
using engine::Quat;
using engine::Transform3D;
using engine::Vector3;
using engine::smoothstep;

constexpr double AIM_REACH = 0.999;
constexpr double NEUTRAL_CROUCH = 0.07;
constexpr double WALK_CROUCH = 0.045;
constexpr double IDLE_LENGTH = 2.4;
// 48 steps over 2.4 s put a key every 0.05 s.
constexpr int IDLE_STEPS = 48;
constexpr double WALK_RATE = 30.0;
constexpr double REACTION_RATE = 60.0;

// The fighter-local frame of one call: +X toward the opponent, +Y up, +Z the side axis.
struct Spaces {
    // Both transforms are taken once, at construction, so they hold only while the skeleton keeps
    // its place relative to the fighter.
    Transform3D to_fighter;   // skeleton space -> fighter-local
    Transform3D to_skeleton;
    Vector3 side{0, 0, 1};    // in skeleton space
    Vector3 forward{1, 0, 0};

    Spaces(Performer& fighter, const engine::Skeleton3D& sk) {
        to_fighter = fighter.node().global_transform().affine_inverse() * sk.global_transform();
        to_skeleton = to_fighter.affine_inverse();
        // Normalized because a scaled skeleton changes the length of directions, and a rotation
        // axis must have length 1.
        side = glm::normalize(to_skeleton.xform_direction(Vector3(0, 0, 1)));
        forward = glm::normalize(to_skeleton.xform_direction(Vector3(1, 0, 0)));
    }
    // Not normalized, so distances convert too: with a skeleton scaled by 0.01 under an unscaled
    // fighter, a drop of 0.07 becomes 7 skeleton units.
    Vector3 offset(Vector3 fighter_offset) const { return to_skeleton.xform_direction(fighter_offset); }
};

struct Bones {
    int hips = -1, spine = -1, head = -1;
    int hands[2] = {-1, -1};
    int feet[2] = {-1, -1};

    explicit Bones(const engine::Skeleton3D& sk) {
        hips = sk.find_bone("Hips");
        spine = sk.find_bone("Spine");
        head = sk.find_bone("Head");
        for (int i = 0; i < 2; ++i) {
            hands[i] = sk.find_bone(PurrbotPose::HANDS[i]);
            feet[i] = sk.find_bone(PurrbotPose::FEET[i]);
        }
    }
    // All seven, with the two links above every hand and foot that the solves bend.
    bool complete(const engine::Skeleton3D& sk) const {
        if (hips < 0 || spine < 0 || head < 0) return false;
        for (int i = 0; i < 2; ++i) {
            for (int end : {hands[i], feet[i]}) {
                // The tests run in this order so that no parent is asked of a negative bone
                // number.
                if (end < 0 || sk.bone_parent(end) < 0 || sk.bone_parent(sk.bone_parent(end)) < 0) return false;
            }
        }
        return true;
    }
};

// `_move`: the bone's local position moves by the skeleton-space offset expressed in its parent's frame.
void move_bone(const engine::Skeleton3D& sk, PoseSample& s, int bone, Vector3 offset) {
    const int parent = sk.bone_parent(bone);
    // A bone without a parent already has its position in skeleton space and takes the offset as
    // it is. The full inverse, rather than a transpose, also undoes any scale in the parent's
    // basis.
    if (parent >= 0) offset = glm::inverse(PerformanceUtil::global_pose(sk, s, parent).basis) * offset;
    s[bone].position += offset;
}

// `_aim`: the two-bone solve with a reach cap of 0.999 and an optional preferred bend.
void aim(const engine::Skeleton3D& sk, PoseSample& s, int end, Vector3 goal, const Vector3* pole = nullptr) {
    PerformanceUtil::solve_limb(sk, s, end, goal, AIM_REACH, pole);
}

// `_guard_arms`: both paws to their guard goals; recoil 1 pulls them back, up and outward.
void guard_arms(const engine::Skeleton3D& sk, PoseSample& s, const Spaces& spaces, const Bones& bones, double r) {
    for (int hand : bones.hands) {
        // The bone two links above the hand. Its place is read from the sample as it stands, so
        // hips and spine must be moved before this call or the paws would miss the torso's new
        // position.
        const int upper = sk.bone_parent(sk.bone_parent(hand));
        const Vector3 sh = spaces.to_fighter.xform(PerformanceUtil::global_pose(sk, s, upper).origin);
        // A shoulder at (0, 1.5, 0.3) gives a goal of (0.38, 1.2, 0.264) at r 0 and (0.26, 1.29,
        // 0.318) at r 1. The side value is scaled, not shifted, so one formula serves both sides.
        const Vector3 goal(static_cast<float>(sh.x + 0.38 - 0.12 * r), static_cast<float>(sh.y - 0.3 + 0.09 * r),
                           static_cast<float>(sh.z * (0.88 + 0.18 * r)));
        aim(sk, s, hand, spaces.to_skeleton.xform(goal));
    }
}

void guard_with(const engine::Skeleton3D& sk, PoseSample& s, const Spaces& spaces, const Bones& bones,
                double crouch) {
    // The feet are recorded before the hips drop, because the drop would carry them along and lose
    // the place they stood.
    Transform3D feet[2];
    for (int i = 0; i < 2; ++i) feet[i] = PerformanceUtil::global_pose(sk, s, bones.feet[i]);
    move_bone(sk, s, bones.hips, spaces.offset(Vector3(0.0f, static_cast<float>(-crouch), 0.0f)));
    // A negative turn about the side axis leans toward the opponent, here by about 3 degrees.
    PerformanceUtil::rotate_bone(sk, s, bones.spine, glm::angleAxis(-0.055f, spaces.side));
    guard_arms(sk, s, spaces, bones, 0.0);
    for (int i = 0; i < 2; ++i) {
        aim(sk, s, bones.feet[i], feet[i].origin, &spaces.forward);
        // Set after the solve, since bending the leg also turns the foot.
        PerformanceUtil::set_global_basis(sk, s, bones.feet[i], feet[i].basis);
    }
}

PoseSample neutral_with(const engine::Skeleton3D& sk, const Spaces& spaces, const Bones& bones) {
    PoseSample s = PerformanceUtil::rest_pose(sk);
    guard_with(sk, s, spaces, bones, NEUTRAL_CROUCH);
    return s;
}

}  // namespace

PoseSample PurrbotPose::neutral(Performer& fighter, const engine::Skeleton3D& skeleton) {
    const Bones bones(skeleton);
    // With a bone missing, the caller gets the plain rest pose instead of a guard.
    if (!bones.complete(skeleton)) return PerformanceUtil::rest_pose(skeleton);
    return neutral_with(skeleton, Spaces(fighter, skeleton), bones);
}

void PurrbotPose::guard(Performer& fighter, const engine::Skeleton3D& skeleton, PoseSample& sample, double crouch) {
    const Bones bones(skeleton);
    // The sample is indexed by bone number, so one of another size is left untouched, as it is
    // when a bone is missing.
    if (!bones.complete(skeleton) || static_cast<int>(sample.size()) != skeleton.bone_count()) return;
    guard_with(skeleton, sample, Spaces(fighter, skeleton), bones, crouch);
}

PurrbotGuardClips PurrbotPose::build(Performer& fighter, std::shared_ptr<const engine::Animation> walk) {
    engine::AnimationPlayer* player = fighter.anim();
    const engine::Skeleton3D* sk = RIG::skeleton(fighter.model());
    if (sk == nullptr || player == nullptr || !walk || !PerformanceUtil::skeleton_path(*player, *sk)) return {};
    const Bones bones(*sk);
    if (!bones.complete(*sk)) return {};
    const Spaces spaces(fighter, *sk);
    PurrbotGuardClips clips;

    // One slow breath per loop: sin 0 at both ends, so the loop is seamless.
    clips.idle = PerformanceUtil::new_clip(player, *sk, IDLE_LENGTH);
    clips.idle->set_loop_mode(engine::LoopMode::LINEAR);
    const PoseSample base = neutral_with(*sk, spaces, bones);
    const Vector3 axis = glm::normalize(glm::inverse(sk->global_transform().basis) *
                                        fighter.node().global_transform().basis[2]);
    for (int i = 0; i <= IDLE_STEPS; ++i) {
        // Each key starts again from the base, so the small turns do not add up.
        PoseSample s = base;
        // Peaks at 0.012 rad at step 12 (0.6 s), passes zero at step 24 and reaches -0.012 at step
        // 36 (1.8 s).
        const double angle = 0.012 * std::sin(2.0 * engine::PI * i / IDLE_STEPS);
        PerformanceUtil::rotate_bone(*sk, s, bones.spine, glm::angleAxis(static_cast<float>(angle), axis));
        PerformanceUtil::key_pose(*clips.idle, s, IDLE_LENGTH * i / IDLE_STEPS);
    }

    const double length = walk->length();
    clips.walk = PerformanceUtil::new_clip(player, *sk, length);
    clips.walk->set_loop_mode(engine::LoopMode::LINEAR);
    const PerformanceUtil::ClipSampler sampler(player, *sk, walk);
    // At least one step, so the division below is defined and both ends of the clip get a key.
    const int count = std::max(1, PerformanceUtil::sample_count(length, WALK_RATE));
    for (int i = 0; i <= count; ++i) {
        const double t = length * i / count;
        PoseSample s = sampler.at(t);
        // The feet return to where this walk frame had them, so the stride survives under the
        // lowered body.
        guard_with(*sk, s, spaces, bones, WALK_CROUCH);
        PerformanceUtil::key_pose(*clips.walk, s, t);
    }
    return clips;
}

std::shared_ptr<engine::Animation> PurrbotPose::reaction(Performer& fighter, const std::string& kind, double s) {
    engine::AnimationPlayer* player = fighter.anim();
    const engine::Skeleton3D* sk = RIG::skeleton(fighter.model());
    // Written as a negated comparison so that NaN is refused too; isfinite then refuses infinity.
    if (sk == nullptr || player == nullptr || !(s > 0.0) || !std::isfinite(s) ||
        !PerformanceUtil::skeleton_path(*player, *sk))
        return nullptr;
    const Bones bones(*sk);
    if (!bones.complete(*sk)) return nullptr;
    const Spaces spaces(fighter, *sk);
    const PoseSample base = neutral_with(*sk, spaces, bones);
    // The reaction starts from what the skeleton shows at this moment, so it can interrupt any
    // clip.
    const PoseSample start = PerformanceUtil::current_pose(*sk);
    Transform3D start_feet[2], home_feet[2];
    for (int i = 0; i < 2; ++i) {
        start_feet[i] = PerformanceUtil::global_pose(*sk, start, bones.feet[i]);
        home_feet[i] = PerformanceUtil::global_pose(*sk, base, bones.feet[i]);
    }

    const bool launched = kind == "launch";
    // A launch also takes the heavy values below, except for its own shove and foot path. Any
    // unknown kind is treated as a light hit.
    const bool heavy = launched || kind == "heavy";
    // Taller bodies are shoved less: a height of 3.4 gives 1, 4.25 gives 0.8, and 8 would give
    // 0.425 but is held at 0.55.
    const double weight = engine::clamp(3.4 / std::max(fighter.visual_height(), 1.0), 0.55, 1.15);
    const double shove = (launched ? 1.25 : heavy ? 0.8 : 0.38) * weight;
    const double outbound = heavy ? 0.19 : 0.09;
    // Step windows: foot 0 the left, foot 1 the right.
    const double begin[2] = {heavy ? 0.34 : 0.24, 0.05};
    const double end[2] = {0.87 * s, heavy ? 0.38 : 0.24};

    auto clip = PerformanceUtil::new_clip(player, *sk, s);
    const int count = PerformanceUtil::sample_count(s, REACTION_RATE);
    for (int i = 0; i <= count; ++i) {
        const double t = count > 0 ? s * i / count : 0.0;
        // For a 1 s clip, hit is 1 from the first key until 0.52 s, 0.5 at 0.76 s and 0 at the
        // end, so the recoil is there at once and only its release is eased.
        const double settle = smoothstep(0.52 * s, s, t);
        const double hit = 1.0 - settle;
        const double blend = smoothstep(0.0, 0.65 * s, t);
        // One half wave, 0 at the start, 1 at 0.36 of the clip and 0 again from 0.72 on, which
        // adds a second, passing dip.
        const double caught = std::sin(engine::clamp(t / (0.72 * s), 0.0, 1.0) * engine::PI);

        PoseSample p(start.size());
        for (size_t b = 0; b < p.size(); ++b) p[b] = PerformanceUtil::mix(start[b], base[b], blend);
        // The deepest point, at 0.36 of the clip, is 0.13 for a light hit and 0.22 for a heavy
        // one.
        const double drop = (heavy ? 0.1 : 0.065) * hit + (heavy ? 0.12 : 0.065) * caught;
        move_bone(*sk, p, bones.hips, spaces.offset(Vector3(0.0f, static_cast<float>(-drop), 0.0f)));
        // The positive angle tips the body away from the opponent, against the guard's forward
        // lean; the head turns slightly the other way.
        PerformanceUtil::rotate_bone(*sk, p, bones.spine,
                                     glm::angleAxis(static_cast<float>((heavy ? 0.24 : 0.17) * hit), spaces.side));
        PerformanceUtil::rotate_bone(*sk, p, bones.head, glm::angleAxis(static_cast<float>(-0.09 * hit), spaces.side));
        guard_arms(*sk, p, spaces, bones, hit);

        for (int f = 0; f < 2; ++f) {
            // Foot paths are built in the fighter's frame, where x points at the opponent and y is
            // up, and go back to skeleton space only for the solve.
            const Vector3 from = spaces.to_fighter.xform(start_feet[f].origin);
            const Vector3 home = spaces.to_fighter.xform(home_feet[f].origin);
            Vector3 goal = from + (home - from) * static_cast<float>(blend);
            if (launched) {
                // Rises until 0.14 s, holds until 0.34 s and is gone at 0.68 s, lifting both feet
                // by 0.2 and drawing them back by 0.1.
                const double tuck = smoothstep(0.0, 0.14, t) * (1.0 - smoothstep(0.34, 0.68, t));
                goal += Vector3(-0.1f, 0.2f, 0.0f) * static_cast<float>(tuck);
            } else {
                const double step = engine::clamp((t - begin[f]) / std::max(0.05, end[f] - begin[f]), 0.0, 1.0);
                // Fast at first, then slowing: halfway through the outbound time, 0.75 of the
                // shove is reached. For a light hit at weight 1 that is 0.285 toward the opponent
                // at 0.045 s, which offsets the body's knock back.
                const double out = 1.0 - std::pow(1.0 - engine::clamp(t / outbound, 0.0, 1.0), 2.0);
                // The foot lets go of its planted place over its own step window.
                double pin = 1.0 - smoothstep(begin[f], end[f], t);
                // A heavy hit also releases both feet between 0.1 and 0.25 s, so the left foot's
                // offset is gone before its step begins at 0.34 s.
                if (heavy) pin *= 1.0 - smoothstep(0.1, 0.25, t);
                const double arc = std::sin(step * engine::PI);
                // The arc is 0 at both ends of a step and 1 in the middle, where the right foot is
                // 0.16 up and 0.17 back, the left 0.1 and 0.035.
                goal.x += static_cast<float>(shove * out * pin - (f == 1 ? 0.17 : 0.035) * arc);
                goal.y += static_cast<float>((f == 1 ? 0.16 : 0.1) * arc);
            }
            aim(*sk, p, bones.feet[f], spaces.to_skeleton.xform(goal), &spaces.forward);
            // Turned as quaternions because mixing the two matrices directly would skew the foot
            // on the way.
            const Quat q = engine::slerp(engine::quat_from_basis(start_feet[f].basis),
                                         engine::quat_from_basis(home_feet[f].basis), static_cast<float>(blend));
            PerformanceUtil::set_global_basis(*sk, p, bones.feet[f], engine::basis_from_quat(q));
        }
        PerformanceUtil::key_pose(*clip, p, t);
    }
    return clip;
}

}  // namespace vostrel
