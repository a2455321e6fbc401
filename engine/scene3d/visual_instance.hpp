// The drawable 3D nodes' common base: a node that adds draw items or lights to the frame its view collects,
// and GeometryInstance3D, the base of nodes that draw geometry (override and overlay materials, shadow
// casting, extra cull margin, bounds).
#pragma once

#include <memory>
#include <optional>

#include "engine/render/renderer.hpp"
#include "engine/scene3d/node3d.hpp"

namespace engine {

class VisualInstance3D : public Node3D {
public:
    const char* type_name() const override { return "VisualInstance3D"; }
    using Node3D::Node3D;

    // Adds what this node draws, placed at its world transform `global`. Called for visible nodes only.
    virtual void collect(RenderFrame& frame, const Transform3D& global) const = 0;
};

class GeometryInstance3D : public VisualInstance3D {
public:
    const char* type_name() const override { return "GeometryInstance3D"; }
    using VisualInstance3D::VisualInstance3D;

    // Bounds in the node's own space (without the cull margin).
    virtual AABB aabb() const = 0;
    // Bounds in world space, grown by the extra cull margin.
    AABB global_aabb() const { return aabb().grown(extra_cull_margin).transformed(global_transform()); }

    std::shared_ptr<Material> material_override;  // replaces the material of every surface
    std::shared_ptr<Material> material_overlay;   // drawn again over every surface, on top
    bool cast_shadow = true;
    float extra_cull_margin = 0.0f;               // metres added around the bounds before culling

protected:
    // Adds one surface with its material, next passes and the overlay.
    void add_surface_items(RenderFrame& frame, const Mesh* mesh, int surface, const Material* material,
                           const Transform3D& global, const MultiMesh* instances, const AABB& world_aabb) const;
};

// The union of the world bounds of the visible geometry at and under root; nothing when there is none.
std::optional<AABB> subtree_aabb(const Node& root, bool visible_only = true);

}  // namespace engine
