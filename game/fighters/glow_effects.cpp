/*
 * Makes the materials and hidden mesh nodes for glowing effects, and rewrites a strip's geometry
 * from a list of points. Effect nodes ignore their owner's transform, so strip points act as world
 * positions while the node's own transform stays at identity.
 */
#include "game/fighters/glow_effects.hpp"

#include <string>
#include <utility>

#include "engine/scene3d/mesh_instance.hpp"

namespace vostrel {

using engine::Vector3;

namespace {

// Unshaded, so scene lights leave the colour alone, and drawn from both sides, so a flat strip
// also shows from behind.
std::shared_ptr<engine::StandardMaterial> unshaded(engine::Color colour) {
    auto material = std::make_shared<engine::StandardMaterial>();
    material->albedo_color = colour;
    material->shading_mode = engine::ShadingMode::UNSHADED;
    material->cull_mode = engine::CullMode::DISABLED;
    return material;
}

}  // namespace

std::shared_ptr<engine::StandardMaterial> ghost_material(float alpha) {
    auto material = unshaded(engine::Color{0.36f, 0.75f, 0.58f, alpha});
    material->transparency = engine::Transparency::ALPHA;
    return material;
}

std::shared_ptr<engine::StandardMaterial> electric_material() {
    auto material = unshaded(engine::Color{0.45f, 0.75f, 1.0f, 1.0f});
    material->emission_enabled = true;
    material->emission = engine::Color{0.25f, 0.55f, 1.0f, 1.0f};
    material->emission_energy_multiplier = 3.0f;
    return material;
}

std::shared_ptr<engine::StandardMaterial> flame_material(float alpha) {
    auto material = unshaded(engine::Color{1.0f, 0.78f, 0.25f, alpha});
    // At 0.99 or more the default transparency mode stays; an alpha of 0.5 turns blending on.
    if (alpha < 0.99f) material->transparency = engine::Transparency::ALPHA;
    material->emission_enabled = true;
    material->emission = engine::Color{1.0f, 0.62f, 0.12f, 1.0f};
    material->emission_energy_multiplier = 3.8f;
    return material;
}

engine::MeshInstance3D* add_world_effect(engine::Node3D& owner, const std::string& name,
                                         std::shared_ptr<engine::Mesh> mesh,
                                         std::shared_ptr<engine::Material> material) {
    auto effect = std::make_unique<engine::MeshInstance3D>(name);
    effect->set_mesh(std::move(mesh));
    effect->material_override = std::move(material);
    effect->cast_shadow = false;
    effect->set_top_level(true);
    effect->hide();
    return owner.add_child(std::move(effect));
}

void rebuild_strip(engine::MeshInstance3D& strip, const std::vector<Vector3>& points,
                   const std::vector<float>& half_thickness) {
    engine::Surface surface;
    surface.positions.reserve(points.size() * 2);
    for (size_t i = 0; i < points.size(); ++i) {
        // A short thickness list repeats its last entry for the remaining points. With points
        // present it needs at least one entry, since back() has nothing to return from an empty
        // vector.
        const float h = i < half_thickness.size() ? half_thickness[i] : half_thickness.back();
        surface.positions.push_back(points[i] + Vector3(0.0f, h, 0.0f));
        surface.positions.push_back(points[i] - Vector3(0.0f, h, 0.0f));
    }
    // Written as i + 1 < size so that an empty list doesn't wrap below zero. Three points give
    // vertices 0 to 5 and the triangles 0-1-2, 1-3-2, 2-3-4 and 3-5-4.
    for (uint32_t i = 0; i + 1 < points.size(); ++i) {
        const uint32_t a = 2 * i;
        surface.indices.insert(surface.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    surface.normals.assign(surface.positions.size(), Vector3(0.0f, 0.0f, 1.0f));
    std::shared_ptr<engine::Mesh> mesh = strip.mesh();
    if (!mesh) {
        mesh = std::make_shared<engine::Mesh>();
        strip.set_mesh(mesh);
    }
    // Later calls replace surface 0 of the same mesh object, so a strip needs a mesh of its own.
    if (mesh->surface_count() == 0)
        mesh->add_surface(std::move(surface));
    else
        mesh->set_surface(0, std::move(surface));
}

}  // namespace vostrel
