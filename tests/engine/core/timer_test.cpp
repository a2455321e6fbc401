/*
 * Steps a SceneTree by hand with fixed deltas and checks in which frame its timers fire, so no
 * real clock is involved. Callbacks note tree.frame(), which is 1 during the first step, and the
 * lists are compared once the steps are done. Between them the tests cover one-shot, repeating and
 * node-owned timers, and the handles left over when a timer has gone.
 */
#include "engine/core/timer.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"

namespace {

constexpr double FRAME = 1.0 / 60;

// The frame (1-based) in which each timeout happened.
struct FireLog {
    std::vector<uint64_t> frames;
};

// Both timers exist before the scale changes, so scaling must act on each step, not on the stored
// duration. 30 steps of 1/60 make 0.5 s: the real timer fires in frame 30, while the game timer
// starts counting in frame 61 and fires in 90.
TEST(Timer, GameTimeStopsUnderTimeScaleZeroWhileRealTimeRuns) {
    engine::SceneTree tree;
    FireLog game;
    FireLog real;
    tree.create_timer(0.5)->timeout.connect(nullptr, [&] { game.frames.push_back(tree.frame()); });
    tree.create_timer(0.5, true)->timeout.connect(nullptr, [&] { real.frames.push_back(tree.frame()); });
    tree.set_time_scale(0);
    for (int i = 0; i < 60; ++i) tree.step(FRAME);
    EXPECT_EQ(real.frames, (std::vector<uint64_t>{30}));
    EXPECT_TRUE(game.frames.empty());
    tree.set_time_scale(1);
    for (int i = 0; i < 30; ++i) tree.step(FRAME);
    EXPECT_EQ(game.frames, (std::vector<uint64_t>{90}));
}

TEST(Timer, TimeScaleSpeedsUpGameTimers) {
    engine::SceneTree tree;
    FireLog fired;
    tree.set_time_scale(2);
    tree.create_timer(1.0)->timeout.connect(nullptr, [&] { fired.frames.push_back(tree.frame()); });
    // Each step counts as 2/60 s, so 1.0 s is used up in frame 30. The ten further steps show that
    // it fires once.
    for (int i = 0; i < 40; ++i) tree.step(FRAME);
    EXPECT_EQ(fired.frames, (std::vector<uint64_t>{30}));
}

TEST(Timer, TimeLeftCountsDownAndAStoppedTimerIsDeleted) {
    engine::SceneTree tree;
    engine::TimerHandle timer = tree.create_timer(1.0);
    tree.step(0.25);
    EXPECT_DOUBLE_EQ(timer->time_left(), 0.75);
    EXPECT_TRUE(timer->is_active());
    tree.step(0.75);
    EXPECT_EQ(timer.get(), nullptr);
}

TEST(Timer, RepeatingTimerFiresEveryIntervalUntilCancelled) {
    engine::SceneTree tree;
    FireLog fired;
    engine::TimerHandle timer = tree.create_repeating_timer(0.25);
    timer->timeout.connect(nullptr, [&] {
        fired.frames.push_back(tree.frame());
        // Kills the timer from inside its own timeout. 120 frames would otherwise hold eight
        // intervals of 15.
        if (fired.frames.size() == 4) timer.kill();
    });
    for (int i = 0; i < 120; ++i) tree.step(FRAME);
    EXPECT_EQ(fired.frames, (std::vector<uint64_t>{15, 30, 45, 60}));
    EXPECT_EQ(timer.get(), nullptr);
}

TEST(Timer, RepeatingTimerCatchesUpOneTimeoutPerFrameAfterALongStep) {
    engine::SceneTree tree;
    FireLog fired;
    tree.create_repeating_timer(0.1)->timeout.connect(nullptr, [&] { fired.frames.push_back(tree.frame()); });
    tree.step(0.35);  // three intervals have passed
    // Zero-length steps add no time, so the timeouts in frames 2 and 3 can only come from the
    // backlog. The 0.05 s left over is too short for a fourth.
    tree.step(0);
    tree.step(0);
    tree.step(0);
    EXPECT_EQ(fired.frames, (std::vector<uint64_t>{1, 2, 3}));
}

TEST(Timer, OwnedTimersDieWithTheirNode) {
    engine::SceneTree tree;
    engine::Node* node = tree.root()->add_child(std::make_unique<engine::Node>("Owner"));
    int fired = 0;
    engine::TimerHandle once = node->create_timer(0.5);
    engine::TimerHandle every = node->create_repeating_timer(0.1, true);
    once->timeout.connect(nullptr, [&] { ++fired; });
    every->timeout.connect(nullptr, [&] { ++fired; });
    tree.step(0.05);
    node->queue_free();
    tree.step(0.01);  // freed at the end of this frame, before either is due
    // One more second, long enough for both timers to have fired had they outlived the node.
    for (int i = 0; i < 60; ++i) tree.step(FRAME);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(once.get(), nullptr);
}

TEST(Timer, ATimerMadeDuringATimeoutCountsFromTheNextFrame) {
    engine::SceneTree tree;
    FireLog fired;
    tree.create_timer(0)->timeout.connect(nullptr, [&] {
        fired.frames.push_back(tree.frame());
        tree.create_timer(0)->timeout.connect(nullptr, [&] { fired.frames.push_back(tree.frame()); });
    });
    tree.step(FRAME);
    tree.step(FRAME);
    tree.step(FRAME);
    EXPECT_EQ(fired.frames, (std::vector<uint64_t>{1, 2}));
}

TEST(Timer, AKeptHandleOfAGoneTimerIsInert) {
    engine::SceneTree tree;
    engine::TimerHandle timer = tree.create_timer(0.1);
    int fired = 0;
    timer->timeout.connect(nullptr, [&] { ++fired; });
    // Ten frames are about 0.167 s, past the 0.1 s duration.
    for (int i = 0; i < 10; ++i) tree.step(FRAME);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer);
    EXPECT_EQ(timer.get(), nullptr);
    EXPECT_EQ(timer->time_left(), 0.0);
    timer->timeout.connect(nullptr, [&] { ++fired; });  // on the stand-in: never fires
    timer.kill();
    for (int i = 0; i < 10; ++i) tree.step(FRAME);
    EXPECT_EQ(fired, 1);
}

}  // namespace
