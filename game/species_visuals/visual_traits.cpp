/*
 * Repaints a model's standard materials and stretches its root, as two independent steps: a
 * classic finish skips the tint but can still be widened, and a root that is not 3D can still be
 * tinted.
 */
#include "game/species_visuals/visual_traits.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/material.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/career/genetics.hpp"

namespace vostrel {

namespace {

constexpr const char* BASE_SCALE_KEY = "base_trait_scale";

void tint_mesh(engine::MeshInstance3D& part, engine::Color tint, double boost) {
    const std::shared_ptr<engine::Mesh>& mesh = part.mesh();
    if (!mesh) return;
    for (int surface = 0; surface < mesh->surface_count(); ++surface) {
        auto standard = std::dynamic_pointer_cast<engine::StandardMaterial>(part.active_material(surface));
        if (!standard) continue;
        std::shared_ptr<engine::StandardMaterial> copy = standard->copy();
        copy->albedo_color.r *= tint.r;
        copy->albedo_color.g *= tint.g;
        copy->albedo_color.b *= tint.b;
        copy->albedo_color.a *= tint.a;
        // Without a boost, metal and roughness keep their own values, unclamped. A boost of 0.2
        // turns metallic 0.3 and roughness 0.8 into 0.5 and 0.73.
        if (boost > 0.0) {
            copy->metallic = static_cast<float>(std::clamp(copy->metallic + boost, 0.0, 0.72));
            copy->roughness = static_cast<float>(std::clamp(copy->roughness - 0.35 * boost, 0.18, 1.0));
        }
        part.set_surface_override_material(surface, copy);
    }
}

}  // namespace

double trait_width(double form) {
    // Forms beyond 100 either way are held at the end widths. A form of 50 gives t = 0.75 and a
    // width of 1.0425.
    const double t = std::clamp((form + 100.0) / 200.0, 0.0, 1.0);
    return 0.93 + (1.08 - 0.93) * t;
}

void tint_meshes(engine::Node& node, engine::Color tint, double metallic_boost) {
    node.walk([&](engine::Node& visited) {
        if (auto* part = dynamic_cast<engine::MeshInstance3D*>(&visited))
            tint_mesh(*part, tint, metallic_boost);
    });
}

void apply_visual_traits(engine::Node* root, std::string_view finish_id, double form) {
    if (root == nullptr) return;
    const engine::Dictionary finish = Genetics::finish_info(finish_id);
    if (finish_id != "classic")
        tint_meshes(*root, finish.get("tint").to_color(), finish.get("metallic").to_real());
    auto* body = dynamic_cast<engine::Node3D*>(root);
    // The finite check is needed because NaN would pass the threshold comparison and end up in the
    // scale.
    if (body == nullptr || !std::isfinite(form) || std::fabs(form) < TRAIT_FORM_THRESHOLD) return;
    if (!body->has_meta(BASE_SCALE_KEY)) body->set_meta(BASE_SCALE_KEY, body->scale());
    // Always starting from the stored scale means that form 100 followed by -100 gives 0.93 of the
    // base, not 1.08 * 0.93.
    const engine::Vector3 base = body->meta(BASE_SCALE_KEY).to_vector3();
    const auto width = static_cast<float>(trait_width(form));
    body->set_scale(engine::Vector3(base.x * width, base.y, base.z * width));
}

}  // namespace vostrel
