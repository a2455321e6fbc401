// The ranch's world frame: the placement constants the world parts and the directors share, and the
// helpers they use on materials and mesh nodes. y is up, the ground is y = 0, the barn stands to the north
// (negative z) facing +z, the house or food truck to the east and the windmill to the west.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addons/vostrel_ranch/home_atmosphere.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/aabb.hpp"
#include "engine/render/material.hpp"
#include "engine/render/texture.hpp"

namespace engine {
class MeshInstance3D;
class Node;
class Node3D;
}  // namespace engine

namespace vostrel {

constexpr float BARN_FRONT_Z = -6.4f;
constexpr float BARN_HEIGHT = 20.0f;
inline const engine::Vector3 BARN_BED{4.4f, 0.0f, -13.5f};
inline const engine::Vector3 BARN_DOOR{1.4f, 0.0f, -5.0f};
inline const engine::Vector3 HOUSE_POS{36.0f, 0.0f, 5.0f};
inline const engine::Vector3 WINDMILL_POS{-38.0f, 0.0f, -15.0f};
constexpr float WINDMILL_SCALE = 3.0f;
inline const engine::Vector3 TRAIN_PROP{-15.8f, 0.0f, 8.0f};
constexpr float CAMERA_FAR = 900.0f;
// The yard fire of the home atmosphere, which the meadow keeps clear.
inline const engine::Vector3& FIRE = HomeAtmosphere::FIRE;

// A standard surface over the texture: roughness `rough`, metallic specular 0.1, UV scale `uv` on all
// three axes.
std::shared_ptr<engine::StandardMaterial> ranch_material(std::shared_ptr<engine::Texture> texture, float uv = 1.0f,
                                                         float rough = 0.95f);

// The node itself when it is a mesh node, then every mesh node below it, depth first in child order.
std::vector<engine::MeshInstance3D*> mesh_nodes(engine::Node* node);

// The union of the bounds of the mesh nodes under `root` that have a mesh, each in `root`'s own frame, so
// the answer does not depend on where `root` stands; the zero box at the origin when there is none.
engine::AABB node_aabb(engine::Node3D* root);

// One of the game's shader files ("shaders/ranch_ground.glsl"): from `shader_dir` when given, else from the
// working folder, else from the source tree; nullptr when none has it (the caller reports it).
std::shared_ptr<engine::Shader> load_ranch_shader(const std::string& shader_dir, const std::string& path);

}  // namespace vostrel
