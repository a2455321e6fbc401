#include "game/ranch/food_props.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/assets/resource_loader.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/multimesh.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/ranch/key_lime_pie.hpp"
#include "game/ranch/ranch_frame.hpp"
#include "game/ranch/turkey_leg.hpp"
#include "tests/game/ranch/ranch_fixture.hpp"

namespace vostrel {
namespace {

using engine::Vector3;

const char* FOODS[] = {"Spaghetti", "Sushi", "Potato", "Tendies", "Lollipop", "Tablet", "Meat"};

// Returns the first mesh whose name matches exactly, or null when there is none, so a missing part
// shows up as a failed null check.
engine::MeshInstance3D* find_mesh(engine::Node* root, const std::string& name) {
    for (engine::MeshInstance3D* mesh : mesh_nodes(root)) {
        if (mesh->name() == name) return mesh;
    }
    return nullptr;
}

TEST(RanchFoodProps, EveryDishIsScaledToItsLargestSideAndCentred) {
    for (bool standins : {true, false}) {
        ranch_fixture::AssetRoot root(ranch_fixture::output_root() / "food_no_models", standins);
        engine::ResourceLoader loader(0);
        for (const char* food : FOODS) {
            engine::Node3D parent("Parent");
            engine::Node3D* prop = FoodProps::build(food, &parent, {&loader, "", false});
            ASSERT_NE(prop, nullptr);
            EXPECT_EQ(prop->name(), "FoodProp");
            engine::Node3D* pivot = dynamic_cast<engine::Node3D*>(prop->find_child("Pivot"));
            ASSERT_NE(pivot, nullptr) << food;
            const engine::AABB box = node_aabb(prop);
            const std::string f = food;
            const bool empty = !standins && (f == "Spaghetti" || f == "Sushi");
            if (empty) {
                EXPECT_TRUE(mesh_nodes(pivot).empty()) << food;
                // With no mesh there is no largest side to fit to 1.7, so the scale has to stay at
                // one.
                EXPECT_EQ(pivot->scale(), Vector3(1.0f)) << food;
                continue;
            }
            // Measured on the prop and not on the pivot, so the box includes the pivot's scale and
            // its centring offset.
            const float largest = std::max({box.size.x, box.size.y, box.size.z});
            EXPECT_NEAR(largest, 1.7f, 1e-4) << food << (standins ? " with the stand-ins" : "");
            EXPECT_NEAR(glm::length(box.center()), 0.0f, 1e-4) << food;
        }
        engine::Node3D parent("Parent");
        engine::Node3D* meat = FoodProps::build("Meat", &parent, {&loader, "", false});
        EXPECT_NE(find_mesh(meat, "RoastedTurkeyLeg"), nullptr) << "the leg with and without models";
    }
}

TEST(RanchFoodProps, AnUnknownFoodIsAnEmptyUnscaledDish) {
    engine::ResourceLoader loader(0);
    engine::Node3D parent("Parent");
    engine::Node3D* prop = FoodProps::build("Gravel", &parent, {&loader, "", false});
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->name(), "FoodProp");
    engine::Node3D* pivot = dynamic_cast<engine::Node3D*>(prop->find_child("Pivot"));
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(pivot->child_count(), 0u);
    EXPECT_EQ(pivot->scale(), Vector3(1.0f));
    EXPECT_EQ(pivot->position(), Vector3(0.0f));
    // Uses a known food, so the null result can only come from the missing parent. An unknown food
    // still gives a prop.
    EXPECT_EQ(FoodProps::build("Potato", nullptr, {&loader, "", false}), nullptr);
}

// Every flat triangle of a mesh faces the side of its corners' normal: the front winds clockwise, so the
// cross product of its edges points against the normal.
void expect_faces_match_normals(const engine::Mesh& mesh, const char* what) {
    // A fatal assertion here leaves only this helper, not the calling test. It guards the
    // surface(0) access below.
    ASSERT_GT(mesh.surface_count(), 0) << what;
    const engine::Surface& s = mesh.surface(0);
    const size_t count = s.indices.empty() ? s.positions.size() : s.indices.size();
    // Without an index list the positions are already in triangle order, so corner i is simply
    // position i.
    const auto at = [&](size_t i) { return s.indices.empty() ? static_cast<uint32_t>(i) : s.indices[i]; };
    int wrong = 0;
    for (size_t i = 0; i + 2 < count; i += 3) {
        const uint32_t a = at(i), b = at(i + 1), c = at(i + 2);
        const Vector3 face = glm::cross(s.positions[b] - s.positions[a], s.positions[c] - s.positions[a]);
        // A sliver with almost no area has no dependable direction, so it is not judged.
        if (glm::length(face) < 1e-9f) continue;
        // Corners (0,0,0), (1,0,0), (0,0,1) give a cross product of (0,-1,0). Against the normal
        // (0,1,0) the dot is -1, which is right; swapping the last two corners gives +1 and counts
        // as wrong. The first corner's normal is enough because the triangles are flat.
        if (glm::dot(face, s.normals[a]) > 0.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << what;
}

TEST(RanchKeyLimePie, FlatTrianglesFaceTheirNormalsSide) {
    engine::MeshBuilder b;
    b.begin();
    // Both windings in, one way out.
    KeyLimePie::triangle(b, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    // The same corners with the last two swapped. Taken as given they would wind the wrong way, so
    // triangle() must reorder them to suit the normal.
    KeyLimePie::triangle(b, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    KeyLimePie::quad(b, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, -1});
    expect_faces_match_normals(*b.commit_mesh(), "hand-made");
    expect_faces_match_normals(*KeyLimePie::sector(1.69f, 0.0f, 0.13f), "base");
    expect_faces_match_normals(*KeyLimePie::sector(1.595f, 0.125f, 0.555f, 0.014f), "custard");
    expect_faces_match_normals(*KeyLimePie::crust_back(), "rim");
}

TEST(RanchKeyLimePie, TheSliceItsCustardAndItsCream) {
    // The tip at z 0.8, the arc at radius 1.69 spanning 1.2 radians toward -z.
    EXPECT_EQ(KeyLimePie::point(0.3f, 0.0f, 0.2f), Vector3(0, 0.2f, 0.8f));
    const engine::AABB base = KeyLimePie::sector(1.69f, 0.0f, 0.13f)->aabb();
    EXPECT_NEAR(base.end().z, 0.8f, 1e-5);
    // The arc is made of straight pieces, so it reaches the full radius here, z -0.89, only if a
    // vertex sits at its middle.
    EXPECT_NEAR(base.position.z, 0.8f - 1.69f, 1e-5);
    // The chord across half angles of 0.6 radians: 2 * 1.69 * sin(0.6) is about 1.908.
    EXPECT_NEAR(base.size.x, 2 * 1.69f * std::sin(0.6f), 1e-4);
    EXPECT_NEAR(base.size.y, 0.13f, 1e-6);
    // The custard starts at 0.125, slightly below the base's top at 0.13, so the two overlap and
    // leave no gap.
    const engine::AABB custard = KeyLimePie::sector(1.595f, 0.125f, 0.555f, 0.014f)->aabb();
    EXPECT_NEAR(custard.end().y, 0.555f, 1e-6);
    const engine::AABB rim = KeyLimePie::crust_back()->aabb();
    EXPECT_LT(custard.end().y, rim.end().y);
    EXPECT_NEAR(rim.end().y, 0.589f, 2e-3);
    EXPECT_GE(rim.position.y, 0.08f - 1e-6);

    // The rosette spirals in from radius 0.245 to a point 0.34 up.
    EXPECT_NEAR(glm::length(KeyLimePie::cream_center(0.0f) - Vector3(0.245f, 0, 0)), 0.0f, 1e-6);
    EXPECT_NEAR(glm::length(KeyLimePie::cream_center(1.0f) - Vector3(0, 0.34f, 0)), 0.0f, 1e-6);
    const engine::Mesh& cream = *KeyLimePie::cream_rosette();
    ASSERT_EQ(cream.surface_count(), 1);
    EXPECT_FALSE(cream.surface(0).indices.empty());
    // A grid of 120 by 18 quads with two triangles each gives 12,960 indices.
    EXPECT_EQ(cream.surface(0).indices.size(), 120u * 18u * 6u);
}

TEST(RanchKeyLimePie, TheSliceIsAssembledAndItsCrumbsRepeat) {
    engine::Node3D parent("Parent");
    engine::Node3D* first = KeyLimePie::build(&parent);
    engine::Node3D* second = KeyLimePie::build(&parent);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "KeyLimePie");
    EXPECT_NEAR(first->rotation_degrees().y, -22.0f, 1e-4);
    for (const char* part : {"GrahamCrackerBase", "GoldenCrumbBack", "KeyLimeCustard", "CreamBase", "WhippedCream",
                             "GreenRind", "WhitePith", "CitrusSegments"}) {
        EXPECT_NE(find_mesh(first, part), nullptr) << part;
    }
    auto* a = dynamic_cast<engine::MultiMeshInstance3D*>(first->find_child("CrumbEdges"));
    auto* b = dynamic_cast<engine::MultiMeshInstance3D*>(second->find_child("CrumbEdges"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->multimesh->instance_count(), 110);
    // Compares the whole instance buffers, so the scatter must not depend on any state carried
    // over from the first build.
    EXPECT_EQ(a->multimesh->packed(), b->multimesh->packed());
    // Every crumb sits on the crust: on the rim top, the outer wall or the cut feet.
    for (int i = 0; i < 110; ++i) {
        const Vector3 at = a->multimesh->instance_transform(i).origin;
        // Distance from the slice's tip at z 0.8, ignoring height. Crumbs 65 to 84 are held to
        // this limit alone.
        const float r = glm::length(Vector3(at.x, 0, at.z - 0.8f));
        EXPECT_LE(r, 1.69f + 1e-4) << i;
        if (i < 65) {
            EXPECT_GE(at.y, 0.565f - 1e-5) << i;
        }
        if (i >= 85) {
            EXPECT_LE(at.y, 0.105f + 1e-5) << i;
        }
    }
    // The citrus fans lie on the wheel's two faces.
    const engine::Surface& citrus = find_mesh(first, "CitrusSegments")->mesh()->surface(0);
    // That is 360 positions, three for each of 120 triangles, so corners are not shared.
    EXPECT_EQ(citrus.positions.size(), 2u * 10u * 6u * 3u);
}

TEST(RanchTurkeyLeg, TheProfileBendsAndSquashes) {
    EXPECT_EQ(TurkeyLeg::PROFILE.size(), 15u);
    // Widest at the bulb.
    float widest = 0, at = 0;
    for (const engine::Vector2& p : TurkeyLeg::PROFILE) {
        if (p.x > widest) {
            widest = p.x;
            at = p.y;
        }
    }
    EXPECT_FLOAT_EQ(widest, 0.5f);
    EXPECT_FLOAT_EQ(at, -0.53f);
    // The poles move only by the bend.
    for (float y : {1.04f, -0.92f}) {
        // On the axis the radius is zero, so lumps and squash have nothing to scale. At y 1.04 the
        // bend moves x by about 0.053, at -0.92 by about -0.063.
        const Vector3 moved = TurkeyLeg::deform(Vector3(0, y, 0));
        EXPECT_NEAR(moved.x, 0.07f * std::sin(2.2f * y), 1e-6);
        EXPECT_EQ(moved.z, 0.0f);
        EXPECT_EQ(moved.y, y);
    }
    // A point on the side: lumpy and flattened front to back.
    const Vector3 side = TurkeyLeg::deform(Vector3(0, -0.53f, 0.5f));
    const float angle = std::atan2(0.5f, 0.0f);
    // At a quarter turn and y -0.53 this comes to about 1.039, so z shrinks from 0.5 to about
    // 0.431 after the 0.83 squash.
    const float uneven = 1 + 0.035f * std::sin(3 * angle + 5 * -0.53f) + 0.018f * std::sin(7 * angle - 8 * -0.53f);
    EXPECT_NEAR(side.z, 0.5f * uneven * 0.83f, 1e-6);

    engine::Node3D parent("Parent");
    engine::MeshInstance3D* leg = TurkeyLeg::build(&parent);
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->name(), "RoastedTurkeyLeg");
    EXPECT_NEAR(leg->rotation_degrees().z, -17.0f, 1e-4);
    const engine::Surface& s = leg->mesh()->surface(0);
    ASSERT_EQ(s.normals.size(), s.positions.size());
    for (const Vector3& n : s.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-3);
    // The squash leaves the leg shallower than it is wide.
    const engine::AABB box = leg->mesh()->aabb();
    EXPECT_LT(box.size.z, box.size.x);
}

}  // namespace
}  // namespace vostrel
