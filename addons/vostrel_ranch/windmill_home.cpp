/*
 * Furnishes a windmill model with simple shapes under one pivot and, separately, merges the plain
 * meshes below a node into a single mesh instance. The merge first collects parts and sources in
 * one walk and removes the sources only once a merged mesh exists, so a merge that yields nothing
 * leaves the tree as it was.
 */
#include "addons/vostrel_ranch/windmill_home.hpp"

#include <vector>

#include "engine/render/mesh_builder.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

using engine::Vector3;

void WindmillHome::install(engine::Node3D* model, std::shared_ptr<engine::Material> wood,
                           std::shared_ptr<engine::Material> dark, std::shared_ptr<engine::Material> stone) {
    if (model == nullptr) return;
    engine::Node3D* inside = MB::pivot(model, "WindmillInterior", Vector3(0));
    MB::add(inside, "interior_floor", MB::cylinder(1.2f, 1.2f, 0.08f, 16), wood, Vector3(0, 0.06f, 0));
    MB::add(inside, "interior_hearth", MB::box(Vector3(0.7f, 0.3f, 0.5f)), stone, Vector3(0.5f, 0.15f, -0.6f));
    // Rungs sit 0.3 apart, from a height of 0.35 to 0.35 + 0.3 * 7 = 2.45.
    for (int i = 0; i < 8; ++i) {
        MB::add(inside, "ladder_rung", MB::box(Vector3(0.5f, 0.05f, 0.05f)), dark,
                Vector3(-0.55f, 0.35f + 0.3f * static_cast<float>(i), -0.4f));
    }
}

engine::MeshInstance3D* WindmillHome::batch_static_meshes(engine::Node3D* node) {
    if (node == nullptr) return nullptr;
    std::vector<engine::MergePart> parts;
    std::vector<engine::MeshInstance3D*> sources;
    // Brings each source into the node's own space, since the batch hangs under the node with no
    // transform set: with the node at x = 10, a mesh at x = 12 is merged at x = 2.
    const engine::Transform3D to_node = node->global_transform().affine_inverse();
    node->walk([&](engine::Node& n) {
        auto* mesh = dynamic_cast<engine::MeshInstance3D*>(&n);
        // The node itself stays, as it will hold the batch. A skinned mesh is posed by its bones,
        // and removing a mesh with children would take them along.
        if (mesh == nullptr || mesh == node || !mesh->mesh() || mesh->skin() || mesh->child_count() > 0) return;
        engine::MergePart part;
        part.mesh = mesh->mesh();
        part.transform = to_node * mesh->global_transform();
        for (int s = 0; s < mesh->mesh()->surface_count(); ++s) {
            // One entry per surface, even a null one, keeps the list in step with the surface
            // numbers.
            std::shared_ptr<engine::Material> m = mesh->material_override ? mesh->material_override
                                                                          : mesh->surface_override_material(s);
            part.materials.push_back(m);
        }
        parts.push_back(std::move(part));
        // Only noted here: removing nodes during the walk would change the tree being walked.
        sources.push_back(mesh);
    });
    std::shared_ptr<engine::Mesh> merged = engine::merge_meshes(parts);
    if (!merged) return nullptr;
    for (engine::MeshInstance3D* source : sources) {
        if (engine::Node* parent = source->parent()) parent->remove_child(source);
    }
    auto* batch = node->add_child(std::make_unique<engine::MeshInstance3D>("StaticBatch"));
    batch->set_mesh(merged);
    return batch;
}

}  // namespace vostrel
