#include "engine/render/mesh_builder.hpp"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"

namespace engine {
namespace {

// Two triangles of a flat square, given as six separate corners, then a second square at an angle that
// shares an edge with the first.
void add_folded_squares(MeshBuilder& b) {
    const Vector3 p[6] = {{0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {1, 0, -1}};
    for (const Vector3& v : p) {
        b.set_uv(Vector2(v.x, -v.z));
        b.add_vertex(v);
    }
    const Vector3 q[3] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -1, 0}};   // hangs down from the shared edge
    for (const Vector3& v : q) {
        b.set_uv(Vector2(v.x, -v.z));
        b.add_vertex(v);
    }
}

TEST(MeshBuilder, IndexMergesEqualPositionAndUvOnly) {
    MeshBuilder b;
    b.begin();
    add_folded_squares(b);
    b.index();
    // (0,0,0) and (1,0,0) appear twice with equal UVs and merge; nine corners become five vertices.
    const Surface s = b.commit();
    EXPECT_EQ(s.vertex_count(), 5u);
    EXPECT_EQ(s.index_count(), 9u);

    // The same position with another UV (a seam) stays two vertices.
    b.begin();
    b.set_uv(Vector2(0, 0));
    b.add_vertex(Vector3(1, 2, 3));
    b.set_uv(Vector2(1, 0));
    b.add_vertex(Vector3(1, 2, 3));
    b.index();
    EXPECT_EQ(b.commit().vertex_count(), 2u);
}

TEST(MeshBuilder, IndexOfAllAttributesKeepsHardEdgesApart) {
    // One corner of a box: the same position and UV with three face normals, one of them given twice,
    // and a colour that differs on the last copy.
    const Vector3 normals[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    for (VertexMerge merge : {VertexMerge::POSITION_UV, VertexMerge::ALL_ATTRIBUTES}) {
        MeshBuilder b;
        b.begin();
        for (const Vector3& n : normals) {
            b.set_normal(n);
            b.add_vertex(Vector3(1, 1, 1));
        }
        b.set_normal(normals[0]);
        b.set_color(Color{1, 0, 0, 1});
        b.add_vertex(Vector3(1, 1, 1));
        b.add_vertex(Vector3(0, 0, 0));
        b.index(merge);
        const Surface s = b.commit();
        ASSERT_EQ(s.index_count(), 6u);
        if (merge == VertexMerge::POSITION_UV) {
            EXPECT_EQ(s.vertex_count(), 2u);
            continue;
        }
        EXPECT_EQ(s.vertex_count(), 5u);   // the repeated +X normal of the same colour merges
        EXPECT_EQ(s.indices[3], s.indices[0]);
        EXPECT_NE(s.indices[4], s.indices[0]);
        EXPECT_EQ(s.normals[s.indices[1]], Vector3(0, 1, 0));
    }
}

TEST(MeshBuilder, SmoothNormalsSumFacesAcrossSeamsAndIgnoreDegenerateOnes) {
    MeshBuilder b;
    b.begin();
    add_folded_squares(b);
    // A degenerate triangle at the corner shared by all faces adds nothing.
    for (int i = 0; i < 3; ++i) b.add_vertex(Vector3(0, 0, 0));
    b.generate_normals();
    const Surface s = b.commit();
    // The flat square faces up (clockwise seen from above); the hanging triangle faces +Z.
    EXPECT_TRUE(is_equal_approx(s.normals[5], Vector3(0, 1, 0)));
    const Vector3 shared = glm::normalize(Vector3(0, 1, 0) + Vector3(0, 0, 1));
    EXPECT_TRUE(is_equal_approx(s.normals[0], shared));
    EXPECT_TRUE(is_equal_approx(s.normals[6], shared));   // same position, another face list entry
    EXPECT_TRUE(is_equal_approx(s.normals[8], Vector3(0, 0, 1)));
}

TEST(MeshBuilder, AppendMovesVerticesAndKeepsFrontsOnMirroring) {
    MeshBuilder b;
    b.begin();
    b.append(box_surface(Vector3(1)), Transform3D(Basis(1.0f), Vector3(10, 0, 0)));
    Basis mirror(1.0f);
    mirror[0].x = -1;
    b.append(box_surface(Vector3(1)), Transform3D(mirror, Vector3(-10, 0, 0)));
    const Surface s = b.commit();
    ASSERT_EQ(s.vertex_count(), 48u);
    ASSERT_EQ(s.index_count(), 72u);
    EXPECT_TRUE(s.is_valid());
    for (size_t i = 0; i < s.indices.size(); i += 3) {
        const Vector3 a = s.positions[s.indices[i]], bb = s.positions[s.indices[i + 1]];
        const Vector3 c = s.positions[s.indices[i + 2]];
        const Vector3 center = a.x > 0 ? Vector3(10, 0, 0) : Vector3(-10, 0, 0);
        ASSERT_GT(glm::dot(glm::cross(c - a, bb - a), (a + bb + c) / 3.0f - center), 0.0f) << i;
    }
}

TEST(MergeMeshes, GroupsSurfacesByMaterialInFirstSeenOrder) {
    auto red = std::make_shared<StandardMaterial>();
    auto blue = std::make_shared<StandardMaterial>();
    auto box = make_box(Vector3(1));
    box->set_surface_material(0, red);
    auto sphere = make_sphere(0.5f, 1.0f, 8, 12);
    sphere->set_surface_material(0, blue);

    std::vector<MergePart> parts;
    for (int i = 0; i < 3; ++i) parts.push_back({box, Transform3D(Basis(1.0f), Vector3(i * 2.0f, 0, 0)), {}});
    parts.push_back({sphere, Transform3D(Basis(1.0f), Vector3(0, 5, 0)), {}});
    parts.push_back({sphere, Transform3D(), {red}});      // override joins the red group
    const auto merged = merge_meshes(parts);
    ASSERT_NE(merged, nullptr);
    ASSERT_EQ(merged->surface_count(), 2);
    EXPECT_EQ(merged->surface_material(0), red);
    EXPECT_EQ(merged->surface_material(1), blue);
    EXPECT_EQ(merged->surface(0).vertex_count(), 3 * 24u + sphere->surface(0).vertex_count());
    EXPECT_EQ(merged->surface(1).vertex_count(), sphere->surface(0).vertex_count());
    const AABB all = merged->aabb();
    EXPECT_TRUE(is_equal_approx(all.position, Vector3(-0.5f, -0.5f, -0.5f)));
    EXPECT_TRUE(is_equal_approx(all.end(), Vector3(4.5f, 5.5f, 0.5f)));
    EXPECT_EQ(merge_meshes({}), nullptr);
}

TEST(Mesh, RefusesMismatchedArraysAndOutOfRangeIndices) {
    Mesh mesh;
    Surface bad;
    bad.positions = {Vector3(0), Vector3(1), Vector3(2)};
    bad.indices = {0, 1, 3};
    EXPECT_EQ(mesh.add_surface(bad), -1);
    bad.indices = {0, 1, 2};
    bad.normals = {Vector3(0, 1, 0)};
    EXPECT_EQ(mesh.add_surface(bad), -1);
    bad.normals.clear();
    EXPECT_EQ(mesh.add_surface(bad), 0);
    const uint64_t before = mesh.revision();
    EXPECT_TRUE(mesh.set_surface(0, box_surface(Vector3(2))));
    EXPECT_GT(mesh.revision(), before);
    EXPECT_TRUE(is_equal_approx(mesh.aabb().size, Vector3(2)));
}

}  // namespace
}  // namespace engine
