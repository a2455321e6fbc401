// SceneTree: owns the root node and runs frames. step(real_delta) is exactly one frame, in this order:
//   input hooks; process(delta) by priority, then tree order; animation hooks; bone-modifier hooks;
//   timers; tweens; resumed tasks; deferred calls; frees; scene change; draw hooks.
// Game time advances by real_delta * time_scale; real-time timers and tweens use real_delta. While the
// tree is paused, only nodes whose ProcessMode allows it process, and the timers, tweens and tasks they
// own are held; the rest keep their place and go on when the tree is unpaused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/frame_stage.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object.hpp"

namespace engine {

class Timer;
class TimerHandle;
class Tween;
class TweenHandle;

namespace detail {

struct KindEntry {
    Node* node;  // nullptr once it left the tree
    void* as;    // the node as the list's type
    uint64_t key;
};

// The nodes of one type inside a tree, kept as nodes enter and leave (see SceneTree::nodes_of).
struct KindList {
    const void* type;
    void* (*cast)(Node&);
    uint64_t bit;
    std::vector<KindEntry> entries;  // in tree order
    std::vector<KindEntry> added;    // entered since it was last put in order
    std::vector<KindEntry> scratch;  // what is shown while the tree cannot give keys (see nodes_of)
    const std::vector<KindEntry>* shown = nullptr;
    size_t dead = 0;
    int walkers = 0;  // NodeLists alive over it: what they walk stays in place
};

}  // namespace detail

// The nodes of one type inside a tree, in tree order (SceneTree::nodes_of). A node that leaves while the
// list is walked is skipped; one that enters is not in it. Keep it for one loop only: while it lives, the
// tree holds that list as it was.
template <typename T>
class NodeList {
public:
    class iterator {
    public:
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        iterator(const detail::KindEntry* at, const detail::KindEntry* end) : at_(at), end_(end) { skip(); }
        T* operator*() const { return static_cast<T*>(at_->as); }
        iterator& operator++() {
            ++at_;
            skip();
            return *this;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

    private:
        void skip() {
            while (at_ != end_ && at_->node == nullptr) ++at_;
        }
        const detail::KindEntry* at_;
        const detail::KindEntry* end_;
    };

    explicit NodeList(detail::KindList* list) : list_(list) {
        if (list_ != nullptr) ++list_->walkers;
    }
    NodeList(NodeList&& other) noexcept : list_(other.list_) { other.list_ = nullptr; }
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;
    NodeList& operator=(NodeList&&) = delete;
    ~NodeList() {
        if (list_ != nullptr) --list_->walkers;
    }

    iterator begin() const { return iterator(first(), last()); }
    iterator end() const { return iterator(last(), last()); }

private:
    const detail::KindEntry* first() const { return list_ != nullptr ? list_->shown->data() : nullptr; }
    const detail::KindEntry* last() const { return list_ != nullptr ? first() + list_->shown->size() : nullptr; }
    detail::KindList* list_;
};

using HookId = uint64_t;
using StageHook = std::function<void(double game_delta, double real_delta)>;
using SceneFactory = std::function<std::unique_ptr<Node>()>;

class SceneTree : public Object {
public:
    SceneTree();
    ~SceneTree() override;
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // The tree made last and still alive; nullptr when there is none.
    static SceneTree* current();

    Node* root() const { return root_.get(); }

    // ---- frames and time ----
    void step(double real_delta);
    uint64_t frame() const { return frame_; }
    double time_scale() const { return time_scale_; }
    // Negative scales count as 0.
    void set_time_scale(double scale);
    // Seconds of game time and of real time stepped so far.
    double game_time() const { return game_clock_; }
    double real_time() const { return real_clock_; }
    // The deltas of the frame being stepped (of the last one between frames).
    double game_delta() const { return game_delta_; }
    double real_delta() const { return real_delta_; }
    // A paused tree runs only the nodes (and their timers, tweens, tasks) whose ProcessMode allows it.
    bool is_paused() const { return paused_; }
    void set_paused(bool paused) { paused_ = paused; }
    // A tree whose scene nobody ever sees (a match server's): nodes may leave out work that only a
    // picture reads, such as posing skeletons. Nothing that decides what happens may depend on it.
    bool is_unwatched() const { return unwatched_; }
    void set_unwatched(bool unwatched) { unwatched_ = unwatched; }

    // Runs hook at its stage every frame, lower order first (see stage_order), until removed or until
    // owner is gone.
    HookId add_stage_hook(FrameStage stage, StageHook hook, int order = 0, const Object* owner = nullptr);
    void remove_stage_hook(HookId id);

    // ---- scenes ----
    // The running scene: a child of the root, replaced at the end of the frame by change_scene.
    Node* current_scene() const;
    void change_scene(std::unique_ptr<Node> scene);
    // The factory is kept so that reload_current_scene can make the scene again.
    void change_scene(SceneFactory factory);
    // False when the running scene did not come from a factory.
    bool reload_current_scene();

    // ---- timers, tweens, deferred calls ----
    // Owned by the tree itself (they outlive scene changes) and run as the root's ProcessMode says.
    TimerHandle create_timer(double seconds, bool ignore_time_scale = false);
    TimerHandle create_repeating_timer(double interval_seconds, bool ignore_time_scale = false);
    TweenHandle create_tween();
    void call_deferred(std::function<void()> fn);

    // ---- groups ----
    // The members inside this tree, in tree order.
    std::vector<Node*> nodes_in_group(std::string_view group);
    // Calls fn(node) on each member present when the call began and still a member when its turn comes.
    template <typename F>
    void call_group(std::string_view group, F&& fn) {
        std::vector<Node*> members = nodes_in_group(group);
        std::vector<ObjectId> ids;
        ids.reserve(members.size());
        for (Node* node : members) ids.push_back(node->object_id());
        for (size_t i = 0; i < members.size(); ++i) {
            if (object_from_id(ids[i]) == nullptr) continue;
            Node& node = *members[i];
            if (node.tree() == this && node.is_in_group(group)) fn(node);
        }
    }

    // ---- nodes by type ----
    // The nodes of type T inside this tree (a node class, or an interface node classes derive from), in
    // tree order. The tree keeps the list from the first call on, as nodes enter and leave, so that a
    // frame's sweep over the meshes, sounds or controls costs what they cost, not a walk of the tree.
    template <typename T>
    NodeList<T> nodes_of() {
        return NodeList<T>(kind_list(service_key<T>(), [](Node& node) -> void* { return node_cast<T>(&node); }));
    }

    // ---- per-tree services ----
    // The one object of its kind that serves this tree (its input router, its interface, its main view),
    // found by type. The tree does not own it and forgets it once it dies; nullptr empties the slot.
    template <typename T>
        requires std::is_base_of_v<Object, T>
    void set_service(T* service) {
        set_service_slot(service_key<T>(), service);
    }
    template <typename T>
        requires std::is_base_of_v<Object, T>
    T* service() const {
        return static_cast<T*>(service_slot(service_key<T>()));
    }

    // ---- quitting ----
    void quit(int exit_code = 0);
    bool is_quit_requested() const { return quit_requested_; }
    int exit_code() const { return exit_code_; }

private:
    friend class Node;
    friend class Timer;
    friend struct TaskScheduling;

    // A node's place in the process lists; node is nullptr once it left (the entry is dropped later).
    struct ProcessEntry {
        Node* node;
        uint64_t key;
        int priority;
    };
    // A task's timed wait, counted down by the frames its owner runs in.
    struct TimedWait {
        ObjectId task;
        uint32_t serial;
        size_t part;
        double remaining;
        uint64_t sequence;    // keeps waits ending together in the order they were made
        uint64_t first_frame;  // the first frame it counts down in
        bool real_time;
    };
    // A timeout or the end of a wait in this frame's timers stage.
    struct Due {
        double at;  // how far into this frame's delta it came due
        uint64_t sequence;
        size_t index;  // into waits_, or timers_
        bool timer;
    };
    struct Wakeup {
        ObjectId task;
        uint32_t serial;
        size_t part;
    };
    struct Deferred {
        ObjectId owner;
        std::function<void()> fn;
    };
    struct Service {
        const void* key;
        Object* object;
        ObjectId id;
    };
    struct Hook {
        HookId id;
        int order;
        ObjectId owner;
        StageHook fn;
    };
    struct HookList {
        std::vector<Hook> hooks;
        std::vector<Hook> pending;  // added while the list runs
        bool running = false;
        bool has_dead = false;
    };

    detail::KindList* kind_list(const void* type, void* (*cast)(Node&));
    void refresh_kind(detail::KindList& list);
    void kinds_entered(Node& node);
    void kinds_left(Node& node);
    void rekey_kinds();

    template <typename T>
    static const void* service_key() {
        static const char key = 0;  // one address per type
        return &key;
    }
    void set_service_slot(const void* key, Object* object);
    Object* service_slot(const void* key) const;

    // ---- tree membership (called by Node) ----
    void enter_branch(Node& node);
    void ready_branch(Node& node);
    void exit_branch(Node& node);
    void join_group(Node& node, const std::string& group);
    void leave_group(Node& node, const std::string& group);
    // The process lists follow the tree as nodes enter, leave and change priority.
    void order_entered(Node& node);
    void order_left(Node& node);
    void order_priority_changed(Node& node);
    void queue_free(Node& node);
    void queue_deferred(ObjectId owner, std::function<void()> fn);
    TimerHandle make_timer(ObjectId owner, double seconds, bool repeating, bool real_time);
    TweenHandle make_tween(ObjectId owner);
    // Whether what this node owns runs this frame; no owner means the tree's own (the root's mode).
    bool owner_runs(ObjectId owner) const;

    // ---- task scheduling (called by the task awaiters) ----
    void park_timed(ObjectId task, uint32_t serial, size_t part, double seconds, bool real_time);
    void park_next_frame(ObjectId task, uint32_t serial, size_t part);
    void queue_resume(ObjectId task, uint32_t serial);

    // ---- frame stages ----
    void run_hooks(FrameStage stage, double game_delta, double real_delta);
    void run_process(double delta);
    void run_next_frames();
    void run_timers();
    void run_tweens();
    void run_resumes();
    void run_deferred();
    void run_frees();
    void run_scene_change();
    void free_node(Node& node);
    void sweep_timers();
    void update_process_order();
    bool place_branch(Node& branch, uint64_t& previous_key);
    uint64_t key_after(uint64_t key) const;
    void renumber_process_order();
    // The block that holds key, or would: the first whose last key is not below it (else the last one).
    size_t order_block_of(uint64_t key) const;
    void insert_in_order(const ProcessEntry& entry);
    void drop_dead_entries();
    void unlist(Node& node);

    NodePtr root_;
    ObjectId current_scene_ = NO_OBJECT;
    SceneFactory current_factory_;
    std::unique_ptr<Node> next_scene_;
    SceneFactory next_factory_;
    bool scene_change_pending_ = false;

    uint64_t frame_ = 0;
    double time_scale_ = 1.0;
    double game_clock_ = 0;
    double real_clock_ = 0;
    double game_delta_ = 0;
    double real_delta_ = 0;
    bool paused_ = false;
    bool unwatched_ = false;
    uint64_t timed_sequence_ = 0;
    bool quit_requested_ = false;
    int exit_code_ = 0;

    // Nodes of priority 0 by tree order, in blocks of 64 to 128 (so that a node placed among
    // thousands moves only its block's entries), and the (few) others by priority, then tree order.
    std::vector<std::vector<ProcessEntry>> order_blocks_;
    size_t order_entries_ = 0;  // in order_blocks_, those of nodes that left included
    std::vector<ProcessEntry> prioritized_;
    std::vector<ProcessEntry> placed_;           // scratch: newly placed nodes of priority 0
    std::vector<ObjectId> order_pending_;        // entered since the last update, in the order they came
    size_t order_dead_ = 0;                      // entries whose node left
    bool order_valid_ = false;                   // keys were given since the tree was made
    bool processing_ = false;                    // the process stage walks the lists
    std::vector<ProcessEntry> requeued_;         // placed nodes whose priority changed, to move lists
    std::vector<std::unique_ptr<detail::KindList>> kinds_;
    std::unordered_map<std::string, std::vector<Node*>> groups_;

    std::vector<TimedWait> waits_;
    std::vector<Due> due_;
    std::vector<std::unique_ptr<Timer>> timers_;
    bool timers_changed_ = false;  // one stopped, or owners died: sweep the list

    std::vector<std::unique_ptr<Tween>> tweens_;

    std::vector<Wakeup> resumes_;
    std::vector<Wakeup> resuming_;
    std::vector<Wakeup> next_frame_;
    bool warned_resume_rounds_ = false;

    std::vector<Deferred> deferred_;
    std::vector<Deferred> deferred_running_;

    std::vector<ObjectId> free_queue_;

    std::vector<Service> services_;
    HookList hooks_[4];
    HookId next_hook_id_ = 1;

    bool stepping_ = false;
    bool tearing_down_ = false;
};

}  // namespace engine
