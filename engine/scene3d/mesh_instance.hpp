// MeshInstance3D shows a mesh; MultiMeshInstance3D shows many copies of one mesh in one draw.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/multimesh.hpp"
#include "engine/scene3d/visual_instance.hpp"

namespace engine {

class MeshInstance3D : public GeometryInstance3D {
public:
    explicit MeshInstance3D(std::string name = "MeshInstance3D") : GeometryInstance3D(std::move(name)) {}

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void set_mesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    // Per-surface materials that replace the mesh's own; indices beyond the mesh's surfaces are kept too.
    std::shared_ptr<Material> surface_override_material(int surface) const;
    void set_surface_override_material(int surface, std::shared_ptr<Material> material);
    // What a surface is drawn with: the whole-node override, else the surface override, else the mesh's.
    std::shared_ptr<Material> active_material(int surface) const;

    AABB aabb() const override { return mesh_ ? mesh_->aabb() : AABB(); }
    void collect(RenderFrame& frame, const Transform3D& global) const override;

private:
    std::shared_ptr<Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> surface_overrides_;
};

class MultiMeshInstance3D : public GeometryInstance3D {
public:
    explicit MultiMeshInstance3D(std::string name = "MultiMeshInstance3D") : GeometryInstance3D(std::move(name)) {}

    std::shared_ptr<MultiMesh> multimesh;

    AABB aabb() const override { return multimesh ? multimesh->aabb() : AABB(); }
    void collect(RenderFrame& frame, const Transform3D& global) const override;
};

}  // namespace engine
