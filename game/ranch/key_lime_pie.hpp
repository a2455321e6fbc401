// The key lime pie slice, the food "Tablet": a crumb crust, custard, piped cream and a lime wheel, all built
// in code. The slice's tip lies at z 0.8 and its crust arc toward -z, spanning 1.2 radians.
#pragma once

#include <memory>
#include <string>

#include "engine/core/variant.hpp"

namespace engine {
class Material;
class Mesh;
class MeshBuilder;
class MultiMeshInstance3D;
class Node;
class Node3D;
}  // namespace engine

namespace vostrel {

class KeyLimePie {
public:
    static constexpr float HALF_ANGLE = 0.6f;
    static constexpr int ARC_STEPS = 40;
    static constexpr int CRUMB_COUNT = 110;
    static constexpr uint64_t CRUMB_SEED = 120926;

    // Adds "KeyLimePie" (yaw -22 degrees) under the parent. The crumb shader is read from shader_dir ("" for
    // the working folder, then the source tree); without it the crumb parts use a plain material.
    static engine::Node3D* build(engine::Node* parent, const std::string& shader_dir = "");

    // The slice's point at an angle from the centre line, a radius from the tip and a height.
    static engine::Vector3 point(float angle, float radius, float height);
    // A flat triangle whose front face is the normal's side (front faces wind clockwise).
    static void triangle(engine::MeshBuilder& b, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                         engine::Vector3 normal);
    static void quad(engine::MeshBuilder& b, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                     engine::Vector3 p4, engine::Vector3 normal);
    // A triangle with a normal per corner, ordered against the sum of the three.
    static void smooth_triangle(engine::MeshBuilder& b, const engine::Vector3 p[3], const engine::Vector3 n[3]);
    // A flat-shaded wedge of the slice from bottom to top; a bevel rounds its top outer edge.
    static std::shared_ptr<engine::Mesh> sector(float radius, float bottom, float top, float bevel = 0.0f);
    // The crust's raised back rim with its scalloped top.
    static std::shared_ptr<engine::Mesh> crust_back();
    // The 110 crumbs in one multi-instance mesh, the same on every build.
    static engine::MultiMeshInstance3D* add_crumbs(engine::Node* parent, std::shared_ptr<engine::Material> material);
    // The rosette's centre line: 2.65 turns rising 0.34, closing to a point at t = 1.
    static engine::Vector3 cream_center(float t);
    static std::shared_ptr<engine::Mesh> cream_rosette();
    static void add_lime(engine::Node* parent, std::shared_ptr<engine::Material> rind);
};

}  // namespace vostrel
