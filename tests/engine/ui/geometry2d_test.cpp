/*
 * Checks polygon triangulation by properties of its result, not by an expected list of triangles,
 * and then the edge rules of Rect2. A filled polygon must give the right number of indices, one
 * winding and areas that add up to the whole. A polygon that cannot be filled must be refused with
 * an empty list.
 */
#include "engine/ui/geometry2d.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Gives twice the signed area, the same scale as polygon_signed_area2, so sums compare without
// halving. Points (0,0), (4,0), (4,1) give 4 * 1 - 0 * 4 = 4 for an area of 2.
float triangle_area2(const std::vector<Vector2>& p, int a, int b, int c) {
    return (p[b].x - p[a].x) * (p[c].y - p[a].y) - (p[b].y - p[a].y) * (p[c].x - p[a].x);
}

TEST(Triangulation, ConcavePolygonsGiveNMinusTwoTrianglesCoveringTheirArea) {
    struct Case {
        const char* name;
        std::vector<Vector2> points;
    };
    const Case cases[] = {
        {"L shape", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}},
        {"star", {{0, -10}, {2, -3}, {9, -3}, {3, 1}, {6, 8}, {0, 4}, {-6, 8}, {-3, 1}, {-9, -3}, {-2, -3}}},
        {"comb", {{0, 0}, {10, 0}, {10, 10}, {8, 10}, {8, 2}, {6, 2}, {6, 10}, {4, 10}, {4, 2}, {2, 2},
                  {2, 10}, {0, 10}}},
        {"square with a point on an edge", {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}},
    };
    for (const Case& c : cases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reversed ? " reversed" : ""));
            std::vector<Vector2> points = c.points;
            if (reversed) points.assign(c.points.rbegin(), c.points.rend());
            std::vector<int32_t> indices;
            ASSERT_TRUE(triangulate_polygon(points, indices));
            // The L shape has 6 points, so it needs 4 triangles and 12 indices.
            ASSERT_EQ(indices.size(), (points.size() - 2) * 3);
            // Same winding for every triangle and areas adding up to the polygon's: no overlap, no gap.
            const float polygon = std::fabs(polygon_signed_area2(points));
            float sum = 0.0f;
            for (size_t i = 0; i < indices.size(); i += 3) {
                const float area = triangle_area2(points, indices[i], indices[i + 1], indices[i + 2]);
                // The area must not be negative for either point order, so the winding of the
                // output does not follow that of the input. Zero is allowed because a point on a
                // straight edge can give a flat triangle.
                EXPECT_GE(area, 0.0f);
                sum += area;
            }
            EXPECT_NEAR(sum, polygon, 1e-3f);
        }
    }
}

TEST(Triangulation, ReportsFailureOnPolygonsItCannotFill) {
    struct Case {
        const char* name;
        std::vector<Vector2> points;
    };
    const Case cases[] = {
        {"bow tie", {{0, 0}, {4, 4}, {4, 0}, {0, 4}}},
        {"crossing pentagram", {{0, -10}, {6, 8}, {-9, -3}, {9, -3}, {-6, 8}}},
        {"touching itself", {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}},
        {"two points", {{0, 0}, {1, 1}}},
        {"a line", {{0, 0}, {1, 1}, {2, 2}}},
        {"not a number", {{0, 0}, {NAN, 1}, {2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand, so the emptiness check proves that a failed call clears old contents.
        std::vector<int32_t> indices = {1, 2, 3};
        EXPECT_FALSE(triangulate_polygon(c.points, indices));
        EXPECT_TRUE(indices.empty());
    }
}

TEST(Rect2, IntersectionAndHalfOpenEdges) {
    const Rect2 a(0, 0, 10, 10), b(5, 5, 10, 10), far(20, 20, 1, 1);
    EXPECT_EQ(a.intersection(b), Rect2(5, 5, 5, 5));
    EXPECT_EQ(a.intersection(far).area(), 0.0f);
    EXPECT_TRUE(a.has_point({0, 0}));
    // A rectangle holds its left and top edges but not its right and bottom ones: x = 10 is
    // already outside 0 + 10. Rectangles that merely share that edge do not intersect.
    EXPECT_FALSE(a.has_point({10, 5}));
    EXPECT_FALSE(a.intersects(Rect2(10, 0, 5, 5)));
}

}  // namespace
}  // namespace engine
