/*
 * Checks how the barn is dressed: which material a plain part gets, how strongly a named material
 * is weathered, and what is added around it, such as straw, a lamp and sliding doors. The rules
 * for colours and names are tested as plain functions. The rest opens a whole ranch through a
 * harness and looks the parts up by node name, on the desktop and on the web. The last test
 * rebuilds the buildings and makes sure nothing is kept or doubled.
 */
#include "game/ranch/barn_dressing.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/ranch/ranch_frame.hpp"
#include "tests/game/ranch/ranch_fixture.hpp"

namespace vostrel {
namespace {

using engine::Color;
using engine::Vector3;
using ranch_fixture::RanchHarness;

TEST(BarnDressing, PlainColoursByTheirMean) {
    struct Case {
        float mean;
        const char* role;
    };
    // The pairs sit on either side of the limits. A limit belongs to the brighter role: 0.1899 is
    // still dark and 0.19 is roof, 0.2599 is roof and 0.26 is trim. Greys are used, so the mean is
    // the channel value itself.
    for (const Case& c : {Case{0.1f, "dark"}, Case{0.1899f, "dark"}, Case{0.19f, "roof"}, Case{0.2599f, "roof"},
                          Case{0.26f, "trim"}, Case{0.297f, "trim"}, Case{0.36f, "wall"}, Case{0.593f, "wall"}}) {
        EXPECT_STREQ(BarnDressing::plain_role(Color{c.mean, c.mean, c.mean, 1}), c.role) << c.mean;
    }
    // The replacements: world triplanar wood and shingles at UV 0.45, one of each for the run.
    for (const char* role : {"dark", "roof", "trim", "wall"}) {
        const auto m = BarnDressing::plain_material(role);
        EXPECT_TRUE(m->uv1_triplanar && m->uv1_world_triplanar) << role;
        EXPECT_FLOAT_EQ(m->uv1_scale.x, 0.45f);
        EXPECT_NE(m->albedo_texture, nullptr);
        // Asking again returns the same object, so parts with one role share a material, and
        // changing it would change them together.
        EXPECT_EQ(m, BarnDressing::plain_material(role));
    }
    EXPECT_NE(BarnDressing::plain_material("wall"), BarnDressing::plain_material("trim"));
}

TEST(BarnDressing, WeatheringValuesByName) {
    struct Case {
        const char* name;
        bool weathered;
        float stain;
    };
    // Names match by part and without regard to case. "roof_structure" also contains "structure"
    // but takes the weaker 0.35, so the roof rule has to win over the general one.
    for (const Case& c : {Case{"Barn Siding", true, 0.55f}, Case{"siding structure", true, 0.55f},
                          Case{"Structure SPLITS", true, 0.55f}, Case{"roof_structure", true, 0.35f},
                          Case{"door paint", false, 0}, Case{"", false, 0}}) {
        BarnDressing::Weather w{};
        EXPECT_EQ(BarnDressing::weather_for(c.name, w), c.weathered) << c.name;
        if (c.weathered) {
            // The values are compared just for a match; after a false return w is not read.
            EXPECT_FLOAT_EQ(w.stain_strength, c.stain) << c.name;
        }
    }
    BarnDressing::Weather w{};
    ASSERT_TRUE(BarnDressing::weather_for("siding structure", w));
    EXPECT_FLOAT_EQ(w.tint.r, 0.95f);
    EXPECT_FLOAT_EQ(w.tint.g, 0.94f);
    EXPECT_FLOAT_EQ(w.tint.b, 0.92f);
}

TEST(BarnDressing, ThePrimitiveBarnDressed) {
    for (bool web : {false, true}) {
        RanchHarness h;
        // The level goes into the state before open, which builds the barn from it.
        h.state.barn_level = 3;
        RanchOptions o;
        o.web = web;
        ASSERT_TRUE(h.open(o));
        engine::Node3D* barn = h.ranch->barn_root();
        // Plain parts by their brightness; textured ones keep their own.
        auto* trim = barn->get_node<engine::MeshInstance3D>("trim");
        auto* pole = barn->get_node<engine::MeshInstance3D>("pole");
        auto* wall = barn->get_node<engine::MeshInstance3D>("wall_l");
        ASSERT_TRUE(trim && pole && wall);
        // The role follows the part's colour and not its node name: the node "trim" is bright
        // enough for wall, and "pole" falls into trim.
        EXPECT_EQ(trim->surface_override_material(0), BarnDressing::plain_material("wall"));
        EXPECT_EQ(pole->surface_override_material(0), BarnDressing::plain_material("trim"));
        EXPECT_EQ(wall->surface_override_material(0), h.ranch->wood_mat());
        // The straw bed: one mesh without shadows, four triangles a stem.
        auto* straw = barn->get_node<engine::MeshInstance3D>("LooseStrawBed");
        ASSERT_NE(straw, nullptr);
        EXPECT_FALSE(straw->cast_shadow);
        ASSERT_EQ(straw->mesh()->surface_count(), 1);
        const int stems = web ? BarnDressing::STRAW_STEMS_WEB : BarnDressing::STRAW_STEMS;
        // Vertices are not shared between triangles: 4 triangles of 3 make 12 a stem.
        EXPECT_EQ(straw->mesh()->surface(0).vertex_count(), static_cast<size_t>(stems) * 12);
        // The lamp, dark, its shadows off on the web.
        engine::OmniLight3D* lamp = h.ranch->barn_lamp();
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(lamp->parent(), barn);
        EXPECT_FLOAT_EQ(lamp->light_energy, 0.0f);
        EXPECT_FLOAT_EQ(lamp->omni_range, 11.0f);
        EXPECT_EQ(lamp->shadow_enabled, !web);
        EXPECT_TRUE(engine::is_equal_approx(lamp->position(), Vector3(8.1f, 3.0f, -12.5f)));
        ASSERT_NE(h.ranch->barn_bulb(), nullptr);
        EXPECT_EQ(h.ranch->barn_bulb()->name(), "lamp_glass");
        // The bulb's glass hangs 0.3 to the side of the light and 0.1 above it.
        EXPECT_TRUE(engine::is_equal_approx(h.ranch->barn_bulb()->position(), Vector3(8.4f, 3.1f, -12.5f)));
        // The sliding doors in the barn front frame, both leaves open.
        auto* doors = barn->get_node<engine::Node3D>("StarterSlidingDoors");
        ASSERT_NE(doors, nullptr);
        // The doors use the front frame as their transform, so the leaf positions below are in
        // that frame's coordinates, not the barn's.
        EXPECT_TRUE(engine::is_equal_approx(doors->transform(), h.ranch->barn_front_frame()));
        auto* left = doors->get_node<engine::Node3D>("RestDoorLeft");
        auto* right = doors->get_node<engine::Node3D>("RestDoorRight");
        ASSERT_TRUE(left && right);
        EXPECT_TRUE(engine::is_equal_approx(left->position(), Vector3(-5.94f, 0, 7.2f)));
        EXPECT_TRUE(engine::is_equal_approx(right->position(), Vector3(0.94f, 0, 7.2f)));
        // Closed, each slides 2.3 towards the rail's centre: the two 2.3-wide leaves meet there, their
        // inner edges overlapping by a hair.
        const float left_closed = left->position().x + 2.3f, right_closed = right->position().x - 2.3f;
        EXPECT_NEAR((left_closed + right_closed) / 2, -2.5f, 1e-4);
        // -5.94 + 2.3 + 1.15 = -2.49 and 0.94 - 2.3 - 1.15 = -2.51. The edges pass the centre by
        // 0.01 each, which the tolerance of 0.011 just allows.
        EXPECT_NEAR(left_closed + 1.15f, -2.5f, 0.011f);
        EXPECT_NEAR(right_closed - 1.15f, -2.5f, 0.011f);
        for (const char* part : {"LeafBody", "FrameL", "FrameR", "FrameT", "FrameM", "FrameB", "BraceTop",
                                 "BraceBot", "HangerStrap", "RollerWheel", "IronHandle"}) {
            EXPECT_NE(left->get_node(part), nullptr) << part;
        }
        auto* brace = left->get_node<engine::Node3D>("BraceTop");
        EXPECT_NEAR(brace->rotation_degrees().z, 43.5f, 1e-3);
        // The right leaf mirrors the left, so its brace leans the other way.
        EXPECT_NEAR(right->get_node<engine::Node3D>("BraceTop")->rotation_degrees().z, -43.5f, 1e-3);
        EXPECT_NE(barn->get_node("BarnEvening"), nullptr);
    }
}

TEST(BarnDressing, TheStrawBedIsTheSameEveryTimeAndALowOval) {
    const auto a = BarnDressing::straw_mesh(false), b = BarnDressing::straw_mesh(false);
    ASSERT_EQ(a->surface(0).positions.size(), b->surface(0).positions.size());
    // Compared exactly, without a tolerance: the scatter of the stems can't depend on a random
    // state that moves on between two calls.
    EXPECT_EQ(a->surface(0).positions, b->surface(0).positions);
    EXPECT_EQ(a->surface(0).colors, b->surface(0).colors);
    const engine::AABB box = a->aabb();
    // About 5.1 by 4.1 across, the stems' own length beyond; low.
    EXPECT_GT(box.size.x, 5.1f);
    // The upper bounds come to about 7.06 along x and 5.95 along z.
    EXPECT_LT(box.size.x, 5.1f * 1.11f + 1.4f);
    EXPECT_GT(box.size.z, 4.1f);
    EXPECT_LT(box.size.z, 4.1f * 1.11f + 1.4f);
    EXPECT_LT(box.end().y, 0.3f);
    EXPECT_GT(box.position.y, 0.0f);
    // The factor (1, 0, 1) drops the height, so just the place on the ground is compared with the
    // bed.
    EXPECT_TRUE(engine::is_equal_approx(box.center() * Vector3(1, 0, 1), BARN_BED, 0.2f));
    // The web's stems are fewer and wider.
    const auto web = BarnDressing::straw_mesh(true);
    EXPECT_EQ(web->surface(0).positions.size(), static_cast<size_t>(BarnDressing::STRAW_STEMS_WEB) * 12);
}

TEST(BarnDressing, NoShadowTurnsTheBarnLampsShadowOff) {
    RanchHarness h;
    // Set before open, because the lights are made while the ranch is built.
    h.env.set("VOSTREL_DIAG", "noshadow");
    ASSERT_TRUE(h.open());
    ASSERT_NE(h.ranch->barn_lamp(), nullptr);
    EXPECT_FALSE(h.ranch->barn_lamp()->shadow_enabled);
    EXPECT_FALSE(h.ranch->sun()->shadow_enabled);
}

TEST(BarnDressing, ARebuildGivesAFreshDarkLampAndEveningPiece) {
    RanchHarness h;
    ASSERT_TRUE(h.open());
    engine::OmniLight3D* first = h.ranch->barn_lamp();
    // The old lamp is turned up first. If the rebuild kept it, or copied its energy, the check for
    // 0 below would fail.
    first->light_energy = 3.0f;
    h.ranch->rebuild_buildings();
    ASSERT_NE(h.ranch->barn_lamp(), nullptr);
    EXPECT_FLOAT_EQ(h.ranch->barn_lamp()->light_energy, 0.0f);
    int evenings = 0, lamps = 0;
    for (engine::Node* c : h.ranch->barn_root()->children()) {
        // rfind with position 0 tests for a prefix, so a second piece that was given a suffix to
        // keep names apart is counted too.
        evenings += c->name().rfind("BarnEvening", 0) == 0;
        lamps += dynamic_cast<engine::OmniLight3D*>(c) != nullptr;
    }
    EXPECT_EQ(evenings, 1);
    EXPECT_EQ(lamps, 1);
}

}  // namespace
}  // namespace vostrel
