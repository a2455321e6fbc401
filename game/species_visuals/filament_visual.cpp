/*
 * One brightness number, worked out from the playing clip and its position, drives the bulb's
 * filament, its glass and the light at the head. style_mesh puts emissive materials on the meshes
 * it recognises by name and keeps the two that update changes later. A model without such meshes
 * leaves those pointers null, and update skips them.
 */
#include "game/species_visuals/filament_visual.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/render/material.hpp"

namespace vostrel {

namespace {

// The name lower-cased with underscores and spaces dropped, so "Edison_Glass" and "edison glass" match.
std::string squeezed(const std::string& name) {
    std::string out;
    for (const char c : name) {
        if (c == '_' || c == ' ') continue;
        // The unsigned char cast matters: tolower is undefined for the negative values a plain
        // char can hold.
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

void FilamentVisual::style_mesh(engine::MeshInstance3D& mesh) {
    const std::string name = squeezed(mesh.name());
    const bool edison = name.find("edisonglass") != std::string::npos;
    if (edison || name.find("internalglass") != std::string::npos) {
        auto glass = std::make_shared<engine::StandardMaterial>();
        glass->albedo_color = engine::Color{0.8f, 0.68f, 0.42f, 0.18f};
        glass->transparency = engine::Transparency::ALPHA;
        glass->roughness = 0.12f;
        glass->emission_enabled = true;
        glass->emission = engine::Color{1.0f, 0.5f, 0.13f, 1.0f};
        glass->emission_energy_multiplier = 1.0f;
        mesh.material_override = glass;
        mesh.cast_shadow = false;
        // The "internalglass" material is not kept, so its glow stays at 1.0 and its alpha at 0.18
        // while update changes the Edison glass.
        if (edison) glass_mat_ = glass;
    }
    if (name.find("edisonw") != std::string::npos) {
        auto filament = std::make_shared<engine::StandardMaterial>();
        filament->albedo_color = engine::Color{1.0f, 0.55f, 0.12f, 1.0f};
        filament->emission_enabled = true;
        filament->emission = engine::Color{1.0f, 0.5f, 0.1f, 1.0f};
        mesh.material_override = filament;
        filament_mat_ = filament;
    }
}

void FilamentVisual::dress() {
    make_light(engine::Color{1.0f, 0.55f, 0.17f, 1.0f}, 3.0);
    update();
}

engine::Vector3 FilamentVisual::head_world() const {
    engine::Transform3D bone;
    if (anchor_transform(bone)) return bone.xform(engine::Vector3(0.0f, 0.48f, 0.0f));
    return fallback(3.0);
}

void FilamentVisual::update() {
    const double t = elapsed();
    const std::string cur = playing_clip();
    const double p = playing_position();
    double b = 0.8 + 0.28 * std::sin(1.7 * t) + 0.13 * std::sin(4.3 * t);
    if (cur == "beam") {
        // The climb passes 6.4 at 1.575 s and reaches 12 at 3.15 s, holds until 3.3 s, then drops
        // to 0.3 at once.
        b = p < 3.3 ? 0.8 + (12.0 - 0.8) * std::min(p / 3.15, 1.0) : 0.3;
    } else if (cur == "jab" || cur == "hook" || cur == "bolt") {
        b = p > 0.6 && p < 1.25 ? 3.0 : 1.0;
    } else if (cur == "death") {
        b = 0.04;
    }
    brightness_ = b;
    if (filament_mat_) filament_mat_->emission_energy_multiplier = static_cast<float>(b * 2.0);
    if (glass_mat_) {
        // The idle flicker peaks near 1.21, below both thresholds, so the glass has no emission
        // and keeps alpha 0.18. A punch at 3.0 gives emission 1.2 and alpha 0.255; the beam's peak
        // of 12 gives 8.4 and 0.93.
        glass_mat_->emission_energy_multiplier = static_cast<float>(std::max(0.0, b - 1.5) * 0.8);
        glass_mat_->albedo_color.a =
            static_cast<float>(std::clamp(0.18 + std::max(0.0, b - 2.0) * 0.075, 0.18, 0.95));
    }
    if (engine::OmniLight3D* l = light()) {
        l->set_global_position(head_world());
        l->light_energy = static_cast<float>(0.3 * b);
    }
}

}  // namespace vostrel
