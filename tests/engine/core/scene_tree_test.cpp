#include "engine/core/scene_tree.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"

namespace {

using engine::Node;
using engine::SceneTree;

constexpr double FRAME = 1.0 / 60;

// Logs "name" each process and runs an optional action then.
class Worker : public Node {
public:
    Worker(std::string name, std::vector<std::string>& log, int priority = 0) : Node(std::move(name)), log_(log) {
        set_process_priority(priority);
    }
    std::function<void(Worker&)> on_process;
    std::function<void()> on_exit;
    double last_delta = -1;

protected:
    void process(double delta) override {
        last_delta = delta;
        log_.push_back(name());
        if (on_process) on_process(*this);
    }
    void exit_tree() override {
        log_.push_back("exit:" + name());
        if (on_exit) on_exit();
    }

private:
    std::vector<std::string>& log_;
};

TEST(SceneTree, ProcessRunsByPriorityThenTreeOrder) {
    std::vector<std::string> log;
    SceneTree tree;
    Node* a = tree.root()->add_child(std::make_unique<Worker>("A", log));
    a->add_child(std::make_unique<Worker>("A1", log));
    a->add_child(std::make_unique<Worker>("A2", log, -5));
    tree.root()->add_child(std::make_unique<Worker>("B", log, 10));
    Node* c = tree.root()->add_child(std::make_unique<Worker>("C", log));
    c->add_child(std::make_unique<Worker>("C1", log, -5));
    tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"A2", "C1", "A", "A1", "C", "B"}));

    // A priority change reorders from the next frame on.
    log.clear();
    c->set_process_priority(20);
    tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"A2", "C1", "A", "A1", "B", "C"}));
}

TEST(SceneTree, NodesAddedDuringProcessStartNextFrame) {
    std::vector<std::string> log;
    SceneTree tree;
    auto* spawner = tree.root()->add_child(std::make_unique<Worker>("Spawner", log));
    spawner->on_process = [&](Worker& self) {
        if (self.child_count() == 0) self.add_child(std::make_unique<Worker>("Spawned", log));
    };
    tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"Spawner"}));
    tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"Spawner", "Spawner", "Spawned"}));
}

TEST(SceneTree, DeferredFreeDuringProcess) {
    std::vector<std::string> log;
    SceneTree tree;
    auto* killer = tree.root()->add_child(std::make_unique<Worker>("Killer", log));
    auto* victim = tree.root()->add_child(std::make_unique<Worker>("Victim", log));
    auto* child = victim->add_child(std::make_unique<Worker>("VictimChild", log));
    engine::Weak<Node> victim_handle = victim;
    engine::Weak<Node> child_handle = child;
    killer->on_process = [&](Worker& self) {
        if (auto* v = victim_handle.get()) {
            v->queue_free();
            v->queue_free();  // twice is once
            EXPECT_TRUE(v->is_queued_for_deletion());
        }
        self.call_deferred([&] { log.push_back("deferred, victim alive " + std::to_string(victim_handle.is_valid())); });
    };
    tree.step(FRAME);
    // The victim still runs this frame, then leaves children first, after the deferred calls.
    EXPECT_EQ(log, (std::vector<std::string>{"Killer", "Victim", "VictimChild", "deferred, victim alive 1",
                                             "exit:VictimChild", "exit:Victim"}));
    EXPECT_EQ(victim_handle.get(), nullptr);
    EXPECT_EQ(child_handle.get(), nullptr);
    log.clear();
    tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"Killer", "deferred, victim alive 0"}));
}

TEST(SceneTree, FreeingSelfAndFreesQueuedByExitHooks) {
    std::vector<std::string> log;
    SceneTree tree;
    auto* a = tree.root()->add_child(std::make_unique<Worker>("A", log));
    auto* b = tree.root()->add_child(std::make_unique<Worker>("B", log));
    engine::Weak<Node> b_handle = b;
    a->on_process = [](Worker& self) { self.queue_free(); };
    a->on_exit = [&] {
        if (auto* other = b_handle.get()) other->queue_free();
    };
    tree.step(FRAME);
    EXPECT_EQ(tree.root()->child_count(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "exit:A", "exit:B"}));
}

TEST(SceneTree, ConnectionsDieWithAFreedNode) {
    std::vector<std::string> log;
    SceneTree tree;
    engine::Signal<int> service_event;  // a process-wide service outlives the scene
    auto* listener = tree.root()->add_child(std::make_unique<Worker>("Listener", log));
    service_event.connect(listener, [&](int n) { log.push_back("heard " + std::to_string(n)); });
    listener->on_exit = [&] { service_event.emit(1); };  // still connected while it leaves
    service_event.emit(0);
    listener->queue_free();
    tree.step(FRAME);
    service_event.emit(2);
    EXPECT_EQ(log, (std::vector<std::string>{"heard 0", "Listener", "exit:Listener", "heard 1"}));
    EXPECT_EQ(service_event.connection_count(), 0u);
}

TEST(SceneTree, QueueFreeOnTheRootIsRefused) {
    SceneTree tree;
    tree.root()->queue_free();
    tree.step(FRAME);
    EXPECT_EQ(tree.root()->name(), "root");
    EXPECT_FALSE(tree.root()->is_queued_for_deletion());
}

TEST(SceneTree, DeferredCallsRunAtTheEndOfTheFrameUnlessTheirNodeIsGone) {
    std::vector<std::string> log;
    SceneTree tree;
    auto* a = tree.root()->add_child(std::make_unique<Worker>("A", log));
    auto* b = tree.root()->add_child(std::make_unique<Worker>("B", log));
    b->call_deferred([&] { log.push_back("never: B is freed first"); });
    tree.root()->remove_child(b);  // dropped at once
    a->call_deferred([&] {
        log.push_back("deferred 1");
        tree.call_deferred([&] { log.push_back("deferred from deferred"); });
    });
    tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"exit:B", "A", "deferred 1", "deferred from deferred"}));
}

TEST(SceneTree, TimeScaleScalesTheProcessDelta) {
    std::vector<std::string> log;
    SceneTree tree;
    auto* a = tree.root()->add_child(std::make_unique<Worker>("A", log));
    tree.set_time_scale(0.5);
    tree.step(0.1);
    EXPECT_DOUBLE_EQ(a->last_delta, 0.05);
    tree.set_time_scale(-2);
    EXPECT_EQ(tree.time_scale(), 0);
    tree.step(0.1);
    EXPECT_EQ(a->last_delta, 0);
    EXPECT_DOUBLE_EQ(tree.game_time(), 0.05);
    EXPECT_DOUBLE_EQ(tree.real_time(), 0.2);
    EXPECT_EQ(tree.frame(), 2u);
}

TEST(SceneTree, SceneChangeHappensAtTheEndOfTheFrame) {
    std::vector<std::string> log;
    SceneTree tree;
    int made = 0;
    tree.change_scene([&]() -> std::unique_ptr<Node> {
        ++made;
        auto scene = std::make_unique<Worker>("Ranch", log);
        scene->on_process = [&](Worker&) {
            if (made == 1) tree.change_scene(std::make_unique<Worker>("Town", log));
        };
        return scene;
    });
    EXPECT_EQ(tree.current_scene(), nullptr);
    tree.step(FRAME);
    ASSERT_NE(tree.current_scene(), nullptr);
    EXPECT_EQ(tree.current_scene()->path(), "/root/Ranch");
    EXPECT_TRUE(log.empty());  // it came in after the process stage

    engine::Weak<Node> ranch = tree.current_scene();
    tree.step(FRAME);  // the ranch asks for the town during process
    EXPECT_EQ(log, (std::vector<std::string>{"Ranch", "exit:Ranch"}));
    EXPECT_EQ(ranch.get(), nullptr);
    EXPECT_EQ(tree.current_scene()->name(), "Town");
    EXPECT_EQ(tree.root()->child_count(), 1u);

    // The town was not made by a factory, so it cannot be made again.
    EXPECT_FALSE(tree.reload_current_scene());
}

TEST(SceneTree, ReloadMakesTheSceneAgainFromItsFactory) {
    std::vector<std::string> log;
    SceneTree tree;
    int made = 0;
    tree.change_scene([&]() -> std::unique_ptr<Node> { return std::make_unique<Worker>("Battle" + std::to_string(++made), log); });
    tree.step(FRAME);
    EXPECT_EQ(tree.current_scene()->name(), "Battle1");
    EXPECT_TRUE(tree.reload_current_scene());
    EXPECT_EQ(tree.current_scene()->name(), "Battle1");  // still running until the frame ends
    tree.step(FRAME);
    EXPECT_EQ(tree.current_scene()->name(), "Battle2");
    EXPECT_EQ(made, 2);
    EXPECT_EQ(tree.root()->child_count(), 1u);

    // A factory that makes nothing leaves the running scene alone.
    tree.change_scene([]() -> std::unique_ptr<Node> { return nullptr; });
    tree.step(FRAME);
    EXPECT_EQ(tree.current_scene()->name(), "Battle2");
}

TEST(SceneTree, StageHooksRunInFrameOrderAndDieWithTheirOwner) {
    std::vector<std::string> log;
    SceneTree tree;
    auto* worker = tree.root()->add_child(std::make_unique<Worker>("process", log));
    worker->call_deferred([&] { log.push_back("deferred"); });
    tree.add_stage_hook(engine::FrameStage::DRAW, [&](double, double) { log.push_back("draw"); });
    tree.add_stage_hook(engine::FrameStage::BONE_MODIFIERS, [&](double, double) { log.push_back("bones"); });
    tree.add_stage_hook(engine::FrameStage::ANIMATION, [&](double, double) { log.push_back("animation 2"); }, 2);
    tree.add_stage_hook(engine::FrameStage::ANIMATION, [&](double, double) { log.push_back("animation 1"); }, 1);
    const engine::HookId input = tree.add_stage_hook(engine::FrameStage::INPUT, [&](double game, double real) {
        log.push_back("input " + std::to_string(game == 0 && real > 0));
    });
    tree.add_stage_hook(engine::FrameStage::INPUT, [&](double, double) { log.push_back("owned input"); }, 0, worker);
    tree.set_time_scale(0);
    tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"input 1", "owned input", "process", "animation 1", "animation 2",
                                             "bones", "deferred", "draw"}));
    log.clear();
    tree.remove_stage_hook(input);
    worker->queue_free();
    tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"owned input", "process", "animation 1", "animation 2", "bones",
                                             "exit:process", "draw"}));
    log.clear();
    tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"animation 1", "animation 2", "bones", "draw"}));
}

TEST(SceneTree, TreesComeAndGoWithoutSharedState) {
    EXPECT_EQ(SceneTree::current(), nullptr);
    engine::Weak<Node> old_root;
    {
        SceneTree first;
        EXPECT_EQ(SceneTree::current(), &first);
        {
            SceneTree second;
            EXPECT_EQ(SceneTree::current(), &second);
            second.step(FRAME);
            EXPECT_EQ(second.frame(), 1u);
        }
        EXPECT_EQ(SceneTree::current(), &first);
        EXPECT_EQ(first.frame(), 0u);
        old_root = first.root();
    }
    EXPECT_EQ(SceneTree::current(), nullptr);
    EXPECT_EQ(old_root.get(), nullptr);
    SceneTree third;
    EXPECT_EQ(third.frame(), 0u);
    EXPECT_EQ(third.game_time(), 0);
    EXPECT_TRUE(third.nodes_in_group("anything").empty());
}

TEST(SceneTree, TeardownCallsExitTreeChildrenFirst) {
    std::vector<std::string> log;
    {
        SceneTree tree;
        tree.root()->add_child(std::make_unique<Worker>("A", log))->add_child(std::make_unique<Worker>("A1", log));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"exit:A1", "exit:A"}));
}

TEST(SceneTree, QuitRecordsTheExitCode) {
    SceneTree tree;
    EXPECT_FALSE(tree.is_quit_requested());
    tree.quit(3);
    EXPECT_TRUE(tree.is_quit_requested());
    EXPECT_EQ(tree.exit_code(), 3);
}

}  // namespace
