#include "game/ranch/windmill.hpp"

#include <string>

#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/kit/mb.hpp"
#include "game/ranch/ranch_frame.hpp"
#include "game/ranch/ranch_materials.hpp"

namespace vostrel {

using engine::Color;
using engine::Vector3;

namespace {

std::shared_ptr<engine::StandardMaterial> with_uv(const std::shared_ptr<engine::StandardMaterial>& m, Vector3 uv) {
    auto copy = m->copy();
    copy->uv1_scale = uv;
    return copy;
}

}  // namespace

RanchWindmill::Built RanchWindmill::build_builtin(engine::Node* root, const RanchMaterials& m) {
    Built out;
    auto* wm = root->add_child(std::make_unique<engine::Node3D>("Windmill"));
    wm->set_position(WINDMILL_POS);
    wm->set_scale(Vector3(WINDMILL_SCALE));
    out.windmill = wm;

    auto iron = MB::mat(Color{0.19f, 0.18f, 0.16f, 1}, 0.98);
    MB::add(wm, "wm_tower", MB::cylinder(0.9f, 1.4f, 7.0f, 24), with_uv(m.wood_light, Vector3(4, 2, 1)),
            Vector3(0, 3.5f, 0));
    MB::add(wm, "wm_footing", MB::cylinder(1.42f, 1.48f, 0.42f, 12), m.stone, Vector3(0, 0.21f, 0));
    MB::add(wm, "wm_cap", MB::cylinder(0.1f, 1.1f, 1.4f, 24), with_uv(m.shingle_red, Vector3(2, 1, 1)),
            Vector3(0, 7.6f, 0));
    MB::add(wm, "wm_door", MB::box(Vector3(0.56f, 1.12f, 0.09f)), m.wood_dark, Vector3(0, 0.93f, 1.365f));
    for (float sx : {-0.31f, 0.31f}) {
        MB::add(wm, "wm_door_jamb", MB::box(Vector3(0.07f, 1.21f, 0.12f)), m.wood, Vector3(sx, 0.93f, 1.41f));
    }
    MB::add(wm, "wm_door_header", MB::box(Vector3(0.7f, 0.08f, 0.12f)), m.wood, Vector3(0, 1.55f, 1.41f));
    MB::add(wm, "wm_step", MB::box(Vector3(0.83f, 0.16f, 0.4f)), m.stone, Vector3(0, 0.29f, 1.51f));
    for (float y : {0.67f, 1.22f}) {
        MB::add(wm, "wm_door_hinge", MB::box(Vector3(0.26f, 0.04f, 0.025f)), iron, Vector3(-0.13f, y, 1.425f));
    }

    engine::Node3D* rotor = MB::pivot(wm, "WindmillRotor", Vector3(0.6f, 6.6f, 1.0f));
    auto rail_wood = with_uv(m.wood, Vector3(1, 2, 1));
    // Shared meshes: 4 sails of 15 parts each.
    auto spar = MB::box(Vector3(0.1f, 3.6f, 0.12f));
    auto rail = MB::box(Vector3(0.055f, 2.5f, 0.065f));
    auto lath = MB::box(Vector3(0.59f, 0.12f, 0.045f));
    for (int k = 0; k < 4; ++k) {
        engine::Node3D* sail = MB::pivot(rotor, "Sail" + std::to_string(k), Vector3(0), Vector3(0, 0, 90.0f * k));
        MB::add(sail, "spar", spar, m.wood_dark, Vector3(0, 1.8f, 0));
        for (float sx : {-0.24f, 0.24f}) MB::add(sail, "sail_rail", rail, rail_wood, Vector3(sx, 2.3f, 0.025f));
        for (int j = 0; j < 12; ++j) {
            MB::add(sail, "sail_lath", lath, rail_wood, Vector3(0, 1.1f + 0.21f * static_cast<float>(j), 0.065f));
        }
    }
    MB::add(rotor, "hub", MB::box(Vector3(0.3f, 0.3f, 0.22f)), m.wood_dark, Vector3(0, 0, 0.02f));
    MB::add(rotor, "hub_pin", MB::box(Vector3(0.075f, 0.075f, 0.035f)), iron, Vector3(0, 0, 0.15f));
    out.rotor = rotor;
    return out;
}

void RanchWindmill::add_bearings(engine::Node3D* model, engine::Node3D* rotor, const RanchMaterials& m) {
    rotor->set_global_position(rotor->global_position() + Vector3(0, 0, 1.8f));
    auto iron = MB::mat(Color{0.1f, 0.095f, 0.08f, 1}, 0.85);
    const Vector3 axle_world = rotor->global_position() + Vector3(0, 0, -1.45f);
    MB::add(model, "ExtendedWindmillAxle", MB::cylinder(0.19f, 0.19f, 3.1f, 16), iron, model->to_local(axle_world),
            Vector3(90, 0, 0));
    const Vector3 hub = model->to_local(rotor->global_position());
    MB::add(model, "RoofBearingTimber", MB::box(Vector3(1.05f, 0.85f, 3.2f)), m.wood_dark, hub + Vector3(0, -0.12f, -2.15f));
    MB::add(model, "RoofBearingIron", MB::box(Vector3(1.2f, 1.12f, 0.24f)), iron, hub + Vector3(0, 0, -0.58f));
    for (float s : {-1.0f, 1.0f}) {
        const Vector3 a = hub + Vector3(0.6f * s, -1.8f, -3.05f), b = hub + Vector3(0.4f * s, -0.48f, -0.78f);
        const float length = glm::length(b - a);
        auto* brace = MB::add(model, "RoofBearingBrace", MB::box(Vector3(0.28f, 0.28f, length)), m.wood_dark,
                              (a + b) * 0.5f);
        // The long axis aimed at b, world up kept up.
        brace->look_at(model->to_global(b), Vector3(0, 1, 0));
    }
}

void RanchWindmill::turn(engine::Node3D* rotor, double delta) {
    if (rotor != nullptr) rotor->rotate_object_local(Vector3(0, 0, 1), static_cast<float>(TURN_RATE * delta));
}

}  // namespace vostrel
