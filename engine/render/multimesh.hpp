// Many copies of one mesh drawn in one call, each with its own transform and colour. The instance data is
// kept packed as the renderer uploads it: 16 floats per instance (three rows of the 3x4 transform, then
// the colour), in one buffer.
//
// For culling, a large multimesh is also kept in blocks: its instances grouped into square cells over the
// two widest axes of their origins (the ground, for a meadow), each block with the box around its copies,
// so that a renderer draws only the blocks in view. Within a block the instances are in a fixed shuffled
// order, so that the first instances of a block are an even sample of it: thinning draws only those.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/aabb.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/resource.hpp"

namespace engine {

constexpr int INSTANCE_FLOATS = 16;
// About this many instances per culling block; a multimesh of up to twice as many is one block.
constexpr int MULTIMESH_BLOCK_INSTANCES = 256;

struct MultiMeshBlock {
    int first = 0;                       // the block's instances in blocked_packed(), from here
    int count = 0;
    AABB aabb;                           // around the block's copies of the mesh, in the multimesh's space
    float reach = 0.0f;                  // the farthest any copy reaches from its instance's origin
};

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
    // Thinning of dense ground cover far away; 0 (the default) draws every instance. A block that lies
    // d > thin_distance from the eye draws about thin_distance / d of its instances, each grown by the
    // square root of what was left out, so that the cover looks as dense on screen with fewer triangles.
    float thin_distance = 0.0f;
    // A stand-in of fewer triangles for far copies: a block that lies farther than far_distance from the
    // eye draws far_mesh in place of mesh, its surfaces matched by index under the same materials. For
    // cover whose shape is under a pixel or two out there: the rasteriser pays for every triangle it sets
    // up, seen or not. Off while either is unset.
    std::shared_ptr<Mesh> far_mesh;
    float far_distance = 0.0f;

    void set_instance_transform(int index, const Transform3D& transform);
    Transform3D instance_transform(int index) const;
    void set_instance_color(int index, Color color);
    Color instance_color(int index) const;

    const std::vector<float>& packed() const { return packed_; }
    uint64_t revision() const { return revision_; }
    // The box around every visible instance's copy of the mesh, in the multimesh's own space.
    AABB aabb() const;

    // The visible instances in blocks (see above): the blocks, and the packed data in block order. A
    // multimesh of one block keeps its own order. Made again when instances, the visible count or the
    // mesh change; blocks_revision() rises each time.
    const std::vector<MultiMeshBlock>& blocks() const;
    const std::vector<float>& blocked_packed() const;
    uint64_t blocks_revision() const;

private:
    void refresh_blocks() const;

    std::vector<float> packed_;
    int count_ = 0;
    int visible_ = -1;
    uint64_t revision_ = 1;
    mutable AABB aabb_;
    mutable uint64_t aabb_revision_ = 0;
    mutable uint64_t aabb_mesh_revision_ = 0;
    mutable int aabb_visible_ = -2;
    mutable std::vector<MultiMeshBlock> blocks_;
    mutable std::vector<float> blocked_;           // empty while there is one block in the own order
    mutable std::vector<std::pair<uint64_t, int>> sort_keys_;   // (cell, scramble) and index; kept for reuse
    mutable uint64_t blocks_revision_ = 0;
    mutable uint64_t blocks_of_revision_ = 0;
    mutable uint64_t blocks_of_mesh_revision_ = 0;
    mutable int blocks_of_visible_ = -2;
};

}  // namespace engine
