/*
 * Builds the drumstick by turning a profile around the upright axis, moving each vertex through
 * deform and computing fresh normals. build then hangs the mesh under a parent with the skin
 * shader, or with a plain material when the shader does not load.
 */
#include "game/ranch/turkey_leg.hpp"

#include <cmath>
#include <utility>

#include "engine/core/color.hpp"
#include "engine/core/log.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/mb.hpp"
#include "game/ranch/ranch_frame.hpp"

namespace vostrel {

using engine::Vector2;
using engine::Vector3;

namespace {
constexpr const char* SKIN_SHADER = "shaders/turkey_skin.glsl";
}  // namespace

const std::vector<Vector2> TurkeyLeg::PROFILE = {
    {0.0f, 1.04f},   {0.12f, 1.03f},  {0.17f, 0.98f},  {0.18f, 0.9f},  {0.145f, 0.79f},
    {0.155f, 0.61f}, {0.2f, 0.4f},    {0.29f, 0.14f},  {0.4f, -0.1f},  {0.48f, -0.34f},
    {0.5f, -0.53f},  {0.45f, -0.71f}, {0.32f, -0.85f}, {0.14f, -0.91f}, {0.0f, -0.92f},
};

Vector3 TurkeyLeg::deform(Vector3 p) {
    const float angle = std::atan2(p.z, p.x);
    // The angle is multiplied by whole numbers, 3 and 7, so the lumps meet where atan2 jumps from
    // pi to -pi; a fraction would tear the surface open there. The sideways bend depends on height
    // alone and moves each ring as a whole.
    const float uneven = 1.0f + 0.035f * std::sin(3.0f * angle + 5.0f * p.y) + 0.018f * std::sin(7.0f * angle - 8.0f * p.y);
    return {p.x * uneven + 0.07f * std::sin(2.2f * p.y), p.y, p.z * uneven * 0.83f};
}

std::shared_ptr<engine::Mesh> TurkeyLeg::mesh() {
    std::shared_ptr<engine::Mesh> lathed = MB::lathe(PROFILE, RADIAL_SEGMENTS);
    // An empty lathe has no surface 0 to read.
    if (lathed->surface_count() == 0) return lathed;
    engine::Surface surface = lathed->surface(0);
    for (Vector3& p : surface.positions) p = deform(p);
    engine::MeshBuilder b;
    b.begin();
    b.append(surface);
    // Must follow deform, since the lathe's normals belong to the round shape.
    b.generate_normals();
    return b.commit_mesh();
}

engine::MeshInstance3D* TurkeyLeg::build(engine::Node* parent, const std::string& shader_dir) {
    if (parent == nullptr) return nullptr;
    std::shared_ptr<engine::Material> skin;
    if (std::shared_ptr<engine::Shader> shader = load_ranch_shader(shader_dir, SKIN_SHADER)) {
        skin = std::make_shared<engine::ShaderMaterial>(std::move(shader));
    } else {
        engine::log_warn("[ranch] could not load {}", SKIN_SHADER);
        skin = MB::mat(engine::hex_color("9a5a2a"), 0.55);
    }
    return MB::add(parent, "RoastedTurkeyLeg", mesh(), std::move(skin), Vector3(0), Vector3(0, 0, -17));
}

}  // namespace vostrel
