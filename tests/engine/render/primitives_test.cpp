/*
 * Builds the primitive meshes and checks their vertex and index counts, extents, normals and
 * triangle winding. The counts are formulas worked out from the segment arguments, so a change in
 * how a mesh shares its vertices fails here even if its shape stays right. The extents come from a
 * box around the vertex positions, and a shared helper walks the index list to compare each
 * triangle's facing with its normals. Size checks allow for round shapes being polygons, whose
 * corners may fall short of the ideal curve.
 */
#include "engine/render/primitives.hpp"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Every triangle's front (clockwise as seen) faces the way its vertex normals point, and every normal has
// unit length.
void expect_fronts_follow_normals(const Surface& s) {
    ASSERT_TRUE(s.is_valid());
    // The loop reads indices three at a time, so a stray remainder would run past the end. ASSERT
    // only leaves this helper; the calling test goes on.
    ASSERT_EQ(s.indices.size() % 3, 0u);
    for (size_t i = 0; i < s.indices.size(); i += 3) {
        const Vector3 a = s.positions[s.indices[i]], b = s.positions[s.indices[i + 1]];
        const Vector3 c = s.positions[s.indices[i + 2]];
        // The operands are swapped from the usual (b - a) x (c - a), so a clockwise triangle gives
        // a vector towards the viewer. A triangle with no area gives zero and fails the strict
        // comparison below.
        const Vector3 front = glm::cross(c - a, b - a);
        // The sum is not normalised because only the sign of the dot product matters.
        const Vector3 n = s.normals[s.indices[i]] + s.normals[s.indices[i + 1]] + s.normals[s.indices[i + 2]];
        ASSERT_GT(glm::dot(front, n), 0.0f) << "triangle " << i / 3;
    }
    for (const Vector3& n : s.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
}

AABB bounds(const Surface& s) { return AABB::from_points(s.positions.data(), s.positions.size()); }

TEST(Primitives, SphereCountsAndExtentsFollowRingsAndSegments) {
    struct Case { float radius, height; int rings, radial; };
    const Case cases[] = {{0.5f, 1.0f, 24, 32}, {0.2f, 0.4f, 8, 12}, {1.0f, 2.0f, 8, 10}, {0.3f, 0.6f, 10, 14},
                          {0.1f, 0.2f, 6, 8},   {0.7f, 1.4f, 20, 26}, {0.22f, 0.44f, 12, 16}, {0.3f, 0.44f, 10, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rings) + "x" + std::to_string(c.radial));
        const Surface s = sphere_surface(c.radius, c.height, c.rings, c.radial);
        // There is one more row than rings and one more column than segments: 24x32 gives 25 * 33
        // = 825.
        EXPECT_EQ(s.vertex_count(), static_cast<size_t>((c.rings + 1) * (c.radial + 1)));
        // Two triangles per quad, one per segment at each pole.
        EXPECT_EQ(s.index_count(), static_cast<size_t>(3 * c.radial * (2 * c.rings - 2)));
        const AABB box = bounds(s);
        EXPECT_NEAR(box.size.y, c.height, 1e-5f);
        EXPECT_LE(box.size.x, 2 * c.radius + 1e-5f);
        // The corners may miss the x axis by up to half a segment, which narrows the width by
        // cos(PI / radial), about 0.951 for 10 segments.
        EXPECT_GE(box.size.x, 2 * c.radius * std::cos(PI / c.radial) - 1e-5f);
        EXPECT_TRUE(is_equal_approx(box.center(), Vector3(0), 1e-5f));
        expect_fronts_follow_normals(s);
    }
}

TEST(Primitives, SphereNormalsPointOutwardEvenWhenSquashed) {
    const Surface s = sphere_surface(0.3f, 0.44f, 10, 16);
    for (size_t i = 0; i < s.positions.size(); ++i) {
        // A vertex at the centre has no outward direction to compare with.
        if (glm::length(s.positions[i]) < 1e-6f) continue;
        EXPECT_GT(glm::dot(s.normals[i], s.positions[i]), 0.0f);
    }
}

TEST(Primitives, CapsuleHeightNeverLetsTheCapsMeet) {
    const Surface tall = capsule_surface(0.5f, 3.0f, 24, 12);
    // Each cap has 12 + 1 rows of 24 + 1 vertices, 650 in all, which leaves none for the straight
    // side alone.
    EXPECT_EQ(tall.vertex_count(), static_cast<size_t>(2 * 13 * 25));
    EXPECT_NEAR(bounds(tall).size.y, 3.0f, 1e-5f);
    EXPECT_NEAR(bounds(tall).size.x, 1.0f, 1e-5f);
    // Asked for less than the two caps: the engine keeps the full caps.
    EXPECT_NEAR(bounds(capsule_surface(0.5f, 0.6f, 24, 12)).size.y, 1.0f, 1e-5f);
    expect_fronts_follow_normals(tall);
}

TEST(Primitives, CylinderConeAndPrismShapes) {
    struct Case { float top, bottom, height; int radial; size_t vertices; };
    // The side takes 2 * (radial + 1) vertices and each cap radial + 2, so the first case has 50 +
    // 52 = 102.
    const Case cases[] = {
        {0.5f, 0.5f, 2.0f, 24, 2 * 25 + 2 * 26},  // both caps
        {0.0f, 0.4f, 1.0f, 8, 2 * 9 + 10},        // a cone: no top cap
        {0.3f, 0.3f, 0.2f, 4, 2 * 5 + 2 * 6},     // the "square" shard
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radial);
        const Surface s = cylinder_surface(c.top, c.bottom, c.height, c.radial);
        EXPECT_EQ(s.vertex_count(), c.vertices);
        EXPECT_NEAR(bounds(s).size.y, c.height, 1e-5f);
        EXPECT_NEAR(bounds(s).end().y, c.height / 2, 1e-5f);
        expect_fronts_follow_normals(s);
    }
    // A cone's side leans outward and up.
    const Surface cone = cylinder_surface(0.0f, 1.0f, 1.0f, 16);
    // With 16 segments a row holds 17 vertices, so index 0 opens the top row and 17 the next. The
    // slant must show even at the tip, where the radius is zero.
    EXPECT_GT(cone.normals[0].y, 0.0f);
    EXPECT_GT(cone.normals[17].y, 0.0f);         // bottom row of the side

    const Surface prism = prism_surface(Vector3(2, 1, 3), 0.25f);
    // Two triangles of 3 and three quads of 4 make 18, as faces with different normals cannot
    // share vertices.
    EXPECT_EQ(prism.vertex_count(), 18u);
    EXPECT_TRUE(is_equal_approx(bounds(prism).size, Vector3(2, 1, 3)));
    expect_fronts_follow_normals(prism);
}

TEST(Primitives, TorusLiesFlatBetweenItsRadii) {
    struct Case { int rings, segments; };
    for (const Case c : {Case{24, 16}, Case{16, 8}, Case{48, 6}, Case{40, 6}, Case{32, 8}}) {
        SCOPED_TRACE(c.rings);
        const Surface s = torus_surface(0.8f, 1.0f, c.rings, c.segments);
        EXPECT_EQ(s.vertex_count(), static_cast<size_t>((c.rings + 1) * (c.segments + 1)));
        EXPECT_EQ(s.index_count(), static_cast<size_t>(6 * c.rings * c.segments));
        const AABB box = bounds(s);
        EXPECT_NEAR(box.size.x, 2.0f, 1e-2f);         // outer diameter
        // This is only an upper limit: a 6-sided tube with a corner on the outer rim is 0.2 * sin
        // 60, about 0.173, thick.
        EXPECT_LE(box.size.y, 0.2f + 1e-5f);          // tube thickness: (outer - inner)
        expect_fronts_follow_normals(s);
        for (size_t i = 0; i < s.positions.size(); ++i) {
            const Vector3 p = s.positions[i];
            // Distance from the y axis, so the bounds below hold only if the ring lies in the xz
            // plane.
            const float r = std::sqrt(p.x * p.x + p.z * p.z);
            EXPECT_GE(r, 0.8f - 1e-4f);
            EXPECT_LE(r, 1.0f + 1e-4f);
        }
    }
}

TEST(Primitives, BoxPlaneAndQuadFaceTheirWay) {
    const Surface box = box_surface(Vector3(1, 2, 3));
    // Four vertices for each of six faces, and two triangles per face make 36 indices.
    EXPECT_EQ(box.vertex_count(), 24u);
    EXPECT_EQ(box.index_count(), 36u);
    EXPECT_TRUE(is_equal_approx(bounds(box).size, Vector3(1, 2, 3)));
    expect_fronts_follow_normals(box);
    for (size_t i = 0; i < box.positions.size(); ++i) EXPECT_GT(glm::dot(box.normals[i], box.positions[i]), 0);

    const Surface plane = plane_surface(Vector2(2.6f, 2.6f));
    EXPECT_EQ(plane.vertex_count(), 4u);
    EXPECT_TRUE(is_equal_approx(bounds(plane).size, Vector3(2.6f, 0, 2.6f)));
    EXPECT_EQ(plane.normals[0], Vector3(0, 1, 0));
    expect_fronts_follow_normals(plane);
    // The extra arguments add inner cuts to the two edges: (2 + 2) * (3 + 2) = 20 vertices.
    EXPECT_EQ(plane_surface(Vector2(1, 1), 2, 3).vertex_count(), 20u);

    const Surface quad = quad_surface(Vector2(2, 1));
    EXPECT_EQ(quad.normals[0], Vector3(0, 0, 1));
    expect_fronts_follow_normals(quad);
}

}  // namespace
}  // namespace engine
