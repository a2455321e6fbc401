/*
 * Opens the ranch through the harness, runs it frame by frame, and compares its node tree,
 * materials, log lines, light and obstacles with expected values. A test usually sets the career
 * state, the environment variables or the clock first, then opens the scene and steps it. Later
 * changes take effect through calls such as rebuild_buildings, apply_season, set_time or
 * follow_clock. Cases in a loop get a fresh harness each, so nothing carries over from one to the
 * next. The helpers at the top reduce log lines and numbered node names to plain labels that can
 * be compared exactly.
 */
#include <cmath>
#include <regex>

#include <gtest/gtest.h>

#include "engine/render/environment.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/cpu_particles.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/platform/input_router.hpp"
#include "addons/vostrel_ranch/home_atmosphere.hpp"
#include "game/kit/mb.hpp"
#include "game/ranch/ranch_frame.hpp"
#include "game/ranch/season.hpp"
#include "tests/game/ranch/ranch_fixture.hpp"

namespace vostrel {
namespace {

using engine::Vector3;
using ranch_fixture::RanchHarness;

// Takes the first word after the tag and keeps it only if it begins with "ranch", so marks from
// other parts of the boot are left out. The first input is looked for anywhere in the line. The
// order of the log is kept, which lets callers check sequence and repeats by comparing whole
// lists.
std::vector<std::string> boot_labels(const ranch_fixture::LogLines& log) {
    static const std::regex form(R"(^\[boot\] (\S+) .*)");
    std::vector<std::string> out;
    for (const std::string& line : log.starting("[boot]")) {
        std::smatch m;
        if (std::regex_match(line, m, form) && m[1].str().rfind("ranch", 0) == 0) out.push_back(m[1]);
        if (line.find("first_input") != std::string::npos) out.push_back("first_input");
    }
    return out;
}

std::vector<std::string> lap_labels(const ranch_fixture::LogLines& log) {
    // The lazy group gives the padding before the number to the " +" that follows it: "[ranch]
    // ground    12 ms" yields "ground". Lines that don't end in a whole number of milliseconds are
    // no laps and are passed over.
    static const std::regex form(R"(^\[ranch\] (.+?) +\d+ ms$)");
    std::vector<std::string> out;
    for (const std::string& line : log.starting("[ranch] ")) {
        std::smatch m;
        if (std::regex_match(line, m, form)) {
            std::string label = m[1];
            while (!label.empty() && label.back() == ' ') label.pop_back();
            out.push_back(label);
        }
    }
    return out;
}

// Siblings of one name are numbered by the engine ("pier", "pier2"): they count under their base name.
std::string base_name(const std::string& name) {
    // Strips every digit at the end, so "roof2" becomes "roof" and "Cedars_0" becomes "Cedars_".
    size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
    return name.substr(0, end);
}

// The name passed in must not end in a digit: the node names are compared after their digits are
// cut off, so a search for "roof2" would find nothing.
int count_named(engine::Node* root, const std::string& name) {
    int n = 0;
    root->walk([&](engine::Node& node) { n += base_name(node.name()) == name; });
    return n;
}

engine::InputEvent key_press() {
    engine::InputEvent e;
    e.type = engine::InputEventType::KEY;
    e.pressed = true;
    return e;
}

TEST(RanchScene, BootMarksLapsAndTheFirstInputOnce) {
    for (bool web : {false, true}) {
        RanchHarness h;
        RanchOptions o;
        o.web = web;
        ASSERT_TRUE(h.open(o));
        h.step(3);
        engine::InputEvent motion;
        motion.type = engine::InputEventType::MOUSE_MOTION;
        // Moving the mouse doesn't count as input: the list right after it still has no
        // first_input.
        engine::InputRouter::of(&h.tree())->dispatch(motion);
        EXPECT_EQ(boot_labels(h.log),
                  (std::vector<std::string>{"ranch_enter", "ranch_buildings", "ranch_ready", "ranch_frame"}));
        engine::InputRouter::of(&h.tree())->dispatch(key_press());
        // The second press must leave no mark, so the list below holds first_input just once.
        engine::InputRouter::of(&h.tree())->dispatch(key_press());
        h.step();
        EXPECT_EQ(boot_labels(h.log), (std::vector<std::string>{"ranch_enter", "ranch_buildings", "ranch_ready",
                                                                "ranch_frame", "first_input"}));
        EXPECT_TRUE(h.transition->is_boot_over());
        EXPECT_EQ(lap_labels(h.log),
                  (std::vector<std::string>{"textures", "ground", "windmill", "buildings", "paths+fence", "season+cam",
                                            "deferred queue reached", "first update"}));
        // The ready mark carries the detail: the camera at least.
        EXPECT_NE(h.ranch->ready_detail().find("cam "), std::string::npos);
        // A second visit reports nothing.
        const size_t before = h.log.starting("[boot]").size();
        h.transition->reload();
        h.step(30);
        EXPECT_EQ(h.log.starting("[boot]").size(), before);
    }
}

// The harness's career must never reach the player's own save in the per-user folder.
TEST(RanchScene, TheHarnessCareerSavesIntoTheTestOutput) {
    RanchHarness h;
    const std::string path = h.state.save_path();
    EXPECT_EQ(path.rfind(ranch_fixture::output_root().string(), 0), 0u) << path;
    // The path carries the suite and test name, which keeps the careers of different tests apart.
    // Renaming this test means changing the string as well.
    EXPECT_NE(path.find("RanchScene.TheHarnessCareerSavesIntoTheTestOutput"), std::string::npos) << path;
}

TEST(RanchScene, TheTreeTheControllerPromises) {
    RanchHarness h;
    ASSERT_TRUE(h.open());
    Ranch* r = h.ranch;
    // With the root at the identity, the positions of its direct children can be read as world
    // positions.
    EXPECT_TRUE(engine::is_equal_approx(r->global_transform(), engine::Transform3D()));
    for (const char* path : {"Sun", "Camera", "ground", "MeadowGrass", "Windmill", "Barn", "House", "Barn/BarnEvening",
                             "Cedars_0", "RanchGrandVistas", "HomeAtmosphere",
                             "Lanterns/TruckLamppost", "Lanterns/TruckLamppost/LamppostGlow", "RanchCat"}) {
        EXPECT_NE(r->get_node(path), nullptr) << path;
    }
    ASSERT_NE(r->camera(), nullptr);
    EXPECT_TRUE(r->camera()->is_current());
    EXPECT_FLOAT_EQ(r->camera()->far, 900.0f);
    EXPECT_EQ(r->barn_root(), r->get_node("Barn"));
    EXPECT_EQ(r->house_root(), r->get_node("House"));
    auto* grass = r->get_node<engine::MultiMeshInstance3D>("MeadowGrass");
    ASSERT_NE(grass, nullptr);
    EXPECT_FALSE(grass->cast_shadow);
    // The full meadow. The web version is held to fewer than 4000 tufts in a test further down.
    EXPECT_GT(r->tufts(), 50000);
    // The six shared materials.
    for (const auto& m : {r->wood_mat(), r->wood_dark_mat(), r->wood_light_mat(), r->shingle_mat(),
                          r->shingle_red_mat(), r->stone_mat()}) {
        ASSERT_NE(m, nullptr);
        EXPECT_NE(m->albedo_texture, nullptr);
        EXPECT_FLOAT_EQ(m->metallic_specular, 0.1f);
    }
    EXPECT_FLOAT_EQ(r->stone_mat()->uv1_scale.x, 1.5f);
}

TEST(RanchScene, TheCabinByHouseLevel) {
    for (int level = 1; level <= 3; ++level) {
        RanchHarness h;
        h.state.house_level = level;
        ASSERT_TRUE(h.open());
        engine::Node3D* house = h.ranch->house_root();
        // Only childless nodes, so the feeding staging finds no truck; the smoke among them.
        bool smoke = false;
        for (engine::Node* c : house->children()) {
            EXPECT_EQ(c->child_count(), 0) << c->name();
            smoke = smoke || c->name().find("Smoke") != std::string::npos;
        }
        EXPECT_TRUE(smoke);
        EXPECT_EQ(house->get_node("Truck"), nullptr);
        auto* body = house->get_node<engine::MeshInstance3D>("body");
        ASSERT_NE(body, nullptr);
        // Worked for level 2: 3.6 + 1.2 = 4.8 wide, 2.5 + 0.7 = 3.2 high and 4.0 + 1.2 = 5.2 deep.
        const Vector3 size = body->aabb().size;
        EXPECT_NEAR(size.x, 3.6f + 0.6f * level, 1e-4);
        EXPECT_NEAR(size.y, 2.5f + 0.35f * level, 1e-4);
        EXPECT_NEAR(size.z, 4.0f + 0.6f * level, 1e-4);
        // The box is centred on its own origin, so it is raised by half its height to stand on the
        // ground: 1.6 at level 2.
        EXPECT_TRUE(engine::is_equal_approx(body->position(), HOUSE_POS + Vector3(0, size.y / 2, 0)));
        for (const char* part : {"roof", "door", "window", "chimney"}) EXPECT_NE(house->get_node(part), nullptr);
        for (const char* part : {"porch", "awning", "porch_post"}) {
            // Comparing two booleans checks both directions: the part must be there from its level
            // on and must be absent below it.
            EXPECT_EQ(house->get_node(part) != nullptr, level >= 2) << part << " " << level;
        }
        for (const char* part : {"upper", "roof2"}) {
            EXPECT_EQ(house->get_node(part) != nullptr, level >= 3) << part << " " << level;
        }
        // The lamppost base keeps its first value without a truck.
        EXPECT_TRUE(engine::is_equal_approx(h.ranch->lamppost_base(), Vector3(32, 0, 10.5f)));
    }
}

TEST(RanchScene, TheGroundTakesTheGrassFallbackWithOneErrorLine) {
    RanchHarness h;
    ASSERT_TRUE(h.open());
    // Exactly one line: the missing picture has to be reported, but not again for each use.
    EXPECT_EQ(h.log.containing("ranch_meadow_painted.png"), 1);
    ASSERT_NE(h.ranch->ground_surface(), nullptr);
    EXPECT_TRUE(h.ranch->ground_surface()->has_param("grass_texture"));
}

TEST(RanchScene, AFailedShaderStillBuildsTheWorld) {
    RanchHarness h;
    RanchOptions o;
    o.shader_dir = (ranch_fixture::output_root() / "no_shaders").string();
    ASSERT_TRUE(h.open(o));
    EXPECT_EQ(h.log.containing("shaders/ranch_ground.glsl"), 1);
    EXPECT_EQ(h.log.containing("shaders/meadow_grass.glsl"), 1);
    auto* ground = h.ranch->get_node<engine::MeshInstance3D>("ground");
    ASSERT_NE(ground, nullptr);
    // The cast succeeds only for the plain material, which shows that the ground did not end up
    // with a shader material. Its colour must lean towards green to stand in for grass.
    auto* plain = dynamic_cast<engine::StandardMaterial*>(ground->material_override.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_GT(plain->albedo_color.g, plain->albedo_color.r);
    EXPECT_NE(h.ranch->get_node("Barn"), nullptr);
    EXPECT_EQ(h.ranch->sky_shader_mat(), nullptr);
}

TEST(RanchScene, TheBuiltInWindmillAndItsTurn) {
    RanchHarness h;
    ASSERT_TRUE(h.open());
    auto* wm = h.ranch->get_node<engine::Node3D>("Windmill");
    ASSERT_NE(wm, nullptr);
    EXPECT_TRUE(engine::is_equal_approx(wm->position(), WINDMILL_POS));
    EXPECT_TRUE(engine::is_equal_approx(wm->scale(), Vector3(3)));
    for (const char* part : {"wm_tower", "wm_footing", "wm_cap", "wm_door", "wm_door_header", "wm_step", "hub",
                             "hub_pin"}) {
        EXPECT_EQ(count_named(wm, part), 1) << part;
    }
    EXPECT_EQ(count_named(wm, "wm_door_jamb"), 2);
    EXPECT_EQ(count_named(wm, "wm_door_hinge"), 2);
    // Over the four sails this comes to twelve laths and two rails for each.
    EXPECT_EQ(count_named(wm, "sail_lath"), 48);
    EXPECT_EQ(count_named(wm, "sail_rail"), 8);
    EXPECT_EQ(count_named(wm, "spar"), 4);
    engine::Node3D* rotor = h.ranch->windmill_rotor();
    ASSERT_NE(rotor, nullptr);
    EXPECT_EQ(rotor->name(), "WindmillRotor");
    EXPECT_TRUE(engine::is_equal_approx(rotor->position(), Vector3(0.6f, 6.6f, 1.0f)));
    for (int k = 0; k < 4; ++k) {
        auto* sail = rotor->get_node<engine::Node3D>("Sail" + std::to_string(k));
        ASSERT_NE(sail, nullptr);
        const Vector3 up = sail->basis() * Vector3(0, 1, 0);
        // Each sail is a further quarter turn about z. Sail 1 has a = 90 degrees, so its up axis
        // points to (-1, 0, 0); sail 2 points straight down.
        const float a = 1.5707963f * static_cast<float>(k);
        EXPECT_TRUE(engine::is_equal_approx(up, Vector3(-std::sin(a), std::cos(a), 0), 1e-5f)) << k;
    }
    // One full turn in 2 pi / 0.16 s, busy or not.
    h.ranch->set_scene_busy(true);
    const engine::Basis start = rotor->basis();
    // 2 pi / 0.16 is 39.27 s, so half of that turns the rotor's up axis straight down. The cosine
    // is flat there: a tolerance of 1e-3 still allows about 0.045 rad, or 0.28 s of turning, which
    // covers the little the rotor has moved since the scene opened.
    h.run_seconds(39.27 / 2);
    EXPECT_NEAR((rotor->basis() * Vector3(0, 1, 0)).y, -1.0f, 1e-3f);
    // The second half is compared with the starting basis rather than with straight up, so it
    // closes the circle wherever the rotor began.
    h.run_seconds(39.27 / 2);
    EXPECT_NEAR(glm::dot(rotor->basis() * Vector3(0, 1, 0), start * Vector3(0, 1, 0)), 1.0f, 1e-4f);
}

struct BarnPart {
    const char* name;
    int count;
};

TEST(RanchScene, ThePrimitiveBarnByLevel) {
    for (int level = 1; level <= 3; ++level) {
        RanchHarness h;
        h.state.barn_level = level;
        ASSERT_TRUE(h.open());
        engine::Node3D* barn = h.ranch->barn_root();
        // The comparisons in the table turn into 0 or 1, so a row such as the silo's also checks
        // that the part is missing at the lower levels. The counts go by base name, which is why
        // both piers are found under "pier".
        const BarnPart parts[] = {{"wall_l", 1},     {"wall_r", 1},   {"wall_b", 1},   {"floor", 1},
                                  {"inner_back", 1}, {"inner_side", 2}, {"inner_top", 1}, {"pier", 2},
                                  {"header", 1},     {"hinge", 2},    {"door", 2},     {"roof", 6},
                                  {"ridge", 1},      {"gable_lo", 1}, {"gable_mid", 1}, {"gable_hi", 1},
                                  {"silo", level >= 2}, {"silo_cap", level >= 2}, {"trim", level >= 3},
                                  {"pole", level >= 3}, {"banner", level >= 3}};
        for (const BarnPart& p : parts) EXPECT_EQ(count_named(barn, p.name), p.count) << p.name << " L" << level;
        const RanchBarn::Size sz = RanchBarn::size(level);
        auto* wall = barn->get_node<engine::MeshInstance3D>("wall_l");
        ASSERT_NE(wall, nullptr);
        // Worked out from the barn's size for the level, so the check follows a change of
        // measures. Half the height puts the foot of the wall on the ground; -16 is the middle of
        // its depth.
        EXPECT_TRUE(engine::is_equal_approx(wall->position(), Vector3(-sz.w / 2, sz.h / 2, -16)));
        EXPECT_NEAR(wall->aabb().size.z, sz.d, 1e-4);
        // Every part directly under the barn root except the doors on their hinges (the dressing's two
        // pieces have parts of their own).
        for (engine::Node* c : barn->children()) {
            if (c->name() == "BarnEvening" || c->name() == "StarterSlidingDoors") continue;
            // An equality, so it says two things: a hinge must carry something, and any other part
            // must carry nothing.
            EXPECT_EQ(base_name(c->name()) == "hinge", c->child_count() > 0) << c->name();
        }
        // The roof slabs slope down outwards on both sides.
        std::vector<float> angles;
        for (engine::Node* c : barn->children()) {
            if (base_name(c->name()) != "roof") continue;
            auto* slab = static_cast<engine::Node3D*>(c);
            const Vector3 along = slab->basis() * Vector3(1, 0, 0);
            // Positive when the slab's own x axis points away from the middle of the barn. The
            // sign then flips the slope where it doesn't. A slab at x = -3 with along = (0.8, 0.6)
            // has outward = -0.8, and 0.6 * -1 is negative: it falls towards the outside.
            const float outward = slab->position().x > 0 ? along.x : -along.x;
            EXPECT_LT(along.y * (outward > 0 ? 1.0f : -1.0f), 0.0f) << "slab at x " << slab->position().x;
            angles.push_back(std::atan2(along.y, along.x));
        }
        // Must stop the test on a wrong count, because angles[3] is read next. That index relies
        // on the order in which the slabs are built, three to a side.
        ASSERT_EQ(angles.size(), 6u);
        // Side +1, first segment: atan2(3.6, 0.14 w) below the horizontal.
        EXPECT_NEAR(std::abs(angles[3]), std::atan2(3.6f, 0.14f * sz.w), 1e-4) << level;
        EXPECT_EQ(h.ranch->barn_build().placed, BarnPlaced::PRIMITIVES);
        EXPECT_EQ(h.ranch->barn_build().level, level);
    }
}

TEST(RanchScene, TheDrawnBarnLevelOverride) {
    struct Case {
        const char* text;
        int level;
    };
    // Numbers out of range are brought to the nearest level, 7 to 3 and 0 to 1. Text that is no
    // number gives level 1, not the career's 3. The override affects only what is drawn, so the
    // career level is still 3 afterwards.
    for (const Case& c : {Case{"7", 3}, Case{"0", 1}, Case{"word", 1}, Case{"2", 2}}) {
        RanchHarness h;
        h.env.set("VOSTREL_BARN_LEVEL", c.text);
        h.state.barn_level = 3;
        ASSERT_TRUE(h.open());
        EXPECT_EQ(h.ranch->barn_build().level, c.level) << c.text;
        EXPECT_EQ(h.state.barn_level, 3);
    }
}

TEST(RanchScene, ARebuildReplacesTheBarnInTheSameFrame) {
    RanchHarness h;
    h.state.barn_level = 1;
    ASSERT_TRUE(h.open());
    const int serial = h.ranch->rebuild_serial();
    h.state.barn_level = 3;
    h.ranch->rebuild_buildings();
    EXPECT_EQ(h.ranch->rebuild_serial(), serial + 1);
    // No frame is stepped between the rebuild and these checks. If the old parts were removed only
    // later, the first child would still be an old one and wall_l would be counted twice, since a
    // numbered copy counts under the same base name.
    EXPECT_EQ(h.ranch->barn_root()->child(0)->name(), "wall_l");
    EXPECT_EQ(count_named(h.ranch->barn_root(), "wall_l"), 1);
    EXPECT_EQ(count_named(h.ranch->barn_root(), "trim"), 1);
    // The front frame keeps its first value when no low-level model was placed.
    EXPECT_TRUE(engine::is_equal_approx(h.ranch->barn_front_frame().origin, Vector3(5, 0, -20.52f)));
    EXPECT_NEAR(glm::length(h.ranch->barn_front_frame().basis[0]), 2.0f, 1e-6);
}

// ---- time of day ----

TEST(RanchScene, TheClockCrossingFiveStartsTheDuskBlendWithinTwentySeconds) {
    RanchHarness h;
    h.clock.set_time(16, 59, 50);
    ASSERT_TRUE(h.open());
    EXPECT_EQ(h.ranch->tod(), "day");
    auto* glow = h.ranch->get_node<engine::Node3D>("Lanterns/TruckLamppost/LamppostGlow");
    ASSERT_NE(glow, nullptr);
    EXPECT_FALSE(glow->is_visible());
    int frames = 0;
    // The limit is one second more than the time allowed, at 60 frames a second, so a change that
    // never comes ends in a failed check instead of an endless loop.
    while (h.ranch->tod() == "day" && frames < 21 * 60) {
        h.step();
        ++frames;
    }
    EXPECT_EQ(h.ranch->tod(), "dusk");
    // The extra frame allows for rounding when the frame times are added up.
    EXPECT_LE(frames, 20 * 60 + 1);
    // Lamps at the start of the blend, not its end.
    EXPECT_TRUE(h.ranch->is_blending());
    EXPECT_TRUE(glow->is_visible());
    // Still blending after 22 s and finished after 46 s: the two checks bracket the length of the
    // default blend without fixing it.
    h.run_seconds(22);
    EXPECT_TRUE(h.ranch->is_blending());
    h.run_seconds(24);
    EXPECT_FALSE(h.ranch->is_blending());
    EXPECT_NEAR(h.ranch->tod_values().sunset, 1.0, 1e-9);
}

TEST(RanchScene, NoClockWhileBusyOrPinned) {
    for (bool pinned : {false, true}) {
        RanchHarness h;
        h.clock.set_time(16, 59, 50);
        if (pinned) h.env.set("VOSTREL_TOD", "day");
        ASSERT_TRUE(h.open());
        // Busy is a state of the open ranch, so it can only be set after opening, while the pin is
        // in the environment before it.
        if (!pinned) h.ranch->set_scene_busy(true);
        // Longer than the 20 s within which the unhindered clock brings on the dusk in the test
        // above.
        h.run_seconds(30);
        EXPECT_EQ(h.ranch->tod(), "day") << pinned;
        EXPECT_FALSE(h.ranch->is_blending());
    }
    RanchHarness h;
    h.env.set("VOSTREL_TOD", "noon");  // not a row: ignored
    ASSERT_TRUE(h.open());
    EXPECT_EQ(h.ranch->tod_pinned(), "");
}

TEST(RanchScene, SetTimeRules) {
    RanchHarness h;
    ASSERT_TRUE(h.open());
    h.run_seconds(5);
    EXPECT_GT(h.ranch->tod_clock(), 4.0);
    // The current period only restarts the check.
    h.ranch->set_time("day");
    EXPECT_EQ(h.ranch->tod_clock(), 0.0);
    EXPECT_FALSE(h.ranch->is_blending());
    // An unknown name is ignored: neither the period nor the blend changes.
    h.ranch->set_time("teatime");
    EXPECT_EQ(h.ranch->tod(), "day");
    EXPECT_FALSE(h.ranch->is_blending());
    // Mid-blend, the next one starts from the values reached.
    h.ranch->set_time("night", 2.0);
    h.run_seconds(1.0);
    const TodRow reached = h.ranch->tod_values();
    EXPECT_GT(reached.night, 0.4);
    EXPECT_LT(reached.night, 0.6);
    h.ranch->set_time("dawn", 1.0);
    h.step();
    // One frame into a blend of 1 s is a sixtieth of the way. From 0.5 that gives 0.5 + (0.04 -
    // 0.5) / 60, about 0.492. A blend that jumped to full night or straight to dawn first would
    // miss this by far more than 0.02.
    EXPECT_NEAR(h.ranch->tod_values().night, reached.night + (0.04 - reached.night) / 60.0, 0.02);
    h.run_seconds(1.1);
    EXPECT_NEAR(h.ranch->tod_values().night, 0.04, 1e-9);
    EXPECT_EQ(h.ranch->tod(), "dawn");
}

TEST(RanchScene, FollowClockAtTwoMinutesToSixReachesDuskInHalfASecond) {
    RanchHarness h;
    h.env.set("VOSTREL_HOUR", "12");
    ASSERT_TRUE(h.open());
    // 17.9667 hours is two minutes to six. The variable is changed after the opening, so
    // follow_clock has to read the hour again rather than use the one from the start.
    h.env.set("VOSTREL_HOUR", "17.9667");
    h.ranch->follow_clock(0.5);
    EXPECT_EQ(h.ranch->tod(), "dusk");
    h.run_seconds(0.55);
    EXPECT_FALSE(h.ranch->is_blending());
    EXPECT_NEAR(h.ranch->tod_values().sunset, 1.0, 1e-9);
    auto* sun = h.ranch->sun();
    EXPECT_NEAR(sun->rotation_degrees().x, -12.0f, 0.05f);
}

TEST(RanchScene, TheComposedLightReachesTheSceneDryAndRainy) {
    for (bool rain : {false, true}) {
        RanchHarness h;
        h.env.set("VOSTREL_WEATHER", rain ? "rain" : "clear");
        ASSERT_TRUE(h.open());
        engine::Environment* env = h.ranch->environment();
        ASSERT_NE(env, nullptr);
        EXPECT_EQ(env->fog_mode, engine::FogMode::DEPTH);
        // Rain brings the fog nearer and makes it denser, while the ambient energy checked below
        // is the same in both weathers: 0.72 * 0.96 = 0.6912.
        EXPECT_FLOAT_EQ(env->fog_depth_begin, rain ? 58.0f : 98.0f);
        EXPECT_FLOAT_EQ(env->fog_depth_end, rain ? 310.0f : 540.0f);
        EXPECT_FLOAT_EQ(env->fog_density, rain ? 0.46f : 0.3f);
        EXPECT_NEAR(env->ambient_light_energy, 0.72 * 0.96, 1e-6);
        EXPECT_EQ(h.ranch->is_rainy(), rain);
        // The emitter exists only if the ranch has been rainy; a scene opened dry has a null
        // pointer here.
        EXPECT_EQ(h.ranch->rain() != nullptr, rain);
        ASSERT_NE(h.ranch->sky_shader_mat(), nullptr);
        EXPECT_TRUE(h.ranch->sky_shader_mat()->has_param("cloud_cover"));
    }
}

TEST(RanchScene, SeasonsTintAndTheRainEmitterIsMadeOnce) {
    RanchHarness h;
    h.state.month = 3;
    h.state.week = 2;  // rainy by the hash
    ASSERT_TRUE(h.open());
    ASSERT_NE(h.ranch->rain(), nullptr);
    engine::CPUParticles3D* rain = h.ranch->rain();
    EXPECT_EQ(rain->amount, 900);
    EXPECT_TRUE(rain->is_emitting());
    h.state.week = 1;  // dry
    h.ranch->apply_season();
    // The same pointer in a dry week: the emitter is stopped and hidden, not deleted, and the next
    // rainy week shows it again. Code that holds the pointer may rely on this.
    EXPECT_EQ(h.ranch->rain(), rain);
    EXPECT_FALSE(rain->is_emitting());
    EXPECT_FALSE(rain->is_visible());
    h.state.week = 3;
    h.ranch->apply_season();
    EXPECT_EQ(h.ranch->rain(), rain);
    EXPECT_TRUE(rain->is_visible());
    int emitters = 0;
    // Both class and name have to match, so other particle emitters in the scene are not counted.
    h.ranch->walk([&](engine::Node& n) { emitters += dynamic_cast<engine::CPUParticles3D*>(&n) != nullptr &&
                                                     n.name() == "Rain"; });
    EXPECT_EQ(emitters, 1);
    // A shown July in a career January: the summer tint, the January hash (which says rain).
    h.state.month = 1;
    h.state.week = 1;
    h.env.set("VOSTREL_MONTH", "7");
    h.ranch->apply_season();
    EXPECT_NEAR(h.ranch->season_tint().r, 0.8736f, 1e-5);
    EXPECT_TRUE(h.ranch->is_rainy());
    // The career month and week stay at 1 in both steps, so the change of tint and the end of the
    // rain come from the shown month alone.
    h.env.set("VOSTREL_MONTH", "13");
    h.ranch->apply_season();
    EXPECT_NEAR(h.ranch->season_tint().r, 0.9744f, 1e-5);
    EXPECT_FALSE(h.ranch->is_rainy());
}

TEST(RanchScene, TheWebMeadowIsNeverTinted) {
    RanchHarness h;
    RanchOptions o;
    o.web = true;
    ASSERT_TRUE(h.open(o));
    EXPECT_EQ(h.ranch->meadow_blade_mat(), nullptr);
    EXPECT_EQ(h.ranch->sky_shader_mat(), nullptr);
    EXPECT_LT(h.ranch->tufts(), 4000);
    auto* grass = h.ranch->get_node<engine::MultiMeshInstance3D>("MeadowGrass");
    auto* plain = dynamic_cast<engine::StandardMaterial*>(grass->multimesh->mesh->surface_material(0).get());
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->vertex_color_use_as_albedo);
    h.state.month = 12;
    h.ranch->apply_season();
    // White leaves the vertex colours as they are, since the two are multiplied. Any seasonal tint
    // applied to this material would show up as a different albedo.
    EXPECT_EQ(plain->albedo_color, (engine::Color{1, 1, 1, 1}));
}

TEST(RanchScene, HomeObstaclesInOrder) {
    RanchHarness h;
    ASSERT_TRUE(h.open());
    const std::vector<Wall> walls = h.ranch->home_obstacles();
    const std::vector<Wall> home = HomeAtmosphere::obstacles();
    ASSERT_EQ(walls.size(), home.size() + 3 + 2);
    // The home obstacles come first and in their own order, so everything the ranch adds begins at
    // index k.
    for (size_t i = 0; i < home.size(); ++i) EXPECT_EQ(walls[i].position, home[i].position);
    const size_t k = home.size();
    // The square round the lamppost base, then the two yard fixtures, then the barn lanterns.
    EXPECT_NEAR(walls[k].position.x, h.ranch->lamppost_base().x - 0.65f, 1e-5);
    EXPECT_NEAR(walls[k].size.x, 1.3f, 1e-6);
    EXPECT_NEAR(walls[k + 1].position.x, -24.2f, 1e-6);
    EXPECT_NEAR(walls[k + 1].size.y, 7.2f, 1e-6);
    EXPECT_NEAR(walls[k + 2].position.x, 21.8f, 1e-6);
    EXPECT_NEAR(walls[k + 2].size.x, 6.4f, 1e-6);
    // Read afresh: a rebuild moves nothing but gives the new evening piece's posts.
    h.ranch->rebuild_buildings();
    EXPECT_EQ(h.ranch->home_obstacles().size(), walls.size());
    // The fire stays clear of the meadow's rejection test.
    EXPECT_TRUE(RanchMeadow::rejected(HomeAtmosphere::FIRE.x, HomeAtmosphere::FIRE.z, FIRE));
}

TEST(RanchScene, TheHideTableAndItsDetail) {
    struct Case {
        const char* diag;
        const char* wanted;
    };
    // Names are separated by commas, and one that is unknown doesn't stop the others: grass is
    // still hidden while bogus is listed as not found.
    for (const Case& c : {Case{"hide=barn,windmill", "hid barn,windmill"}, Case{"hide=trees", "hid trees"},
                          Case{"hide=grass,bogus", "hid grass | NOT FOUND bogus"}}) {
        RanchHarness h;
        h.env.set("VOSTREL_DIAG", c.diag);
        ASSERT_TRUE(h.open());
        EXPECT_NE(h.ranch->ready_detail().find(c.wanted), std::string::npos) << h.ranch->ready_detail();
    }
}

TEST(RanchScene, NodeBoundsDoNotDependOnWhereTheRootStands) {
    engine::Node3D root("root");
    engine::MeshInstance3D* a = MB::add(&root, "a", MB::box(Vector3(2, 2, 2)), nullptr, Vector3(3, 1, 0));
    engine::Node3D* pivot = MB::pivot(&root, "p", Vector3(0, 0, -4), Vector3(0, 90, 0));
    MB::add(pivot, "b", MB::box(Vector3(1, 1, 4)), nullptr, Vector3(0, 0, 0));
    (void)a;
    // Box a spans (2, 0, -1) to (4, 2, 1). The quarter turn lays the long side of b along x, so b
    // spans (-2, -0.5, -4.5) to (2, 0.5, -3.5). Together they give the corners expected below.
    const engine::AABB here = node_aabb(&root);
    root.set_position(Vector3(100, 5, -30));
    // An odd angle on purpose of the check: bounds taken in world space would grow with a turn of
    // 40 degrees, while bounds in the root's own space stay the same.
    root.set_rotation_degrees(Vector3(0, 40, 0));
    const engine::AABB there = node_aabb(&root);
    EXPECT_TRUE(engine::is_equal_approx(here.position, there.position));
    EXPECT_TRUE(engine::is_equal_approx(here.size, there.size));
    EXPECT_TRUE(engine::is_equal_approx(here.position, Vector3(-2, -0.5f, -4.5f)));
    EXPECT_TRUE(engine::is_equal_approx(here.end(), Vector3(4, 2, 1)));
    engine::Node3D empty("empty");
    // A node without any mesh gives a default box and not an error.
    EXPECT_EQ(node_aabb(&empty), engine::AABB());
}

}  // namespace
}  // namespace vostrel
