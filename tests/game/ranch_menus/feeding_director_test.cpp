// The feeding scene at a fixture food truck, headless at 60 frames a second with the shared generator
// seeded, so the kitchen replays.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/object.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/mb.hpp"
#include "game/ranch/ranch_frame.hpp"
#include "game/ranch_menus/feeding_director.hpp"
#include "tests/game/ranch_menus/fake_ranch.hpp"

namespace vostrel {
namespace {

using engine::Vector3;

// The fixed step of these tests; timings are therefore compared with a tolerance of a few frames.
constexpr double FRAME = 1.0 / 60.0;

// The ranch's dish: 1.7 on its largest side, as the ranch normalises every dish.
class DishRanch : public fake::FakeRanch {
public:
    // The base class builds empty nodes, which have no size to measure. The box under the pivot
    // gives the dish a largest side of 1.7, which the tray test relies on.
    engine::Node3D* build_food_prop(const std::string& food, engine::Node3D& parent) override {
        engine::Node3D* prop = fake::FakeRanch::build_food_prop(food, parent);
        auto* pivot = dynamic_cast<engine::Node3D*>(prop->find_child("Pivot"));
        MB::add(pivot, "Dish", MB::box(Vector3(1.7f, 0.6f, 1.1f)), MB::mat(engine::Color{0.9f, 0.6f, 0.3f, 1}),
                Vector3(0));
        return prop;
    }
};

// The tree owns the nodes and the raw pointers merely refer to them. Members are destroyed in
// reverse order, so the task goes before the tree it works on.
struct Scene {
    engine::SceneTree tree;
    DishRanch* ranch = nullptr;
    engine::Node3D* truck = nullptr;
    FeedingDirector* director = nullptr;
    engine::Task task;

    explicit Scene(bool with_truck = true) {
        ranch = tree.root()->add_child(std::make_unique<DishRanch>());
        engine::Node3D* house = ranch->house_root();
        house->set_position(Vector3(-12, 0, 8));
        if (with_truck) {
            // A truck turned and scaled as the ranch fits its model, with a few boxes of its own.
            auto t = std::make_unique<engine::Node3D>("Truck");
            // A turned and scaled truck makes the later comparisons strict: resetting it to an
            // identity transform would not pass for putting it back.
            t->set_rotation(Vector3(0, 0.6f, 0));
            t->set_scale(Vector3(1.6f));
            truck = house->add_child(std::move(t));
            MB::add(truck, "Body", MB::box(Vector3(4, 3, 2)), MB::mat(engine::Color{1, 1, 1, 1}), Vector3(1.4f, 1.5f, 0));
        } else {
            // The house still has a mesh, so what this case lacks is the truck and not the whole
            // building.
            MB::add(house, "Cabin", MB::box(Vector3(4, 3, 2)), MB::mat(engine::Color{1, 1, 1, 1}), Vector3(0));
        }
        house->add_child(std::make_unique<engine::Node3D>("Smoke"));
        director = ranch->add_child(std::make_unique<FeedingDirector>());
    }
    void start() { task = director->play(*ranch, "bread"); }
    // Returns the simulated seconds until the task ended. The limit keeps a task that does not
    // finish from hanging the test; the result is then about 30.
    double run_out(double limit = 30) {
        double t = 0;
        while (task.is_running() && t < limit) {
            tree.step(FRAME);
            t += FRAME;
        }
        return t;
    }
};

TEST(FeedingDirector, WithoutATruckItReturnsAtOnce) {
    Scene s(false);
    s.start();
    // No frame has been stepped, so the task must have finished inside play() itself.
    EXPECT_FALSE(s.task.is_running());
    EXPECT_EQ(s.director->truck.get(), nullptr);
    EXPECT_EQ(s.director->child_count(), 0u);
}

TEST(FeedingDirector, TheKitchenKeepsItsRulesAndPutsTheTruckBackExactly) {
    engine::ScopedRng seeded(120);
    Scene s;
    fake::FakeActor* actor = s.ranch->add_monster();
    actor->set_position(Vector3(-4, 0, 20));
    const engine::Transform3D before = s.truck->transform();
    s.start();
    // Step through the kitchen, checking the tilt and the lift every frame.
    size_t seen = 0;
    // An ended_at of 0 means that the kitchen is still running.
    while (s.task.is_running() && s.director->kitchen_log.ended_at == 0.0) {
        s.tree.step(FRAME);
        const auto& rocks = s.director->kitchen_log.rocks;
        // The end is checked again because the last step puts the truck back, after which its lift
        // no longer matches the last recorded tilt.
        if (rocks.size() > seen && s.director->kitchen_log.ended_at == 0.0) {
            seen = rocks.size();
            const float rock = rocks.back();
            EXPECT_LE(std::fabs(rock), 0.085f);
            // The lift follows the tilt: at the limit of 0.085 the truck rises by 0.7 × 0.085 =
            // 0.0595.
            EXPECT_NEAR(s.truck->transform().origin.y - before.origin.y, 0.7f * std::fabs(rock), 1e-5f);
        }
    }
    const FeedingDirector::KitchenLog log = s.director->kitchen_log;
    // The kitchen is one part of the scene, so the truck must be back in place while the task
    // still runs.
    EXPECT_TRUE(s.task.is_running());
    EXPECT_EQ(s.truck->transform(), before);
    EXPECT_TRUE(s.director->restored);
    EXPECT_GE(log.ended_at, 6.2);
    // The kitchen ends on the first frame at or after 6.2 s, hence at most one frame late; the
    // 1e-9 absorbs rounding in the summed time.
    EXPECT_LT(log.ended_at, 6.2 + FRAME + 1e-9);
    ASSERT_GT(log.throws.size(), 5u);
    // Starts at 1 to compare each pick with the one before it: the same choice may return later,
    // but not twice in a row.
    for (size_t i = 1; i < log.picks.size(); ++i) EXPECT_NE(log.picks[i].second, log.picks[i - 1].second);
    for (const auto& pick : log.throws) EXPECT_LT(pick.first, 5.5);
    for (double t : log.puffs) EXPECT_LT(t, 5.6);
    EXPECT_GE(log.puffs.front(), 0.55);

    s.run_out();
    EXPECT_EQ(s.truck->transform(), before);
    // The monster came from far off and stood at the counter, within 0.2 of its mark.
    const engine::Transform3D tg = s.truck->global_transform();
    // The serving point goes from truck space to world space, then 1.8 further along the truck's z
    // axis. That axis carries the scale of 1.6, so without normalising the offset would be 2.88.
    Vector3 mark = tg.xform(FeedingDirector::SERVING_POINT) + 1.8f * glm::normalize(tg.basis[2]);
    // The fake actor stops within 0.15 of its mark, so 0.2 leaves a little room.
    EXPECT_NEAR(actor->position().x, mark.x, 0.2f);
    EXPECT_NEAR(actor->position().z, mark.z, 0.2f);
    EXPECT_EQ(actor->calls.back(), "hold_still()");
    EXPECT_EQ(s.director->tray.get(), nullptr);
}

TEST(FeedingDirector, TheScenesLengthTheTrayAndTheDish) {
    engine::ScopedRng seeded(5);
    Scene s;
    s.start();
    double t = 0;
    bool measured = false;
    bool bell = false;
    while (s.task.is_running() && t < 30) {
        s.tree.step(FRAME);
        t += FRAME;
        engine::Node3D* tray = s.director->tray.get();
        // The spans before the last add up to 0.7 + 6.2 + 0.65 + 0.55 = 8.1 s, so after 8.2 s the
        // tray has come to rest and the final 0.8 s leave time to measure it.
        if (tray != nullptr && !measured && t > 8.2) {
            // Out on the counter, with the dish 0.3 of the ranch's 1.7 on its largest side.
            EXPECT_NEAR(tray->position().z, FeedingDirector::TRAY_END_Z, 1e-4f);
            auto* dish = dynamic_cast<engine::Node3D*>(tray->find_child("FoodProp"));
            ASSERT_NE(dish, nullptr);
            const engine::AABB box = node_aabb(dish);
            // The box is measured before the dish's own scale, so that is multiplied in: 1.7 × 0.3
            // = 0.51.
            const float largest = std::max({box.size.x, box.size.y, box.size.z}) * dish->scale().x;
            EXPECT_NEAR(largest, 0.51f, 1e-4f);
            EXPECT_NEAR(dish->position().y, 0.16f, 1e-5f);
            measured = true;
        }
        // Remembers a bell seen in any frame, so the check does not depend on the node still being
        // there at the end.
        bell = bell || s.director->find_child("Bell") != nullptr;
    }
    EXPECT_TRUE(measured);
    EXPECT_TRUE(bell);
    // No monster: 0.7 + 6.2 + 0.65 + 0.55 + 0.8 s.
    EXPECT_NEAR(t, 8.9, 3 * FRAME);
}

TEST(FeedingDirector, AMonsterThatCannotArriveStopsWaitingAfterEightSeconds) {
    Scene s;
    fake::FakeActor* actor = s.ranch->add_monster();
    // At pace 1 the fake actor covers 5.5 × 8 = 44 units in eight seconds, far less than the more
    // than 200 it would need.
    actor->set_position(Vector3(200, 0, 200));
    s.start();
    const double took = s.run_out();
    EXPECT_NEAR(took, 8.9 + 8.0, 3 * FRAME);
    EXPECT_EQ(actor->calls.back(), "hold_still()");
}

TEST(FeedingDirector, RemovedMidKitchenTheTruckIsPutBack) {
    {
        // What the engine makes once per run (the tweens' stand-in) is made here, before the count.
        Scene warm;
        warm.start();
        for (int i = 0; i < 60; ++i) warm.tree.step(FRAME);
    }
    // Counted after the warm scene is gone. The second scene also closes its block before the
    // final count, so its nodes, task and director must all have been released by then.
    const size_t before_objects = engine::live_object_count();
    {
        Scene s;
        const engine::Transform3D before = s.truck->transform();
        s.start();
        for (int i = 0; i < 60 * 3; ++i) s.tree.step(FRAME);
        // Three seconds in, the kitchen is rocking the truck. Without this check the comparison
        // after the removal could pass on a truck that had not moved.
        ASSERT_NE(s.truck->transform(), before);
        s.director->queue_free();
        // queue_free() defers the removal, so a step is needed before the truck and the task can
        // be checked.
        s.tree.step(FRAME);
        EXPECT_EQ(s.truck->transform(), before);
        EXPECT_FALSE(s.task.is_running());
    }
    EXPECT_EQ(engine::live_object_count(), before_objects);
}

TEST(FeedingDirector, TheSoundsAsTheFormulaGives) {
    const std::vector<int16_t> bell = FeedingDirector::bell_samples();
    // 0.85 s at 22050 samples a second is 18742.5, cut to 18742.
    ASSERT_EQ(bell.size(), 18742u);
    EXPECT_EQ(bell[0], 0);
    const double t = 100.0 / 22050.0;
    const double s = (std::sin(2 * M_PI * 1568 * t) + 0.35 * std::sin(2 * M_PI * 3210 * t)) * std::exp(-6 * t);
    // Sample 100 lies at about 4.5 ms. The product is cut toward zero and not rounded, so the
    // expected value has to be computed the same way to match exactly.
    EXPECT_EQ(bell[100], static_cast<int16_t>(std::trunc(std::clamp(0.25 * s, -1.0, 1.0) * 32767)));
    engine::Rng noise(9);
    const std::vector<int16_t> clatter = FeedingDirector::clatter_samples(noise);
    // 0.16 s at 22050 samples a second.
    ASSERT_EQ(clatter.size(), 3528u);
    // The quarter scale keeps every sample well inside the range.
    for (int16_t v : clatter) EXPECT_LE(std::abs(static_cast<int>(v)), 32767 / 4 + 1);
}

}  // namespace
}  // namespace vostrel
