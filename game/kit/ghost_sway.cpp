#include "game/kit/ghost_sway.hpp"

#include <algorithm>
#include <cmath>

namespace vostrel {

namespace {

// The explicit spring step is stable only well below 0.1 s, so a long frame is integrated in equal
// sub-steps no longer than this; at 30 frames a second and above a frame is one step.
constexpr double MAX_SUBSTEP = 1.0 / 30.0;
// The spring has settled long before this: a longer frame integrates only this much of it.
constexpr int MAX_SUBSTEPS = 60;

}  // namespace

void SWAY::bind(const engine::Skeleton3D& skeleton) {
    is_bound_ = true;
    bound_.reserve(bone_names.size());
    for (const std::string& name : bone_names) {
        const int bone = skeleton.find_bone(name);
        if (bone < 0) continue;
        bound_.push_back(Bound{bone, skeleton.bone_pose_rotation(bone), engine::Vector3(0.0f), engine::Vector3(0.0f)});
    }
}

void SWAY::process_modification(engine::Skeleton3D& skeleton, double delta) {
    if (!(delta > 0.0)) return;
    if (!is_bound_) bind(skeleton);

    const int steps = std::min(MAX_SUBSTEPS, std::max(1, static_cast<int>(std::ceil(delta / MAX_SUBSTEP - 1e-9))));
    const float h = static_cast<float>(std::min(delta / steps, MAX_SUBSTEP));
    const float stiff = static_cast<float>(STIFF);
    const float damp = static_cast<float>(DAMP);
    const float limit = static_cast<float>(MAX_OFF);
    for (Bound& b : bound_) {
        const engine::Quat pose = skeleton.bone_pose_rotation(b.bone);
        const engine::Vector3 step =
            engine::euler_from_basis(engine::basis_from_quat(pose * glm::inverse(b.previous)));
        b.previous = pose;
        engine::Vector3 o = b.offset - step * static_cast<float>(LAG);
        engine::Vector3 v = b.velocity;
        for (int i = 0; i < steps; ++i) {
            v += (-stiff * o - damp * v) * h;
            o += v * h;
        }
        o = glm::clamp(o, engine::Vector3(-limit), engine::Vector3(limit));
        b.offset = o;
        b.velocity = v;
        skeleton.set_bone_pose_rotation(b.bone, pose * engine::quat_from_euler(o));
    }
}

}  // namespace vostrel
