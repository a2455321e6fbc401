/*
 * Tests the node tree: unique sibling names, lookup by path and by name, hooks, groups, metadata
 * and the way nodes end. Parents own their children through unique pointers, so the tests hold raw
 * pointers from add_child and take ownership back through remove_child. Hooks run only once a
 * branch hangs in a SceneTree, and helper nodes write them into a log whose order is then
 * compared. The name tests check the parent against a simple model of the naming rule, and the
 * last test ends nodes in five ways while their tasks are still waiting.
 */
#include "engine/core/node.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/core/task.hpp"

namespace {

using engine::Node;

// Records its hooks into a shared log as "hook:name".
class Probe : public Node {
public:
    Probe(std::string name, std::vector<std::string>& log) : Node(std::move(name)), log_(log) {}

protected:
    void enter_tree() override { log_.push_back("enter:" + name()); }
    void ready() override { log_.push_back("ready:" + name()); }
    void exit_tree() override { log_.push_back("exit:" + name()); }

private:
    // Only a reference, so the log has to outlive the node. The tests declare it before the tree,
    // which makes it the last to be destroyed, after any exit hooks.
    std::vector<std::string>& log_;
};

std::unique_ptr<Node> make(std::string name) { return std::make_unique<Node>(std::move(name)); }

TEST(Node, SiblingNameClashesGetANumber) {
    struct Case {
        std::vector<std::string> existing;
        std::string added;
        std::string want;
    };
    // A clash takes the highest number in use for that base plus one and fills no gaps: beside
    // "Enemy" and "Enemy7" the next is "Enemy8". A bare name counts as 1, which is why "Enemy0"
    // beside "Enemy" becomes "Enemy2". Leading zeros keep their width, as in "Slot09" to "Slot10".
    // A slash would split a path, so it becomes an underscore.
    const Case cases[] = {
        {{}, "Enemy", "Enemy"},
        {{"Enemy"}, "Enemy", "Enemy2"},
        {{"Enemy", "Enemy2"}, "Enemy", "Enemy3"},
        {{"Enemy2"}, "Enemy2", "Enemy3"},
        {{"Match_3"}, "Match_3", "Match_4"},
        {{"Slot09"}, "Slot09", "Slot10"},
        {{"Enemy", "Enemy7"}, "Enemy", "Enemy8"},
        {{"Enemy"}, "Other", "Other"},
        {{"a/b"}, "a/b", "a_b2"},
        {{}, "", "Node"},
        {{"Enemy", "Enemy0"}, "Enemy0", "Enemy2"},
        {{"Enemy0", "Enemy00"}, "Enemy0", "Enemy1"},
    };
    // Alone, and among many other children (where the parent keeps an index of its children's names).
    for (const int others : {0, 40}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.added << " beside " << others << " others");
            Node parent("P");
            // The fillers have another base, so they change how many siblings there are but not
            // the expected names.
            for (int i = 0; i < others; ++i) parent.add_child(make("Filler"));
            for (const std::string& name : c.existing) parent.add_child(make(name));
            EXPECT_EQ(parent.add_child(make(c.added))->name(), c.want);
        }
    }
}

TEST(Node, RenameKeepsSiblingNamesUnique) {
    Node parent("P");
    Node* a = parent.add_child(make("A"));
    Node* b = parent.add_child(make("B"));
    b->set_name("A");
    EXPECT_EQ(b->name(), "A2");
    a->set_name("A");  // its own name is no clash
    EXPECT_EQ(a->name(), "A");
}

// The name a node wanting `wanted` gets among `siblings`: unchanged unless one has it, else the highest
// number among the siblings of the same base (1 for a name without one) plus one, at its width.
std::string expected_name(const std::vector<std::string>& siblings, const std::string& wanted) {
    // Cuts a name into base, number and digit count: "Shot07" gives "Shot", 7 and 2, and "12"
    // gives an empty base, 12 and 2.
    const auto split = [](const std::string& name) {
        size_t start = name.size();
        while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
        const size_t width = name.size() - start;
        // A width of 0 says there is no number. The number alone could not, because "Shot0" also
        // has 0.
        if (width == 0) return std::tuple<std::string, uint64_t, size_t>(name, 0, 0);
        return std::tuple<std::string, uint64_t, size_t>(name.substr(0, start),
                                                         std::stoull(name.substr(start)), width);
    };
    if (std::find(siblings.begin(), siblings.end(), wanted) == siblings.end()) return wanted;
    const auto [base, number, width] = split(wanted);
    // The wanted name takes part in the search for the highest number, with 1 if it has none.
    uint64_t highest = width > 0 ? number : 1;
    for (const std::string& other : siblings) {
        const auto [other_base, other_number, other_width] = split(other);
        if (other_base == base) highest = std::max(highest, other_width > 0 ? other_number : uint64_t{1});
    }
    std::string digits = std::to_string(highest + 1);
    // Pads to the width of the wanted name: after "Shot07" comes "Shot08". A number that has
    // outgrown the width, such as 100 after 99, stays as it is.
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return base + digits;
}

TEST(Node, SiblingNamesStayUniqueThroughManyAddsRemovesAndRenames) {
    // A parent with many children looks names up in an index instead of reading every sibling; it must
    // name exactly as the plain pass does while children come, go and are renamed, as their number
    // grows past the point where the index is made and falls below where it is dropped.
    const std::vector<std::string> pool = {"Shot", "Shot",  "Shot", "Shot7", "Shot07", "Shot0", "Shot2",
                                           "Boss", "Boss9", "12",   "Sh",    "Shot_3", "Shot99"};
    Node parent("P");
    // The fixed seed makes each run take the same steps, so the round and step in a failure
    // message can be reached again.
    std::mt19937 random(7);
    const auto pick = [&random](size_t count) { return static_cast<size_t>(random() % count); };
    // When a node is renamed it is left out of the list, because its present name is no clash with
    // itself.
    const auto names = [&parent](const Node* except) {
        std::vector<std::string> out;
        for (const Node* child : parent.children())
            if (child != except) out.push_back(child->name());
        return out;
    };
    for (int round = 0; round < 6; ++round) {
        const size_t target = round % 2 == 0 ? 90 : 4;
        for (int op = 0; op < 400; ++op) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", step " << op);
            const size_t count = parent.child_count();
            const size_t kind = pick(10);
            // Below the target, six kinds in ten add a child and two remove one, so the count
            // climbs. At or above it nothing is added: eight kinds rename and two remove, so it
            // sinks again.
            const bool grow = count < target;
            if (kind < 6 && (grow || count == 0)) {
                const std::string& wanted = pool[pick(pool.size())];
                // Worked out before the call, while the new node is not yet among the siblings.
                const std::string want = expected_name(names(nullptr), wanted);
                EXPECT_EQ(parent.add_child(make(wanted))->name(), want);
            } else if (kind < 8 && count > 0) {
                Node* child = parent.child(pick(count));
                const std::string& wanted = pool[pick(pool.size())];
                const std::string want = expected_name(names(child), wanted);
                child->set_name(wanted);
                EXPECT_EQ(child->name(), want);
            } else if (count > 0) {
                // The returned owner is dropped at once, which destroys the child and frees its
                // name for later steps.
                parent.remove_child(parent.child(pick(count)));
            }
            std::vector<std::string> all = names(nullptr);
            std::sort(all.begin(), all.end());
            // Sorting puts equal names side by side. This one is an ASSERT because the model
            // relies on unique names in the steps that follow.
            ASSERT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "two siblings share a name";
        }
    }
}

TEST(Node, GetNodeFollowsRelativeAndAbsolutePaths) {
    engine::SceneTree tree;
    Node* net = tree.root()->add_child(make("Net"));
    Node* match = net->add_child(make("Match_3"));
    Node* hud = match->add_child(make("Hud"));
    struct Case {
        const Node* from;
        std::string path;
        const Node* want;
    };
    // An absolute path begins with the root's own name, so "/Net" finds nothing while
    // "/root/Net/Match_3" does. Doubled and trailing slashes are skipped. Going above the root, an
    // unknown name and an empty path all give null.
    const Case cases[] = {
        {net, "Match_3/Hud", hud},
        {net, "Match_3", match},
        {hud, "..", match},
        {hud, "../../Match_3/Hud", hud},
        {hud, ".", hud},
        {hud, "/root/Net/Match_3", match},
        {net, "/root", tree.root()},
        {net, "Match_3//Hud/", hud},
        {net, "Missing", nullptr},
        {net, "Match_3/Hud/Deeper", nullptr},
        {net, "/Net", nullptr},
        {tree.root(), "..", nullptr},
        {net, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.from->get_node(c.path), c.want);
    }
    EXPECT_EQ(match->path(), "/root/Net/Match_3");
    EXPECT_EQ(tree.root()->path(), "/root");
    EXPECT_EQ(net->get_node<Probe>("Match_3"), nullptr);  // wrong type
}

TEST(Node, DetachedNodesHaveNoAbsolutePath) {
    Node top("Top");
    Node* child = top.add_child(make("Child"));
    // Outside a tree there is no root to count from, so the path is empty and an absolute lookup
    // fails, while relative lookups still work.
    EXPECT_EQ(child->path(), "");
    EXPECT_EQ(child->get_node("/root/Top"), nullptr);
    EXPECT_EQ(top.get_node("Child"), child);
}

TEST(Node, FindChildByExactPrefixAndLowerCaseSubstring) {
    Node barn("Barn");
    Node* doors = barn.add_child(make("Doors"));
    Node* swing = doors->add_child(make("RestSwingDoorLeft"));
    Node* slide = doors->add_child(make("RestDoorRight"));
    Node* lamp = barn.add_child(make("Lamp"));
    struct Case {
        std::string text;
        engine::NameMatch match;
        bool recursive;
        const Node* want;
    };
    // CONTAINS_LOWER ignores case on both sides: "left" finds "...Left" and "DOOR" finds "Doors".
    // The prefix "RestDoor" passes over "RestSwingDoorLeft", and a search that is not recursive
    // looks at direct children only.
    const Case cases[] = {
        {"Lamp", engine::NameMatch::EXACT, true, lamp},
        {"RestDoorRight", engine::NameMatch::EXACT, true, slide},
        {"RestDoorRight", engine::NameMatch::EXACT, false, nullptr},
        {"RestSwingDoor", engine::NameMatch::PREFIX, true, swing},
        {"RestDoor", engine::NameMatch::PREFIX, true, slide},
        {"left", engine::NameMatch::CONTAINS_LOWER, true, swing},
        {"DOOR", engine::NameMatch::CONTAINS_LOWER, true, doors},  // pre-order: the parent comes first
        {"lamp", engine::NameMatch::EXACT, true, nullptr},
        {"Barn", engine::NameMatch::EXACT, true, nullptr},  // only below the node
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(barn.find_child(c.text, c.match, c.recursive), c.want);
    }
}

TEST(Node, WalkIsDepthFirstPreOrder) {
    Node a("A");
    Node* b = a.add_child(make("B"));
    b->add_child(make("C"));
    b->add_child(make("D"));
    a.add_child(make("E"))->add_child(make("F"));
    std::string order;
    a.walk([&](Node& node) { order += node.name(); });
    // The walk includes the node it starts from, and B's whole branch comes before its sibling E.
    EXPECT_EQ(order, "ABCDEF");
    std::vector<std::string> names;
    for (Node* child : b->children()) names.push_back(child->name());
    EXPECT_EQ(names, (std::vector<std::string>{"C", "D"}));
}

TEST(Node, HooksRunEnterTopDownReadyBottomUpExitChildrenFirst) {
    std::vector<std::string> log;
    engine::SceneTree tree;
    auto scene = std::make_unique<Probe>("Scene", log);
    Node* a = scene->add_child(std::make_unique<Probe>("A", log));
    a->add_child(std::make_unique<Probe>("A1", log));
    scene->add_child(std::make_unique<Probe>("B", log));
    EXPECT_TRUE(log.empty());  // nothing happens outside a tree
    Node* added = tree.root()->add_child(std::move(scene));
    // Enter goes from parent to child, so a node's parent is already in the tree. Ready goes the
    // other way, so a node can count on its children being ready.
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Scene", "enter:A", "enter:A1", "enter:B", "ready:A1", "ready:A",
                                             "ready:B", "ready:Scene"}));
    log.clear();
    // The caller now owns the branch. The raw pointer stays good only as long as this owner does.
    engine::NodePtr back = tree.root()->remove_child(added);
    ASSERT_EQ(back.get(), added);
    EXPECT_FALSE(added->is_inside_tree());
    // Exactly the reverse of the enter order, so children leave before their parent.
    EXPECT_EQ(log, (std::vector<std::string>{"exit:B", "exit:A1", "exit:A", "exit:Scene"}));
    log.clear();
    // Ready runs once in a node's life.
    tree.root()->add_child(std::move(back));
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Scene", "enter:A", "enter:A1", "enter:B"}));
}

TEST(Node, RemoveChildOfAnotherParentGivesNothing) {
    Node a("A");
    Node b("B");
    Node* child = a.add_child(make("C"));
    // Asking the wrong parent gives null and changes nothing; the child stays with its real
    // parent.
    EXPECT_EQ(b.remove_child(child), nullptr);
    EXPECT_EQ(child->parent(), &a);
    EXPECT_EQ(a.add_child(std::unique_ptr<Node>()), nullptr);
}

TEST(Node, GroupsListMembersInTreeOrderAndCallEach) {
    engine::SceneTree tree;
    Node* b = tree.root()->add_child(make("B"));
    Node* a = tree.root()->add_child(make("A"));
    Node* b1 = b->add_child(make("B1"));
    a->add_to_group("fighters");
    b1->add_to_group("fighters");
    b->add_to_group("fighters");
    b->add_to_group("fighters");  // once only
    EXPECT_TRUE(b->is_in_group("fighters"));
    EXPECT_FALSE(b->is_in_group("props"));
    // The order follows the tree and not the time of joining: A joined first but comes last, since
    // it stands after B under the root.
    EXPECT_EQ(tree.nodes_in_group("fighters"), (std::vector<Node*>{b, b1, a}));

    // A member removed by an earlier member's call is skipped; detached nodes are not members.
    std::vector<std::string> called;
    // Keeps B and its child alive after the removal, which happens while the group is still being
    // called.
    engine::NodePtr removed;
    tree.call_group("fighters", [&](Node& node) {
        called.push_back(node.name());
        if (&node == b) removed = tree.root()->remove_child(b);
    });
    // B1 left the tree together with B before its turn came; A is still called.
    EXPECT_EQ(called, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(tree.nodes_in_group("fighters"), (std::vector<Node*>{a}));
    // Membership comes back with the node.
    tree.root()->add_child(std::move(removed));
    EXPECT_EQ(tree.nodes_in_group("fighters").size(), 3u);
    a->remove_from_group("fighters");
    EXPECT_EQ(tree.nodes_in_group("fighters"), (std::vector<Node*>{b, b1}));
    EXPECT_TRUE(tree.nodes_in_group("nobody").empty());
}

TEST(Node, MetadataByKey) {
    Node node("N");
    EXPECT_FALSE(node.has_meta("slot"));
    // The second argument is the answer for a missing key; without one, as at the end of this
    // test, the answer is a null Variant.
    EXPECT_EQ(node.meta("slot", engine::Variant(int64_t{-1})), engine::Variant(int64_t{-1}));
    node.set_meta("slot", engine::Variant(int64_t{3}));
    node.set_meta("label", engine::Variant("door"));
    node.set_meta("slot", engine::Variant(int64_t{4}));
    EXPECT_TRUE(node.has_meta("slot"));
    EXPECT_EQ(node.meta("slot"), engine::Variant(int64_t{4}));
    EXPECT_EQ(node.meta("label"), engine::Variant("door"));
    node.remove_meta("slot");
    EXPECT_FALSE(node.has_meta("slot"));
    EXPECT_TRUE(node.meta("slot").is_null());
}

// A node whose task keeps a guard that writes into one of the node's own members when the task's frame
// is destroyed: deleting the members first is a heap use-after-free (under AddressSanitizer).
class GuardedWorker : public Node {
public:
    GuardedWorker(std::string name, std::vector<std::string>& log) : Node(std::move(name)), log_(log) {}

    // Stops at the wait with the guard inside the coroutine's frame. The test ends the node before
    // the wait is over, so the guard runs when the frame is destroyed and not when the function
    // returns.
    engine::Task work() {
        struct Guard {
            GuardedWorker* self;
            ~Guard() {
                ++self->counts_[0];
                // The weak pointer answers null once its node is gone, so the line records whether
                // the node was still whole at that moment.
                self->log_.push_back("task of " + self->name() + " destroyed, node alive " +
                                     (self->weak_self_.get() != nullptr ? "yes" : "no"));
            }
        };
        Guard guard{this};
        co_await engine::wait(100);
    }
    engine::Weak<Node> weak_self_{this};

protected:
    void exit_tree() override { log_.push_back("exit:" + name()); }

private:
    // A vector keeps its elements on the heap, so a write after the members are gone hits freed
    // memory, which AddressSanitizer reports.
    std::vector<int> counts_ = std::vector<int>(4, 0);
    std::vector<std::string>& log_;
};

// Builds Scene, Top and Leaf anew for each ending, starts a task on Top and on Leaf, ends them in
// that way and compares the log. One expected order has to hold for all five, apart from the exit
// lines cleared in one case.
TEST(Node, EveryWayANodeEndsRetiresItsBranchBeforeAnyDestructor) {
    enum class Ending { QUEUE_FREE, SCENE_CHANGE, PARENT_DELETED, REMOVED_AND_DROPPED, TREE_TORN_DOWN };
    const Ending endings[] = {Ending::QUEUE_FREE, Ending::SCENE_CHANGE, Ending::PARENT_DELETED,
                              Ending::REMOVED_AND_DROPPED, Ending::TREE_TORN_DOWN};
    for (Ending ending : endings) {
        SCOPED_TRACE(static_cast<int>(ending));
        std::vector<std::string> log;
        // Held by pointer so that the last ending can destroy the tree in the middle of the test.
        auto tree = std::make_unique<engine::SceneTree>();
        auto scene = std::make_unique<GuardedWorker>("Scene", log);
        GuardedWorker* top = scene->add_child(std::make_unique<GuardedWorker>("Top", log));
        top->add_child(std::make_unique<GuardedWorker>("Leaf", log));
        tree->change_scene(std::move(scene));
        tree->step(1.0 / 60);
        // Empties itself when the node dies, so it can be asked after the ending, when a raw
        // pointer would dangle.
        engine::Weak<Node> leaf = top->find_child("Leaf");
        // The cast holds because Top and everything below it are GuardedWorkers. The returned Task
        // is dropped, yet the coroutine lives on until its node ends.
        top->walk([](Node& node) { static_cast<GuardedWorker&>(node).work(); });
        switch (ending) {
            case Ending::QUEUE_FREE:
                top->queue_free();
                tree->step(1.0 / 60);
                break;
            case Ending::SCENE_CHANGE:
                tree->change_scene(std::make_unique<Node>("Next"));
                tree->step(1.0 / 60);
                break;
            case Ending::PARENT_DELETED: {
                // Leaving the tree runs the exit hooks but does not end the tasks: their lines are
                // expected after the clear, when the parent is deleted.
                engine::NodePtr parent = tree->root()->remove_child(tree->current_scene());
                log.clear();  // the exit hooks ran here; the deletion below must not run them again
                parent.reset();
                break;
            }
            // Removal and deletion happen in one statement, so exit hooks and task lines both land
            // in the log.
            case Ending::REMOVED_AND_DROPPED: tree->current_scene()->remove_child(top).reset(); break;
            case Ending::TREE_TORN_DOWN: tree.reset(); break;
        }
        EXPECT_EQ(leaf.get(), nullptr);
        // Exit hooks (children first) come before the tasks go, and each task goes while its node is whole.
        std::vector<std::string> want;
        if (ending != Ending::PARENT_DELETED) want = {"exit:Leaf", "exit:Top"};
        // The tasks go children first as well, Leaf before Top, and both nodes must still be
        // alive.
        want.insert(want.end(), {"task of Leaf destroyed, node alive yes", "task of Top destroyed, node alive yes"});
        std::vector<std::string> seen;
        // The scene node itself leaves in some endings and stays in others, so its lines are
        // filtered out and one expected list can serve.
        for (const std::string& line : log)
            if (line.find("Scene") == std::string::npos && line.find("Next") == std::string::npos) seen.push_back(line);
        EXPECT_EQ(seen, want);
    }
}

}  // namespace
