#include "engine/scene3d/mesh_instance.hpp"

namespace engine {

std::shared_ptr<Material> MeshInstance3D::surface_override_material(int surface) const {
    if (surface < 0 || surface >= static_cast<int>(surface_overrides_.size())) return nullptr;
    return surface_overrides_[surface];
}

void MeshInstance3D::set_surface_override_material(int surface, std::shared_ptr<Material> material) {
    if (surface < 0) return;
    if (surface >= static_cast<int>(surface_overrides_.size())) surface_overrides_.resize(surface + 1);
    surface_overrides_[surface] = std::move(material);
}

std::shared_ptr<Material> MeshInstance3D::active_material(int surface) const {
    if (material_override) return material_override;
    if (auto m = surface_override_material(surface)) return m;
    return mesh_ ? mesh_->surface_material(surface) : nullptr;
}

void MeshInstance3D::collect(RenderFrame& frame, const Transform3D& global) const {
    if (!mesh_) return;
    const AABB world = mesh_->aabb().grown(extra_cull_margin).transformed(global);
    for (int i = 0; i < mesh_->surface_count(); ++i) {
        const Material* material = material_override ? material_override.get()
                                   : (i < static_cast<int>(surface_overrides_.size()) && surface_overrides_[i])
                                       ? surface_overrides_[i].get()
                                       : mesh_->surface(i).material.get();
        add_surface_items(frame, mesh_.get(), i, material, global, nullptr, world);
    }
}

void MultiMeshInstance3D::collect(RenderFrame& frame, const Transform3D& global) const {
    if (!multimesh || !multimesh->mesh || multimesh->visible_instance_count() == 0) return;
    const Mesh* mesh = multimesh->mesh.get();
    const AABB world = multimesh->aabb().grown(extra_cull_margin).transformed(global);
    for (int i = 0; i < mesh->surface_count(); ++i) {
        const Material* material = material_override ? material_override.get() : mesh->surface(i).material.get();
        add_surface_items(frame, mesh, i, material, global, multimesh.get(), world);
    }
}

}  // namespace engine
