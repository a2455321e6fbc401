// MB, the mesh builder: material presets, the primitive shapes at the game's default tessellation, placement
// helpers that create, name and attach a part in one call, surfaces of revolution and the flying disc.
// Every call makes a new object except `disc` (cached per kind and radius for the run) and the noise
// textures behind `textured` (from the texture memo).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/texture.hpp"

namespace engine {
class MeshInstance3D;
class Node;
class Node3D;
}  // namespace engine

namespace vostrel {

class MB {
public:
    // ---- materials (standard, lit) ----
    // Opaque whatever the colour's alpha.
    static std::shared_ptr<engine::StandardMaterial> mat(engine::Color color, double roughness = 0.85,
                                                         double metallic = 0.0);
    // `mat` with roughness 0.9 and rim lighting (tint 0.4).
    static std::shared_ptr<engine::StandardMaterial> skin(engine::Color color, double rim = 0.35);
    // `mat` with roughness 0.4 that emits its own colour.
    static std::shared_ptr<engine::StandardMaterial> glow(engine::Color color, double energy = 2.0);
    // The colour over a seeded 512-pixel noise albedo (grey from contrast to 1) with a noise normal map.
    static std::shared_ptr<engine::StandardMaterial> textured(engine::Color color, double uv_scale,
                                                              int64_t seed_value, double frequency = 0.015,
                                                              double roughness = 0.9, double bump = 0.6,
                                                              double contrast = 0.72);
    static std::shared_ptr<engine::StandardMaterial> hide(engine::Color color, double uv_scale = 5.0,
                                                          int64_t seed_value = 1);
    // The noise normal map with `normal`, else the noise albedo.
    static std::shared_ptr<engine::Texture> noise_tex(double frequency, int64_t seed_value, int size = 512,
                                                      bool normal = false, double bump = 0.6, double lo = 0.72,
                                                      double hi = 1.0);

    // ---- primitives, centred, +Y up ----
    // Always whole: twice the radius high.
    static std::shared_ptr<engine::Mesh> sphere(float radius, int rings = 24, int radial = 32);
    // max(height, 2.01 * radius) high, so that the caps never meet.
    static std::shared_ptr<engine::Mesh> capsule(float radius, float height, int radial = 24, int rings = 12);
    // A radius of 0 makes a cone.
    static std::shared_ptr<engine::Mesh> cylinder(float top, float bottom, float height, int radial = 24);
    static std::shared_ptr<engine::Mesh> box(engine::Vector3 size);
    // Flat around the vertical axis.
    static std::shared_ptr<engine::Mesh> torus(float inner, float outer, int rings = 24, int segments = 16);

    // ---- placement: degrees, yaw then pitch then roll; the part is returned (nullptr without a parent) ----
    // The material goes on the first surface's override only.
    static engine::MeshInstance3D* add(engine::Node* parent, const std::string& part_name,
                                       std::shared_ptr<engine::Mesh> mesh,
                                       std::shared_ptr<engine::Material> material, engine::Vector3 pos,
                                       engine::Vector3 rot_deg = engine::Vector3(0, 0, 0),
                                       engine::Vector3 scl = engine::Vector3(1, 1, 1));
    static engine::Node3D* pivot(engine::Node* parent, const std::string& pivot_name, engine::Vector3 pos,
                                 engine::Vector3 rot_deg = engine::Vector3(0, 0, 0));

    // ---- built meshes ----
    // The profile's points (x from the axis, y up) turned about the vertical axis: one indexed surface
    // with UVs (u round, v along the profile) and smooth normals. Each band faces left of the profile's
    // direction of travel: a climbing profile faces the axis, a descending one faces away. Fewer than two
    // points give a mesh without surfaces.
    static std::shared_ptr<engine::Mesh> lathe(const std::vector<engine::Vector2>& profile, int radial = 40);
    // The flying disc of a kind ("putter", "mid", "fairway", "driver"; any other has the mid shape),
    // cached under kind + ":" + the radius with three decimals. Callers put their own material on it.
    static std::shared_ptr<engine::Mesh> disc(const std::string& kind, float radius = 0.44f);
};

}  // namespace vostrel
