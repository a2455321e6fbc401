/*
 * Plays whole fights without a window and checks when hits land, how health falls and which keys
 * are heeded. ArenaRun owns the tree, the router and the arena; signal handlers, a log sink and a
 * walk after each step fill its records, which the tests read once run_until returns. Times are
 * simulated, so thirty seconds of fight do not depend on the machine's speed.
 */
#include "tools/test_arena.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "tools/creature_b.hpp"
#include "tools/health.hpp"
#include "tools/prince_hare.hpp"

namespace vostrel {
namespace {

constexpr double STEP = 1.0 / 128.0;
// Two and a half steps, about 0.0195 s, allow for events that fall on a step rather than on their
// exact time.
constexpr double FRAME_SLACK = 2.5 * STEP;

// The arena on a bare tree stepped at 1/128 s, with keys fed through the input router and every hit,
// projectile and log line recorded with its time.
struct ArenaRun {
    struct Hit {
        double at;
        double current;
    };

    ArenaRun() {
        // Set before the arena is made, so lines logged while it is being built are recorded too.
        engine::set_log_sink([this](engine::LogLevel, const std::string& line) { log.push_back(line); });
        arena = tree.root()->add_child(make_test_arena());
        prince = dynamic_cast<PrinceHare*>(arena->find_child("PrinceHare", engine::NameMatch::EXACT, false));
        creature = dynamic_cast<CreatureB*>(arena->find_child("CreatureB", engine::NameMatch::EXACT, false));
        prince_health = dynamic_cast<Health*>(prince->find_child("Health"));
        creature_health = dynamic_cast<Health*>(creature->find_child("Health"));
        // The step runs before `t` is advanced, so a hit carries the time at which its step began.
        prince_health->health_changed.connect(nullptr,
                                              [this](double current, double) { prince_hits.push_back({t, current}); });
        creature_health->health_changed.connect(
            nullptr, [this](double current, double) { creature_hits.push_back({t, current}); });
    }
    // The sink captured `this`, so it must be taken out before the members it writes to are
    // destroyed.
    ~ArenaRun() { engine::set_log_sink(nullptr); }

    // Sends a press and at once its release; `echo` marks the press only. No step runs between
    // them, so a test decides by its next run_until how long the arena goes on.
    void press(engine::Key key, bool echo = false) {
        router.dispatch(engine::InputEvent::key_event(key, true, echo));
        router.dispatch(engine::InputEvent::key_event(key, false));
    }

    // Steps until `until` seconds, calling each_frame before every step.
    void run_until(double until, const std::function<void()>& each_frame = {}) {
        // The small slack keeps rounding from adding a step. A time between two steps is passed,
        // not cut short: for 0.4 s the loop takes 52 steps and stops at 0.40625 s.
        while (t < until - 1e-9) {
            if (each_frame) each_frame();
            tree.step(STEP);
            t += STEP;
            arena->walk([this](engine::Node& node) {
                // The set of ids counts a projectile once, however many frames it lives, and keeps
                // it after it is freed. live_projectiles() counts just the ones in the arena now.
                if (node.name().rfind("Projectile", 0) == 0) projectiles.insert(node.object_id());
            });
        }
    }

    int live_projectiles() {
        int n = 0;
        arena->walk([&n](engine::Node& node) { n += node.name().rfind("Projectile", 0) == 0; });
        return n;
    }

    engine::Label* ko_label() {
        return dynamic_cast<engine::Label*>(arena->find_child("KOLabel"));
    }

    // Declared ahead of the router, which is built from it; members are initialised in the order
    // of their declaration.
    engine::SceneTree tree;
    engine::InputRouter router{tree};
    TestArena* arena = nullptr;
    PrinceHare* prince = nullptr;
    CreatureB* creature = nullptr;
    Health* prince_health = nullptr;
    Health* creature_health = nullptr;
    double t = 0.0;
    std::vector<Hit> prince_hits, creature_hits;
    std::set<engine::ObjectId> projectiles;
    std::vector<std::string> log;
};

TEST(TestArena, TheCreatureWinsAtTheTenthLungeWhenThePrinceNeverCasts) {
    ArenaRun run;
    run.run_until(30.0);
    ASSERT_EQ(run.prince_hits.size(), 10u);
    for (size_t i = 0; i < run.prince_hits.size(); ++i) {
        SCOPED_TRACE(i);
        // The first lunge lands at 2.4 + 0.35 = 2.75 s and the tenth at 24.35 s, well inside the
        // 30 s run.
        EXPECT_NEAR(run.prince_hits[i].at, 2.4 * static_cast<double>(i + 1) + 0.35, FRAME_SLACK);
        // Each hit takes 10, so the values go from 90 after the first to 0 after the tenth.
        EXPECT_DOUBLE_EQ(run.prince_hits[i].current, 90.0 - 10.0 * static_cast<double>(i));
    }
    EXPECT_TRUE(run.arena->is_over());
    ASSERT_NE(run.ko_label(), nullptr);
    EXPECT_TRUE(run.ko_label()->is_visible());
    EXPECT_EQ(run.ko_label()->text(), "CREATURE B WINS");
    EXPECT_EQ(std::count(run.log.begin(), run.log.end(), "[arena] CREATURE B WINS"), 1);
    auto* bar = dynamic_cast<engine::ProgressBar*>(run.arena->find_child("PlayerHealthBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->value(), 0.0);
    EXPECT_TRUE(run.prince->is_defeated());
    EXPECT_TRUE(run.creature_hits.empty());

    // After the end the prince casts nothing and stops bobbing; its ears still sway.
    auto* ear = dynamic_cast<engine::Node3D*>(run.prince->find_child("EarL"));
    // Both poses are taken after the end of the fight, to be compared with those one second later.
    const float height = run.prince->position().y;
    const float ear_turn = ear->rotation().z;
    run.press(engine::Key::NUM_3);
    run.run_until(31.0);
    EXPECT_EQ(run.projectiles.size(), 0u);
    EXPECT_FLOAT_EQ(run.prince->position().y, height);
    EXPECT_NE(ear->rotation().z, ear_turn);
}

TEST(TestArena, SixStarTossesWinAndTheShotsStillInFlightArriveIgnored) {
    ArenaRun run;
    double next_press = 0.4;
    const auto presses = [&run, &next_press] {
        // Runs before each step and presses on the first frame at or after the due time. The due
        // time moves on by a fixed 0.4 s, so the lateness of one press does not add to the next.
        if (run.t + 1e-9 >= next_press) {
            run.press(engine::Key::NUM_3);
            next_press += 0.4;
        }
    };
    run.run_until(6.0, presses);
    ASSERT_EQ(run.creature_hits.size(), 6u);
    for (size_t i = 0; i < run.creature_hits.size(); ++i) {
        SCOPED_TRACE(i);
        // The presses come 0.4 s apart and a star lands 0.85 s after its press: the first at 1.25
        // s, the sixth at 3.25 s.
        EXPECT_NEAR(run.creature_hits[i].at, 0.4 * static_cast<double>(i + 1) + 0.85, FRAME_SLACK);
    }
    EXPECT_DOUBLE_EQ(run.creature_hits.back().current, 0.0);
    EXPECT_EQ(run.ko_label()->text(), "PRINCE HARE WINS");
    // The one lunge hit (2.75 s); none starts at 4.8 s.
    ASSERT_EQ(run.prince_hits.size(), 1u);
    EXPECT_NEAR(run.prince_hits[0].at, 2.75, FRAME_SLACK);
    EXPECT_DOUBLE_EQ(run.prince_hits[0].current, 90.0);
    EXPECT_TRUE(run.creature->is_defeated());
    // Casts begun by 3.2 s fire (eight in all); the ones in flight at the end arrive, change nothing and are
    // freed, and no cast starts after the end even once a running one has wound back.
    EXPECT_EQ(run.projectiles.size(), 8u);
    EXPECT_EQ(run.live_projectiles(), 0);
    // Still busy at 6 s, long after the last hit at about 3.25 s.
    EXPECT_TRUE(run.prince->is_busy());
}

TEST(TestArena, KeysDuringACastEchoesAndOtherKeysAreIgnored) {
    ArenaRun run;
    run.run_until(0.5);
    run.press(engine::Key::NUM_1);
    EXPECT_TRUE(run.prince->is_busy());
    run.run_until(0.6);  // winding up
    run.press(engine::Key::NUM_2);
    run.run_until(0.75);  // winding back
    run.press(engine::Key::NUM_3);
    run.run_until(0.9);
    // The cast pressed at 0.5 s is over by 0.9 s, and the two presses made during it were not kept
    // for later.
    EXPECT_FALSE(run.prince->is_busy());
    EXPECT_EQ(run.projectiles.size(), 1u);
    // The prince is free again here, so these keys are refused for what they are and not because
    // of a running cast.
    run.press(engine::Key::NUM_1, /*echo=*/true);
    run.press(engine::Key::NUM_4);
    run.press(engine::Key::SPACE);
    run.run_until(1.0);
    EXPECT_FALSE(run.prince->is_busy());
    EXPECT_EQ(run.projectiles.size(), 1u);
    // The beam lands its 12 at 0.5 + 0.15 + 0.7 s.
    run.run_until(1.5);
    ASSERT_EQ(run.creature_hits.size(), 1u);
    EXPECT_NEAR(run.creature_hits[0].at, 1.35, FRAME_SLACK);
    EXPECT_DOUBLE_EQ(run.creature_hits[0].current, 88.0);
}

TEST(TestArena, HealthClampsAtZeroAndDiesOnce) {
    engine::SceneTree tree;
    auto* health = tree.root()->add_child(std::make_unique<Health>());
    // One step goes by before the handlers are connected, so the lists hold only what the damage
    // below causes.
    tree.step(STEP);
    std::vector<double> changes;
    int deaths = 0;
    health->health_changed.connect(nullptr, [&changes](double current, double) { changes.push_back(current); });
    health->died.connect(nullptr, [&deaths] { ++deaths; });
    // From 100 the first blow leaves 30. The second would give -15 and stops at 0, where death is
    // signalled. The third finds 0 already and signals nothing, hence two changes and one death.
    health->take_damage(70.0);
    health->take_damage(45.0);
    health->take_damage(5.0);
    EXPECT_EQ(changes, (std::vector<double>{30.0, 0.0}));
    EXPECT_EQ(deaths, 1);
    EXPECT_DOUBLE_EQ(health->current(), 0.0);
}

TEST(TestArena, WithoutAnOpponentTheShotFliesFiveUnitsAlongThePrincesBack) {
    ArenaRun run;
    // queue_free() removes the creature later, so the pointer is cleared at once and cannot be
    // used after the node has gone.
    run.creature->queue_free();
    run.creature = nullptr;
    run.run_until(0.1);
    run.press(engine::Key::NUM_2);
    run.run_until(0.15 + 0.35);  // fired, half way
    engine::Node3D* shot = nullptr;
    run.arena->walk([&shot](engine::Node& node) {
        if (node.name().rfind("Projectile", 0) == 0) shot = dynamic_cast<engine::Node3D*>(&node);
    });
    ASSERT_NE(shot, nullptr);
    const engine::Vector3 start = run.prince->to_global(engine::Vector3(0.0f, 3.4f, -0.16f));
    // The shot flies toward -X here; by now it must have covered more than 1.5 units from its
    // starting point.
    EXPECT_LT(shot->global_position().x, start.x - 1.5f);
    run.run_until(2.0);
    EXPECT_EQ(run.live_projectiles(), 0);
}

}  // namespace
}  // namespace vostrel
