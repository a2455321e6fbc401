/*
 * Builds skeletons from bone tables, bakes pose functions into keyed clips, and fills in the
 * fighter double. A humanoid has to exist first, because the clip builders read its skeleton and
 * store their result in its player. Each ready-made clip hands add_clip a function that bends a
 * rest pose through turn and shift, which find bones by name. The fighter double counts what it is
 * asked to do and guards approaches with a ticket that every cancel makes stale.
 */
#include "tests/game/species_visuals/humanoid_fixture.hpp"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/math.hpp"
#include "engine/scene3d/animation_library.hpp"

namespace visuals_test {

namespace {

// A row's parent must stand in an earlier row, because it is looked up by name while the skeleton
// is being filled. A null parent marks the root.
struct BoneRow {
    const char* name;
    const char* parent;
    Vector3 offset;  // from the parent's origin
};

// Left is -Z: the figure faces +X.
const BoneRow MIXAMO_BONES[] = {
    {"Hips", nullptr, {0, 1.0f, 0}},
    {"Spine", "Hips", {0, 0.15f, 0}},
    {"Spine1", "Spine", {0, 0.15f, 0}},
    {"Neck", "Spine1", {0, 0.2f, 0}},
    {"Head", "Neck", {0, 0.1f, 0}},
    {"LeftShoulder", "Spine1", {0, 0.15f, -0.06f}},
    {"LeftArm", "LeftShoulder", {0, 0, -0.12f}},
    {"LeftForeArm", "LeftArm", {0.02f, -0.28f, 0}},
    {"LeftHand", "LeftForeArm", {0.02f, -0.25f, 0}},
    {"RightShoulder", "Spine1", {0, 0.15f, 0.06f}},
    {"RightArm", "RightShoulder", {0, 0, 0.12f}},
    {"RightForeArm", "RightArm", {0.02f, -0.28f, 0}},
    {"RightHand", "RightForeArm", {0.02f, -0.25f, 0}},
    {"LeftUpLeg", "Hips", {0, -0.05f, -0.1f}},
    {"LeftLeg", "LeftUpLeg", {0.02f, -0.45f, 0}},
    {"LeftFoot", "LeftLeg", {-0.02f, -0.45f, 0}},
    {"LeftToeBase", "LeftFoot", {0.12f, -0.04f, 0}},
    {"RightUpLeg", "Hips", {0, -0.05f, 0.1f}},
    {"RightLeg", "RightUpLeg", {0.02f, -0.45f, 0}},
    {"RightFoot", "RightLeg", {-0.02f, -0.45f, 0}},
    {"RightToeBase", "RightFoot", {0.12f, -0.04f, 0}},
};

// The same body as the table above under other names, with three finger bones added to each hand.
// The offsets add up along the chain: foot.L rests at 1.0 - 0.05 - 0.45 - 0.45 = 0.05 above the
// model's origin, and the head at 1.6.
const BoneRow BLENDER_BONES[] = {
    {"hips", nullptr, {0, 1.0f, 0}},
    {"spine", "hips", {0, 0.15f, 0}},
    {"chest", "spine", {0, 0.15f, 0}},
    {"neck", "chest", {0, 0.2f, 0}},
    {"head", "neck", {0, 0.1f, 0}},
    {"shoulder.L", "chest", {0, 0.15f, -0.06f}},
    {"upper_arm.L", "shoulder.L", {0, 0, -0.12f}},
    {"forearm.L", "upper_arm.L", {0.02f, -0.28f, 0}},
    {"hand.L", "forearm.L", {0.02f, -0.25f, 0}},
    {"finger1.L", "hand.L", {0.03f, -0.06f, 0}},
    {"finger1_tip.L", "finger1.L", {0, -0.03f, 0}},
    {"finger2.L", "hand.L", {0.03f, -0.06f, -0.02f}},
    {"shoulder.R", "chest", {0, 0.15f, 0.06f}},
    {"upper_arm.R", "shoulder.R", {0, 0, 0.12f}},
    {"forearm.R", "upper_arm.R", {0.02f, -0.28f, 0}},
    {"hand.R", "forearm.R", {0.02f, -0.25f, 0}},
    {"finger1.R", "hand.R", {0.03f, -0.06f, 0}},
    {"finger1_tip.R", "finger1.R", {0, -0.03f, 0}},
    {"finger2.R", "hand.R", {0.03f, -0.06f, 0.02f}},
    {"thigh.L", "hips", {0, -0.05f, -0.1f}},
    {"shin.L", "thigh.L", {0.02f, -0.45f, 0}},
    {"foot.L", "shin.L", {-0.02f, -0.45f, 0}},
    {"toe.L", "foot.L", {0.12f, -0.04f, 0}},
    {"thigh.R", "hips", {0, -0.05f, 0.1f}},
    {"shin.R", "thigh.R", {0.02f, -0.45f, 0}},
    {"foot.R", "shin.R", {-0.02f, -0.45f, 0}},
    {"toe.R", "foot.R", {0.12f, -0.04f, 0}},
};

template <size_t N>
void add_bones(engine::Skeleton3D& sk, const BoneRow (&rows)[N]) {
    for (const BoneRow& row : rows) {
        const int bone = sk.add_bone(row.name);
        if (row.parent != nullptr) sk.set_bone_parent(bone, sk.find_bone(row.parent));
        // No bone has a rest rotation, so at rest every bone's axes agree with the model's. The
        // clips below rely on this when they turn limbs about Z.
        sk.set_bone_rest(bone, engine::Transform3D(engine::Basis(1.0f), row.offset));
    }
}

// Has to match the node names given in add_humanoid, since every track path starts with it.
const char* const SKELETON_PATH = "Armature/Skeleton3D";

}  // namespace

// The nodes belong to the parent; the returned struct merely points at them.
Humanoid add_humanoid(engine::Node& parent, Naming naming, int extra_bones, const std::string& name) {
    Humanoid h;
    h.model = parent.add_child(std::make_unique<engine::Node3D>(name));
    auto* armature = h.model->add_child(std::make_unique<engine::Node3D>("Armature"));
    h.skeleton = armature->add_child(std::make_unique<engine::Skeleton3D>("Skeleton3D"));
    if (naming == Naming::MIXAMO)
        add_bones(*h.skeleton, MIXAMO_BONES);
    else
        add_bones(*h.skeleton, BLENDER_BONES);
    // Each extra bone hangs 0.01 above the one before, starting from the head. With three extras
    // the last rests at 1.63. They are added after the table, so the indices of the named bones
    // don't depend on their number.
    int previous = h.skeleton->find_bone(naming == Naming::MIXAMO ? "Head" : "head");
    for (int i = 0; i < extra_bones; ++i) {
        const int bone = h.skeleton->add_bone("extra" + std::to_string(i));
        h.skeleton->set_bone_parent(bone, previous);
        h.skeleton->set_bone_rest(bone, engine::Transform3D(engine::Basis(1.0f), Vector3(0, 0.01f, 0)));
        previous = bone;
    }
    // Comes after the last rest is set, so that the extra bones are covered too.
    h.skeleton->reset_bone_poses();
    h.player = h.model->add_child(std::make_unique<engine::AnimationPlayer>("AnimationPlayer"));
    return h;
}

std::shared_ptr<engine::Animation> add_clip(const Humanoid& h, const std::string& name, double length,
                                            const PoseShape& shape, bool loop) {
    auto clip = std::make_shared<engine::Animation>();
    clip->set_length(length);
    clip->set_loop_mode(loop ? engine::LoopMode::LINEAR : engine::LoopMode::NONE);
    const engine::Skeleton3D& sk = *h.skeleton;
    // Three tracks per bone in a fixed order, so bone b owns tracks 3b, 3b + 1 and 3b + 2. The key
    // loop below computes its track numbers from this; bones added to the skeleton later have no
    // track in the clip.
    for (int bone = 0; bone < sk.bone_count(); ++bone) {
        const std::string path = std::string(SKELETON_PATH) + ":" + sk.bone_name(bone);
        clip->add_track(engine::TrackType::POSITION, path);
        clip->add_track(engine::TrackType::ROTATION, path);
        clip->add_track(engine::TrackType::SCALE, path);
    }
    // The tiny subtraction stops a product that rounds just above a whole number from adding a
    // key. A length of 2.2 s gives 66, so 67 keys with the one at zero.
    const int keys = static_cast<int>(std::ceil(length * 30.0 - 1e-9));
    for (int k = 0; k <= keys; ++k) {
        // Pulls the last key back to the clip's end: 0.95 s gives 29 steps, and the last lands at
        // 0.95 instead of 0.967.
        const double t = std::min(k / 30.0, length);
        // Starts from rest at every key, so the turns of one key never pile up on the next.
        vostrel::PoseSample pose = vostrel::PerformanceUtil::rest_pose(sk);
        shape(t, sk, pose);
        for (int bone = 0; bone < sk.bone_count(); ++bone) {
            clip->insert_key(3 * bone, t, pose[bone].position);
            clip->insert_key(3 * bone + 1, t, pose[bone].rotation);
            clip->insert_key(3 * bone + 2, t, pose[bone].scale);
        }
    }
    // A new humanoid has no library; its first clip creates the default one and later clips share
    // it.
    std::shared_ptr<engine::AnimationLibrary> library = h.player->animation_library("");
    if (!library) {
        library = std::make_shared<engine::AnimationLibrary>();
        h.player->add_animation_library("", library);
    }
    library->replace_animation(name, clip);
    return clip;
}

// A bone the skeleton lacks is skipped silently, so a misspelt name leaves the pose unchanged. The
// axis needn't be of unit length but must not be zero.
void turn(const engine::Skeleton3D& skeleton, vostrel::PoseSample& pose, const std::string& bone, Vector3 axis,
          double degrees) {
    const int b = skeleton.find_bone(bone);
    if (b < 0) return;
    // Multiplying from the left applies the new turn after the existing one, in the parent's
    // frame, so several turns of one bone add up in call order.
    pose[b].rotation = glm::angleAxis(static_cast<float>(degrees) * engine::DEG_TO_RAD, glm::normalize(axis)) *
                       pose[b].rotation;
}

void shift(const engine::Skeleton3D& skeleton, vostrel::PoseSample& pose, const std::string& bone, Vector3 offset) {
    const int b = skeleton.find_bone(bone);
    if (b >= 0) pose[b].position += offset;
}

// Uses Mixamo names alone; on the other naming no bone would be found and the clip would hold the
// rest pose.
std::shared_ptr<engine::Animation> add_kick_clip(const Humanoid& h) {
    return add_clip(h, vostrel::ContactPerformance::SOURCE_CLIP, 2.2,
                    [](double t, const engine::Skeleton3D& sk, vostrel::PoseSample& pose) {
                        // Zero until 0.9 s, one from 1.35 to 1.75 s, and zero again from 2.1 s.
                        // Halfway up, at 1.125 s, it is 0.5.
                        const double lift = engine::smoothstep(0.9, 1.35, t) * (1.0 - engine::smoothstep(1.75, 2.1, t));
                        shift(sk, pose, "Hips",
                              Vector3(static_cast<float>(0.6 * engine::smoothstep(0.0, 2.2, t)),
                                      static_cast<float>(-0.03 * lift), 0));
                        // A positive turn about Z swings a hanging leg forward, toward +X. At full
                        // lift the thigh's 100 degrees less the knee's 60 leave the shin 40
                        // degrees forward of straight down.
                        turn(sk, pose, "LeftUpLeg", Vector3(0, 0, 1), 100.0 * lift);
                        turn(sk, pose, "LeftLeg", Vector3(0, 0, 1), -12.0 - 48.0 * lift);
                        turn(sk, pose, "RightUpLeg", Vector3(0, 0, 1), -8.0 * lift);
                        turn(sk, pose, "Spine", Vector3(0, 0, 1), -10.0 * lift);
                    });
}

std::shared_ptr<engine::Animation> add_walk_clip(const Humanoid& h, const std::string& name, double length,
                                                 double swing) {
    const bool mixamo = h.skeleton->find_bone("Hips") >= 0;
    return add_clip(
        h, name, length,
        [mixamo, length, swing](double t, const engine::Skeleton3D& sk, vostrel::PoseSample& pose) {
            // One whole cycle over the clip, so the last key repeats the first pose and the loop
            // closes without a jump. The length must be above zero.
            const double phase = 2.0 * engine::PI * t / length;
            turn(sk, pose, mixamo ? "LeftUpLeg" : "thigh.L", Vector3(0, 0, 1), swing * std::sin(phase));
            turn(sk, pose, mixamo ? "RightUpLeg" : "thigh.R", Vector3(0, 0, 1), -swing * std::sin(phase));
            // The knee bends between 0 and 30 degrees, most at phase 0, when the left thigh passes
            // vertical on its way forward. The right knee does the same half a cycle later.
            turn(sk, pose, mixamo ? "LeftLeg" : "shin.L", Vector3(0, 0, 1), -15.0 * (1.0 + std::cos(phase)));
            turn(sk, pose, mixamo ? "RightLeg" : "shin.R", Vector3(0, 0, 1), -15.0 * (1.0 - std::cos(phase)));
            // Two bobs per cycle: 0.02 up when the thighs pass each other, 0.02 down when the legs
            // are furthest apart.
            shift(sk, pose, mixamo ? "Hips" : "hips",
                  Vector3(0, static_cast<float>(0.02 * std::cos(2.0 * phase)), 0));
        },
        true);
}

std::shared_ptr<engine::Animation> add_idle_clip(const Humanoid& h, const std::string& name, double length) {
    const bool mixamo = h.skeleton->find_bone("Hips") >= 0;
    return add_clip(
        h, name, length,
        [mixamo, length](double t, const engine::Skeleton3D& sk, vostrel::PoseSample& pose) {
            // Back to zero at the end of the clip, so this loop closes as well.
            turn(sk, pose, mixamo ? "Spine" : "spine", Vector3(0, 0, 1), 2.0 * std::sin(2.0 * engine::PI * t / length));
        },
        true);
}

// ---- doubles ----

vostrel::PerformanceStage* FakeFighter::stage() { return dynamic_cast<vostrel::PerformanceStage*>(parent()); }

// Cancelling comes first because it clears the approaching flag and moves the ticket on. The first
// approach of a new fighter therefore gets ticket 1, and any earlier ticket is stale.
int64_t FakeFighter::begin_approach() {
    cancel_lunge();
    approaching_ = true;
    return ticket_;
}

// A tween that arrives with a stale ticket, or after defeat, is killed at once; a current one is
// kept so that cancel_lunge can kill it.
void FakeFighter::track_approach(engine::Tween& tween, int64_t ticket) {
    if (!approach_current(ticket)) {
        tween.kill();
        return;
    }
    lunge_ = engine::TweenHandle(&tween);
}

// A refused call leaves no trace, so travel_calls counts accepted travels and the last speed and
// direction belong to one of those.
bool FakeFighter::play_travel(double speed, bool forward) {
    if (busy || defeated) return false;
    ++travel_calls;
    last_travel_speed = speed;
    last_travel_forward = forward;
    return true;
}

// Every cancel also counts as a stop_travel call, including the one made inside begin_approach, so
// tests that compare that counter must allow for it.
void FakeFighter::cancel_lunge() {
    if (vostrel::ContactPerformance* performance = contact_performance()) performance->cancel();
    ++ticket_;
    approaching_ = false;
    stop_travel();
    lunge_.kill();
    lunge_ = engine::TweenHandle();
}

void FakeFighter::start_idle(double blend) {
    (void)blend;
    ++idle_calls;
}

}  // namespace visuals_test
