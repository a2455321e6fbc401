// The roasted turkey leg, the food "Meat": a lathed drumstick made lumpy, bent and flattened, built in code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {
class Mesh;
class MeshInstance3D;
class Node;
}  // namespace engine

namespace vostrel {

class TurkeyLeg {
public:
    // (radius, height) from the bone knob on top to the foot of the bulb.
    static const std::vector<engine::Vector2> PROFILE;
    static constexpr int RADIAL_SEGMENTS = 64;

    // Adds "RoastedTurkeyLeg" (rolled -17 degrees) under the parent. The skin shader is read from shader_dir
    // ("" for the working folder, then the source tree); without it the leg gets a plain roasted colour.
    static engine::MeshInstance3D* build(engine::Node* parent, const std::string& shader_dir = "");
    // The lathed profile after the lumps, the bend along x and the squash in depth, with smooth normals.
    static std::shared_ptr<engine::Mesh> mesh();
    // Where a lathed vertex moves to.
    static engine::Vector3 deform(engine::Vector3 p);
};

}  // namespace vostrel
