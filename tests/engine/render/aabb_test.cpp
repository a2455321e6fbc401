/*
 * Tests boxes given by position and size: transforming them, merging them and meeting them with
 * segments. The transform test uses AABBAccumulator as a second way to reach the same box, corner
 * by corner. The merge test checks that accumulator on numbers that can be worked out by hand.
 */
#include "engine/render/aabb.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(AABB, TransformedBoxHoldsEveryTurnedCorner) {
    const AABB box(Vector3(-1, 0, -2), Vector3(2, 1, 4));
    const Transform3D t(basis_from_euler(Vector3(0.3f, 0.8f, -0.4f)) * 1.5f, Vector3(5, -1, 2));
    const AABB out = box.transformed(t);
    AABBAccumulator corners;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose the near or far side along x, y and z. For i = 5 the factor
        // is (1, 0, 1), so with the size (2, 1, 4) the corner is (-1 + 2, 0, -2 + 4) = (1, 0, 2).
        const Vector3 c = box.position + box.size * Vector3(i & 1, (i >> 1) & 1, (i >> 2) & 1);
        const Vector3 p = t.xform(c);
        // Grown a little, since rounding can put a corner just outside the face it lies on.
        EXPECT_TRUE(out.grown(1e-4f).has_point(p));
        // A box of size zero adds a single point.
        corners.add(AABB(p, Vector3(0)));
    }
    // Exactly the box of the corners, not a looser one.
    EXPECT_TRUE(is_equal_approx(out.position, corners.box().position));
    EXPECT_TRUE(is_equal_approx(out.size, corners.box().size));
}

TEST(AABB, MergeAndAccumulateStartFromTheFirstBox) {
    AABBAccumulator all;
    EXPECT_FALSE(all.has_any());
    all.add(AABB(Vector3(5, 5, 5), Vector3(1, 1, 1)));
    // The origin is not pulled in by an empty start.
    EXPECT_EQ(all.box(), AABB(Vector3(5, 5, 5), Vector3(1, 1, 1)));
    all.add(AABB(Vector3(-1, 6, 5), Vector3(1, 2, 0.5f)));
    // The low corner is (-1, 5, 5) and the high corner (6, 8, 6), so the size is (7, 3, 1).
    EXPECT_EQ(all.box(), AABB(Vector3(-1, 5, 5), Vector3(7, 3, 1)));
    // In y these overlap by just 0.1, from 7.9 to 8.
    EXPECT_TRUE(all.box().intersects(AABB(Vector3(5.5f, 7.9f, 5.5f), Vector3(3))));
    EXPECT_FALSE(all.box().intersects(AABB(Vector3(0, 0, 6.1f), Vector3(1))));
    EXPECT_TRUE(all.box().encloses(AABB(Vector3(0, 6, 5.2f), Vector3(1, 1, 0.1f))));
}

TEST(AABB, SegmentAgainstBox) {
    const AABB box(Vector3(0, 0, 0), Vector3(2, 1, 4));
    struct Case {
        const char* what;
        Vector3 from, to;
        bool touches;
    };
    // Faces belong to the box, so the grazing segment at y = 1 touches. The one that misses a
    // corner leaves the x range at x = 2 when z is -0.5, before z enters the box at 0, so at no
    // point is it inside both ranges.
    const Case cases[] = {
        {"both ends inside", {0.5f, 0.5f, 1}, {1.5f, 0.5f, 3}, true},
        {"one end inside", {1, 0.5f, 2}, {9, 9, 9}, true},
        {"crossing through", {-3, 0.5f, 2}, {5, 0.5f, 2}, true},
        {"crossing diagonally", {-1, -1, -1}, {3, 2, 5}, true},
        {"ending short of the box", {-3, 0.5f, 2}, {-0.1f, 0.5f, 2}, false},
        {"starting past the box", {2.1f, 0.5f, 2}, {5, 0.5f, 2}, false},
        {"passing above", {-3, 1.2f, 2}, {5, 1.2f, 2}, false},
        {"parallel outside one slab", {3, 0.5f, -1}, {3, 0.5f, 6}, false},
        {"missing a corner", {1.5f, 0.5f, -1}, {3.5f, 0.5f, 1}, false},
        {"grazing a face", {-1, 1, 2}, {3, 1, 2}, true},
        {"a point outside", {5, 5, 5}, {5, 5, 5}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.intersects_segment(c.from, c.to), c.touches) << c.what;
        // The answer must not depend on which end comes first.
        EXPECT_EQ(box.intersects_segment(c.to, c.from), c.touches) << c.what << " (reversed)";
    }
}

}  // namespace
}  // namespace engine
