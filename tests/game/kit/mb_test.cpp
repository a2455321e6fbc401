/*
 * Checks the builders for primitives, materials, lathed shapes and discs, and the two helpers that
 * attach a part or a pivot to a node. Shapes are judged by bounds, normals and winding rather than
 * by stored vertex lists, and materials and textures by pointer where sharing matters. The lathe
 * and disc tests look normals up by position. The disc test also measures the enclosed volume,
 * because normals and triangle winding are separate data and one can be right while the other is
 * wrong.
 */
#include "game/kit/mb.hpp"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/core/env.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/tex.hpp"
#include "tests/game/kit/kit_fixture.hpp"

namespace vostrel {
namespace {

using engine::Color;
using engine::Mesh;
using engine::Surface;
using engine::Vector2;
using engine::Vector3;

float height_of(const Mesh& mesh) { return mesh.aabb().size.y; }

TEST(MB, PrimitivesKeepTheirPromisedShapes) {
    // A capsule cannot be shorter than its two caps. Twice the radius is 1.0, more than the 0.6
    // asked for, so the height becomes 2.01 * 0.5 = 1.005. For radius 0.2 that minimum is 0.402,
    // and the requested 1.0 stands.
    EXPECT_NEAR(height_of(*MB::capsule(0.5f, 0.6f)), 1.005f, 1e-4f);  // 2.01 * radius, not 0.6
    EXPECT_NEAR(height_of(*MB::capsule(0.2f, 1.0f)), 1.0f, 1e-4f);
    // Low and odd ring counts must still reach both poles, or the height would fall short of 2 *
    // 0.7.
    for (int rings : {2, 3, 24}) EXPECT_NEAR(height_of(*MB::sphere(0.7f, rings)), 1.4f, 1e-4f) << rings;
    EXPECT_NEAR(MB::box(Vector3(1, 2, 3)).get()->aabb().size.z, 3.0f, 1e-5f);
    // A top radius of 0 is a cone: nothing at the top is off the axis.
    const std::shared_ptr<Mesh> cone = MB::cylinder(0.0f, 0.5f, 1.0f);
    const Surface& s = cone->surface(0);
    // The cone is centred on the origin with height 1, so its top is at y = 0.5; the limit below
    // leaves room for rounding.
    for (const Vector3& p : s.positions)
        if (p.y > 0.499f) {
            EXPECT_NEAR(std::hypot(p.x, p.z), 0.0f, 1e-5f);
        }
    EXPECT_NEAR(cone->aabb().size.x, 1.0f, 1e-4f);
    // The arguments are the inner and outer radius, so the tube is 1.0 - 0.5 = 0.5 thick, which is
    // also the height.
    EXPECT_NEAR(MB::torus(0.5f, 1.0f).get()->aabb().size.y, 0.5f, 1e-4f);
}

TEST(MB, MaterialPresets) {
    const Color half_clear{0.2f, 0.4f, 0.6f, 0.5f};
    const auto plain = MB::mat(half_clear, 0.3, 0.7);
    // An alpha of 0.5 does not switch blending on. A caller who wants a see-through material has
    // to set the transparency as well.
    EXPECT_EQ(plain->transparency, engine::Transparency::DISABLED);
    EXPECT_EQ(plain->albedo_color, half_clear);
    EXPECT_FLOAT_EQ(plain->roughness, 0.3f);
    EXPECT_FLOAT_EQ(plain->metallic, 0.7f);
    EXPECT_NE(MB::mat(half_clear), MB::mat(half_clear));  // a new material per call

    const auto skin = MB::skin(half_clear);
    EXPECT_TRUE(skin->rim_enabled);
    EXPECT_FLOAT_EQ(skin->rim, 0.35f);
    EXPECT_FLOAT_EQ(skin->rim_tint, 0.4f);
    EXPECT_FLOAT_EQ(skin->roughness, 0.9f);

    const auto glow = MB::glow(Color{1, 0.5f, 0, 1}, 3.0);
    EXPECT_TRUE(glow->emission_enabled);
    EXPECT_EQ(glow->emission, (Color{1, 0.5f, 0, 1}));
    EXPECT_FLOAT_EQ(glow->emission_energy_multiplier, 3.0f);
    EXPECT_FLOAT_EQ(glow->roughness, 0.4f);
}

TEST(MB, TexturedMaterialsShareTheMemoisedNoise) {
    // Points the data folder at a scratch folder, so whatever is looked up through this variable
    // stays out of the user's own data. The environment is declared before its scope and so
    // outlives it.
    engine::FakeEnv env{{"XDG_DATA_HOME", kit_fixture::scratch_folder("mb_textured").string()}};
    engine::ScopedEnv scoped(env);
    const auto a = MB::textured(Color{0.5f, 0.4f, 0.3f, 1}, 3.0, 9);
    const auto b = MB::textured(Color{0.1f, 0.1f, 0.1f, 1}, 1.0, 9);
    EXPECT_NE(a, b);
    // The pointers are compared, so the same arguments must return the same texture object and not
    // merely equal pixels.
    EXPECT_EQ(a->albedo_texture, Tex::noise_albedo(0.015, 9, 512, 0.72, 1.0));
    EXPECT_EQ(a->normal_texture, Tex::noise_normal(0.015, 9, 512, 0.6));
    // Colour and tiling sit on the material and play no part in the noise, so two different
    // materials share one texture.
    EXPECT_EQ(a->albedo_texture, b->albedo_texture);
    EXPECT_TRUE(a->normal_enabled);
    EXPECT_FLOAT_EQ(a->normal_scale, 0.6f);
    EXPECT_FLOAT_EQ(a->metallic_specular, 0.14f);
    EXPECT_FLOAT_EQ(a->roughness, 0.9f);
    EXPECT_EQ(a->uv1_scale, Vector3(3, 3, 3));

    // Given a colour alone, the defaults choose both the noise and the tiling of 5.
    const auto hide = MB::hide(Color{0.5f, 0.4f, 0.3f, 1});
    EXPECT_EQ(hide->albedo_texture, Tex::noise_albedo(0.05, 1, 512, 0.88, 1.0));
    EXPECT_EQ(hide->normal_texture, Tex::noise_normal(0.05, 1, 512, 0.18));
    EXPECT_FLOAT_EQ(hide->roughness, 0.97f);
    EXPECT_FLOAT_EQ(hide->metallic_specular, 0.1f);
    EXPECT_EQ(hide->uv1_scale, Vector3(5, 5, 5));
}

// Normal of the vertex at this position (first match).
Vector3 normal_at(const Surface& s, Vector3 position, float tolerance = 1e-4f) {
    // Vertices can share a place and differ in normal, as at a hard edge. The lowest index wins
    // then.
    for (size_t i = 0; i < s.positions.size(); ++i)
        if (glm::length(s.positions[i] - position) < tolerance) return s.normals[i];
    // This records the failure but does not end the test. The zero normal returned next fails the
    // callers' direction checks too.
    ADD_FAILURE() << "no vertex at " << position.x << "," << position.y << "," << position.z;
    return Vector3(0);
}

// The volume a closed mesh encloses, positive when its faces look outward (front faces wind clockwise).
double signed_volume(const Surface& s) {
    double volume = 0;
    for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
        const Vector3 a = s.positions[s.indices[i]], b = s.positions[s.indices[i + 1]],
                      c = s.positions[s.indices[i + 2]];
        // Adds the signed tetrahedron between the origin and each triangle; parts outside the mesh
        // cancel out. For a = (1,0,0), b = (0,0,1), c = (0,1,0), clockwise seen from outside, the
        // cross product is (1,1,1) and the share is 1/6.
        volume += glm::dot(glm::cross(c - a, b - a), a) / 6.0;
    }
    return volume;
}

TEST(MB, LatheBandsSeamAndFacing) {
    const int radial = 12;
    const std::shared_ptr<Mesh> band = MB::lathe({{1, 0}, {1, 1}}, radial);
    ASSERT_EQ(band->surface_count(), 1);
    const Surface& s = band->surface(0);
    // Twelve segments of two triangles make 72 indices, and the 13 columns of two rows make 26
    // vertices.
    EXPECT_EQ(s.index_count(), static_cast<size_t>(radial * 2 * 3));
    // Merged into (radial + 1) columns of two rows: the seam keeps its own u = 1 vertices.
    EXPECT_EQ(s.vertex_count(), static_cast<size_t>((radial + 1) * 2));
    int seam = 0;
    for (size_t i = 0; i < s.vertex_count(); ++i) {
        if (s.uvs[i].x != 1.0f) continue;
        ++seam;
        // Smoothed across the seam: the same normal as the u = 0 vertex at that place.
        for (size_t j = 0; j < s.vertex_count(); ++j)
            if (s.uvs[j].x == 0.0f && s.positions[j] == s.positions[i]) {
                EXPECT_EQ(s.normals[j], s.normals[i]);
            }
    }
    // One for each row. Merging by position alone would lose them and run the texture backwards
    // across the last segment.
    EXPECT_EQ(seam, 2);
    // Climbing faces the axis; descending faces away; running outward faces up, inward down.
    struct Case {
        std::vector<Vector2> profile;
        Vector3 probe, direction;
    };
    // The probes lie on the +X ray, where the direction away from the axis is simply (1, 0, 0).
    const Case cases[] = {
        {{{1, 0}, {1, 1}}, Vector3(1, 0.0f, 0), Vector3(-1, 0, 0)},
        {{{1, 1}, {1, 0}}, Vector3(1, 0.0f, 0), Vector3(1, 0, 0)},
        {{{0.5f, 0}, {1, 0}}, Vector3(1, 0, 0), Vector3(0, 1, 0)},
        {{{1, 0}, {0.5f, 0}}, Vector3(1, 0, 0), Vector3(0, -1, 0)},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<Mesh> mesh = MB::lathe(c.profile, radial);
        EXPECT_GT(glm::dot(normal_at(mesh->surface(0), c.probe), c.direction), 0.99f);
    }
    // Ending on the axis closes the shape there (this lid runs inward, so it faces down into the cup);
    // fewer than two points give nothing.
    const std::shared_ptr<Mesh> cup = MB::lathe({{1, 0}, {1, 1}, {0, 1}}, radial);
    EXPECT_GT(glm::dot(normal_at(cup->surface(0), Vector3(0, 1, 0)), Vector3(0, -1, 0)), 0.99f);
    // The same lid as the cup's, drawn from the axis outward, faces up. The order of the points
    // picks the side, not the shape.
    const std::shared_ptr<Mesh> dome = MB::lathe({{0, 1}, {1, 1}, {1, 0}}, radial);
    EXPECT_GT(glm::dot(normal_at(dome->surface(0), Vector3(0, 1, 0)), Vector3(0, 1, 0)), 0.99f);
    // Too short a profile returns a mesh without surfaces, not a null pointer.
    EXPECT_EQ(MB::lathe({{1, 0}})->surface_count(), 0);
    EXPECT_EQ(MB::lathe({})->surface_count(), 0);
}

TEST(MB, DiscsAreCachedByKindAndRadiusAndLookOutward) {
    const std::shared_ptr<Mesh> mid = MB::disc("mid");
    // The cache key is coarser than the radius itself: 0.4401 lands on the entry of the default
    // 0.44.
    EXPECT_EQ(MB::disc("mid", 0.4401f), mid);
    const std::shared_ptr<Mesh> big = MB::disc("mid", 0.95f);
    EXPECT_NE(big, mid);
    // About 2.159. Height and width grow by the same factor, which takes the width from 0.88 to
    // 1.9.
    const float k = 0.95f / 0.44f;
    EXPECT_NEAR(big->aabb().size.y, mid->aabb().size.y * k, 1e-4f);
    EXPECT_NEAR(big->aabb().size.x, mid->aabb().size.x * k, 1e-4f);
    EXPECT_NEAR(mid->aabb().size.x, 0.88f, 1e-4f);
    // Another kind is its own cache entry with the mid shape.
    const std::shared_ptr<Mesh> odd = MB::disc("frisbee");
    EXPECT_NE(odd, mid);
    EXPECT_EQ(odd->surface(0).positions, mid->surface(0).positions);
    EXPECT_NE(MB::disc("putter")->surface(0).positions, mid->surface(0).positions);

    for (const char* kind : {"putter", "mid", "fairway", "driver"}) {
        for (float radius : {0.44f, 0.95f}) {
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(radius));
            const Surface& s = MB::disc(kind, radius)->surface(0);
            // A positive result shows the winding is right whatever the normals say.
            EXPECT_GT(signed_volume(s), 0.0);
            const float top = s.positions[0].y;  // the outline starts at the top centre
            EXPECT_GT(normal_at(s, Vector3(0, top, 0)).y, 0.99f);
            // The underside's centre lies 0.008 below the top at radius 0.44, and the gap grows
            // with the disc to about 0.0173 at 0.95.
            EXPECT_LT(normal_at(s, Vector3(0, top - 0.008f * radius / 0.44f, 0)).y, -0.99f);
            // The outer rim, point 7 of the outline, at the full radius.
            float rim_y = 0;
            for (const Vector3& p : s.positions)
                if (std::fabs(p.x - radius) < 1e-5f && std::fabs(p.z) < 1e-6f) rim_y = p.y;
            // The rim normal is blended from the bands above and below it, hence a looser limit
            // than at the flat centres.
            EXPECT_GT(normal_at(s, Vector3(radius, rim_y, 0)).x, 0.8f);
        }
    }
}

TEST(MB, AddAndPivotNameAttachAndPlace) {
    engine::SceneTree tree;
    engine::Node* root = tree.root();
    // Two surfaces are needed to show that the material goes on the first one only.
    auto two_surfaces = std::make_shared<Mesh>();
    two_surfaces->add_surface(engine::box_surface(Vector3(1)));
    two_surfaces->add_surface(engine::box_surface(Vector3(0.5f)));
    const auto material = MB::mat(Color{1, 0, 0, 1});
    // Three unlike angles, so that turning in another order gives another matrix.
    const Vector3 degrees(30, 40, 50);
    engine::MeshInstance3D* part =
        MB::add(root, "Lid", two_surfaces, material, Vector3(1, 2, 3), degrees, Vector3(1, 2, 3));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->name(), "Lid");
    EXPECT_EQ(part->parent(), root);
    EXPECT_EQ(part->mesh(), two_surfaces);
    EXPECT_EQ(part->surface_override_material(0), material);
    EXPECT_EQ(part->surface_override_material(1), nullptr);
    EXPECT_EQ(part->material_override, nullptr);
    EXPECT_EQ(two_surfaces->surface_material(0), nullptr);  // the mesh itself is left alone
    EXPECT_EQ(part->position(), Vector3(1, 2, 3));
    // Yaw 40 about Y, then pitch 30 about the turned X, then roll 50 about the turned Z; then the scale.
    const float d = engine::DEG_TO_RAD;
    // glm::rotate multiplies on the right, so the call written last acts on a point first: scale,
    // roll, pitch, then yaw.
    glm::mat4 want = glm::rotate(glm::mat4(1), 40 * d, glm::vec3(0, 1, 0));
    want = glm::rotate(want, 30 * d, glm::vec3(1, 0, 0));
    want = glm::rotate(want, 50 * d, glm::vec3(0, 0, 1));
    want = glm::scale(want, glm::vec3(1, 2, 3));
    const engine::Basis got = part->basis();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(got[c][r], want[c][r], 1e-5f) << c << "," << r;

    engine::Node3D* hinge = MB::pivot(part, "Hinge", Vector3(0, 1, 0), Vector3(0, 90, 0));
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->name(), "Hinge");
    EXPECT_EQ(hinge->parent(), part);
    // The basis is relative to the parent, so the part's own turn and uneven scale do not show up
    // here.
    EXPECT_TRUE(engine::is_equal_approx(hinge->basis()[2], Vector3(1, 0, 0)));  // +Z turned to +X
    EXPECT_EQ(MB::add(nullptr, "X", two_surfaces, material, Vector3(0)), nullptr);
    EXPECT_EQ(MB::pivot(nullptr, "X", Vector3(0)), nullptr);
}

}  // namespace
}  // namespace vostrel
