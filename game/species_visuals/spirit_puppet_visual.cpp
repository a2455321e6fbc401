/*
 * Gives a puppet its flame glow and a swirl of embers, all driven by one brightness number. Mesh
 * styling swaps surfaces with flame-named materials to an emissive copy and remembers that copy;
 * dressing creates the light and the embers. Each update then picks a brightness from the playing
 * clip and the elapsed time and passes it to the flame copy, the light and the ember scale, with
 * the flame's world position as the shared centre.
 */
#include "game/species_visuals/spirit_puppet_visual.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"

namespace vostrel {

void SpiritPuppetVisual::style_mesh(engine::MeshInstance3D& mesh) {
    const int count = mesh.mesh() ? mesh.mesh()->surface_count() : 0;
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<engine::Material> material = mesh.surface_override_material(i);
        // A surface without an override falls back to the mesh's own material; the edits below go
        // to a copy set as this node's override.
        if (!material) material = mesh.mesh()->surface_material(i);
        auto standard = std::dynamic_pointer_cast<engine::StandardMaterial>(material);
        if (!standard) continue;
        std::string name = standard->resource_name;
        // Lowercasing makes the match case-blind, so "Flame_A" counts; the unsigned char parameter
        // matters because tolower is undefined for negative values.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name.find("flame") == std::string::npos) continue;
        std::shared_ptr<engine::StandardMaterial> flame = standard->copy();
        flame->emission_enabled = true;
        flame->emission = engine::Color{1.0f, 0.66f, 0.15f, 1.0f};
        mesh.set_surface_override_material(i, flame);
        flame_mat_ = flame;
    }
}

void SpiritPuppetVisual::dress() {
    make_light(engine::Color{1.0f, 0.68f, 0.22f, 1.0f}, 3.2);
    const std::shared_ptr<engine::Mesh> sphere = engine::make_sphere(0.022f, 0.044f, 4, 6);
    auto material = std::make_shared<engine::StandardMaterial>();
    material->shading_mode = engine::ShadingMode::UNSHADED;
    material->albedo_color = engine::Color{1.0f, 0.85f, 0.35f, 1.0f};
    material->emission_enabled = true;
    material->emission = engine::Color{1.0f, 0.72f, 0.18f, 1.0f};
    material->emission_energy_multiplier = 3.2f;
    for (int i = 0; i < EMBER_COUNT; ++i) {
        auto* ember = add_child(std::make_unique<engine::MeshInstance3D>("Ember"));
        ember->set_mesh(sphere);
        ember->material_override = material;
        ember->cast_shadow = false;
        // Top level, because update() passes world coordinates to set_position.
        ember->set_top_level(true);
        embers_[static_cast<size_t>(i)] = engine::weak(ember);
        // Phases are spread evenly over one life: 0, 1/6, 2/6 and so on, so ember 3 starts at 0.5.
        ember_phases_[static_cast<size_t>(i)] = static_cast<double>(i) / EMBER_COUNT;
    }
    // Places the embers and sets the glow right away, without waiting for the next update.
    update();
}

engine::Vector3 SpiritPuppetVisual::flame_world() const {
    engine::Transform3D bone;
    if (anchor_transform(bone)) return bone.origin;
    return fallback(1.1);
}

void SpiritPuppetVisual::update() {
    const double t = elapsed();
    const std::string cur = playing_clip();
    // The idle flicker stays within 0.64 and 1.36; the clips below replace it, beam with 2.2 to
    // 3.4, and ko with a steady 0.18.
    double b = 1.0 + 0.24 * std::sin(5.2 * t) + 0.12 * std::cos(11.7 * t);
    if (cur == "beam") {
        b = 2.8 + 0.6 * std::sin(22.0 * t);
    } else if (cur == "bolt") {
        b = 2.1 + 0.35 * std::sin(16.0 * t);
    } else if (cur == "win") {
        b = 1.65 + 0.3 * std::sin(9.0 * t);
    } else if (cur == "ko") {
        b = 0.18;
    }
    brightness_ = b;
    if (flame_mat_) flame_mat_->emission_energy_multiplier = static_cast<float>(b * 3.8);
    const engine::Vector3 anchor = flame_world();
    if (engine::OmniLight3D* l = light()) {
        l->set_global_position(anchor);
        l->light_energy = static_cast<float>(0.55 * b);
    }
    for (int i = 0; i < EMBER_COUNT; ++i) {
        engine::MeshInstance3D* ember = embers_[static_cast<size_t>(i)].get();
        if (ember == nullptr) continue;
        if (cur == "ko") {
            ember->hide();
            continue;
        }
        ember->show();
        // Keeping only the fraction restarts each ember after 1 / 0.55, about 1.8 seconds.
        double life = 0.55 * t + ember_phases_[static_cast<size_t>(i)];
        life -= std::floor(life);
        const double angle = 2.2 * t + 1.05 * i;
        // The orbit is 0.12 wide at both ends of a life and 0.26 halfway, while the height climbs
        // from -0.05 to 0.6 around the anchor.
        const double radius = 0.12 + 0.14 * std::sin(engine::PI * life);
        ember->set_position(
            anchor + engine::Vector3(radius * std::cos(angle), 0.65 * life - 0.05, radius * std::sin(angle)));
        // The sine takes the size to almost nothing at both ends of a life, which hides the jump
        // from top to bottom; the 0.01 floor keeps the scale above zero.
        ember->set_scale(engine::Vector3(
            static_cast<float>(std::max(0.01, std::sin(engine::PI * life) * (0.7 + 0.35 * b)))));
    }
}

}  // namespace vostrel
