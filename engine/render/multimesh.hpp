// Many copies of one mesh drawn in one call, each with its own transform and colour. The instance data is
// kept packed as the renderer uploads it: 16 floats per instance (three rows of the 3x4 transform, then
// the colour), in one buffer.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/aabb.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/resource.hpp"

namespace engine {

constexpr int INSTANCE_FLOATS = 16;

class MultiMesh : public Resource {
public:
    std::shared_ptr<Mesh> mesh;

    // New instances have the identity transform and white.
    void set_instance_count(int count);
    int instance_count() const { return count_; }
    // How many of the instances are drawn (the first ones); -1 draws all.
    void set_visible_instance_count(int count) { visible_ = count; }
    int visible_instance_count() const { return visible_ < 0 || visible_ > count_ ? count_ : visible_; }
    // Colours multiply the albedo only when this is on.
    bool use_colors = false;

    void set_instance_transform(int index, const Transform3D& transform);
    Transform3D instance_transform(int index) const;
    void set_instance_color(int index, Color color);
    Color instance_color(int index) const;

    const std::vector<float>& packed() const { return packed_; }
    uint64_t revision() const { return revision_; }
    // The box around every visible instance's copy of the mesh, in the multimesh's own space.
    AABB aabb() const;

private:
    std::vector<float> packed_;
    int count_ = 0;
    int visible_ = -1;
    uint64_t revision_ = 1;
    mutable AABB aabb_;
    mutable uint64_t aabb_revision_ = 0;
    mutable uint64_t aabb_mesh_revision_ = 0;
    mutable int aabb_visible_ = -2;
};

}  // namespace engine
