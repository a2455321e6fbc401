/*
 * Builds a windmill out of simple shapes, and fits, turns and weathers the parts of a windmill
 * model. build_builtin hands back the mill and its rotor, and turn spins such a rotor a little
 * each time it is called. add_bearings moves a model's rotor forward and fills the gap behind it
 * with an axle, timber and braces. weather swaps the baked materials it knows by name for a
 * weathering shader and needs the rotor to tell turning parts from fixed ones.
 */
#include "game/ranch/windmill.hpp"

#include <string>

#include "engine/assets/resource_loader.hpp"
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
    // Works on a copy because the ranch materials are shared; scaling the original would stretch
    // the texture on everything else that uses it.
    auto copy = m->copy();
    copy->uv1_scale = uv;
    return copy;
}

}  // namespace

RanchWindmill::Built RanchWindmill::build_builtin(engine::Node* root, const RanchMaterials& m) {
    Built out;
    auto* wm = root->add_child(std::make_unique<engine::Node3D>("Windmill"));
    wm->set_position(WINDMILL_POS);
    // The scale sits on the parent, so the sizes below are in unscaled units with the ground at y
    // = 0: the tower is 7 high and centred at 3.5.
    wm->set_scale(Vector3(WINDMILL_SCALE));
    out.windmill = wm;

    auto iron = MB::mat(Color{0.19f, 0.18f, 0.16f, 1}, 0.98);
    MB::add(wm, "wm_tower", MB::cylinder(0.9f, 1.4f, 7.0f, 24), with_uv(m.wood_light, Vector3(4, 2, 1)),
            Vector3(0, 3.5f, 0));
    MB::add(wm, "wm_footing", MB::cylinder(1.42f, 1.48f, 0.42f, 12), m.stone, Vector3(0, 0.21f, 0));
    MB::add(wm, "wm_cap", MB::cylinder(0.1f, 1.1f, 1.4f, 24), with_uv(m.shingle_red, Vector3(2, 1, 1)),
            Vector3(0, 7.6f, 0));
    // The door's lower edge is at 0.93 - 0.56 = 0.37, exactly the top of the step (0.29 + 0.08).
    // Its front face is at z = 1.41 and the hinges begin at 1.4125, just clear of it, so the two
    // do not flicker.
    MB::add(wm, "wm_door", MB::box(Vector3(0.56f, 1.12f, 0.09f)), m.wood_dark, Vector3(0, 0.93f, 1.365f));
    for (float sx : {-0.31f, 0.31f}) {
        MB::add(wm, "wm_door_jamb", MB::box(Vector3(0.07f, 1.21f, 0.12f)), m.wood, Vector3(sx, 0.93f, 1.41f));
    }
    MB::add(wm, "wm_door_header", MB::box(Vector3(0.7f, 0.08f, 0.12f)), m.wood, Vector3(0, 1.55f, 1.41f));
    MB::add(wm, "wm_step", MB::box(Vector3(0.83f, 0.16f, 0.4f)), m.stone, Vector3(0, 0.29f, 1.51f));
    for (float y : {0.67f, 1.22f}) {
        MB::add(wm, "wm_door_hinge", MB::box(Vector3(0.26f, 0.04f, 0.025f)), iron, Vector3(-0.13f, y, 1.425f));
    }

    // All sails and the hub hang from this pivot, so turning this one node turns them together.
    engine::Node3D* rotor = MB::pivot(wm, "WindmillRotor", Vector3(0.6f, 6.6f, 1.0f));
    auto rail_wood = with_uv(m.wood, Vector3(1, 2, 1));
    // Shared meshes: 4 sails of 15 parts each.
    auto spar = MB::box(Vector3(0.1f, 3.6f, 0.12f));
    auto rail = MB::box(Vector3(0.055f, 2.5f, 0.065f));
    auto lath = MB::box(Vector3(0.59f, 0.12f, 0.045f));
    for (int k = 0; k < 4; ++k) {
        // Each sail is built upright and its pivot rolled by 0, 90, 180 or 270 degrees, so the
        // parts below need only one set of positions.
        engine::Node3D* sail = MB::pivot(rotor, "Sail" + std::to_string(k), Vector3(0), Vector3(0, 0, 90.0f * k));
        MB::add(sail, "spar", spar, m.wood_dark, Vector3(0, 1.8f, 0));
        for (float sx : {-0.24f, 0.24f}) MB::add(sail, "sail_rail", rail, rail_wood, Vector3(sx, 2.3f, 0.025f));
        for (int j = 0; j < 12; ++j) {
            // The laths run from 1.1 to 1.1 + 0.21 * 11 = 3.41, inside the rails' 1.05 to 3.55.
            // Each is 0.12 high on a step of 0.21, which leaves gaps of 0.09.
            MB::add(sail, "sail_lath", lath, rail_wood, Vector3(0, 1.1f + 0.21f * static_cast<float>(j), 0.065f));
        }
    }
    MB::add(rotor, "hub", MB::box(Vector3(0.3f, 0.3f, 0.22f)), m.wood_dark, Vector3(0, 0, 0.02f));
    MB::add(rotor, "hub_pin", MB::box(Vector3(0.075f, 0.075f, 0.035f)), iron, Vector3(0, 0, 0.15f));
    out.rotor = rotor;
    return out;
}

void RanchWindmill::add_bearings(engine::Node3D* model, engine::Node3D* rotor, const RanchMaterials& m) {
    // Has to come first: everything below is placed from the rotor's new position. It adds to the
    // current position, so a second call would push the rotor out by another 1.8.
    rotor->set_global_position(rotor->global_position() + Vector3(0, 0, 1.8f));
    auto iron = MB::mat(Color{0.1f, 0.095f, 0.08f, 1}, 0.85);
    // The axle is 3.1 long and centred 1.45 behind the hub, so on an unscaled model it reaches 0.1
    // in front of the hub and 3.0 behind it.
    const Vector3 axle_world = rotor->global_position() + Vector3(0, 0, -1.45f);
    MB::add(model, "ExtendedWindmillAxle", MB::cylinder(0.19f, 0.19f, 3.1f, 16), iron, model->to_local(axle_world),
            Vector3(90, 0, 0));
    // The new parts are children of the model, so the hub's world position is first brought into
    // the model's own space.
    const Vector3 hub = model->to_local(rotor->global_position());
    MB::add(model, "RoofBearingTimber", MB::box(Vector3(1.05f, 0.85f, 3.2f)), m.wood_dark, hub + Vector3(0, -0.12f, -2.15f));
    MB::add(model, "RoofBearingIron", MB::box(Vector3(1.2f, 1.12f, 0.24f)), iron, hub + Vector3(0, 0, -0.58f));
    for (float s : {-1.0f, 1.0f}) {
        // a is the low rear end and b the high front end; s mirrors the pair to both sides. The
        // box is made as long as the distance between them, about 2.63, and centred halfway, so
        // once aimed at b it ends at both points.
        const Vector3 a = hub + Vector3(0.6f * s, -1.8f, -3.05f), b = hub + Vector3(0.4f * s, -0.48f, -0.78f);
        const float length = glm::length(b - a);
        auto* brace = MB::add(model, "RoofBearingBrace", MB::box(Vector3(0.28f, 0.28f, length)), m.wood_dark,
                              (a + b) * 0.5f);
        // The long axis aimed at b, world up kept up.
        brace->look_at(model->to_global(b), Vector3(0, 1, 0));
    }
}

void RanchWindmill::turn(engine::Node3D* rotor, double delta) {
    // Turns about the rotor's own z axis, so the spin follows the axle however the mill is placed.
    // Scaling by delta keeps the speed the same at any frame rate.
    if (rotor != nullptr) rotor->rotate_object_local(Vector3(0, 0, 1), static_cast<float>(TURN_RATE * delta));
}

const RanchWindmill::WeatherRow* RanchWindmill::weather_row(const std::string& resource_name) {
    static const WeatherRow rows[] = {
        {"fieldstone", true, 0.32f, 0.75f, 0.35f, 0.3f, false, 0.5f, Color{0.97f, 0.96f, 0.94f, 1}},
        {"aged lime mortar", true, 0.55f, 0.45f, 0.6f, 0.25f, false, 0.5f, Color{0.96f, 0.95f, 0.92f, 1}},
        {"worn brick", true, 0.6f, 0.5f, 0.4f, 0.15f, false, 0.5f, Color{0.95f, 0.93f, 0.92f, 1}},
        {"weathered shingles", false, 0.45f, 0.6f, 0.3f, 0.55f, false, 0.5f, Color{0.95f, 0.95f, 0.93f, 1}},
        {"silvered oak", false, 0.5f, 0.7f, 0.25f, 0.1f, true, 0.5f, Color{0.96f, 0.95f, 0.93f, 1}},
        {"faded sage door paint", false, 0.6f, 0.55f, 0.3f, 0.05f, true, 0.8f, Color{0.97f, 0.97f, 0.95f, 1}},
    };
    std::string name = resource_name;
    // Lower-cases ASCII letters only, which is enough for the keys.
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const WeatherRow& row : rows) {
        // Matches the start of the name, so "Worn Brick.002" finds "worn brick" while "old worn
        // brick" finds nothing. The first match wins, so a key that begins with another key would
        // have to stand before it. The rows are static, which keeps the returned pointer valid.
        if (name.rfind(row.key, 0) == 0) return &row;
    }
    return nullptr;
}

// Checks everything it needs before it touches a node, so missing images or a missing main shader
// leave the model as it was. Returns the number of surfaces changed.
int RanchWindmill::weather(engine::Node3D* model, engine::Node3D* rotor, engine::ResourceLoader* loader,
                           const std::string& shader_dir, bool web) {
    if (web || model == nullptr || loader == nullptr) return 0;
    for (const char* image : {STONE_DETAIL, WOOD_DETAIL, WOOD_STAIN}) {
        if (!loader->exists(image)) return 0;
    }
    std::shared_ptr<engine::Shader> plain = load_ranch_shader(shader_dir, WEATHER_SHADER);
    std::shared_ptr<engine::Shader> two_sided = load_ranch_shader(shader_dir, WEATHER_SHADER_TWO_SIDED);
    if (!plain) return 0;
    // Without the two-sided shader, surfaces that are not culled get the plain one instead of
    // being skipped.
    if (!two_sided) two_sided = plain;
    const std::shared_ptr<engine::Texture> stone = loader->load_texture(STONE_DETAIL);
    const std::shared_ptr<engine::Texture> wood = loader->load_texture(WOOD_DETAIL);
    const std::shared_ptr<engine::Texture> stain = loader->load_texture(WOOD_STAIN);
    if (!stone || !wood || !stain) return 0;
    const float ground_y = model->global_position().y;
    int weathered = 0;
    for (engine::MeshInstance3D* node : mesh_nodes(model)) {
        const std::shared_ptr<engine::Mesh>& mesh = node->mesh();
        if (!mesh || !node->is_visible() || node->material_override) continue;
        bool turning = false;
        // Climbs from the mesh to the model to see whether the rotor is on the way. The result
        // goes to the shader as local_space, since the world position of a turning part keeps
        // changing.
        for (engine::Node* n = node; n != nullptr && n != model; n = n->parent()) turning = turning || n == rotor;
        for (int i = 0; i < mesh->surface_count(); ++i) {
            // Surfaces that already have an override are left alone, which includes those done by
            // an earlier call, so running it again does not weather them twice.
            if (node->surface_override_material(i)) continue;
            auto source = std::dynamic_pointer_cast<engine::StandardMaterial>(mesh->surface_material(i));
            // The baked colour texture is the base of the new material, so a surface without one
            // keeps its look.
            if (!source || !source->albedo_texture) continue;
            const WeatherRow* row = weather_row(source->resource_name);
            if (row == nullptr) continue;
            // Each surface gets a material of its own, because the textures, the row and the
            // turning flag differ between them.
            auto m = std::make_shared<engine::ShaderMaterial>(source->cull_mode == engine::CullMode::DISABLED
                                                                  ? two_sided
                                                                  : plain);
            m->set_param("baked", source->albedo_texture);
            if (source->normal_enabled && source->normal_texture) {
                m->set_param("baked_normal", source->normal_texture);
                m->set_param("normal_depth", source->normal_scale);
            }
            m->set_param("detail", row->stone_detail ? stone : wood);
            m->set_param("stain", stain);
            m->set_param("tint", row->tint);
            m->set_param("detail_scale", row->detail_scale);
            m->set_param("detail_strength", row->detail_strength);
            m->set_param("streaks", row->streaks);
            m->set_param("moss", row->moss);
            m->set_param("stain_strength", row->stain_strength);
            m->set_param("grain_from_uv", row->grain_from_uv);
            m->set_param("local_space", turning);
            m->set_param("ground_y", ground_y);
            // Set on the node and not on the mesh, so other nodes that share the mesh keep their
            // material.
            node->set_surface_override_material(i, m);
            ++weathered;
        }
    }
    return weathered;
}

}  // namespace vostrel
