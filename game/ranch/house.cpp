/*
 * Fills the house root with either a loaded truck model or a cabin put together from boxes and
 * prisms, and gives whichever it is a smoke plume. The truck is tried first and returns early, so
 * the cabin code runs only when the model is absent, does not load or gives no instance. Positions
 * are in the root's space, and the returned truck pointer, null for the cabin, tells the caller
 * which one was built.
 */
#include "game/ranch/house.hpp"

#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/cpu_particles.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/kit/mb.hpp"
#include "game/ranch/ranch_frame.hpp"
#include "game/ranch/ranch_materials.hpp"

namespace vostrel {

using engine::Color;
using engine::Vector3;

engine::CPUParticles3D* RanchHouse::add_smoke(engine::Node3D* house_root, Vector3 at) {
    // "Smoke" in the name: the camera's occluder scan passes it by.
    auto* smoke = house_root->add_child(std::make_unique<engine::CPUParticles3D>("ChimneySmoke"));
    smoke->set_position(at);
    smoke->amount = 14;
    smoke->lifetime = 3.5f;
    smoke->mesh = MB::sphere(0.16f, 6, 8);
    auto m = std::make_shared<engine::StandardMaterial>();
    m->shading_mode = engine::ShadingMode::UNSHADED;
    m->transparency = engine::Transparency::ALPHA;
    m->albedo_color = Color{0.95f, 0.95f, 0.96f, 0.35f};
    smoke->material_override = m;
    smoke->direction = Vector3(0, 1, 0);
    smoke->spread = 12.0f;
    smoke->initial_velocity_min = 0.3f;
    smoke->initial_velocity_max = 0.5f;
    // This pull points up, so puffs gain speed as they rise: over the 3.5 second life it adds
    // about 0.5 * 0.55 * 3.5 * 3.5 = 3.4 units of height and 0.9 of sideways drift.
    smoke->gravity = Vector3(0.15f, 0.55f, 0);
    smoke->scale_amount_min = 0.7f;
    smoke->scale_amount_max = 1.8f;
    smoke->cast_shadow = false;
    smoke->set_emitting(true);
    return smoke;
}

RanchHouse::Built RanchHouse::build(engine::Node3D* root, engine::ResourceLoader* loader, int level,
                                    const RanchMaterials& m, bool web, Vector3& lamppost_base) {
    Built out;
    std::shared_ptr<const engine::Model> model;
    if (loader != nullptr && loader->exists(TRUCK_MODEL)) model = loader->load_model(TRUCK_MODEL);
    std::unique_ptr<engine::Node3D> node = model ? model->instantiate() : nullptr;
    if (node) {
        node->set_name("Truck");
        engine::Node3D* truck = root->add_child(std::move(node));
        truck->set_rotation_degrees(Vector3(0, TRUCK_YAW, 0));
        // Measured with the truck unscaled at the origin; the yaw does not change its height. A
        // height of 3.2 with the lowest point at -0.5 gives s = 2 and a lift of 1.0, which puts
        // that point on y = 0.
        const engine::AABB bounds = node_aabb(truck);
        if (bounds.size.y > 0.01f) {
            const float s = TRUCK_HEIGHT / bounds.size.y;
            truck->set_scale(Vector3(s));
            truck->set_position(Vector3(HOUSE_POS.x - 1.5f, -bounds.position.y * s, HOUSE_POS.z + 10));
        }
        // Read after scaling and placing, so the two offsets below are in the model's own units
        // and follow its turn and size. The lift would raise the lamppost too, hence its y is put
        // back to 0.
        const engine::Transform3D t = truck->transform();
        lamppost_base = t.xform(Vector3(-4.2f, 0, 3.6f));
        lamppost_base.y = 0;
        // Parented to the root, not the truck, so the truck's scale does not enlarge the puffs.
        out.smoke = add_smoke(root, t.xform(Vector3(2.25f, 3.6f, -0.35f)));
        if (web) {
            for (engine::MeshInstance3D* mesh : mesh_nodes(truck)) mesh->cast_shadow = false;
        }
        out.truck = truck;
        return out;
    }
    // The cabin: childless meshes only, so the feeding staging finds no truck.
    const int L = level;
    // Level 1 gives 4.2 wide, 2.85 high and 4.6 deep; most parts below are placed from these, so
    // they follow the cabin as it grows.
    const Size sz = cabin_size(L);
    const float w = sz.w, h = sz.h, d = sz.d;
    auto at = [](Vector3 offset) { return HOUSE_POS + offset; };
    MB::add(root, "body", MB::box(Vector3(w, h, d)), m.wood_light, at(Vector3(0, h / 2, 0)));
    const float rh = 1.3f + 0.15f * L;
    MB::add(root, "roof", engine::make_prism(Vector3(w + 0.7f, rh, d + 0.7f)), m.shingle, at(Vector3(0, h + rh / 2, 0)));
    MB::add(root, "door", MB::box(Vector3(0.8f, 1.5f, 0.08f)), MB::mat(Color{0.3f, 0.22f, 0.15f, 1}, 0.9),
            at(Vector3(-0.6f, 0.75f, d / 2 + 0.02f)));
    MB::add(root, "window", MB::box(Vector3(0.7f, 0.7f, 0.06f)), MB::mat(Color{0.65f, 0.78f, 0.88f, 1}, 0.2),
            at(Vector3(0.8f, 1.35f, d / 2 + 0.02f)));
    MB::add(root, "chimney", MB::box(Vector3(0.5f, 1.5f, 0.5f)), m.stone, at(Vector3(w / 4, h + 0.85f, -d / 4)));
    if (L >= 2) {
        MB::add(root, "porch", MB::box(Vector3(0.8f * w, 0.12f, 1.3f)), m.wood, at(Vector3(-0.2f, 0.1f, d / 2 + 0.7f)));
        MB::add(root, "awning", MB::box(Vector3(0.8f * w, 0.08f, 1.4f)), m.shingle_red,
                at(Vector3(-0.2f, 1.95f, d / 2 + 0.7f)));
        for (float s : {-1.0f, 1.0f}) {
            MB::add(root, "porch_post", MB::box(Vector3(0.1f, 1.9f, 0.1f)), m.wood,
                    at(Vector3(-0.2f + s * 0.3f * w, 1.0f, d / 2 + 1.3f)));
        }
    }
    if (L >= 3) {
        MB::add(root, "upper", MB::box(Vector3(0.7f * w, 1.4f, 0.7f * d)), m.wood_light, at(Vector3(0.2f, h + 0.7f, 0)));
        MB::add(root, "roof2", engine::make_prism(Vector3(0.7f * w + 0.5f, 0.9f, 0.7f * d + 0.5f)), m.shingle,
                at(Vector3(0.2f, h + 1.85f, 0)));
    }
    // The chimney is 1.5 tall and centred at h + 0.85, so its top is at h + 1.6, where the smoke
    // starts.
    out.smoke = add_smoke(root, at(Vector3(w / 4, h + 1.6f, -d / 4)));
    return out;
}

}  // namespace vostrel
