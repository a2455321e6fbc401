// The ranch's ground and meadow: one large painted ground plane, and grass tufts scattered once from a
// fixed seed, drawn as the instances of one multi-instance mesh. The tufts keep the paths, the barn, the
// house, the windmill, the yard fire and the two yard fixtures clear and thin out in the front yard.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/transform3d.hpp"

namespace engine {
class MeshInstance3D;
class MultiMeshInstance3D;
class Node;
class ResourceLoader;
}  // namespace engine

namespace vostrel {

struct MeadowBudget {
    int blades = 6;
    int attempts = 64000;
    float boost = 1.14f;

    static MeadowBudget for_platform(bool web, bool mobile);
};

class RanchMeadow {
public:
    static constexpr const char* GROUND_IMAGE = "assets/ranch/ranch_meadow_painted.png";
    static constexpr const char* GROUND_SHADER = "shaders/ranch_ground.glsl";
    static constexpr const char* BLADE_SHADER = "shaders/meadow_grass.glsl";
    static constexpr uint64_t SEED = 931;

    // The distance from (px, pz) to the segment a-b, through the projection clamped to its ends.
    static float seg_dist(float px, float pz, float ax, float az, float bx, float bz);
    // Whether a point on the ground is in one of the regions the meadow keeps clear (every test but the
    // front-yard thinning, which is a draw).
    static bool rejected(float x, float z, engine::Vector3 fire);
    static bool in_front_yard(float x, float z);
    // The kept tufts: the same transforms for the same arguments, always fewer than the attempts.
    static std::vector<engine::Transform3D> scatter(int attempts, float boost, engine::Vector3 fire);
    // One tuft of `blades` blades, three triangles each, with vertex colours, UVs and upward normals.
    static std::shared_ptr<engine::Mesh> tuft_mesh(int blades, std::shared_ptr<engine::Material> material);
    // The stand-in the renderer draws for tufts farther than FAR_TUFT_DISTANCE: each blade one triangle
    // from its root to its tip.
    static std::shared_ptr<engine::Mesh> far_tuft_mesh(int blades, std::shared_ptr<engine::Material> material);
    static constexpr float FAR_TUFT_DISTANCE = 12.0f;
    // The season's tint as the ground's and the blades' shaders take it: a factor, sent as written (a
    // Color would arrive in linear light, which every pixel would have to undo).
    static engine::Vector4 tint_param(engine::Color tint) { return engine::Vector4(tint.r, tint.g, tint.b, tint.a); }

    struct Built {
        engine::MeshInstance3D* ground = nullptr;
        std::shared_ptr<engine::ShaderMaterial> ground_surface;  // nullptr when its shader failed
        engine::MultiMeshInstance3D* grass = nullptr;
        std::shared_ptr<engine::ShaderMaterial> blade_material;  // nullptr on the web
        int tufts = 0;
    };
    // "ground" and "MeadowGrass" under `root`. A missing painted meadow or a failed shader logs one error
    // naming the path and falls back (the grass texture, a grass-tinted standard material).
    static Built build(engine::Node* root, engine::ResourceLoader* loader, const MeadowBudget& budget, bool web,
                       engine::Vector3 fire, const std::string& shader_dir = "");
};

}  // namespace vostrel
