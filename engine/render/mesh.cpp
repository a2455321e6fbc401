/*
 * Stores surfaces next to their bounds and refuses any whose arrays or indices disagree. surfaces_
 * and surface_aabbs_ run in parallel, so adding, replacing and clearing touch both and then raise
 * revision_. Surfaces are checked on the way in, and the mesh's bounds are joined from the stored
 * boxes at each query, unless a custom box overrides them.
 */
#include "engine/render/mesh.hpp"

#include "engine/core/log.hpp"
#include "engine/render/material.hpp"

namespace engine {

bool Surface::is_valid() const {
    const size_t n = positions.size();
    if (!normals.empty() && normals.size() != n) return false;
    if (!uvs.empty() && uvs.size() != n) return false;
    if (!colors.empty() && colors.size() != n) return false;
    if (!joints.empty() && joints.size() != n) return false;
    if (!weights.empty() && weights.size() != joints.size()) return false;
    // Position offsets are not optional here: an empty array fails as soon as the surface has
    // vertices, while empty normals pass.
    for (const BlendShapeOffsets& shape : blend_shapes) {
        if (shape.positions.size() != n) return false;
        if (!shape.normals.empty() && shape.normals.size() != n) return false;
    }
    // With 4 positions the highest index allowed is 3; a surface without positions can have no
    // indices.
    for (uint32_t index : indices) {
        if (index >= n) return false;
    }
    return true;
}

int Mesh::add_surface(Surface surface) {
    if (!surface.is_valid()) {
        log_warn("[render] mesh surface '{}' has mismatched arrays or indices; not added", surface.name);
        return -1;
    }
    // The box is computed before the move below, which takes the positions out of surface.
    surface_aabbs_.push_back(AABB::from_points(surface.positions.data(), surface.positions.size()));
    surfaces_.push_back(std::move(surface));
    ++revision_;
    return surface_count() - 1;
}

bool Mesh::set_surface(int index, Surface surface) {
    if (index < 0 || index >= surface_count() || !surface.is_valid()) return false;
    if (!surface.material) surface.material = surfaces_[index].material;
    surface_aabbs_[index] = AABB::from_points(surface.positions.data(), surface.positions.size());
    surfaces_[index] = std::move(surface);
    ++revision_;
    return true;
}

void Mesh::clear_surfaces() {
    surfaces_.clear();
    surface_aabbs_.clear();
    ++revision_;
}

std::shared_ptr<Material> Mesh::surface_material(int index) const {
    if (index < 0 || index >= surface_count()) return nullptr;
    return surfaces_[index].material;
}

void Mesh::set_surface_material(int index, std::shared_ptr<Material> material) {
    if (index < 0 || index >= surface_count()) return;
    // revision_ stays as it is, since no vertex data changes.
    surfaces_[index].material = std::move(material);
}

AABB Mesh::aabb() const {
    if (has_custom_aabb_) return custom_aabb_;
    AABBAccumulator all;
    for (const AABB& box : surface_aabbs_) all.add(box);
    return all.box();
}

int Mesh::find_blend_shape(const std::string& name) const {
    for (size_t i = 0; i < blend_shape_names_.size(); ++i) {
        if (blend_shape_names_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

void Mesh::set_custom_aabb(const AABB& box) {
    custom_aabb_ = box;
    has_custom_aabb_ = true;
}

}  // namespace engine
