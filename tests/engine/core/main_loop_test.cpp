#include "engine/core/main_loop.hpp"

#include <gtest/gtest.h>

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

protected:
    void process(double) override {
        if (++frames == 3) action_(*tree());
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

}  // namespace
