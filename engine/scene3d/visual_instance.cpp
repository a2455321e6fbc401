/*
 * Turns a geometry node's surfaces into draw items and measures the bounds of a branch of nodes.
 * One surface yields a base item, then one for each next pass of its material, then one for the
 * overlay, with rising layer numbers. The bounds query is separate and works from global
 * transforms.
 */
#include "engine/scene3d/visual_instance.hpp"

namespace engine {

void GeometryInstance3D::add_surface_items(RenderFrame& frame, const Mesh* mesh, int surface,
                                           const Material* material, const Transform3D& global,
                                           const MultiMesh* instances, const AABB& world_aabb) const {
    DrawItem item;
    item.mesh = mesh;
    item.surface = surface;
    item.material = material;
    item.transform = global;
    item.instances = instances;
    item.world_aabb = world_aabb;
    item.cull_margin = extra_cull_margin;
    item.cast_shadow = cast_shadow;
    frame.items.push_back(item);
    // Next passes take layers 1 to 7, so at most seven are added. With two passes the overlay gets
    // layer 3; with a chain cut short it gets 8.
    int layer = 1;
    // A next-pass chain that loops back on itself is cut after a few passes.
    for (const Material* pass = material ? material->next_pass.get() : nullptr; pass != nullptr && layer < 8;
         pass = pass->next_pass.get()) {
        item.material = pass;
        item.layer = layer++;
        // Only the base item may cast a shadow; the extra layers repeat the same surface.
        item.cast_shadow = false;
        frame.items.push_back(item);
    }
    if (material_overlay) {
        item.material = material_overlay.get();
        item.layer = layer;
        item.cast_shadow = false;
        frame.items.push_back(item);
    }
}

std::optional<AABB> subtree_aabb(const Node& root, bool visible_only) {
    AABBAccumulator all;
    const_cast<Node&>(root).walk([&](Node& node) {
        auto* geometry = dynamic_cast<GeometryInstance3D*>(&node);
        if (geometry == nullptr) return;
        if (visible_only && !geometry->is_visible_in_tree()) return;
        // Uses the plain bounds, so extra_cull_margin does not enlarge the result as it does in
        // global_aabb().
        all.add(geometry->aabb().transformed(geometry->global_transform()));
    });
    if (!all.has_any()) return std::nullopt;
    return all.box();
}

}  // namespace engine
