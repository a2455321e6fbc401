#include "engine/render/multimesh.hpp"

namespace engine {

void MultiMesh::set_instance_count(int count) {
    count = count < 0 ? 0 : count;
    const int old = count_;
    packed_.resize(static_cast<size_t>(count) * INSTANCE_FLOATS);
    for (int i = old; i < count; ++i) {
        float* p = &packed_[static_cast<size_t>(i) * INSTANCE_FLOATS];
        const float identity[INSTANCE_FLOATS] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1};
        for (int k = 0; k < INSTANCE_FLOATS; ++k) p[k] = identity[k];
    }
    count_ = count;
    ++revision_;
}

void MultiMesh::set_instance_transform(int index, const Transform3D& t) {
    if (index < 0 || index >= count_) return;
    float* p = &packed_[static_cast<size_t>(index) * INSTANCE_FLOATS];
    for (int row = 0; row < 3; ++row) {
        p[row * 4 + 0] = t.basis[0][row];
        p[row * 4 + 1] = t.basis[1][row];
        p[row * 4 + 2] = t.basis[2][row];
        p[row * 4 + 3] = t.origin[row];
    }
    ++revision_;
}

Transform3D MultiMesh::instance_transform(int index) const {
    if (index < 0 || index >= count_) return Transform3D();
    const float* p = &packed_[static_cast<size_t>(index) * INSTANCE_FLOATS];
    Transform3D t;
    for (int row = 0; row < 3; ++row) {
        t.basis[0][row] = p[row * 4 + 0];
        t.basis[1][row] = p[row * 4 + 1];
        t.basis[2][row] = p[row * 4 + 2];
        t.origin[row] = p[row * 4 + 3];
    }
    return t;
}

void MultiMesh::set_instance_color(int index, Color color) {
    if (index < 0 || index >= count_) return;
    float* p = &packed_[static_cast<size_t>(index) * INSTANCE_FLOATS + 12];
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
    ++revision_;
}

Color MultiMesh::instance_color(int index) const {
    if (index < 0 || index >= count_) return Color{1, 1, 1, 1};
    const float* p = &packed_[static_cast<size_t>(index) * INSTANCE_FLOATS + 12];
    return Color{p[0], p[1], p[2], p[3]};
}

AABB MultiMesh::aabb() const {
    const uint64_t mesh_revision = mesh ? mesh->revision() : 0;
    const int visible = visible_instance_count();
    if (aabb_revision_ == revision_ && aabb_mesh_revision_ == mesh_revision && aabb_visible_ == visible) return aabb_;
    AABBAccumulator all;
    if (mesh) {
        const AABB box = mesh->aabb();
        for (int i = 0; i < visible; ++i) all.add(box.transformed(instance_transform(i)));
    }
    aabb_ = all.box();
    aabb_revision_ = revision_;
    aabb_mesh_revision_ = mesh_revision;
    aabb_visible_ = visible;
    return aabb_;
}

}  // namespace engine
