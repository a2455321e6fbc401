/*
 * Runs small scene trees frame by frame and compares what happened with what the tree's rules
 * demand. Worker nodes write their names into a shared log as they process and leave, so one list
 * of strings shows the order of a whole frame; Probe nodes log their own address for the large
 * randomized trees. Helper functions work out the expected order by walking the tree afresh,
 * independently of the lists the tree keeps. That expectation has to be taken before the step,
 * because a step still processes nodes queued for freeing and removes them afterwards. Later tests
 * cover deferred calls, scene changes, stage hooks, services, pausing and time scaling.
 */
#include "engine/core/scene_tree.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/task.hpp"
#include "engine/core/timer.hpp"
#include "engine/core/tween.hpp"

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
    // Runs after the delta is stored and the name logged, so whatever the action logs comes after
    // the node's own entry.
    std::function<void(Worker&)> on_process;
    std::function<void()> on_exit;
    // Stays at -1 until the first process call, which tells a node that hasn't run from one that
    // ran with a delta of 0.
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
    // Held by reference and written from exit_tree, which also runs while the tree is torn down.
    // The log must therefore be declared before the SceneTree so that it outlives it.
    std::vector<std::string>& log_;
};

// Priority sorts the whole tree, not just siblings: A2 at -5 runs before its own parent A. Equal
// priorities keep tree order, so A2 comes before C1, and A, A1, C follow in the order a walk meets
// them.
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
    // Only C moves to the end; its child C1 keeps -5 and still runs early, since a priority isn't
    // handed down to children.
    c->set_process_priority(20);
    tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"A2", "C1", "A", "A1", "B", "C"}));
}

// ---- process order under churn ----

// An interface some node classes derive from, to be listed by.
class Marked {
public:
    // The virtual destructor makes the type polymorphic, and Marked isn't a Node, so finding it
    // from a Node pointer takes a dynamic_cast across the two bases.
    virtual ~Marked() = default;
    int mark = 0;
};

// Records itself in the frame's log when it processes.
class Probe : public Node {
public:
    // Every probe has the same name, so the log records addresses. They are only compared, not
    // followed, because a logged node may be freed by the end of the same step.
    Probe(std::vector<const Node*>& log, int priority) : Node("Probe"), log_(log) { set_process_priority(priority); }

protected:
    void process(double) override { log_.push_back(this); }

private:
    std::vector<const Node*>& log_;
};

// Has two bases, so its Marked part may lie at a different address from its Node part; a list by
// type has to hand out the converted pointer.
class MarkedProbe : public Probe, public Marked {
public:
    using Probe::Probe;
};

template <typename T>
std::vector<T*> listed(SceneTree& tree) {
    // Copies the list out so that it can be indexed and compared after the tree has changed.
    std::vector<T*> out;
    for (T* node : tree.nodes_of<T>()) out.push_back(node);
    return out;
}

template <typename T>
std::vector<T*> walked(SceneTree& tree) {
    std::vector<T*> out;
    tree.root()->walk([&](Node& node) {
        // Tests every node by its real type, which gives an answer that owes nothing to the tree's
        // own lists by type.
        if (auto* t = dynamic_cast<T*>(&node)) out.push_back(t);
    });
    return out;
}

// The order process must follow: by priority, then tree pre-order.
std::vector<const Node*> expected_process_order(SceneTree& tree) {
    std::vector<const Node*> order;
    tree.root()->walk([&](Node& node) {
        // Nodes that aren't probes, such as the root, don't write to this log and are left out of
        // the expectation.
        if (dynamic_cast<Probe*>(&node) != nullptr) order.push_back(&node);
    });
    // The sort has to be stable: the walk delivered tree order, and that order must survive among
    // nodes of equal priority.
    std::stable_sort(order.begin(), order.end(),
                     [](const Node* a, const Node* b) { return a->process_priority() < b->process_priority(); });
    return order;
}

std::vector<Node*> expected_group(SceneTree& tree, const std::string& group) {
    std::vector<Node*> members;
    tree.root()->walk([&](Node& node) {
        if (node.is_in_group(group)) members.push_back(&node);
    });
    return members;
}

// Adds, frees, drops, moves and reprioritises nodes at random between frames; every frame processes the
// nodes by priority, then tree order, and groups list their members in tree order.
TEST(SceneTree, ProcessOrderAndGroupsFollowEveryChangeToTheTree) {
    std::vector<const Node*> log;
    SceneTree tree;
    engine::Rng rng(7);
    // Weak handles turn null when their node is freed, so a node destroyed by an earlier change
    // can't be picked again through a dangling pointer.
    std::vector<engine::Weak<Node>> nodes;
    // About one node in six gets a drawn priority and the rest get 0, so most places are decided
    // by tree order while some nodes still sort ahead or behind.
    const auto random_priority = [&] { return rng.randi_range(0, 5) == 0 ? static_cast<int>(rng.randi_range(-3, 3)) : 0; };
    const auto make = [&] {
        std::unique_ptr<Probe> probe = rng.randi_range(0, 3) == 0 ? std::make_unique<MarkedProbe>(log, random_priority())
                                                                 : std::make_unique<Probe>(log, random_priority());
        if (rng.randi_range(0, 2) == 0) probe->add_to_group("g");
        return probe;
    };
    const auto random_live = [&]() -> Node* {
        // Gives up after eight misses and falls back to the root, so the caller always gets a node
        // inside the tree. The empty check also keeps the index range from becoming 0 to -1.
        for (int tries = 0; tries < 8 && !nodes.empty(); ++tries) {
            const size_t at = static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(nodes.size()) - 1));
            if (Node* node = nodes[at].get(); node != nullptr && node->is_inside_tree()) return node;
        }
        return tree.root();
    };
    const auto add = [&](Node* parent, std::unique_ptr<Node> node) {
        Node* added = parent->add_child(std::move(node));
        // Walks the added branch so that nodes which entered along with their parent are
        // registered too, not just its top.
        added->walk([&](Node& n) { nodes.push_back(engine::Weak<Node>(&n)); });
        return added;
    };
    for (int frame = 0; frame < 400; ++frame) {
        const int changes = static_cast<int>(rng.randi_range(0, 6));
        for (int c = 0; c < changes; ++c) {
            Node* node = random_live();
            // Two of the eight outcomes add a single node and one adds a branch of four, so the
            // tree tends to grow against the frees and drops.
            switch (rng.randi_range(0, 7)) {
                case 0:
                case 1: add(node, make()); break;
                case 2: {  // a branch made before it enters
                    auto branch = make();
                    branch->add_child(make());
                    branch->add_child(make())->add_child(make());
                    add(node, std::move(branch));
                    break;
                }
                case 3:
                    // The node stays in the tree until the step, so later changes in this frame
                    // may still pick it, move it or add children to it.
                    if (node != tree.root()) node->queue_free();
                    break;
                case 4:
                    // The returned owner is discarded, which destroys the whole branch on the spot
                    // and turns its handles null before the next change.
                    if (node != tree.root()) node->parent()->remove_child(node);  // dropped at once
                    break;
                case 5: {  // moved under a node outside its own branch
                    Node* target = random_live();
                    // Moving a node under itself or one of its descendants would cut the branch
                    // off in a loop, so the test is made before anything is detached.
                    if (node == tree.root() || node == target || node->is_ancestor_of(target)) break;
                    // The moved branch is owned here while it is outside the tree. It is the same
                    // object afterwards, so existing handles keep finding it.
                    engine::NodePtr moved = node->parent()->remove_child(node);
                    target->add_child(std::move(moved));
                    break;
                }
                case 6: node->set_process_priority(random_priority()); break;
                case 7:
                    // Now and then adds a hundred nodes under one parent, so the order also has to
                    // take a burst at a single place; in other frames this outcome does nothing.
                    if (frame % 40 == 0)
                        for (int i = 0; i < 100; ++i) add(node, make());
                    break;
            }
        }
        // Taken before the step on purpose: nodes queued for freeing still run in this frame but
        // are gone from the tree after it.
        const std::vector<const Node*> want = expected_process_order(tree);
        log.clear();
        tree.step(FRAME);
        ASSERT_EQ(log, want) << "frame " << frame;
        ASSERT_EQ(tree.nodes_in_group("g"), expected_group(tree, "g")) << "frame " << frame;
        if (frame >= 20) {  // the lists start late, over a tree that is there already
            ASSERT_EQ(listed<Marked>(tree), walked<Marked>(tree)) << "frame " << frame;
            ASSERT_EQ(listed<MarkedProbe>(tree), walked<MarkedProbe>(tree)) << "frame " << frame;
        }
        // Dead handles pile up over the run. Dropping them keeps the eight tries of random_live
        // from mostly hitting freed nodes.
        if (nodes.size() > 4000)
            nodes.erase(std::remove_if(nodes.begin(), nodes.end(), [](const engine::Weak<Node>& w) { return w.get() == nullptr; }),
                        nodes.end());
    }
}

// A node whose priority goes there and back keeps its key; it must still have exactly one place, so that
// moving or freeing it later takes it out of the order (no second run, no run of a freed node).
TEST(SceneTree, APriorityThereAndBackLeavesOnePlaceInTheOrder) {
    std::vector<const Node*> log;
    SceneTree tree;
    Node* stage = tree.root()->add_child(std::make_unique<Probe>(log, 0));
    for (int i = 0; i < 100; ++i) stage->add_child(std::make_unique<Probe>(log, 0));
    // Taken from the middle, so the node has neighbours of equal priority on both sides and a
    // wrong place shows in the log.
    Node* mover = stage->child(50);
    const auto frame_runs_in_order = [&] {
        const std::vector<const Node*> want = expected_process_order(tree);
        log.clear();
        tree.step(FRAME);
        return log == want;
    };
    EXPECT_TRUE(frame_runs_in_order());
    // A frame runs between the two changes, so the order really takes the node at priority 3
    // before it goes back to 0.
    mover->set_process_priority(3);
    EXPECT_TRUE(frame_runs_in_order());
    mover->set_process_priority(0);
    EXPECT_TRUE(frame_runs_in_order());
    // The node goes from the middle of the stage to after the stage's whole branch. An entry left
    // at the old place would make it run twice.
    tree.root()->add_child(stage->remove_child(mover));
    EXPECT_TRUE(frame_runs_in_order());
    // The first frame after this still runs the node and then frees it; the second shows that no
    // entry for it remains.
    mover->queue_free();
    EXPECT_TRUE(frame_runs_in_order());
    EXPECT_TRUE(frame_runs_in_order());
}

// The same for a few dozen children: each keeps two entries of one key, the old one empty (too few to
// be swept out yet). Nodes added among them then split the list, at some count between two entries of
// one key; freeing the children afterwards must still find each one's live entry, so that no freed node
// is run.
TEST(SceneTree, PrioritiesThereAndBackSurviveTheOrderSplittingBetweenTwoEntriesOfOneKey) {
    for (int added = 1; added <= 6; ++added) {
        SCOPED_TRACE(testing::Message() << added << " added");
        std::vector<const Node*> log;
        SceneTree tree;
        Node* stage = tree.root()->add_child(std::make_unique<Probe>(log, 0));
        for (int i = 0; i < 1000; ++i) stage->add_child(std::make_unique<Probe>(log, 0));
        const auto frame_runs_in_order = [&] {
            const std::vector<const Node*> want = expected_process_order(tree);
            log.clear();
            tree.step(FRAME);
            return log == want;
        };
        ASSERT_TRUE(frame_runs_in_order());
        // Takes the first 60 of the 1000 children to priority 3 and back with a frame in between,
        // which is what leaves each with two entries of one key.
        for (size_t i = 0; i < 60; ++i) stage->child(i)->set_process_priority(3);
        ASSERT_TRUE(frame_runs_in_order());
        for (size_t i = 0; i < 60; ++i) stage->child(i)->set_process_priority(0);
        ASSERT_TRUE(frame_runs_in_order());
        // The new nodes go under the sixth child, so in tree order they fall between it and the
        // seventh, inside the run of doubled entries.
        for (int i = 0; i < added; ++i) stage->child(5)->add_child(std::make_unique<Probe>(log, 0));
        ASSERT_TRUE(frame_runs_in_order());
        // Queueing doesn't alter the list of children until the step, so it is fine to loop over
        // it here.
        for (Node* child : stage->children()) child->queue_free();
        ASSERT_TRUE(frame_runs_in_order());
        // The frame before still ran the queued children. Now the stage is the only probe left,
        // and any surplus entry would show as a run of a freed node.
        ASSERT_TRUE(frame_runs_in_order());
    }
}

// A long run that spawns at one place (projectiles under one stage) uses up the room between two nodes'
// places in the order; the tree numbers itself again and the order holds.
TEST(SceneTree, ProcessOrderHoldsAfterLongSpawningAtOnePlace) {
    std::vector<const Node*> log;
    SceneTree tree;
    // One probe before the stage and one after it bound the space that the spawned nodes have to
    // fit into.
    tree.root()->add_child(std::make_unique<Probe>(log, 0));
    Node* stage = tree.root()->add_child(std::make_unique<Probe>(log, 0));
    tree.root()->add_child(std::make_unique<Probe>(log, 0));
    std::vector<Node*> flying;
    for (int frame = 0; frame < 800; ++frame) {
        for (int i = 0; i < 100; ++i) flying.push_back(stage->add_child(std::make_unique<Probe>(log, 0)));
        // Oldest nodes go first, so places are used up at one end and given back at the other.
        // Over 800 frames 80000 nodes pass through, while about 200 stay after each frame.
        while (flying.size() > 200) {
            flying.front()->queue_free();
            flying.erase(flying.begin());
        }
        // Only every hundredth frame is compared (99, 199 and so on up to 799), which spares the
        // full walk and sort in the others.
        const bool check = frame % 100 == 99;
        const std::vector<const Node*> want = check ? expected_process_order(tree) : std::vector<const Node*>();
        log.clear();
        tree.step(FRAME);
        if (check) {
            ASSERT_EQ(log, want) << "frame " << frame;
        }
    }
}

// A list by type walked while its nodes leave skips them, and one asked for during the process stage
// already holds what entered during it, in tree order.
TEST(SceneTree, NodesOfHoldsWhileWalkedAndDuringTheProcessStage) {
    std::vector<const Node*> log;
    std::vector<std::string> worker_log;
    SceneTree tree;
    auto* a = tree.root()->add_child(std::make_unique<MarkedProbe>(log, 0));
    auto* b = tree.root()->add_child(std::make_unique<MarkedProbe>(log, 0));
    auto* c = tree.root()->add_child(std::make_unique<MarkedProbe>(log, 0));
    std::vector<Marked*> seen;
    for (Marked* m : tree.nodes_of<Marked>()) {
        seen.push_back(m);
        if (m == a) tree.root()->remove_child(b);                           // dropped: gone at once
        if (m == a) a->add_child(std::make_unique<MarkedProbe>(log, 0));    // entered: not in this walk
    }
    EXPECT_EQ(seen, (std::vector<Marked*>{a, c}));
    ASSERT_EQ(listed<Marked>(tree).size(), 3u);
    // Tree order puts the new child right after its parent, so the list reads a, the child, c,
    // although the child entered last.
    EXPECT_EQ(listed<Marked>(tree)[1], dynamic_cast<Marked*>(a->child(0)));

    std::vector<Marked*> during;
    auto* spawner = tree.root()->add_child(std::make_unique<Worker>("Spawner", worker_log));
    spawner->on_process = [&](Worker&) {
        // Acts only on the first call, so one node is added and the list is read once, from inside
        // the process stage.
        if (!during.empty()) return;
        a->add_child(std::make_unique<MarkedProbe>(log, 0));
        during = listed<Marked>(tree);
    };
    tree.step(FRAME);
    EXPECT_EQ(during, walked<Marked>(tree));
    // The four are a, its two children and c; the node dropped earlier is gone.
    EXPECT_EQ(during.size(), 4u);
}

TEST(SceneTree, NodesAddedDuringProcessStartNextFrame) {
    std::vector<std::string> log;
    SceneTree tree;
    auto* spawner = tree.root()->add_child(std::make_unique<Worker>("Spawner", log));
    spawner->on_process = [&](Worker& self) {
        // The spawned node comes right after its parent in tree order, so it would be next in this
        // very frame if new nodes weren't held back.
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
        // Queued anew each frame. The flag prints as 1 or 0: 1 in the first frame, because
        // deferred calls run before the frees, and 0 in the second.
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
    // B is queued while A is already being freed. It must still go in the same step, so the frees
    // have to carry on until no more are queued.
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
    // Worker logs its exit before running this hook, so "heard 1" follows "exit:Listener"; the
    // connection is cut only after the hook.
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
    // A call deferred through a node is dropped if the node dies first, whereas one deferred
    // through the tree, as further down, isn't tied to a node.
    b->call_deferred([&] { log.push_back("never: B is freed first"); });
    tree.root()->remove_child(b);  // dropped at once
    a->call_deferred([&] {
        log.push_back("deferred 1");
        // Queued while the deferred calls are running, yet it still runs in this frame and not the
        // next.
        tree.call_deferred([&] { log.push_back("deferred from deferred"); });
    });
    tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"exit:B", "A", "deferred 1", "deferred from deferred"}));
}

// A node's own update switched off skips only its process(): its children and its own waits run on.
TEST(SceneTree, ProcessSwitchedOffSkipsOnlyTheNodeItself) {
    std::vector<std::string> log;
    SceneTree tree;
    auto* actor = tree.root()->add_child(std::make_unique<Worker>("Actor", log));
    actor->add_child(std::make_unique<Worker>("Player", log));
    bool waited = false;
    // The coroutine takes what it needs as parameters instead of captures: the lambda is a
    // temporary, gone after this statement while the coroutine still waits.
    [](Worker& self, bool& done) -> engine::Task {
        (void)self;
        // One and a half frames: still pending after the first step and over in the second, so the
        // wait has to advance in both while process is off.
        co_await engine::wait(FRAME * 1.5);
        done = true;
    }(*actor, waited);
    actor->set_process_enabled(false);
    EXPECT_FALSE(actor->is_process_enabled());
    tree.step(FRAME);
    tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"Player", "Player"}));
    EXPECT_TRUE(waited);
    actor->set_process_enabled(true);
    tree.step(FRAME);
    // Two entries from before plus Actor and Player from this frame; Actor is third because the
    // parent runs ahead of its child.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2], "Actor");
}

TEST(SceneTree, TimeScaleScalesTheProcessDelta) {
    std::vector<std::string> log;
    SceneTree tree;
    auto* a = tree.root()->add_child(std::make_unique<Worker>("A", log));
    tree.set_time_scale(0.5);
    tree.step(0.1);
    EXPECT_DOUBLE_EQ(a->last_delta, 0.05);
    // A negative scale is held at 0, so game time can't run backwards. The node still processes,
    // with a delta of 0.
    tree.set_time_scale(-2);
    EXPECT_EQ(tree.time_scale(), 0);
    tree.step(0.1);
    EXPECT_EQ(a->last_delta, 0);
    // Game time took only the first step, 0.1 * 0.5, while real time and the frame count took
    // both.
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
            // The counter stops the request from being made for any scene but the first one the
            // factory builds.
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
    // Town is missing from the log: it entered at the end of this frame, after the process stage,
    // and starts in the next.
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
    // The running number in the name tells a newly made scene from the old one being kept.
    tree.change_scene([&]() -> std::unique_ptr<Node> { return std::make_unique<Worker>("Battle" + std::to_string(++made), log); });
    tree.step(FRAME);
    EXPECT_EQ(tree.current_scene()->name(), "Battle1");
    // True means the reload was accepted, not that it has happened; the swap waits for the end of
    // the frame.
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
    // Draw is added first and input near the end, so the expected log can only come from the stage
    // order and not from the order of adding.
    tree.add_stage_hook(engine::FrameStage::DRAW, [&](double, double) { log.push_back("draw"); });
    tree.add_stage_hook(engine::FrameStage::BONE_MODIFIERS, [&](double, double) { log.push_back("bones"); });
    // The last argument orders hooks within a stage, lower first: 1 runs before 2 even though it
    // was added after it.
    tree.add_stage_hook(engine::FrameStage::ANIMATION, [&](double, double) { log.push_back("animation 2"); }, 2);
    tree.add_stage_hook(engine::FrameStage::ANIMATION, [&](double, double) { log.push_back("animation 1"); }, 1);
    // Under a time scale of 0 the hook gets a game delta of 0 and a positive real delta, so the
    // entry reads "input 1".
    const engine::HookId input = tree.add_stage_hook(engine::FrameStage::INPUT, [&](double game, double real) {
        log.push_back("input " + std::to_string(game == 0 && real > 0));
    });
    // Passing the worker as owner ties the hook to its life, so it needs no removal by id.
    tree.add_stage_hook(engine::FrameStage::INPUT, [&](double, double) { log.push_back("owned input"); }, 0, worker);
    tree.set_time_scale(0);
    tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"input 1", "owned input", "process", "animation 1", "animation 2",
                                             "bones", "deferred", "draw"}));
    log.clear();
    tree.remove_stage_hook(input);
    // The hook and its owner both run once more, since the free comes after the deferred calls and
    // before drawing; the third frame has neither.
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
        // The newest living tree is the current one, and when it dies the one before it takes
        // over, so nested trees must end in reverse order.
        EXPECT_EQ(SceneTree::current(), &first);
        {
            SceneTree second;
            EXPECT_EQ(SceneTree::current(), &second);
            second.step(FRAME);
            EXPECT_EQ(second.frame(), 1u);
        }
        EXPECT_EQ(SceneTree::current(), &first);
        // Stepping the inner tree didn't advance this one; frame counts belong to each tree.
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
    // Declared outside the scope because the entries are written by the tree's destructor and read
    // after it.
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

TEST(SceneTree, ServicesAreFoundPerTreeByTypeAndForgottenWhenTheyDie) {
    struct Router : engine::Object {};
    struct Interface : engine::Object {};
    SceneTree a;
    SceneTree b;
    Router router_a;
    // The tree doesn't own its services. This one sits on the heap so that it can be destroyed
    // while its tree is still alive.
    auto router_b = std::make_unique<Router>();
    Interface interface_a;
    a.set_service(&router_a);
    a.set_service(&interface_a);
    b.set_service(router_b.get());
    EXPECT_EQ(a.service<Router>(), &router_a);
    EXPECT_EQ(a.service<Interface>(), &interface_a);
    EXPECT_EQ(b.service<Router>(), router_b.get());
    EXPECT_EQ(b.service<Interface>(), nullptr);
    router_b.reset();
    EXPECT_EQ(b.service<Router>(), nullptr);
    // The type has to be spelled out, as it can't be deduced from nullptr. Only the Router entry
    // is cleared; Interface stays.
    a.set_service<Router>(nullptr);
    EXPECT_EQ(a.service<Router>(), nullptr);
    EXPECT_EQ(a.service<Interface>(), &interface_a);
}

// ---- pause and process modes ----

TEST(SceneTree, APausedTreeRunsOnlyTheNodesWhoseModeAllowsIt) {
    using engine::ProcessMode;
    std::vector<std::string> log;
    SceneTree tree;
    auto add = [&](Node* parent, const char* name, ProcessMode mode) {
        Node* node = parent->add_child(std::make_unique<Worker>(name, log));
        node->set_process_mode(mode);
        return node;
    };
    Node* world = add(tree.root(), "World", ProcessMode::INHERIT);
    add(world, "Prop", ProcessMode::INHERIT);
    Node* menu = add(tree.root(), "Menu", ProcessMode::WHEN_PAUSED);
    add(menu, "MenuItem", ProcessMode::INHERIT);
    Node* hud = add(tree.root(), "Hud", ProcessMode::ALWAYS);
    add(hud, "HudOff", ProcessMode::DISABLED);
    add(world, "WorldClock", ProcessMode::ALWAYS);
    tree.step(FRAME);
    // MenuItem is silent because it inherits WHEN_PAUSED from Menu, and HudOff because its own
    // DISABLED overrides the ALWAYS of its parent.
    EXPECT_EQ(log, (std::vector<std::string>{"World", "Prop", "WorldClock", "Hud"}));
    log.clear();
    tree.set_paused(true);
    tree.step(FRAME);
    // Inheriting up to the root means pausable, so World and Prop stop. WorldClock runs under its
    // stopped parent because its own mode decides.
    EXPECT_EQ(log, (std::vector<std::string>{"WorldClock", "Menu", "MenuItem", "Hud"}));
    // A mode set on a parent reaches the children that inherit it.
    log.clear();
    menu->set_process_mode(ProcessMode::DISABLED);
    world->set_process_mode(ProcessMode::ALWAYS);
    tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"World", "Prop", "WorldClock", "Hud"}));
}

// What a node owns follows its mode: timers, tweens and tasks hold while it is paused and go on after.
TEST(SceneTree, TimersTweensAndTasksHoldWhileTheirNodeIsPaused) {
    std::vector<std::string> log;
    SceneTree tree;
    Node* world = tree.root()->add_child(std::make_unique<Worker>("World", log));
    Node* menu = tree.root()->add_child(std::make_unique<Worker>("Menu", log));
    menu->set_process_mode(engine::ProcessMode::WHEN_PAUSED);
    std::vector<std::string> fired;
    // Connected without an owner; the frame number in the text shows when the timer fired,
    // counting the paused frames as well.
    world->create_timer(0.5)->timeout.connect(nullptr, [&] { fired.push_back("world timer " + std::to_string(tree.frame())); });
    menu->create_timer(0.25)->timeout.connect(nullptr, [&] { fired.push_back("menu timer " + std::to_string(tree.frame())); });
    double slid = 0;
    world->create_tween()->to([&](double v) { slid = v; }, 0.0, 1.0, 1.0);
    // The lambda captures nothing and gets the tree and the output list as pointers, so the
    // suspended coroutine doesn't rely on the closure.
    auto walk = [](Node&, engine::SceneTree* t, std::vector<std::string>* out) -> engine::Task {
        co_await engine::wait(0.5);
        out->push_back("world task " + std::to_string(t->frame()));
        co_await engine::next_frame();
        out->push_back("world task next frame " + std::to_string(t->frame()));
    };
    walk(*world, &tree, &fired);
    // Fifteen frames are 0.25 s, half of the world timer's time and a quarter of the tween.
    for (int i = 0; i < 15; ++i) tree.step(FRAME);
    tree.set_paused(true);
    for (int i = 0; i < 30; ++i) tree.step(FRAME);
    EXPECT_NEAR(slid, 0.25, 1e-9);
    EXPECT_EQ(fired, (std::vector<std::string>{"menu timer 30"}));
    tree.set_paused(false);
    for (int i = 0; i < 16; ++i) tree.step(FRAME);
    // The world timer needs 30 unpaused frames: 15 before the pause and 15 after the 30 paused
    // ones, hence frame 60. The menu timer counts only while paused, so its 15 frames end at 30.
    EXPECT_EQ(fired, (std::vector<std::string>{"menu timer 30", "world timer 60", "world task 60",
                                               "world task next frame 61"}));
    // 15 + 16 = 31 unpaused frames of a one-second tween come to 0.5 plus one frame.
    EXPECT_NEAR(slid, 0.5 + FRAME, 1e-9);
}

// Hit-stop: the game clock stands still, the interface and real-time timers do not.
TEST(SceneTree, UnderTimeScaleZeroHudTweensAndRealTimeTimersAdvance) {
    std::vector<std::string> log;
    SceneTree tree;
    auto* hud = tree.root()->add_child(std::make_unique<Worker>("Hud", log));
    auto* world = tree.root()->add_child(std::make_unique<Worker>("World", log));
    double bar = 0;
    hud->create_tween()->set_ignore_time_scale().to([&](double v) { bar = v; }, 0.0, 1.0, 0.5);
    int real_timeouts = 0;
    int game_timeouts = 0;
    // The second argument makes the timer count real time, so it fires after 15 frames even though
    // the game clock stands still.
    hud->create_timer(0.25, true)->timeout.connect(nullptr, [&] { ++real_timeouts; });
    world->create_timer(0.25)->timeout.connect(nullptr, [&] { ++game_timeouts; });
    double read_real = -1;
    hud->on_process = [&](Worker& self) { read_real = self.real_delta(); };
    tree.set_time_scale(0);
    for (int i = 0; i < 15; ++i) tree.step(FRAME);
    EXPECT_NEAR(bar, 0.5, 1e-9);
    EXPECT_EQ(real_timeouts, 1);
    EXPECT_EQ(game_timeouts, 0);
    EXPECT_EQ(hud->last_delta, 0.0);       // process gets the game delta
    EXPECT_DOUBLE_EQ(read_real, FRAME);   // and can read the real one
    // Under a paused tree an always-running HUD keeps its real-time timer and tween going too.
    hud->set_process_mode(engine::ProcessMode::ALWAYS);
    // The game clock runs again, so from here it is the pause, not the scale, that holds the
    // world's timer.
    tree.set_time_scale(1);
    tree.set_paused(true);
    hud->create_timer(0.25, true)->timeout.connect(nullptr, [&] { ++real_timeouts; });
    for (int i = 0; i < 15; ++i) tree.step(FRAME);
    // Another 0.25 s completes the tween's 0.5 s, and it lands exactly on its end value.
    EXPECT_EQ(bar, 1.0);
    // One from each real-time timer. The first would have fired again by now if it repeated, which
    // would make three.
    EXPECT_EQ(real_timeouts, 2);
    EXPECT_EQ(game_timeouts, 0);
}

}  // namespace
