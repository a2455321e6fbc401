// What the model probes compute, apart from their printing: the bone search by needles, the height
// bands, a node's transform inside its model and the keeping of a clip's peak.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/render/transform3d.hpp"

namespace engine {
class Node3D;
}  // namespace engine

namespace vostrel {

// The first bone (in bone order) whose lower-cased name, without "mixamorig:" and "mixamorig_", equals one
// of the needles; else the first whose lower-cased name contains one; else -1.
int find_bone_by_needles(const std::vector<std::string>& bones, const std::vector<std::string>& needles);

// The band of a height: floor(y / 0.5), so 0.5 starts band 1 and a point below the ground has a negative
// band.
int height_band(float y);

// Per band, the largest horizontal radius (the length of x and z) of the points put in.
class HeightBands {
public:
    void add(engine::Vector3 point);
    const std::map<int, float>& bands() const { return bands_; }

private:
    std::map<int, float> bands_;
};

// The product of the local transforms of `node` and each 3D ancestor up to, not including, `model_root`
// (the identity for the root itself).
engine::Transform3D transform_in_model(const engine::Node3D& node, const engine::Node3D& model_root);

// The largest value seen and when: the first of equal maxima is kept. Starts at 0 and time 0.
class PeakKeeper {
public:
    void offer(double value, double time) {
        if (value > value_) {
            value_ = value;
            time_ = time;
        }
    }
    double value() const { return value_; }
    double time() const { return time_; }

private:
    double value_ = 0;
    double time_ = 0;
};

// A root bone of the anim audit: "hips", "root", "pelvis", "armature", "hip", "mixamorig_hips",
// "mixamorig:hips", or a name ending with "hips" or "root" (lower-cased).
bool is_root_bone_name(const std::string& name);

// The yaw of a rotation in degrees, from its Euler decomposition (yaw about Y first, then pitch, then roll).
double yaw_degrees(const engine::Quat& rotation);

}  // namespace vostrel
