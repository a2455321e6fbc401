// The ranch as the directors see it: the interface's fallbacks, the fake's record and timing, and the
// adapter over the real ranch, member by member (a forward that went missing would silently switch a
// director's feature off, and nothing else would notice).
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/core/task.hpp"
#include "engine/core/rng.hpp"
#include "game/ranch/ranch_monster.hpp"
#include "game/ranch_menus/director_parts.hpp"
#include "game/ranch_menus/ranch_world.hpp"
#include "game/ranch_menus/ranch_world_adapter.hpp"
#include "game/ranch_menus/rest_director.hpp"
#include "game/ranch_menus/study_director.hpp"
#include "tests/game/ranch/ranch_fixture.hpp"
#include "tests/game/ranch_menus/fake_ranch.hpp"

namespace vostrel {
namespace {

constexpr double FRAME = 1.0 / 60.0;

// A ranch that offers nothing but its root.
class BareWorld : public RanchWorld {
public:
    explicit BareWorld(engine::Node3D* root) : root_(root) {}
    engine::Node3D* root() override { return root_; }

private:
    engine::Node3D* root_;
};

class BareActor : public RanchActor {
public:
    engine::Node3D* node() override { return node_.get(); }

private:
    std::unique_ptr<engine::Node3D> node_ = std::make_unique<engine::Node3D>();
};

void step(engine::SceneTree& tree, int frames) {
    for (int i = 0; i < frames; ++i) tree.step(FRAME);
}

TEST(RanchWorldDefaults, MissingOperationsAreSkippedAndTheNapWakes) {
    engine::SceneTree tree;
    auto* root = tree.root()->add_child(std::make_unique<engine::Node3D>("Ranch"));
    BareWorld world(root);
    EXPECT_EQ(world.camera(), nullptr);
    EXPECT_EQ(world.monster(), nullptr);
    EXPECT_EQ(world.windmill(), nullptr);
    EXPECT_EQ(world.barn_root(), nullptr);
    EXPECT_EQ(world.house_root(), nullptr);
    EXPECT_EQ(world.wood_mat(), nullptr);
    EXPECT_EQ(world.stone_mat(), nullptr);
    EXPECT_EQ(world.build_food_prop("bread", *root), nullptr);
    EXPECT_EQ(root->child_count(), 0u);
    world.set_scene_busy(true);
    EXPECT_FALSE(world.is_scene_busy());

    auto answer = std::make_shared<std::string>();
    const engine::Task nap = world.rest_live(*root, false, answer);
    const engine::Task vignette = world.training_vignette(*root, "power", true, false);
    const engine::Task select = world.training_select_begin(*root);
    step(tree, 1);
    EXPECT_EQ(*answer, "wake");
    EXPECT_FALSE(nap.is_running());
    EXPECT_FALSE(vignette.is_running());
    EXPECT_FALSE(select.is_running());

    BareActor actor;
    EXPECT_EQ(actor.model(), nullptr);
    EXPECT_EQ(actor.anim(), nullptr);
    EXPECT_FALSE(actor.height().has_value());
    actor.goto_mark(engine::Vector3(3, 0, 3));
    EXPECT_EQ(actor.node()->position(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(actor.brain_snapshot(), ActorBrain{});
}

TEST(RanchWorldConstants, InTheRanchFrame) {
    EXPECT_FLOAT_EQ(RanchWorld::BARN_FRONT_Z, -6.4f);
    EXPECT_EQ(RanchWorld::BARN_DOOR, engine::Vector3(1.4f, 0.0f, -5.0f));
    EXPECT_EQ(RanchWorld::BARN_BED, engine::Vector3(4.4f, 0.0f, -13.5f));
    EXPECT_EQ(RanchWorld::WINDMILL_POS, engine::Vector3(-38.0f, 0.0f, -15.0f));
    EXPECT_DOUBLE_EQ(RanchActor::NATURAL_SPEED, 1.4);
}

TEST(ActorBrain, ASnapshotIsADeepCopy) {
    fake::FakeActor actor;
    actor.brain.route = {engine::Vector3(1, 0, 0), engine::Vector3(2, 0, 0)};
    actor.brain.drill_clip = "jab";
    const ActorBrain saved = actor.brain_snapshot();
    actor.brain.route.push_back(engine::Vector3(3, 0, 0));
    actor.brain.route[0].x = 9;
    ASSERT_EQ(saved.route.size(), 2u);
    EXPECT_FLOAT_EQ(saved.route[0].x, 1.0f);
    EXPECT_NE(saved, actor.brain);
    actor.restore_brain(saved);
    EXPECT_EQ(actor.brain, saved);
}

TEST(FakeRanch, RecordsCallsInOrderAndAnswersAfterItsTimes) {
    engine::SceneTree tree;
    auto* ranch = tree.root()->add_child(std::make_unique<fake::FakeRanch>());
    ASSERT_NE(ranch->barn_root()->find_child("RestDoorLeft"), nullptr);
    ASSERT_NE(ranch->barn_root()->find_child("RestDoorRight"), nullptr);
    EXPECT_EQ(ranch->windmill()->position(), RanchWorld::WINDMILL_POS);
    EXPECT_EQ(ranch->monster(), nullptr);

    RanchWorld& world = *ranch;
    world.set_scene_busy(true);
    world.barn_lamp_on(true);
    world.follow_clock();
    auto answer = std::make_shared<std::string>();
    ranch->rest_answer = "town";
    ranch->rest_seconds = 0.5;
    const engine::Task nap = world.rest_live(*ranch, true, answer);
    EXPECT_EQ(ranch->calls, (std::vector<std::string>{"set_scene_busy(true)", "barn_lamp_on(true, 0.6, 4.2)",
                                                       "follow_clock(3)", "rest_live(true)"}));
    step(tree, 25);
    EXPECT_TRUE(answer->empty());
    step(tree, 10);
    EXPECT_EQ(*answer, "town");
    EXPECT_FALSE(nap.is_running());

    engine::Node3D* prop = world.build_food_prop("bread", *ranch);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->name(), "FoodProp");
    EXPECT_NE(prop->find_child("Pivot"), nullptr);
}

// The actor walks at 5.5 × pace, stops within 0.15 of its mark and then faces the look point.
TEST(FakeActor, WalksToItsMarkAtItsPaceAndTurns) {
    engine::SceneTree tree;
    auto* ranch = tree.root()->add_child(std::make_unique<fake::FakeRanch>());
    fake::FakeActor* actor = ranch->add_monster();
    ASSERT_EQ(ranch->monster(), actor);
    ASSERT_NE(actor->model(), nullptr);
    actor->goto_mark(engine::Vector3(11, 0, 0), engine::Vector3(11, 0, -5), 0.5);
    step(tree, 60);  // 2.75 units in the first second
    EXPECT_NEAR(actor->position().x, 2.75f, 0.05f);
    EXPECT_TRUE(actor->walking());
    step(tree, 180);
    EXPECT_FALSE(actor->walking());
    EXPECT_NEAR(actor->position().x, 11.0f, 0.15f);
    // Yaw 0 faces +X, so the look point on -Z beyond the mark gives a yaw near a quarter turn.
    const float dx = 11.0f - actor->position().x;
    EXPECT_NEAR(actor->rotation().y, std::atan2(5.0f, dx), 1e-4f);
    EXPECT_GT(actor->rotation().y, 1.5f);
}

// The real ranch on the null renderer with no assets: every forward reaches it.
TEST(RanchWorldAdapter, EveryMemberReachesTheRealRanch) {
    ranch_fixture::RanchHarness h("menus_contract_assets");
    RanchParts parts;
    parts.monster = [] { return std::unique_ptr<engine::Node3D>(new fake::FakeActor(false)); };
    ASSERT_TRUE(h.open({}, parts));
    h.step(2);
    Ranch* r = h.ranch;
    RanchWorldAdapter world(*r);

    EXPECT_EQ(world.root(), r);
    ASSERT_NE(world.camera(), nullptr);
    EXPECT_EQ(world.camera(), r->camera());
    ASSERT_NE(world.monster(), nullptr);
    EXPECT_EQ(world.monster()->node()->name(), "Monster");
    ASSERT_NE(world.windmill(), nullptr);
    EXPECT_EQ(world.windmill()->name(), "Windmill");
    ASSERT_NE(world.barn_root(), nullptr);
    EXPECT_EQ(world.barn_root(), r->barn_root());
    ASSERT_NE(world.house_root(), nullptr);
    EXPECT_EQ(world.house_root(), r->house_root());
    ASSERT_NE(world.wood_mat(), nullptr);
    EXPECT_EQ(world.wood_mat(), r->wood_mat());
    EXPECT_EQ(world.wood_dark_mat(), r->wood_dark_mat());
    EXPECT_EQ(world.stone_mat(), r->stone_mat());

    world.set_scene_busy(true);
    EXPECT_TRUE(r->is_scene_busy());
    EXPECT_TRUE(world.is_scene_busy());
    world.set_scene_busy(false);
    EXPECT_FALSE(r->is_scene_busy());

    const std::string other = r->tod() == "night" ? "dawn" : "night";
    world.set_time(other);
    EXPECT_EQ(r->tod(), other);
    const int serial = r->rebuild_serial();
    world.rebuild_buildings();
    EXPECT_EQ(r->rebuild_serial(), serial + 1);
    world.follow_clock(0.5);
    world.apply_season();
    h.step(60);
}

// The real ranch with the ranch's own actor and this folder's directors, as the game's start-up gives them:
// a drill plays its routine with its effects under the ranch root, the study loft is built, run and put
// back, and the nap answers for its director.
TEST(RanchDirectorParts, TheRealRanchRunsEachDirector) {
    ranch_fixture::RanchHarness h("menus_directors_assets");
    engine::ScopedRng seeded(20260415);
    h.state.species = "cairn";
    RanchParts parts;
    parts.monster = [&h]() -> std::unique_ptr<engine::Node3D> {
        return std::make_unique<RanchMonster>(RanchMonsterServices{&h.state, &h.app().loader(), h.transition});
    };
    parts.directors = ranch_directors(h.state);
    ASSERT_TRUE(h.open({}, parts));
    Ranch& ranch = *h.ranch;
    h.step(2);
    auto finish = [&h](const engine::Task& t, double limit) {
        int frames = 0;
        while (t.is_running() && frames < limit * 60) {
            h.step();
            ++frames;
        }
        EXPECT_FALSE(t.is_running());
        return frames / 60.0;
    };

    // A drill: the routine's length and its dust, then nothing of the director left.
    h.env.set("VOSTREL_TRAIN_VAR", "power_boulder_nudge");
    ranch.training_scene_begin("power");
    const engine::Task drill = ranch.training_vignette("power", false, true);
    bool dust = false, director = false;
    int frames = 0;
    while (drill.is_running() && frames < 30 * 60) {
        h.step();
        ++frames;
        for (engine::Node* c : ranch.children()) {
            dust = dust || c->name().rfind("Dust", 0) == 0;
            director = director || dynamic_cast<TrainingDirectorPart*>(c) != nullptr;
        }
    }
    EXPECT_FALSE(drill.is_running());
    EXPECT_TRUE(director);
    EXPECT_TRUE(dust) << "the effects go under the ranch root";
    EXPECT_GT(frames / 60.0, 5.0) << "the boulder nudge's 5 s after the walk-in, and the reaction";
    h.step();
    for (engine::Node* c : ranch.children()) EXPECT_EQ(dynamic_cast<TrainingDirectorPart*>(c), nullptr);
    ranch.training_scene_end();
    EXPECT_FALSE(ranch.is_scene_busy());

    // The study loft: the ranch's rig is the loft's own, run to its end and undone at the scene end.
    h.env.set("VOSTREL_TRAIN_VAR", "smart_tower_light");
    ranch.training_scene_begin("smart");
    auto* loft = dynamic_cast<StudyRig*>(ranch.drill_staging().study_rig().get());
    ASSERT_NE(loft, nullptr);
    ASSERT_NE(loft->stage.get(), nullptr);
    ASSERT_NE(loft->state, nullptr);
    EXPECT_NE(loft->state->live_actor(), nullptr);
    finish(ranch.training_vignette("smart", false, true), 60.0);
    EXPECT_EQ(loft->phase, "study_complete");
    ranch.training_scene_end();
    EXPECT_FALSE(ranch.is_scene_busy());
    RanchWorldAdapter world(ranch);
    ASSERT_NE(world.windmill(), nullptr);
    EXPECT_TRUE(world.windmill()->is_visible());

    // The nap: resumed, asleep, then off to the town.
    const engine::Task nap = ranch.rest_live(true);
    h.step(30);
    RestDirector* rest = nullptr;
    for (engine::Node* c : ranch.children())
        if (auto* d = dynamic_cast<RestDirector*>(c)) rest = d;
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->phase, "sleeping");
    rest->leave_napping("town");
    finish(nap, 5.0);
    EXPECT_EQ(ranch.rest_answer(), "town");
}

}  // namespace
}  // namespace vostrel
