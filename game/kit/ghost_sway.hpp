// SWAY: secondary motion for hats, heads, arms, hands and scarves. Added under a model's skeleton with
// the names of the bones to sway, it runs in the bone-modifier stage every frame: each bone lags behind
// the turn its clip makes and settles back on a damped spring, with a slight overshoot. The engine gives
// the stage the plain animated pose again each frame, so the offset never feeds back into the clip.
#pragma once

#include <string>
#include <vector>

#include "engine/scene3d/skeleton3d.hpp"

namespace vostrel {

class SWAY : public engine::SkeletonModifier3D {
public:
    static constexpr double STIFF = 150.0;   // spring stiffness, per second squared
    static constexpr double DAMP = 11.0;     // damping, per second
    static constexpr double LAG = 0.55;      // share of each frame's animated turn the bone lags behind
    static constexpr double MAX_OFF = 0.32;  // limit of each offset angle, radians

    explicit SWAY(std::string name = "SWAY") : engine::SkeletonModifier3D(std::move(name)) {}

    // Set before the first frame; bones the skeleton lacks are skipped, and later changes are ignored.
    std::vector<std::string> bone_names;

    void process_modification(engine::Skeleton3D& skeleton, double delta) override;

    // ---- what the spring holds, for tools and tests ----
    int bound_count() const { return static_cast<int>(bound_.size()); }
    int bound_bone(int index) const { return bound_[static_cast<size_t>(index)].bone; }
    // The offset's Euler angles (x pitch, y yaw, z roll) of a bound bone, radians.
    engine::Vector3 offset(int index) const { return bound_[static_cast<size_t>(index)].offset; }

private:
    struct Bound {
        int bone;
        engine::Quat previous;   // the animated local rotation of the last frame
        engine::Vector3 offset;
        engine::Vector3 velocity;
    };

    void bind(const engine::Skeleton3D& skeleton);

    std::vector<Bound> bound_;
    bool is_bound_ = false;
};

}  // namespace vostrel
