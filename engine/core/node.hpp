// Node: the unit of a scene. A node owns its children in order, has a name unique among its siblings,
// joins groups, holds metadata, and gets the tree's hooks (enter_tree, ready, process, exit_tree).
// queue_free() removes it at the end of the frame together with the tasks, tweens, timers and signal
// connections it owns.
//
// Every node ends the same way, whichever path deletes it (queue_free, a scene change, a parent's
// destructor, dropping the branch that remove_child handed back, the tree torn down): the branch leaves
// the tree (exit_tree hooks), the tasks it owns are destroyed, its Weak handles answer nullptr, and only
// then do destructors run. That is why nodes are held in NodePtr, whose deleter does it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/variant.hpp"

namespace engine {

class Node;
class SceneTree;
class TimerHandle;
class TweenHandle;

// Retires the branch (exit hooks, tasks, weak handles), then deletes it.
struct NodeDeleter {
    void operator()(Node* node) const;
};
// The owner of a node and its branch: every parent holds its children so, and remove_child hands one back.
using NodePtr = std::unique_ptr<Node, NodeDeleter>;

// Whether a node, its timers, tweens and tasks run in a frame, by the tree's paused flag.
enum class ProcessMode {
    INHERIT,      // as the parent (the root counts as PAUSABLE)
    PAUSABLE,     // only while the tree is not paused
    WHEN_PAUSED,  // only while the tree is paused (a pause menu)
    ALWAYS,       // paused or not
    DISABLED,     // never
};

// How find_child compares names.
enum class NameMatch {
    EXACT,
    PREFIX,
    CONTAINS_LOWER,  // the lower-cased name contains the lower-cased text (ASCII letters)
};

namespace detail {

// A coroutine frame that a node owns: the node tells it when it dies (see task.hpp).
class OwnedTask {
public:
    // The owner is going away: destroy the frame now, or at its next suspension if it is running.
    virtual void owner_gone() = 0;

protected:
    ~OwnedTask() = default;

private:
    friend class engine::Node;
    OwnedTask* previous_owned_ = nullptr;
    OwnedTask* next_owned_ = nullptr;
};

}  // namespace detail

// The children of a node as plain pointers, in order. Adding or removing children invalidates it.
class ChildRange {
public:
    class iterator {
    public:
        using value_type = Node*;
        using difference_type = std::ptrdiff_t;
        explicit iterator(const NodePtr* at) : at_(at) {}
        Node* operator*() const { return at_->get(); }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

    private:
        const NodePtr* at_;
    };

    ChildRange(const NodePtr* first, size_t count) : first_(first), count_(count) {}
    iterator begin() const { return iterator(first_); }
    iterator end() const { return iterator(first_ + count_); }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    const NodePtr* first_;
    size_t count_;
};

class Node : public Object {
public:
    // The engine class name ("Node3D", "MeshInstance3D", ...), for tools that print a tree.
    virtual const char* type_name() const { return "Node"; }
    explicit Node(std::string name = "Node");
    ~Node() override;

    // ---- name and place ----
    const std::string& name() const { return name_; }
    // A name taken by a sibling gets a number appended ("Enemy" -> "Enemy2"); '/' becomes '_'.
    void set_name(std::string name);
    Node* parent() const { return parent_; }
    SceneTree* tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }
    // The absolute path ("/root/Net/Match_3"); empty outside a tree.
    std::string path() const;
    bool is_ancestor_of(const Node* node) const;

    // ---- children ----
    // Takes ownership and returns the child, a view valid for this step. Entering a tree calls
    // enter_tree on the new branch top-down, then ready bottom-up.
    template <typename T, typename Deleter>
        requires std::is_base_of_v<Node, T>
    T* add_child(std::unique_ptr<T, Deleter> child) {
        T* raw = child.get();
        return adopt(NodePtr(child.release())) ? raw : nullptr;
    }
    // Hands the child back to the caller (exit_tree runs first when it was inside a tree); nullptr
    // when it is not a child of this node. Dropping it frees the branch the same way queue_free does.
    NodePtr remove_child(Node* child);
    size_t child_count() const { return children_.size(); }
    Node* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    ChildRange children() const { return ChildRange(children_.data(), children_.size()); }

    // "A/B" relative to this node, ".." for the parent, "/root/A/B" from the tree's root; nullptr when absent.
    Node* get_node(std::string_view path) const;
    template <typename T>
    T* get_node(std::string_view path) const {
        return dynamic_cast<T*>(get_node(path));
    }
    // The first match in depth-first pre-order below this node (only direct children unless recursive).
    Node* find_child(std::string_view text, NameMatch match = NameMatch::EXACT, bool recursive = true) const;
    // Visits this node and its descendants depth-first, parents before children, in child order.
    template <typename F>
    void walk(F&& visit) {
        visit(*this);
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->walk(visit);
    }

    // ---- groups ----
    void add_to_group(const std::string& group);
    void remove_from_group(const std::string& group);
    bool is_in_group(std::string_view group) const;
    const std::vector<std::string>& groups() const { return groups_; }

    // ---- frame ----
    // Lower numbers process first across the whole tree; equal numbers keep tree order.
    int process_priority() const { return process_priority_; }
    void set_process_priority(int priority);
    ProcessMode process_mode() const { return process_mode_; }
    void set_process_mode(ProcessMode mode);
    // Whether this node runs this frame: inside a tree, and its mode (inherited through its parents)
    // allows it with the tree paused or not. Its timers, tweens and tasks follow the same answer.
    bool can_process() const;
    // Whether process() is called at all (true by default). Unlike the process mode, switching it off
    // leaves the children, and the node's own timers, tweens and tasks, running: a tool poses an actor by
    // hand this way while its animation plays on.
    bool is_process_enabled() const { return process_enabled_; }
    void set_process_enabled(bool enabled) { process_enabled_ = enabled; }
    // The frame's real (unscaled) delta; process() gets the game delta. 0 outside a tree.
    double real_delta() const;
    // Runs fn at the end of this frame unless this node is gone by then.
    void call_deferred(std::function<void()> fn);
    // Frees this node and its children at the end of the frame.
    void queue_free();
    bool is_queued_for_deletion() const { return queued_for_free_; }
    // A tween owned by the tree and killed with this node (and with whatever it is bound to).
    TweenHandle create_tween();
    // One-shot and repeating timers that die with this node.
    TimerHandle create_timer(double seconds, bool ignore_time_scale = false);
    TimerHandle create_repeating_timer(double interval_seconds, bool ignore_time_scale = false);

    // ---- metadata ----
    void set_meta(const std::string& key, Variant value);
    Variant meta(std::string_view key, Variant default_value = Variant()) const;
    bool has_meta(std::string_view key) const;
    void remove_meta(std::string_view key);

protected:
    virtual void enter_tree() {}
    // Once in the node's life, after its children are ready.
    virtual void ready() {}
    virtual void exit_tree() {}
    // Every frame while inside a tree, with the scaled game delta.
    virtual void process(double delta) { (void)delta; }

private:
    friend class SceneTree;
    friend struct NodeAccess;
    friend struct NodeDeleter;

    bool adopt(NodePtr child);
    // The one free path: exit hooks if still inside a tree, then tasks and ids bottom-up.
    static void retire(Node& node);
    // From the parent; below: for the inheriting descendants too.
    void resolve_process_mode(bool below);
    void make_name_unique();
    void split_name();
    std::string_view name_base() const {
        return std::string_view(name_).substr(0, name_.size() - name_digits_);
    }
    // The parent's index of its children's names, for parents with many children (see node.cpp).
    struct NameIndex;
    void index_name();
    void unindex_name();
    SceneTree* scheduling_tree() const;
    void link_task(detail::OwnedTask* task);
    void unlink_task(detail::OwnedTask* task);
    void destroy_tasks();

    std::string name_;
    // The name split as "Enemy12": the number at its end (digits, 0 for none), read once per name.
    uint64_t name_number_ = 0;
    uint32_t name_digits_ = 0;
    Node* parent_ = nullptr;
    SceneTree* tree_ = nullptr;
    std::vector<NodePtr> children_;
    std::unique_ptr<NameIndex> name_index_;  // of children_'s names; only while there are many
    std::vector<std::string> groups_;
    std::vector<std::pair<std::string, Variant>> meta_;
    detail::OwnedTask* tasks_ = nullptr;
    int process_priority_ = 0;
    // Its place in tree order, kept by the tree for the process lists and groups: keys grow in pre-order.
    uint64_t order_key_ = 0;
    bool order_pending_ = false;  // entered the tree, not placed yet
    bool ordered_ = false;        // placed: in the tree's process lists
    bool process_enabled_ = true;
    uint64_t kinds_ = 0;          // the tree's lists by type (SceneTree::nodes_of) that hold it
    ProcessMode process_mode_ = ProcessMode::INHERIT;
    ProcessMode resolved_mode_ = ProcessMode::PAUSABLE;  // never INHERIT: what INHERIT came to
    bool ready_done_ = false;
    bool queued_for_free_ = false;
    bool retired_ = false;
};

namespace detail {

struct CastAnswer {
    const std::type_info* type;
    std::ptrdiff_t offset;  // from the Node to the T inside it
    bool is;
};

// What dynamic_cast answered for each concrete class seen, per thread.
template <typename T>
std::vector<CastAnswer>& cast_answers() {
    thread_local std::vector<CastAnswer> answers;
    return answers;
}

}  // namespace detail

// dynamic_cast<T*> for a node (T a node class or an interface one derives from), asked once per concrete
// class and then looked up: for the paths that ask every frame what a node is.
template <typename T>
T* node_cast(Node* node) {
    if (node == nullptr) return nullptr;
    const std::type_info* type = &typeid(*node);
    std::vector<detail::CastAnswer>& answers = detail::cast_answers<T>();
    for (const detail::CastAnswer& answer : answers) {
        if (answer.type != type) continue;
        return answer.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(node) + answer.offset) : nullptr;
    }
    T* cast = dynamic_cast<T*>(node);
    const std::ptrdiff_t offset = cast != nullptr ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(node) : 0;
    answers.push_back({type, offset, cast != nullptr});
    return cast;
}
template <typename T>
const T* node_cast(const Node* node) {
    return node_cast<T>(const_cast<Node*>(node));
}

// Engine-internal access to a node's task list (used by task.cpp).
struct NodeAccess {
    static void link_task(Node& node, detail::OwnedTask* task) { node.link_task(task); }
    static void unlink_task(Node& node, detail::OwnedTask* task) { node.unlink_task(task); }
    static bool is_retired(const Node& node) { return node.retired_; }
};

}  // namespace engine
