/*
 * Builds a punch for one particular strike: the left wrist meets a point on the target at the
 * contact time, whatever the distance or height. prepare measures the fighter, the target and the
 * current foot positions into a Bake, whose sample then recomposes the source clip at each time
 * step from a few overlapping weight curves. Goals are set in world space and converted back with
 * the root's planned travel subtracted, so the clip fits only if the fighter's node moves along
 * that same curve. The result depends on where both stand, so it has to be prepared anew for each
 * strike. When a requirement is missing, prepare hands back the move's own id and leaves the move
 * unchanged.
 */
#include "game/species_visuals/ghost_armor_melee.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/math.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/species_visuals/battle_performance.hpp"
#include "game/species_visuals/ghost_armor_guard.hpp"
#include "game/species_visuals/performer.hpp"

namespace vostrel {

namespace {

using engine::Basis;
using engine::Quat;
using engine::Transform3D;
using engine::Vector3;
using engine::smoothstep;

constexpr double SAMPLE_RATE = 60.0;
constexpr double STEP_REACH = 0.999;
const Vector3 UP(0, 1, 0);

Vector3 lerp3(Vector3 a, Vector3 b, double w) { return a + (b - a) * static_cast<float>(w); }

double number_or(const engine::Dictionary& record, const char* key, double fallback) {
    const engine::Variant* value = record.find(engine::Variant(key));
    return value != nullptr && value->is_number() ? value->to_real() : fallback;
}

// Everything fixed once per call.
struct Bake {
    // Borrowed pointers: a Bake lives only inside one prepare call and owns neither.
    const engine::Skeleton3D* sk = nullptr;
    Performer* actor = nullptr;
    PerformanceUtil::BodySpaces spaces;
    bool hook = false;
    bool jab = false;
    bool ready = false;
    // T is the contact time and L the clip length, both in seconds; the curves below are laid out
    // as fractions of them.
    double T = 0, L = 0;
    bool stepping = false;
    double advance = 0, step_start = 0, step_end = 0;
    Vector3 forward{1, 0, 0}, side{0, 0, 1};
    // The strike point in world space. It belongs to the target, so it never gets the root travel
    // added.
    Vector3 P{0.0f};
    // The left shoulder in fighter space, from the neutral pose; its z sets the sideways scale of
    // the guard positions of both hands.
    Vector3 shoulder{0.0f};
    PoseSample neutral;
    int hips = -1, chest = -1, head = -1;
    int feet[2] = {-1, -1};
    // The neutral feet are in skeleton space, the live ones in world space.
    Transform3D feet_start[2];
    Vector3 live_feet[2];
    bool can_step = false;
    std::vector<int> arm_bones, leg_bones, fingers;

    Bake(Performer& a, const engine::Skeleton3D& s) : sk(&s), actor(&a), spaces(a.node(), s) {}

    // With T = 0.5 the wind-up is full from 0.19 s to 0.29 s and gone by 0.48 s, so none of it is
    // left at contact.
    double wind(double t) const { return smoothstep(0, 0.38 * T, t) * (1 - smoothstep(0.58 * T, 0.96 * T, t)); }
    double drive(double t) const {
        const double k = hook ? 0.7 : 0.64;
        // Reaches exactly 1 at T, which puts the wrist on its goal at contact. With T = 0.5 and L
        // = 1.2 a hook starts at 0.35 s, holds until 0.6 s and is gone at 1.08 s.
        return smoothstep(k * T, T, t) * (1 - smoothstep(T + 0.1, 0.9 * L, t));
    }
    double follow(double t) const { return smoothstep(T, T + 0.07, t) * (1 - smoothstep(T + 0.1, 0.78 * L, t)); }
    double guard(double t) const { return smoothstep(0, 0.35 * T, t) * (1 - smoothstep(0.72 * L, L, t)); }
    Vector3 root_delta(double t) const {
        return forward * static_cast<float>(advance * smoothstep(step_start, step_end, t));
    }
    Vector3 to_world(Vector3 fighter_local) const { return spaces.fighter_to_world.xform(fighter_local); }

    void step_feet(PoseSample& s, double t) const;
    PoseSample sample(const PerformanceUtil::ClipSampler& source, double t) const;
};

void Bake::step_feet(PoseSample& s, double t) const {
    const double w = step_end - step_start;
    // 0 for an advance up to 0.65, 1 from 1.2 on; a longer step makes the rear foot leave and land
    // earlier.
    const double long_step = engine::clamp((advance - 0.65) / 0.55, 0.0, 1.0);
    const Vector3 delta = root_delta(t);
    for (int i = 0; i < 2; ++i) {
        const bool lead = i == 0;
        // For a step from 0.18 s to 0.5 s the left foot leaves at 0.18 s, and the rear foot at
        // 0.32 s in a short step or 0.24 s in a long one.
        const double takeoff =
            lead ? step_start : engine::lerp(step_start + 0.4375 * w, step_start + 0.1875 * w, long_step);
        const double landing = lead ? step_end - 0.035 : step_end + engine::lerp(0.19, 0.1, long_step);
        // The floor of 0.05 s keeps a very short step from dividing by zero or running backwards.
        // Outside the swing k is pinned to 0 or 1, so the lift vanishes.
        const double k = engine::clamp((t - takeoff) / std::max(landing - takeoff, 0.05), 0.0, 1.0);
        const double arc = std::sin(k * engine::PI);
        const double lift = arc * (lead ? 0.15 : 0.095);
        const Vector3 neutral_point = spaces.skeleton_to_world.xform(feet_start[i].origin);
        Vector3 planted = live_feet[i];
        // The foot starts where it really stands, and its height eases to the neutral one within
        // 0.11 s so that it does not jump.
        planted.y = static_cast<float>(engine::lerp(planted.y, neutral_point.y, smoothstep(0, 0.11, t)));
        const Vector3 goal = lerp3(planted, neutral_point + forward * static_cast<float>(advance), smoothstep(0, 1, k)) +
                             Vector3(0.0f, static_cast<float>(lift), 0.0f);
        // The spaces were captured before any travel, so the travel so far is taken off the world
        // goal. A planted foot therefore slides back in the clip and stands still in the world.
        PerformanceUtil::solve_limb(*sk, s, feet[i], spaces.world_to_skeleton.xform(goal - delta), STEP_REACH);
        Basis orientation = feet_start[i].basis;
        if (!lead) {
            const Quat roll = spaces.rotation_to_skeleton(glm::angleAxis(static_cast<float>(-0.1 * arc), side));
            orientation = engine::basis_from_quat(roll) * orientation;
        }
        PerformanceUtil::set_global_basis(*sk, s, feet[i], orientation);
    }
}

PoseSample Bake::sample(const PerformanceUtil::ClipSampler& source, double t) const {
    PoseSample s = source.at(t);
    if (ready) GhostArmorGuard::apply(*actor, *sk, s, 1.0);
    const double wi = wind(t), dr = drive(t), fo = follow(t), gu = guard(t);

    // The shoulder step: hips and legs from the neutral stance, the body dropping into the drive.
    if (can_step) {
        // The hips go first because the legs hang from them. The leg bones are then reset so that
        // the solve bends neutral knees instead of the source clip's.
        s[hips] = neutral[hips];
        const Vector3 offset = Vector3(0.0f, static_cast<float>(-(0.1 * wi + 0.08 * dr)), 0.0f) -
                               forward * static_cast<float>(0.045 * wi);
        s[hips].position += spaces.offset_to_skeleton(offset);
        for (int bone : leg_bones) s[bone] = neutral[bone];
        step_feet(s, t);
    }

    // The torso and arms start from the neutral pose.
    s[chest].rotation = neutral[chest].rotation;
    s[chest].scale = neutral[chest].scale;
    for (int bone : arm_bones) s[bone] = neutral[bone];

    // The wind-up leans and turns away from the strike and the drive reverses both. At contact a
    // hook has lean 0.34 and turn 0.82 and a jab 0.2 and 0.29; the follow-through then carries the
    // hook's turn to 0.89.
    const double lean = hook ? -0.24 * wi + 0.34 * dr + 0.05 * fo : -0.12 * wi + 0.2 * dr;
    const double turn = hook ? -0.48 * wi + 0.82 * dr + 0.07 * fo : -0.24 * wi + 0.29 * dr;
    const Quat torso = glm::angleAxis(static_cast<float>(turn), UP) * glm::angleAxis(static_cast<float>(-lean), side);
    PerformanceUtil::rotate_bone(*sk, s, chest, spaces.rotation_to_skeleton(torso));
    // Turns the head back by up to 0.42 rad against the torso's 0.82, so that it does not swing
    // fully with the hook.
    if (hook && head >= 0)
        PerformanceUtil::rotate_bone(*sk, s, head,
                                     spaces.rotation_to_skeleton(glm::angleAxis(static_cast<float>(-0.42 * dr), UP)));

    if (gu > 0.001 || dr > 0.001) {
        const int hand_l = sk->find_bone("hand.L"), hand_r = sk->find_bone("hand.R");
        const Vector3 delta = root_delta(t);
        // Taken after the torso has turned and before either arm is solved, so the guard blends in
        // from where the hands already are.
        const Vector3 rest_l = spaces.skeleton_to_world.xform(PerformanceUtil::global_pose(*sk, s, hand_l).origin) + delta;
        const Vector3 rest_r = spaces.skeleton_to_world.xform(PerformanceUtil::global_pose(*sk, s, hand_r).origin) + delta;
        const Vector3 sh = shoulder;
        const float w = static_cast<float>(wi);
        const Vector3 guard_l = hook ? Vector3(0.14f - 0.2f * w, sh.y - 0.19f + 0.13f * w, 0.95f * sh.z)
                                     : Vector3(0.26f - 0.18f * w, sh.y - 0.3f + 0.08f * w, 0.88f * sh.z);
        const Vector3 guard_r = hook ? Vector3(0.2f - 0.1f * w, sh.y - 0.24f, -0.45f * sh.z)
                                     : Vector3(0.28f, sh.y - 0.38f, -0.6f * sh.z);
        Vector3 goal_l = lerp3(rest_l, to_world(guard_l) + delta, gu);
        Vector3 goal_r = lerp3(rest_r, to_world(guard_r) + delta, gu);
        // The goal is for the wrist, so it stops 0.16 short of the strike point to leave room for
        // the fist.
        Vector3 wrist = P - forward * 0.16f;
        if (hook) {
            wrist += Vector3(0.0f, 0.08f, 0.0f) + side * 0.12f;
            const Vector3 support = to_world(Vector3(0.16f, sh.y - 0.25f, -0.88f * sh.z)) + delta;
            goal_r = lerp3(goal_r, support, dr);
        }
        goal_l = lerp3(goal_l, wrist, dr);
        PerformanceUtil::aim_limb(*sk, s, hand_l, spaces.world_to_skeleton.xform(goal_l - delta));
        PerformanceUtil::aim_limb(*sk, s, hand_r, spaces.world_to_skeleton.xform(goal_r - delta));

        // The fist turns toward the defender with the drive.
        const Vector3 aim = jab ? forward : glm::normalize(forward + side * 0.15f);
        const Vector3 hand_y = PerformanceUtil::global_pose(*sk, s, hand_l).basis[1];
        const Quat arc = PerformanceUtil::shortest_arc(hand_y, spaces.direction_to_skeleton(aim));
        // Quat takes w first, so (1, 0, 0, 0) is no rotation: the fist turns by the drive's share
        // of the arc and points fully at the defender at contact.
        PerformanceUtil::rotate_bone(*sk, s, hand_l, engine::slerp(Quat(1, 0, 0, 0), arc, static_cast<float>(dr)));

        // The guard stance has already curled the fingers by 0.42, so 0.13 more brings them to the
        // same 0.55 as a fighter without it.
        const Quat curl = glm::angleAxis(static_cast<float>((ready ? 0.13 : 0.55) * gu), Vector3(1, 0, 0));
        for (int bone : fingers) s[bone].rotation = s[bone].rotation * curl;
    }
    return s;
}

}  // namespace

std::string GhostArmorMelee::prepare(Performer& actor, const StrikeTarget& target, engine::Dictionary& move,
                                     double contact_time) {
    const engine::Variant* id_value = move.find(engine::Variant("id"));
    const std::string id = id_value != nullptr && id_value->is_string() ? id_value->as_string() : std::string();
    engine::AnimationPlayer* player = actor.anim();
    engine::Skeleton3D* sk = RIG::skeleton(actor.model());
    if (sk == nullptr || player == nullptr || target.node == nullptr || id.empty()) return id;
    const std::shared_ptr<engine::Animation> source = player->animation(id);
    if (!source) return id;
    if (sk->find_bone("chest") < 0 || sk->find_bone("hand.L") < 0 || sk->find_bone("hand.R") < 0 ||
        sk->find_bone("upper_arm.L") < 0)
        return id;
    // A NaN or infinite time would spread through the curves into every key.
    if (!std::isfinite(contact_time) || contact_time < 0.0) return id;
    if (!PerformanceUtil::skeleton_path(*player, *sk)) return id;

    Bake b(actor, *sk);
    b.hook = id == "hook";
    b.jab = id == "jab";
    b.ready = actor.battle_footwork();
    b.T = contact_time;
    b.L = source->length();
    engine::Dictionary motion;
    if (const engine::Variant* m = move.find(engine::Variant("motion")); m != nullptr && m->is_dictionary())
        motion = m->as_dictionary();
    const engine::Variant* root_motion = motion.find(engine::Variant("root_motion"));
    b.stepping = b.hook && root_motion != nullptr && root_motion->is_string() &&
                 root_motion->as_string() == "shoulder_step";
    b.advance = b.stepping ? std::max(0.0, number_or(motion, "advance", 0.0)) : 0.0;
    // Leaves the step at least 0.05 s before contact where there is room: with T = 0.2 the default
    // start of 0.18 becomes 0.15. An earlier contact starts it at 0.
    b.step_start = std::max(0.0, std::min(number_or(motion, "step_start", 0.18), b.T - 0.05));
    b.step_end = b.T;

    const Vector3 from = actor.node().global_position();
    Vector3 toward = target.node->global_position() - from;
    toward.y = 0.0f;
    // Fighter and target on the same spot give no direction to normalize, so the fighter's own
    // facing is used.
    b.forward = glm::dot(toward, toward) > 1e-12f ? glm::normalize(toward) : b.spaces.fighter_x;
    b.side = b.spaces.fighter_z;
    const double fighter_height = actor.visual_height();
    // Aims a little above the target's middle, but no higher than the fighter can punch well: a
    // 2.0 target and a 1.5 fighter give min(1.12, 1.035) = 1.035.
    const double height = std::min(0.56 * target.visual_height, 0.69 * fighter_height);
    b.P = target.node->global_position() - b.forward * static_cast<float>(target.footprint * 0.42) +
          Vector3(0.0f, static_cast<float>(height), 0.0f);

    const PerformanceUtil::ClipSampler sampler(player, *sk, source);
    // The shoulder and the starting feet below are measured on this pose, so it has to be
    // complete, guard included, before them.
    b.neutral = sampler.at(0.0);
    if (b.ready) GhostArmorGuard::apply(actor, *sk, b.neutral, 1.0);
    b.hips = sk->find_bone("hips");
    b.chest = sk->find_bone("chest");
    b.head = sk->find_bone("head");
    b.feet[0] = sk->find_bone("foot.L");
    b.feet[1] = sk->find_bone("foot.R");
    b.shoulder = b.spaces.skeleton_to_fighter.xform(
        PerformanceUtil::global_pose(*sk, b.neutral, sk->find_bone("upper_arm.L")).origin);
    const PoseSample live = PerformanceUtil::current_pose(*sk);
    // Without hips or both feet the legs keep the source motion, but advance still applies, so the
    // arm goals go on allowing for the root's travel.
    b.can_step = b.stepping && b.hips >= 0 && b.feet[0] >= 0 && b.feet[1] >= 0;
    for (int i = 0; i < 2; ++i) {
        if (b.feet[i] < 0) continue;
        b.feet_start[i] = PerformanceUtil::global_pose(*sk, b.neutral, b.feet[i]);
        b.live_feet[i] = b.spaces.skeleton_to_world.xform(PerformanceUtil::global_pose(*sk, live, b.feet[i]).origin);
        // Collects the foot and the two bones above it, the chain that the leg solve bends.
        for (int bone = b.feet[i], depth = 0; bone >= 0 && depth < 3; bone = sk->bone_parent(bone), ++depth)
            b.leg_bones.push_back(bone);
    }
    for (const char* part : {"upper_arm", "forearm", "hand"})
        for (const char* tag : {".L", ".R"})
            if (const int bone = sk->find_bone(std::string(part) + tag); bone >= 0) b.arm_bones.push_back(bone);
    for (int bone = 0; bone < sk->bone_count(); ++bone)
        if (sk->bone_name(bone).rfind("finger", 0) == 0) b.fingers.push_back(bone);

    // The contact height as a share of the fighter's height, 1.035 / 1.5 = 0.69 in the case above;
    // the floor of 0.01 prevents a division by zero.
    move.set(engine::Variant("contact_h"), engine::Variant(height / std::max(fighter_height, 0.01)));

    std::shared_ptr<engine::Animation> clip = PerformanceUtil::new_clip(player, *sk, b.L);
    const int count = PerformanceUtil::sample_count(b.L, SAMPLE_RATE);
    for (int i = 0; i <= count; ++i) {
        const double t = std::min(i / SAMPLE_RATE, b.L);
        PerformanceUtil::key_pose(*clip, b.sample(sampler, t), t);
    }
    const std::string name = "ghost_" + id;
    PerformanceUtil::install(player, name, clip);
    return std::string(ARENA_LIBRARY) + "/" + name;
}

}  // namespace vostrel
