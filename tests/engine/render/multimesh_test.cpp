// A multimesh kept in culling blocks: every visible instance once, boxes that hold their copies, cells
// that stay small, and an order inside each block whose first instances sample all of it.
#include "engine/render/multimesh.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/primitives.hpp"

namespace engine {
namespace {

// An instance's sixteen packed floats, as a key that tells instances apart.
using Packed = std::array<float, INSTANCE_FLOATS>;

std::map<Packed, int> count_packed(const std::vector<float>& data, int first, int count) {
    std::map<Packed, int> counts;
    for (int i = first; i < first + count; ++i) {
        Packed p;
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(i) * INSTANCE_FLOATS, INSTANCE_FLOATS, p.begin());
        ++counts[p];
    }
    return counts;
}

// A field of `side` x `side` tufts over the ground, each turned, scaled and coloured its own way.
std::shared_ptr<MultiMesh> field(int side, float spacing) {
    auto mm = std::make_shared<MultiMesh>();
    mm->mesh = make_box(Vector3(0.2f, 0.5f, 0.2f));
    mm->use_colors = true;
    mm->set_instance_count(side * side);
    for (int i = 0; i < side * side; ++i) {
        const Vector3 origin(static_cast<float>(i % side) * spacing, 0.25f, static_cast<float>(i / side) * spacing);
        const Basis turn = basis_from_euler(Vector3(0, 0.37f * static_cast<float>(i), 0)) *
                           Basis(1.0f + 0.5f * static_cast<float>(i % 3));
        mm->set_instance_transform(i, Transform3D(turn, origin));
        mm->set_instance_color(i, Color{static_cast<float>(i % 7) / 7.0f, 0.5f, static_cast<float>(i % 5) / 5.0f, 1});
    }
    return mm;
}

TEST(MultiMeshBlocks, EveryVisibleInstanceOnceInABoxThatHoldsItsCopy) {
    const std::shared_ptr<MultiMesh> mm = field(80, 0.5f);   // 6,400 instances, about 25 blocks
    for (int visible : {-1, 5000}) {
        SCOPED_TRACE(visible);
        mm->set_visible_instance_count(visible);
        const int n = mm->visible_instance_count();
        const std::vector<MultiMeshBlock>& blocks = mm->blocks();
        ASSERT_GT(blocks.size(), 8u);
        int next = 0;
        const AABB mesh_box = mm->mesh->aabb();
        for (const MultiMeshBlock& b : blocks) {
            EXPECT_EQ(b.first, next);        // blocks follow each other, none empty
            EXPECT_GT(b.count, 0);
            // About the wanted size: a cell is never many times bigger than asked.
            EXPECT_LT(b.count, 4 * MULTIMESH_BLOCK_INSTANCES);
            next += b.count;
        }
        EXPECT_EQ(next, n);
        // The same instances as the first n, data and all, in another order.
        EXPECT_EQ(count_packed(mm->blocked_packed(), 0, n), count_packed(mm->packed(), 0, n));
        // Each block's box holds the copies of its instances, and its reach covers them from their origins.
        const std::vector<float>& data = mm->blocked_packed();
        for (const MultiMeshBlock& b : blocks) {
            for (int i = b.first; i < b.first + b.count; ++i) {
                const float* p = &data[static_cast<size_t>(i) * INSTANCE_FLOATS];
                Transform3D t;
                for (int row = 0; row < 3; ++row) {
                    t.basis[0][row] = p[row * 4];
                    t.basis[1][row] = p[row * 4 + 1];
                    t.basis[2][row] = p[row * 4 + 2];
                    t.origin[row] = p[row * 4 + 3];
                }
                const AABB copy = mesh_box.transformed(t);
                EXPECT_TRUE(b.aabb.grown(1e-4f).encloses(copy)) << "instance " << i;
                EXPECT_LE(glm::length(copy.end() - t.origin), b.reach + 1e-4f);
                EXPECT_LE(glm::length(copy.position - t.origin), b.reach + 1e-4f);
            }
        }
    }
}

TEST(MultiMeshBlocks, BlocksAreSmallCellsOfTheGround) {
    const std::shared_ptr<MultiMesh> mm = field(80, 0.5f);   // 40 m by 40 m
    const std::vector<MultiMeshBlock>& blocks = mm->blocks();
    AABBAccumulator all;
    for (const MultiMeshBlock& b : blocks) {
        all.add(b.aabb);
        // A cell of about 256 instances at 0.5 m spacing is 8 m wide; copies reach a little over its edge.
        EXPECT_LT(b.aabb.size.x, 12.0f);
        EXPECT_LT(b.aabb.size.z, 12.0f);
    }
    EXPECT_TRUE(all.box().grown(1e-4f).encloses(mm->aabb()));
}

TEST(MultiMeshBlocks, TheFirstInstancesOfABlockSampleAllOfIt) {
    // What thinning draws of a far block: its first instances, which must spread over the whole cell
    // rather than crowd into one corner of it.
    const std::shared_ptr<MultiMesh> mm = field(80, 0.5f);
    const std::vector<float>& data = mm->blocked_packed();
    for (const MultiMeshBlock& b : mm->blocks()) {
        const int sample = std::max(4, b.count / 8);
        float lo_x = 1e9f, hi_x = -1e9f, lo_z = 1e9f, hi_z = -1e9f;
        for (int i = b.first; i < b.first + sample; ++i) {
            const float* p = &data[static_cast<size_t>(i) * INSTANCE_FLOATS];
            lo_x = std::min(lo_x, p[3]);
            hi_x = std::max(hi_x, p[3]);
            lo_z = std::min(lo_z, p[11]);
            hi_z = std::max(hi_z, p[11]);
        }
        EXPECT_GT(hi_x - lo_x, 0.6f * (b.aabb.size.x - 1.0f)) << "block from " << b.first;
        EXPECT_GT(hi_z - lo_z, 0.6f * (b.aabb.size.z - 1.0f)) << "block from " << b.first;
    }
}

TEST(MultiMeshBlocks, SmallMultimeshIsOneBlockInItsOwnOrderAndChangesAreSeen) {
    const std::shared_ptr<MultiMesh> mm = field(10, 1.0f);
    ASSERT_EQ(mm->blocks().size(), 1u);
    EXPECT_EQ(mm->blocks()[0].count, 100);
    EXPECT_EQ(mm->blocks()[0].aabb, mm->aabb());
    EXPECT_EQ(mm->blocked_packed(), mm->packed());

    const uint64_t revision = mm->blocks_revision();
    EXPECT_EQ(mm->blocks_revision(), revision);   // nothing changed, nothing made again
    mm->set_instance_transform(3, Transform3D(Basis(1.0f), Vector3(50, 0, 0)));
    EXPECT_GT(mm->blocks_revision(), revision);
    EXPECT_GT(mm->blocks()[0].aabb.end().x, 50.0f);

    // Grown past the one-block size: blocks, and the moved instance still among them.
    auto big = field(40, 1.0f);
    big->set_instance_transform(7, Transform3D(Basis(1.0f), Vector3(-30, 0, 0)));
    AABBAccumulator all;
    for (const MultiMeshBlock& b : big->blocks()) all.add(b.aabb);
    EXPECT_GT(big->blocks().size(), 1u);
    EXPECT_LT(all.box().position.x, -29.0f);
    big->set_instance_count(0);
    EXPECT_TRUE(big->blocks().empty());
}

}  // namespace
}  // namespace engine
