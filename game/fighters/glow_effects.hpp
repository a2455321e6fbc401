// What the glowing performers draw their effects with: their unshaded materials and the strip, a mesh
// through a list of points (each point giving one vertex above and one below it by the half-thickness)
// whose surface is replaced on the frames it shows, so that no node is made per frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace engine {
class MeshInstance3D;
class Node3D;
}  // namespace engine

namespace vostrel {

std::shared_ptr<engine::StandardMaterial> ghost_material(float alpha);
std::shared_ptr<engine::StandardMaterial> electric_material();
std::shared_ptr<engine::StandardMaterial> flame_material(float alpha);

// A world-space child of `owner` (it does not follow the owner's movement), hidden.
engine::MeshInstance3D* add_world_effect(engine::Node3D& owner, const std::string& name,
                                         std::shared_ptr<engine::Mesh> mesh,
                                         std::shared_ptr<engine::Material> material);

// Replaces the strip's surface by one through the points, two vertices per point.
void rebuild_strip(engine::MeshInstance3D& strip, const std::vector<engine::Vector3>& points,
                   const std::vector<float>& half_thickness);

}  // namespace vostrel
