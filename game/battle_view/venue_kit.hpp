// What the two venues share: multi-instance batches, the static merge of a branch's meshes by material,
// rods between two points, and shader materials that fall back to a plain one when their file is missing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/transform3d.hpp"

namespace engine {
class MeshInstance3D;
class MultiMeshInstance3D;
class Node;
class Node3D;
}  // namespace engine

namespace vostrel::venue {

// Yaw, then pitch, then roll, in degrees, with a scale: the placement of a part.
engine::Transform3D placement(engine::Vector3 position, engine::Vector3 rot_deg = engine::Vector3(0.0f),
                              engine::Vector3 scale = engine::Vector3(1.0f));

// One multi-instance mesh node of that name under the parent, one instance per placement; with tints,
// each instance carries its own and the material's albedo is multiplied by it. Nothing for no placements.
engine::MultiMeshInstance3D* batch(engine::Node* parent, const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                   std::shared_ptr<engine::Material> material,
                                   const std::vector<engine::Transform3D>& placements,
                                   const std::vector<engine::Color>& tints = {}, bool cast_shadow = true);

// Every mesh node below the node (any depth) with a mesh and an active material on its first surface,
// grouped by that material (the same object), becomes one merged child prefix + "_" + n (n in the order the
// materials were first met), placed in the node's frame; the sources are hidden and freed at the end of the
// frame. Returns the merged nodes.
std::vector<engine::MeshInstance3D*> merge_static_children(engine::Node3D& node, const std::string& prefix,
                                                           bool cast_shadow = true);

// A cylinder of the radius between two points, 8 sides, named, under the parent; nothing for a segment
// shorter than 0.001.
engine::MeshInstance3D* tube(engine::Node* parent, const std::string& name, engine::Vector3 from, engine::Vector3 to,
                             float radius, std::shared_ptr<engine::Material> material);

// The shader of that file (relative to the working folder), or nullptr with one warning naming what is
// left plain.
std::shared_ptr<engine::Shader> load_shader(const std::string& path, const std::string& fallback_note);

}  // namespace vostrel::venue
