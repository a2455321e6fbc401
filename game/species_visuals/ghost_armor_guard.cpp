/*
 * Samples the source clips frame by frame, bends each sampled pose into the stance and keys the
 * result into new clips. The stance depends on its order: foot poses are recorded before the hips
 * sink, the legs are solved back to them, the chest leans, and only then are the arms solved from
 * the leaned shoulders. The sample is edited in place and the changes add up, so a second pass
 * over the same sample would lower, tilt and curl it further.
 */
#include "game/species_visuals/ghost_armor_guard.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/species_visuals/performer.hpp"

namespace vostrel {

namespace {

using engine::Quat;
using engine::Transform3D;
using engine::Vector3;

constexpr double LEG_REACH = 0.999;
constexpr double SAMPLE_RATE = 60.0;
constexpr double ENTRY_EXTRA_DROP = 0.03;
constexpr double LEAN = 0.085;
constexpr double ENTRY_LEAN = 0.13;
constexpr float FINGER_CURL = 0.42f;

struct Row {
    const char* name;
    const char* source;
    double stride;
};
// The names are those of IDLE, WALK and ENTRY without the "arena/" prefix, so a rename has to be
// made in both places. A stride of exactly 1.0 leaves the feet where the source has them.
const Row CLIPS[] = {
    {"ghost_ready_idle", "idle", 1.0},
    {"ghost_guard_walk", "walk", 1.0},
    {"ghost_entry_stride", "walk", GhostArmorGuard::ENTRY_SCALE},
};

bool is_finger(const std::string& name) { return name.rfind("finger", 0) == 0; }

}  // namespace

void GhostArmorGuard::aim_leg(const engine::Skeleton3D& skeleton, PoseSample& sample, int foot, Vector3 goal) {
    PerformanceUtil::solve_limb(skeleton, sample, foot, goal, LEG_REACH);
}

void GhostArmorGuard::rotate_bone(const engine::Skeleton3D& skeleton, PoseSample& sample, int bone,
                                  const Quat& rotation) {
    PerformanceUtil::rotate_bone(skeleton, sample, bone, rotation);
}

bool GhostArmorGuard::install(Performer& fighter) {
    engine::AnimationPlayer* player = fighter.anim();
    engine::Skeleton3D* sk = RIG::skeleton(fighter.model());
    if (player == nullptr || sk == nullptr) return false;
    for (const Row& row : CLIPS) {
        const std::shared_ptr<engine::Animation> source = player->animation(row.source);
        if (!source) return false;
        const double length = source->length();
        std::shared_ptr<engine::Animation> clip = PerformanceUtil::new_clip(player, *sk, length);
        clip->set_loop_mode(engine::LoopMode::LINEAR);
        const PerformanceUtil::ClipSampler sampler(player, *sk, source);
        const int count = PerformanceUtil::sample_count(length, SAMPLE_RATE);
        for (int i = 0; i <= count; ++i) {
            // Caps the time so that no key lands past the end when the length is not a whole
            // number of sixtieths.
            const double t = std::min(i / SAMPLE_RATE, length);
            PoseSample s = sampler.at(t);
            apply(fighter, *sk, s, row.stride);
            PerformanceUtil::key_pose(*clip, s, t);
        }
        PerformanceUtil::install(player, row.name, clip);
    }
    return true;
}

void GhostArmorGuard::apply(Performer& fighter, const engine::Skeleton3D& skeleton, PoseSample& sample,
                            double stride) {
    const int hips = skeleton.find_bone("hips");
    const int chest = skeleton.find_bone("chest");
    // The sample is indexed by bone number, so one of another size is left untouched rather than
    // read out of range.
    if (hips < 0 || chest < 0 || static_cast<int>(sample.size()) != skeleton.bone_count()) return;
    const PerformanceUtil::BodySpaces spaces(fighter.node(), skeleton);
    const bool entry = stride > 1.0;

    // 1. Where the feet stand as the source has them (spread fore and aft for the entry stride).
    const int feet[2] = {skeleton.find_bone("foot.L"), skeleton.find_bone("foot.R")};
    std::optional<Transform3D> anchors[2];
    for (int i = 0; i < 2; ++i)
        if (feet[i] >= 0) anchors[i] = PerformanceUtil::global_pose(skeleton, sample, feet[i]);
    if (entry) {
        const Vector3 h = spaces.skeleton_to_fighter.xform(PerformanceUtil::global_pose(skeleton, sample, hips).origin);
        for (std::optional<Transform3D>& anchor : anchors) {
            if (!anchor) continue;
            Vector3 p = spaces.skeleton_to_fighter.xform(anchor->origin);
            // Only the distance along the facing axis grows, measured from the hips: at 1.55 a
            // foot 0.2 ahead lands 0.31 ahead, and one 0.2 behind lands 0.31 behind. Height and
            // sideways spread stay.
            p.x = h.x + (p.x - h.x) * static_cast<float>(stride);
            anchor->origin = spaces.fighter_to_skeleton.xform(p);
        }
    }

    // 2. The crouch, taken up by the knees.
    const double drop = CROUCH + (entry ? ENTRY_EXTRA_DROP : 0.0);
    // The entry stride sinks by 0.075 + 0.03 = 0.105. The anchors were taken before this, which is
    // what makes the knees bend instead of the feet sinking too.
    sample[hips].position += spaces.offset_to_skeleton(Vector3(0.0f, static_cast<float>(-drop), 0.0f));
    if (anchors[0] && anchors[1]) {
        for (int i = 0; i < 2; ++i) {
            aim_leg(skeleton, sample, feet[i], anchors[i]->origin);
            // Solving the leg turns the bones above the foot, so the foot's recorded orientation
            // is put back afterwards to keep the sole as the source had it.
            PerformanceUtil::set_global_basis(skeleton, sample, feet[i], anchors[i]->basis);
        }
    }

    // 3. The chest tilts toward the facing direction.
    const float lean = static_cast<float>(entry ? ENTRY_LEAN : LEAN);
    // The negative angle about the fighter's Z tips up toward its +X, the facing direction; 0.085
    // rad is about 5 degrees, 0.13 about 7.
    rotate_bone(skeleton, sample, chest, spaces.rotation_to_skeleton(glm::angleAxis(-lean, spaces.fighter_z)));

    // 4. Both fists up in front of the chest, pointing forward and a little up.
    const Vector3 fist_direction =
        spaces.direction_to_skeleton(glm::normalize(spaces.fighter_x + Vector3(0.0f, 0.15f, 0.0f)));
    for (const char* tag : {"L", "R"}) {
        const int hand = skeleton.find_bone(std::string("hand.") + tag);
        const int upper = skeleton.find_bone(std::string("upper_arm.") + tag);
        if (hand < 0 || upper < 0) continue;
        const Vector3 s =
            spaces.skeleton_to_fighter.xform(PerformanceUtil::global_pose(skeleton, sample, upper).origin);
        const bool left = tag[0] == 'L';
        // Heights hang from the shoulder as it stands after the lean, while the forward reach is
        // counted from the fighter's origin. The left fist leads by 0.12, and the factor 0.78
        // draws both fists inward from shoulder width.
        const Vector3 goal = left ? Vector3(0.57f, s.y - 0.23f, 0.78f * s.z) : Vector3(0.45f, s.y - 0.3f, 0.78f * s.z);
        PerformanceUtil::aim_limb(skeleton, sample, hand, spaces.fighter_to_skeleton.xform(goal));
        // Read after the arm is solved, since the solve moves the hand's axis along with the
        // forearm.
        const Vector3 hand_y = PerformanceUtil::global_pose(skeleton, sample, hand).basis[1];
        rotate_bone(skeleton, sample, hand, PerformanceUtil::shortest_arc(hand_y, fist_direction));
    }

    // 5. Fists closed.
    const Quat curl = glm::angleAxis(FINGER_CURL, Vector3(1, 0, 0));
    // Multiplying on the right turns each bone about its own X on top of the sampled rotation, so
    // the bend accumulates along a chain of finger bones.
    for (int bone = 0; bone < skeleton.bone_count(); ++bone)
        if (is_finger(skeleton.bone_name(bone))) sample[bone].rotation = sample[bone].rotation * curl;
}

}  // namespace vostrel
