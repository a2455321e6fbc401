/*
 * Builds the far hills, trees, lamps and cedar groves once in ready(), then changes only lights
 * and materials. set_lit() switches the lamps and update_atmosphere() tints the hills and tree
 * lines towards the fog. Both can be called before ready(): they keep their value and leave alone
 * the materials that do not exist yet.
 */
#include "addons/vostrel_ranch/ranch_grand_vistas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/rng.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

using engine::Color;
using engine::Vector3;

RanchGrandVistas::RanchGrandVistas() : engine::Node3D("RanchGrandVistas") {}

const std::vector<Vector3>& RanchGrandVistas::grove_sites() {
    static const std::vector<Vector3> sites = {{-66, 0, 22}, {-62, 0, -34}, {60, 0, -32}, {63, 0, 30}, {-20, 0, -44}};
    return sites;
}

void RanchGrandVistas::ready() {
    hill_mat_ = MB::mat(Color{0.33f, 0.42f, 0.24f, 1}, 0.95);
    far_mat_ = MB::mat(Color{0.2f, 0.3f, 0.2f, 1}, 0.95);
    lamp_mat_ = MB::mat(Color{0.9f, 0.8f, 0.6f, 1}, 0.4);
    // One generator with a fixed seed serves hills, trees and groves in turn, so the scenery
    // repeats. An extra draw anywhere shifts everything placed after it.
    engine::Rng rng(4271);
    // Low hills on a ring far beyond the meadow, and tree lines on their shoulders.
    auto hill = MB::sphere(1.0f, 10, 16);
    auto tree = MB::cylinder(0.0f, 1.0f, 1.0f, 8);
    for (int i = 0; i < 18; ++i) {
        // The 18 hills are about 0.35 radians apart, and the jitter of 0.08 either way is too
        // small to swap neighbours.
        const float a = static_cast<float>(i) * 6.2831853f / 18.0f + static_cast<float>(rng.randf_range(-0.08, 0.08));
        const float r = static_cast<float>(rng.randf_range(230, 300));
        const Vector3 at(r * std::cos(a), -6.0f, r * std::sin(a));
        const float size = static_cast<float>(rng.randf_range(40, 70));
        auto* h = MB::add(this, "vista_hill", hill, hill_mat_, at, Vector3(0, a * 57.3f, 0),
                          Vector3(size, static_cast<float>(rng.randf_range(14, 26)), size * 0.7f));
        h->cast_shadow = false;
        for (int t = 0; t < 4; ++t) {
            const float ta = a + static_cast<float>(rng.randf_range(-0.05, 0.05));
            // Places the trees on the side of the hill facing the ranch: with r 260 and size 60,
            // at 227 give or take 6.
            const float tr = r - size * 0.55f + static_cast<float>(rng.randf_range(-6, 6));
            auto* tr_node = MB::add(this, "vista_trees", tree, far_mat_, Vector3(tr * std::cos(ta), 0, tr * std::sin(ta)),
                                    Vector3(0), Vector3(5, static_cast<float>(rng.randf_range(12, 18)), 5));
            tr_node->cast_shadow = false;
        }
    }
    // A few farm lamps far off.
    for (int i = 0; i < 4; ++i) {
        const float a = 0.6f + 1.55f * static_cast<float>(i);
        auto* lamp = MB::pivot(this, "VistaLamp", Vector3(180 * std::cos(a), 0, 180 * std::sin(a)));
        // The four bulbs share one material, so set_lit() makes them all glow by changing it once.
        MB::add(lamp, "vista_lamp_bulb", MB::sphere(0.8f, 6, 8), lamp_mat_, Vector3(0, 5, 0))->cast_shadow = false;
        auto* light = lamp->add_child(std::make_unique<engine::OmniLight3D>("VistaLampGlow"));
        light->set_position(Vector3(0, 5, 0));
        light->light_color = Color{1.0f, 0.78f, 0.46f, 1};
        light->omni_range = 14.0f;
    }
    // The cedar groves stand beside the vistas, directly under the scene root.
    if (engine::Node* root = parent()) {
        auto cedar_mat = MB::mat(Color{0.16f, 0.27f, 0.16f, 1}, 0.95);
        auto trunk_mat = MB::mat(Color{0.3f, 0.22f, 0.15f, 1}, 0.95);
        auto cone = MB::cylinder(0.0f, 1.6f, 5.5f, 10);
        auto trunk = MB::cylinder(0.18f, 0.22f, 1.4f, 8);
        int index = 0;
        for (const Vector3& site : grove_sites()) {
            auto* grove = root->add_child(std::make_unique<engine::Node3D>("Cedars_" + std::to_string(index++)));
            grove->set_position(site);
            for (int k = 0; k < 5; ++k) {
                const Vector3 at(static_cast<float>(rng.randf_range(-4, 4)), 0, static_cast<float>(rng.randf_range(-4, 4)));
                const float s = static_cast<float>(rng.randf_range(0.8, 1.3));
                MB::add(grove, "cedar_trunk", trunk, trunk_mat, at + Vector3(0, 0.7f * s, 0), Vector3(0), Vector3(s));
                // The crown is 5.5 high and centred 2.75 above its base at 1.2, so it overlaps the
                // top of the 1.4 trunk by 0.2, all times `s`.
                MB::add(grove, "cedar_crown", cone, cedar_mat, at + Vector3(0, (1.2f + 2.75f) * s, 0), Vector3(0),
                        Vector3(s));
            }
        }
    }
    // Applies a setting made before the lamps existed.
    set_lit(lit_);
}

void RanchGrandVistas::set_lit(bool on) {
    lit_ = on;
    walk([on](engine::Node& n) {
        if (auto* light = dynamic_cast<engine::OmniLight3D*>(&n)) light->set_visible(on);
    });
    if (lamp_mat_) {
        lamp_mat_->emission_enabled = on;
        lamp_mat_->emission = Color{1.0f, 0.72f, 0.36f, 1};
        lamp_mat_->emission_energy_multiplier = on ? 4.0f : 0.0f;
    }
}

void RanchGrandVistas::update_atmosphere(const engine::Dictionary& values, double sunset, double night) {
    // The far hills take the fog's colour as the light goes, so they sit in the haze.
    haze_ = std::clamp(0.35 + 0.3 * night + 0.2 * sunset, 0.0, 1.0);
    if (!far_mat_ || !hill_mat_) return;
    const engine::Variant fog = values.get("fog", engine::Variant());
    if (fog.type() != engine::VariantType::COLOR) return;
    const Color f = fog.to_color();
    auto mix = [this, f](Color base) {
        const float k = static_cast<float>(haze_);
        return Color{base.r + (f.r - base.r) * k, base.g + (f.g - base.g) * k, base.b + (f.b - base.b) * k, 1};
    };
    // Mixes from the fixed base colours, since starting from the current albedo would creep
    // towards the fog with each call. The same colours stand in ready() and must be changed in
    // both places.
    hill_mat_->albedo_color = mix(Color{0.33f, 0.42f, 0.24f, 1});
    far_mat_->albedo_color = mix(Color{0.2f, 0.3f, 0.2f, 1});
}

}  // namespace vostrel
