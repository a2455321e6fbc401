// The ranch with the build's stand-ins (the painted meadow, the food truck, the ranch cat) and with small
// fixture models written here: barns of known height, a windmill with a rotor and named stone, weathering
// images.
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "addons/vostrel_ranch/ranch_cat.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/render/image.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/tex.hpp"
#include "game/ranch/barn_dressing.hpp"
#include "game/ranch/barn_routes.hpp"
#include "game/ranch/ranch_frame.hpp"
#include "game/ranch/windmill.hpp"
#include "tests/game/ranch/ranch_fixture.hpp"
#include "tests/game/ranch/ranch_models.hpp"

namespace vostrel {
namespace {

using engine::Vector2;
using engine::Vector3;
using ranch_fixture::RanchHarness;
using ranch_fixture::write_barn;
using ranch_fixture::write_weathering_images;
using ranch_fixture::write_windmill;

// Returns null in three cases: no mesh of that name, no override on surface 0, or an override that
// is not a shader material. The tests use null to mean "not weathered", so where that is expected
// the mesh name must be right, or the check passes for the wrong reason.
std::shared_ptr<engine::ShaderMaterial> shader_on(engine::Node* root, const std::string& mesh_name) {
    auto* mesh = dynamic_cast<engine::MeshInstance3D*>(root->find_child(mesh_name));
    if (mesh == nullptr) return nullptr;
    return std::dynamic_pointer_cast<engine::ShaderMaterial>(mesh->surface_override_material(0));
}

// ---- the stand-ins ----

TEST(RanchAssets, TheFoodTruckStandsOnTheGroundAtEveryHouseLevel) {
    for (int level = 1; level <= 3; ++level) {
        RanchHarness h("standin_only", engine::Display::HEADLESS, true);
        h.state.house_level = level;
        ASSERT_TRUE(h.open());
        engine::Node3D* house = h.ranch->house_root();
        ASSERT_GT(house->child_count(), 0);
        // The truck is expected as the first child. The count below then shows that no other child
        // of the house root is a built-up model.
        auto* truck = dynamic_cast<engine::Node3D*>(house->child(0));
        ASSERT_NE(truck, nullptr);
        EXPECT_EQ(truck->name(), "Truck");
        // The only child of the house root with children of its own.
        int with_children = 0;
        // Each comparison adds 0 or 1 to the count.
        for (engine::Node* c : house->children()) with_children += c->child_count() > 0;
        EXPECT_EQ(with_children, 1);
        // 6.4 tall, its lowest point on the ground at (34.5, 15).
        engine::AABB world = node_aabb(truck);
        // The bounds are taken in the truck's own space and carried out through its transform. A
        // turn can swap which corner ends up lower, hence the abs and the min below.
        const engine::Transform3D t = truck->transform();
        const Vector3 lo = t.xform(world.position), hi = t.xform(world.end());
        EXPECT_NEAR(std::abs(hi.y - lo.y), 6.4f, 1e-3) << level;
        EXPECT_NEAR(std::min(lo.y, hi.y), 0.0f, 1e-3) << level;
        EXPECT_NEAR(truck->position().x, 34.5f, 1e-4);
        EXPECT_NEAR(truck->position().z, 15.0f, 1e-4);
        // The lamppost at the truck's (-4.2, 0, 3.6), on the ground, and the lantern standing there.
        Vector3 base = t.xform(Vector3(-4.2f, 0, 3.6f));
        // The offset is carried through the truck's transform, which may lift it, so the height is
        // put back to the ground before comparing.
        base.y = 0;
        EXPECT_TRUE(engine::is_equal_approx(h.ranch->lamppost_base(), base, 1e-4f));
        auto* post = h.ranch->get_node<engine::Node3D>("Lanterns/TruckLamppost");
        ASSERT_NE(post, nullptr);
        EXPECT_TRUE(engine::is_equal_approx(post->position(), base, 1e-4f));
        // Smoke beside the truck.
        bool smoke = false;
        for (engine::Node* c : house->children()) smoke = smoke || c->name().find("Smoke") != std::string::npos;
        EXPECT_TRUE(smoke);
    }
}

TEST(RanchAssets, TheGroundUsesThePaintedMeadow) {
    RanchHarness h("standin_only", engine::Display::HEADLESS, true);
    ASSERT_TRUE(h.open());
    EXPECT_EQ(h.log.containing("could not load"), 0);
    const engine::ShaderValue* grass = h.ranch->ground_surface()->param("grass_texture");
    ASSERT_NE(grass, nullptr);
    // Two things can be missing, the right kind of value and the texture itself, and both are
    // ruled out before the pointer is compared.
    const auto* texture = std::get_if<std::shared_ptr<engine::Texture>>(grass);
    ASSERT_TRUE(texture != nullptr && *texture != nullptr);
    // Tex::grass() is the other texture the ground could show. A different pointer means that the
    // painted one was taken.
    EXPECT_NE(*texture, Tex::grass());
}

// ---- the ranch cat, driven by hand as the tools' check drives it ----

struct CatRun {
    // Counts entries into sleep, not steps spent asleep.
    int naps = 0;
    // sleep is in seconds. travel, radius and longest_step are distances gathered during walking
    // steps.
    double sleep = 0, travel = 0, radius = 0, longest_step = 0;
    std::set<std::string> states;
    // Counts of steps that broke a rule. The test expects zero for each, whereas the totals above
    // must exceed a minimum.
    int off_bench = 0, off_ground = 0, blocked = 0;
};

// Steps the cat by hand, 0.1 s at a time, and compares its state and place before and after each
// step. It reads the cat's public fields and changes nothing but through step().
CatRun roam(RanchCat& cat, int steps) {
    CatRun run;
    Vector3 prev = cat.position();
    for (int i = 0; i < steps; ++i) {
        // The state is copied before the step, because step() may change it and both sides are
        // needed to see a transition.
        const std::string before = cat.state;
        cat.step(0.1);
        const Vector3 now = cat.position();
        run.states.insert(cat.state);
        if (cat.state == "sleep" && before != "sleep") ++run.naps;
        if (cat.state == "sleep") {
            run.sleep += 0.1;
            // While asleep the cat must lie on the nap spot itself, to within a thousandth, on
            // every step.
            run.off_bench += glm::length(now - RanchCat::NAP) > 0.001f;
        }
        // Measures steps that begin and end in "walk". A step that enters or leaves walking may
        // include part of a hop or a turn, which would spoil the ground and step length checks.
        if (before == "walk" && cat.state == "walk") {
            // Tests the whole line from the last place to the new one, so a step that jumps
            // through a thin wall is caught even if both ends are clear.
            run.blocked += BarnRoutes::blocked(Vector2(prev.x, prev.z), Vector2(now.x, now.z), cat.walls);
            run.off_ground += std::abs(now.y) > 0.001f;
            const float d = glm::length(now - prev);
            run.longest_step = std::max(run.longest_step, static_cast<double>(d));
            run.travel += d;
            // Distance from the nap spot, not from where this walk began, so it shows how far the
            // cat strays from its bench.
            run.radius = std::max(run.radius, static_cast<double>(glm::length(now - RanchCat::NAP)));
        }
        // Updated on every step, walking or not. Otherwise the first measured step of a walk would
        // span everything since the last one.
        prev = now;
    }
    return run;
}

// The ranch builds its monster through this factory. A bare node is enough, since the tests need
// just a position, and the name "Monster" is what their get_node calls look up.
RanchParts with_monster() {
    RanchParts parts;
    parts.monster = [] { return std::make_unique<engine::Node3D>("Monster"); };
    return parts;
}

TEST(RanchAssets, TheCatRoamsAndNapsForFortyMinutes) {
    for (bool tabby : {true, false}) {
        // Runs the same checks with the tabby model and with an empty asset folder, where the cat
        // is built from primitives. Roaming must not depend on the model.
        RanchHarness h(tabby ? "standin_only" : "empty_assets", engine::Display::HEADLESS, tabby);
        ASSERT_TRUE(h.open({}, with_monster()));
        auto* cat = h.ranch->get_node<RanchCat>("RanchCat");
        ASSERT_NE(cat, nullptr);
        // With its own processing switched off, the calls in roam are what advance the cat, so the
        // run does not depend on frame timing.
        cat->set_process_mode(engine::ProcessMode::DISABLED);
        auto* monster = h.ranch->get_node<engine::Node3D>("Monster");
        ASSERT_NE(monster, nullptr);
        // Far out in front, so that the monster does not hold up the cat's walks.
        monster->set_position(Vector3(0, 0, 50));
        // A fixed seed repeats the same draws on each run. The minimums below are judged on this
        // one long run, so another seed or another order of draws may move the figures.
        cat->rng.seed(1946);
        // With the tabby its eight clips are there to play.
        if (tabby) {
            for (const char* clip : {"idle", "walk", "look", "sniff", "settle", "sleep", "wake", "hop"}) {
                EXPECT_TRUE(cat->animation->has_animation(clip)) << clip;
            }
        }
        // 24000 steps of 0.1 s are 2400 s, the forty minutes.
        const CatRun run = roam(*cat, 24000);
        std::printf("[cat] %s: %d naps, %.1f walked, %.1f radius, %.1f s asleep, longest step %.4f\n",
                    tabby ? "tabby" : "primitive", run.naps, run.travel, run.radius, run.sleep, run.longest_step);
        EXPECT_GE(run.naps, 3) << tabby;
        // Out of 2400 s this asks for more than a third asleep.
        EXPECT_GT(run.sleep, 800.0);
        EXPECT_GT(run.travel, 100.0);
        EXPECT_GT(run.radius, 15.0);
        // A step lasts 0.1 s, so this caps the walking speed below 0.55 units a second and also
        // catches any jump in place.
        EXPECT_LT(run.longest_step, 0.055);
        EXPECT_EQ(run.off_bench, 0);
        EXPECT_EQ(run.off_ground, 0);
        EXPECT_EQ(run.blocked, 0);
        for (const char* s : {"sleep", "wake", "hop", "walk", "look", "sniff", "settle", "turn_nap", "turn_off"}) {
            // states is a set, so the count is 0 or 1 however often the cat was in that state.
            EXPECT_EQ(run.states.count(s), 1u) << "never " << s;
        }
        // The barn's walls are among its walls.
        EXPECT_GT(cat->walls.size(), h.ranch->home_obstacles().size());
    }
}

TEST(RanchAssets, TheCatWaitsWhileTheMonsterStandsInItsWay) {
    RanchHarness h("standin_only", engine::Display::HEADLESS, true);
    ASSERT_TRUE(h.open({}, with_monster()));
    auto* cat = h.ranch->get_node<RanchCat>("RanchCat");
    ASSERT_NE(cat, nullptr);
    cat->set_process_mode(engine::ProcessMode::DISABLED);
    // The monster stands at z = 21, one unit from the cat at z = 20 and on the straight line to
    // its goal at z = 25.
    h.ranch->get_node<engine::Node3D>("Monster")->set_position(Vector3(0, 0, 21));
    cat->set_position(Vector3(0, 0, 20));
    cat->set_facing(0);
    // The walk is set up by writing the cat's fields directly. Speed and waiting time are cleared
    // as well, so nothing from start-up carries into the 2.5 s that follow.
    cat->homeward = false;
    cat->path = {Vector2(0, 25)};
    cat->state = "walk";
    cat->walking_speed = 0;
    cat->obstacle_wait = 0;
    for (int i = 0; i < 25; ++i) cat->step(0.1);
    EXPECT_EQ(cat->state, "look");
    // Changing to "look" is not enough: the cat must also not have crept forward in the meantime.
    EXPECT_LT(glm::length(cat->position() - Vector3(0, 0, 20)), 0.001f);
    EXPECT_NE(h.ranch->get_node("Barn/BarnEvening"), nullptr);
    EXPECT_NE(h.ranch->get_node("Lanterns/TruckLamppost"), nullptr);
}

// ---- barn models ----

TEST(RanchAssets, ABarnModelIsScaledToTwentyOnTheFrontPlane) {
    // Each fixture test has a folder of its own, and its files are written before the ranch opens,
    // because opening is when the buildings are placed.
    const auto folder = ranch_fixture::fresh_assets("fixture_barn2");
    write_barn(folder / "ranch" / "barn_2.glb", false);
    write_weathering_images(folder);
    for (int level : {2, 3}) {
        RanchHarness h("fixture_barn2");
        h.state.barn_level = level;
        ASSERT_TRUE(h.open());
        // Level 3 wanted with only the level-2 model: the level-1/2 rule, without lining.
        EXPECT_EQ(h.ranch->barn_placed(), BarnPlaced::MODEL_LOW) << level;
        auto* model = dynamic_cast<engine::Node3D*>(h.ranch->barn_root()->child(0));
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(engine::is_equal_approx(model->position(), Vector3(5, 0, -20.52f), 1e-4f));
        // The fixture barn has a known height, and doubling it gives the twenty units this barn
        // has to stand.
        EXPECT_NEAR(model->scale().x, 2.0f, 1e-5);
        // For this model the front frame is the model's own transform, so things placed on the
        // barn's front follow its scale and place.
        EXPECT_TRUE(engine::is_equal_approx(h.ranch->barn_front_frame(), model->transform()));
        // No node of this name under the barn means that no lining was built.
        EXPECT_EQ(h.ranch->barn_root()->find_child("inner_side"), nullptr);
        // Its wood weathered with the siding values ("siding" before "structure"); its plain trim
        // replaced by the wall material; no swing doors, so the sliding doors.
        auto weathered = shader_on(model, "Walls");
        ASSERT_NE(weathered, nullptr);
        // The null test comes first in the &&, so a missing parameter fails the expectation
        // instead of being read through a null pointer.
        EXPECT_EQ(weathered->param("stain_strength") != nullptr &&
                      std::get<float>(*weathered->param("stain_strength")) == 0.55f,
                  true);
        auto* trim = dynamic_cast<engine::MeshInstance3D*>(model->find_child("Trim"));
        ASSERT_NE(trim, nullptr);
        // Compares pointers: the trim must carry the shared wall material itself, not an equal
        // copy.
        EXPECT_EQ(trim->surface_override_material(0), BarnDressing::plain_material("wall"));
        EXPECT_NE(h.ranch->barn_root()->get_node("StarterSlidingDoors"), nullptr);
        // The monster's way from the yard to its bed passes the door gap.
        ranch_fixture::expect_route_through_the_door(*h.ranch, "level-2 model");
    }
}

TEST(RanchAssets, TheFrontFrameKeepsTheLevelTwoModelAcrossAnUpgrade) {
    const auto folder = ranch_fixture::fresh_assets("fixture_barn23");
    write_barn(folder / "ranch" / "barn_2.glb", false);
    write_barn(folder / "ranch" / "barn_3.glb", false);
    RanchHarness h("fixture_barn23");
    h.state.barn_level = 2;
    ASSERT_TRUE(h.open());
    // Kept by value from before the upgrade. A reference could show the new frame and make the
    // comparison below empty.
    const engine::Transform3D level2 = h.ranch->barn_front_frame();
    h.state.barn_level = 3;
    // The upgrade happens in the open ranch, not in a fresh one, so this covers replacing a barn
    // that already stands. The model is looked up again afterwards, as the old child may be gone.
    h.ranch->rebuild_buildings();
    EXPECT_EQ(h.ranch->barn_placed(), BarnPlaced::MODEL_HIGH);
    EXPECT_TRUE(engine::is_equal_approx(h.ranch->barn_front_frame(), level2));
    // The level-3 model centred on x = 0 with its front on the front plane, and lined.
    auto* model = dynamic_cast<engine::Node3D*>(h.ranch->barn_root()->child(0));
    ASSERT_NE(model, nullptr);
    EXPECT_NEAR(model->position().x, 0.0f, 1e-3);
    EXPECT_NEAR(model->position().y, 0.03f, 1e-5);
    // The fixture's front lies 7.06 ahead of its origin and the model is doubled, so the origin
    // has to sit 14.12 behind the front plane.
    EXPECT_NEAR(model->position().z, BARN_FRONT_Z - 7.06f * 2, 1e-3);
    EXPECT_NE(h.ranch->barn_root()->find_child("inner_side"), nullptr);
    EXPECT_NE(h.ranch->barn_root()->find_child("inner_back"), nullptr);
}

TEST(RanchAssets, ADeepSwingDoorLeavesNoSlidingDoors) {
    const auto folder = ranch_fixture::fresh_assets("fixture_swing");
    // The flag gives this fixture its deep swing door. The barns written with false have none and
    // get the sliding doors.
    write_barn(folder / "ranch" / "barn_starter.glb", true);
    RanchHarness h("fixture_swing");
    ASSERT_TRUE(h.open());
    EXPECT_EQ(h.ranch->barn_placed(), BarnPlaced::MODEL_LOW);
    EXPECT_EQ(h.ranch->barn_root()->get_node("StarterSlidingDoors"), nullptr);
    EXPECT_NE(h.ranch->barn_root()->get_node("BarnEvening"), nullptr);
    // Without the weathering images its wood keeps its own material.
    EXPECT_EQ(shader_on(h.ranch->barn_root()->child(0), "Walls"), nullptr);
}

// ---- the windmill model ----

TEST(RanchAssets, TheWindmillModelIsWeatheredByTheStartOfItsMaterialNames) {
    const auto folder = ranch_fixture::fresh_assets("fixture_windmill");
    write_windmill(folder / "ranch" / "windmill_stone.glb");
    write_weathering_images(folder);
    // The same files are used on both passes, so a difference in the result comes from the web
    // option alone.
    for (bool web : {false, true}) {
        RanchHarness h("fixture_windmill");
        RanchOptions o;
        o.web = web;
        ASSERT_TRUE(h.open(o));
        auto* windmill = h.ranch->get_node<engine::Node3D>("Windmill");
        ASSERT_NE(windmill, nullptr);
        EXPECT_TRUE(engine::is_equal_approx(windmill->position(), WINDMILL_POS));
        EXPECT_NEAR(windmill->scale().x, 1.0f, 1e-6);
        ASSERT_NE(h.ranch->windmill_rotor(), nullptr);
        EXPECT_NE(windmill->find_child("ExtendedWindmillAxle"), nullptr);
        auto tower = shader_on(windmill, "Tower");
        auto sail = shader_on(windmill, "Sail0");
        EXPECT_EQ(shader_on(windmill, "Cap"), nullptr);  // "old fieldstone": no row begins it
        if (web) {
            EXPECT_EQ(tower, nullptr);
            EXPECT_EQ(sail, nullptr);
            // On the web both materials are null, so the parameter reads below must not be
            // reached.
            continue;
        }
        ASSERT_NE(tower, nullptr);
        ASSERT_NE(sail, nullptr);
        EXPECT_FLOAT_EQ(std::get<float>(*tower->param("detail_scale")), 0.32f);
        // The tower's pattern is not tied to the mesh's own space, while the sail's is and also
        // takes its grain from the texture coordinates.
        EXPECT_FALSE(std::get<bool>(*tower->param("local_space")));
        EXPECT_TRUE(std::get<bool>(*sail->param("local_space")));
        EXPECT_TRUE(std::get<bool>(*sail->param("grain_from_uv")));
        // The two-sided source takes the two-sided variant.
        EXPECT_NE(tower->shader, sail->shader);
    }
}

TEST(RanchAssets, TheWindmillWeatheringLeavesOverriddenSurfacesAlone) {
    const auto folder = ranch_fixture::fresh_assets("fixture_windmill_override");
    write_windmill(folder / "ranch" / "windmill_stone.glb");
    write_weathering_images(folder);
    RanchHarness h("fixture_windmill_override");
    ASSERT_TRUE(h.open());
    auto model = h.app().loader().load_model(RanchWindmill::MODEL);
    ASSERT_NE(model, nullptr);
    // Adds a second windmill beside the one the ranch placed, so weather() can be called on it by
    // hand and its return value read.
    engine::Node3D* copy = h.ranch->add_child(model->instantiate());
    auto* tower = dynamic_cast<engine::MeshInstance3D*>(copy->find_child("Tower"));
    ASSERT_NE(tower, nullptr);
    auto own = std::make_shared<engine::StandardMaterial>();
    // The override has to be set before weather() runs, since the test is about surfaces that
    // already carry one.
    tower->set_surface_override_material(0, own);
    const int n = RanchWindmill::weather(copy, dynamic_cast<engine::Node3D*>(copy->find_child("WindmillRotor")),
                                         &h.app().loader(), "", false);
    // weather() returns the number of surfaces it changed. The tower has its own override and no
    // row matches the cap's material name, which leaves one.
    EXPECT_EQ(n, 1);  // the sail alone
    EXPECT_EQ(tower->surface_override_material(0), own);
    // A missing input: nothing weathered.
    std::filesystem::remove(folder / "ranch" / "stone_detail.png");
    // A fresh copy is needed here. The first one's surfaces are overridden by now and would give 0
    // even with the image still in place.
    engine::Node3D* again = h.ranch->add_child(model->instantiate());
    EXPECT_EQ(RanchWindmill::weather(again, nullptr, &h.app().loader(), "", false), 0);
}

}  // namespace
}  // namespace vostrel
