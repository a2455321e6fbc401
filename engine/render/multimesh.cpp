/*
 * Keeps instances as packed floats, a 3x4 transform by rows followed by a color, and derives
 * bounds and spatial blocks from them on demand. Each setter that changes an instance raises
 * revision_; the bounds and the blocks each remember the revision, mesh revision and visible count
 * they were built from, and are rebuilt when one differs. Blocks are runs of nearby instances, and
 * their ranges refer to the array returned by blocked_packed, not to the original instance order.
 */
#include "engine/render/multimesh.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A fixed scramble of an instance's index (a 32-bit integer hash), for the order inside a block.
uint32_t scramble(uint32_t x) {
    // Xor-shifts and multiplications by odd numbers can each be undone in 32 bits, so two
    // different indices never give the same result.
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

}  // namespace

void MultiMesh::set_instance_count(int count) {
    count = count < 0 ? 0 : count;
    const int old = count_;
    packed_.resize(static_cast<size_t>(count) * INSTANCE_FLOATS);
    // Runs only when the count grows: new instances start with an identity transform and white
    // color, and existing ones keep their values.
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
        // The basis is indexed by column and then row, while the packed form goes by rows, so the
        // origin ends up in floats 3, 7 and 11.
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
    // The visible count is compared separately, so a change in it refreshes the box even when
    // revision_ has not moved.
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


const std::vector<MultiMeshBlock>& MultiMesh::blocks() const {
    refresh_blocks();
    return blocks_;
}

const std::vector<float>& MultiMesh::blocked_packed() const {
    refresh_blocks();
    // blocked_ is filled only when instances are reordered. With a single block or none, the
    // original order already fits the ranges, so no copy is made.
    return blocked_.empty() ? packed_ : blocked_;
}

uint64_t MultiMesh::blocks_revision() const {
    refresh_blocks();
    return blocks_revision_;
}

void MultiMesh::refresh_blocks() const {
    const uint64_t mesh_revision = mesh ? mesh->revision() : 0;
    const int visible = visible_instance_count();
    if (blocks_of_revision_ == revision_ && blocks_of_mesh_revision_ == mesh_revision && blocks_of_visible_ == visible) {
        return;
    }
    // The state is recorded before the early returns below, so an empty or single-block result is
    // cached too.
    blocks_of_revision_ = revision_;
    blocks_of_mesh_revision_ = mesh_revision;
    blocks_of_visible_ = visible;
    ++blocks_revision_;
    blocks_.clear();
    blocked_.clear();
    if (visible == 0) return;
    const AABB box = mesh ? mesh->aabb() : AABB();
    // How far a copy reaches from its instance's origin.
    auto reach_of = [](const AABB& copy, const Vector3& origin) {
        // Takes the farther side of the box on each axis and measures to that corner. If the copy
        // spans -1 to 2 around its origin on x and nothing on the other axes, the reach is 2.
        return glm::length(glm::max(glm::abs(copy.position - origin), glm::abs(copy.end() - origin)));
    };
    // Too few instances to be worth splitting: one block covers them in their original order, with
    // the largest reach among them.
    if (visible <= 2 * MULTIMESH_BLOCK_INSTANCES) {
        float reach = 0.0f;
        for (int i = 0; i < visible; ++i) {
            const Transform3D t = instance_transform(i);
            reach = std::max(reach, reach_of(box.transformed(t), t.origin));
        }
        blocks_.push_back(MultiMeshBlock{0, visible, aabb(), reach});
        return;
    }
    // Square cells over the two widest axes of the instances' origins, sized for the block count.
    auto origin = [&](int i) {
        const float* p = &packed_[static_cast<size_t>(i) * INSTANCE_FLOATS];
        return Vector3(p[3], p[7], p[11]);
    };
    Vector3 lo = origin(0), hi = lo;
    for (int i = 1; i < visible; ++i) {
        lo = glm::min(lo, origin(i));
        hi = glm::max(hi, origin(i));
    }
    const Vector3 extent = hi - lo;
    int a = 0, b = 1, c = 2;                       // a and b the widest axes
    // Three compare-and-swap steps sort the axes by extent: extents 2, 5, 9 for x, y, z end with a
    // = z, b = y, c = x.
    if (extent[c] > extent[b]) std::swap(b, c);
    if (extent[b] > extent[a]) std::swap(a, b);
    if (extent[c] > extent[b]) std::swap(b, c);
    // The lower limit keeps the divisions below away from zero when all origins share a
    // coordinate.
    const float wide = std::max(extent[a], 1e-3f), narrow = std::max(extent[b], 1e-3f);
    const float wanted = static_cast<float>(visible) / MULTIMESH_BLOCK_INSTANCES;
    // The area is shared among the wanted blocks: 100 by 25 with 4 wanted gives a side of 25,
    // hence 4 cells by 1.
    const float side = std::max(std::sqrt(wide * narrow / wanted), 1e-3f);
    const int cells_a = std::clamp(static_cast<int>(std::ceil(wide / side)), 1, 256);
    const int cells_b = std::clamp(static_cast<int>(std::ceil(narrow / side)), 1, 256);
    // Ordered by cell, then by the scramble of the index.
    sort_keys_.resize(static_cast<size_t>(visible));
    for (int i = 0; i < visible; ++i) {
        const Vector3 p = origin(i);
        // An origin on the upper edge gives a ratio of 1, one past the last cell, so it is pulled
        // back into that cell.
        const int ca = std::min(static_cast<int>((p[a] - lo[a]) / wide * cells_a), cells_a - 1);
        const int cb = std::min(static_cast<int>((p[b] - lo[b]) / narrow * cells_b), cells_b - 1);
        const auto cell = static_cast<uint64_t>(cb * cells_a + ca);
        // The cell sits in the high 32 bits, so sorting keeps each cell's instances together, and
        // the scramble orders them within it.
        sort_keys_[static_cast<size_t>(i)] = {(cell << 32) | scramble(static_cast<uint32_t>(i)), i};
    }
    std::sort(sort_keys_.begin(), sort_keys_.end());
    blocked_.resize(static_cast<size_t>(visible) * INSTANCE_FLOATS);
    // No cell number comes near this value, so the first instance always opens a block.
    uint64_t current_cell = ~0ull;
    AABBAccumulator bounds;
    for (int k = 0; k < visible; ++k) {
        const auto [key, index] = sort_keys_[static_cast<size_t>(k)];
        if ((key >> 32) != current_cell) {
            // A block's box is complete only when the next cell begins. Cells without instances
            // produce no block.
            if (!blocks_.empty()) blocks_.back().aabb = bounds.box();
            blocks_.push_back(MultiMeshBlock{k, 0, AABB(), 0.0f});
            bounds = AABBAccumulator();
            current_cell = key >> 32;
        }
        ++blocks_.back().count;
        const float* from = &packed_[static_cast<size_t>(index) * INSTANCE_FLOATS];
        std::copy(from, from + INSTANCE_FLOATS, &blocked_[static_cast<size_t>(k) * INSTANCE_FLOATS]);
        const Transform3D t = instance_transform(index);
        const AABB copy = box.transformed(t);
        bounds.add(copy);
        blocks_.back().reach = std::max(blocks_.back().reach, reach_of(copy, t.origin));
    }
    // No further cell follows to close the last block, so its box is stored here.
    blocks_.back().aabb = bounds.box();
}

}  // namespace engine
