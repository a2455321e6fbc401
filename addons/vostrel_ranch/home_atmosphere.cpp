/*
 * Builds a fire ring and a bench from simple meshes when the node becomes ready, then dims or
 * brightens the fire as the sun's energy changes. ready keeps hold of the light and the flame
 * material, and set_daylight drives both from one darkness value. The obstacle rectangles come
 * from the same position constants as the meshes, so moving a constant moves both.
 */
#include "addons/vostrel_ranch/home_atmosphere.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

using engine::Color;
using engine::Vector3;

HomeAtmosphere::HomeAtmosphere() : engine::Node3D("HomeAtmosphere") {}

// Each wall is a corner on the ground plane and a size, centred on its prop: the fire's starts at
// (-7.6, 13.4) and is 2.2 square. The bench is turned 90 degrees, so its long side runs along z.
std::vector<Wall> HomeAtmosphere::obstacles() {
    return {Wall{engine::Vector2(FIRE.x - 1.1f, FIRE.z - 1.1f), engine::Vector2(2.2f, 2.2f)},
            Wall{engine::Vector2(BENCH.x - 0.45f, BENCH.z - 1.0f), engine::Vector2(0.9f, 2.0f)}};
}

void HomeAtmosphere::ready() {
    auto stone = MB::mat(Color{0.5f, 0.48f, 0.44f, 1}, 0.95);
    auto* fire = MB::pivot(this, "FireRing", FIRE);
    auto rock = MB::sphere(0.22f, 6, 8);
    // Nine stones stand 40 degrees apart on a 0.75 circle; each is also turned by 40 * i so the
    // squashed shapes don't all face the same way.
    for (int i = 0; i < 9; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 9.0f;
        MB::add(fire, "ring_stone", rock, stone, Vector3(0.75f * std::cos(a), 0.08f, 0.75f * std::sin(a)),
                Vector3(0, 40.0f * i, 0), Vector3(1.0f, 0.6f, 0.9f));
    }
    auto log = MB::mat(Color{0.3f, 0.2f, 0.12f, 1}, 0.9);
    MB::add(fire, "fire_log", MB::cylinder(0.07f, 0.07f, 0.9f, 8), log, Vector3(0, 0.1f, 0), Vector3(0, 30, 90));
    MB::add(fire, "fire_log", MB::cylinder(0.07f, 0.07f, 0.9f, 8), log, Vector3(0, 0.16f, 0), Vector3(0, -40, 90));
    flame_ = MB::glow(Color{1.0f, 0.55f, 0.18f, 1}, 2.0);
    // The flame casts no shadow because the fire's own light sits just above it and would throw
    // its shape onto the ground.
    MB::add(fire, "flame", MB::cylinder(0.0f, 0.22f, 0.55f, 10), flame_, Vector3(0, 0.42f, 0))->cast_shadow = false;
    fire_light_ = fire->add_child(std::make_unique<engine::OmniLight3D>("FireGlow"));
    fire_light_->set_position(Vector3(0, 0.8f, 0));
    fire_light_->light_color = Color{1.0f, 0.62f, 0.3f, 1};
    fire_light_->omni_range = 7.0f;
    auto wood = MB::mat(Color{0.42f, 0.32f, 0.22f, 1}, 0.9);
    auto* bench = MB::pivot(this, "Bench", BENCH, Vector3(0, 90, 0));
    MB::add(bench, "bench_seat", MB::box(Vector3(1.8f, 0.08f, 0.5f)), wood, Vector3(0, 0.45f, 0));
    for (float x : {-0.75f, 0.75f}) {
        MB::add(bench, "bench_leg", MB::box(Vector3(0.08f, 0.45f, 0.42f)), wood, Vector3(x, 0.22f, 0));
    }
    // This has to come after the light and flame exist, since set_daylight skips whichever is
    // null. The fire starts at its daytime level.
    set_daylight(1.06);
}

// An energy of 0.65 gives dark = 0.41 / 0.82 = 0.5, so the light gets 1.4 and the flame 2.0.
// Energies outside 0.24 to 1.06 are clamped to the nearer end.
void HomeAtmosphere::set_daylight(double energy) {
    // Dim by day, bright at night.
    const double dark = std::clamp((1.06 - energy) / (1.06 - 0.24), 0.0, 1.0);
    if (fire_light_ != nullptr) fire_light_->light_energy = static_cast<float>(0.3 + 2.2 * dark);
    if (flame_) flame_->emission_energy_multiplier = static_cast<float>(0.8 + 2.4 * dark);
}

// Reads 0 until ready has made the light.
double HomeAtmosphere::fire_energy() const { return fire_light_ != nullptr ? fire_light_->light_energy : 0.0; }

}  // namespace vostrel
