#include "engine/core/main_loop.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>

#include "engine/core/node.hpp"
#include "engine/core/process_signals.hpp"
#include "engine/core/scene_tree.hpp"

namespace {

// Does something on its third frame.
class ThirdFrame : public engine::Node {
public:
    explicit ThirdFrame(void (*action)(engine::SceneTree&)) : Node("ThirdFrame"), action_(action) {}
    int frames = 0;
    int quit_at = -1;
    int odd_deltas = 0;  // frames whose game or real delta was not 1/60 s (the fixed-step loop's)

protected:
    void process(double delta) override {
        if (delta != 1.0 / 60.0 || real_delta() != 1.0 / 60.0) ++odd_deltas;
        if (++frames == 3) action_(*tree());
        if (frames == quit_at) tree()->quit(7);
    }

private:
    void (*action_)(engine::SceneTree&);
};

TEST(MainLoop, StopsWithExitCodeZeroOnSigterm) {
    engine::SceneTree tree;
    auto* node = tree.root()->add_child(std::make_unique<ThirdFrame>([](engine::SceneTree&) { std::raise(SIGTERM); }));
    EXPECT_EQ(engine::run_main_loop(tree, 1000), 0);
    EXPECT_EQ(node->frames, 3);
}

// A stop during the start-up (a slow load) ends the program cleanly before its first frame; once taken,
// the stop does not end a later loop.
TEST(MainLoop, AStopBeforeTheLoopEndsItBeforeTheFirstFrame) {
    engine::install_signal_handlers();
    std::raise(SIGTERM);
    engine::SceneTree tree;
    auto quit = [](engine::SceneTree& t) { t.quit(4); };
    auto* node = tree.root()->add_child(std::make_unique<ThirdFrame>(quit));
    EXPECT_EQ(engine::run_main_loop(tree, 1000), 0);
    EXPECT_EQ(node->frames, 0);
    EXPECT_FALSE(engine::stop_requested());
    EXPECT_EQ(engine::run_main_loop(tree, 1000), 4);
}

TEST(MainLoop, StopsWithTheTreesExitCodeWhenItQuits) {
    engine::SceneTree tree;
    tree.root()->add_child(std::make_unique<ThirdFrame>([](engine::SceneTree& t) { t.quit(4); }));
    EXPECT_EQ(engine::run_main_loop(tree, 1000), 4);
}

// Every frame of the fixed-step loop gets the same delta, on the game and the real clock, without waiting
// for the wall clock: a thousand frames of 1/60 s are over long before sixteen seconds pass.
TEST(MainLoop, TheFixedStepLoopStepsEveryFrameByTheSameDelta) {
    engine::SceneTree tree;
    auto* node = tree.root()->add_child(std::make_unique<ThirdFrame>([](engine::SceneTree&) {}));
    node->quit_at = 1000;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(engine::run_main_loop_fixed(tree, 1.0 / 60.0), 7);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(node->frames, 1000);
    EXPECT_NEAR(tree.game_time(), 1000.0 / 60.0, 1e-9);
    EXPECT_NEAR(tree.real_time(), 1000.0 / 60.0, 1e-9);
    EXPECT_EQ(node->odd_deltas, 0);
}

}  // namespace
