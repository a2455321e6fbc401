#include "engine/core/scene_tree.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/task.hpp"
#include "engine/core/timer.hpp"
#include "engine/core/tween.hpp"

namespace engine {

namespace {

// Sums of frame deltas drift by a few ulps; a wait of 0.5 s at 60 frames per second still ends on frame 30.
constexpr double TIME_EPSILON = 1e-9;

// Rounds of wake-ups the task stage runs in one frame.
constexpr int MAX_RESUME_ROUNDS = 16;

std::vector<SceneTree*>& live_trees() {
    static std::vector<SceneTree*> trees;
    return trees;
}

double sane_seconds(double seconds) { return seconds > 0 ? seconds : 0; }  // also turns NaN into 0

}  // namespace

SceneTree::SceneTree() : root_(new Node("root")) {
    live_trees().push_back(this);
    enter_branch(*root_);
    ready_branch(*root_);
}

SceneTree::~SceneTree() {
    // Everything below the root leaves the tree (exit_tree hooks, children first), then the root's deleter
    // destroys the tasks while their owners are still whole, then the nodes go.
    exit_branch(*root_);
    tearing_down_ = true;
    root_.reset();
    next_scene_.reset();
    tweens_.clear();
    timers_.clear();
    deferred_.clear();
    auto& trees = live_trees();
    trees.erase(std::remove(trees.begin(), trees.end(), this), trees.end());
}

SceneTree* SceneTree::current() {
    const auto& trees = live_trees();
    return trees.empty() ? nullptr : trees.back();
}

void SceneTree::set_time_scale(double scale) { time_scale_ = scale > 0 ? scale : 0; }

// ---- frames ----

void SceneTree::step(double real_delta) {
    if (stepping_) {
        log_error("[core] SceneTree::step called from inside a frame; ignored");
        return;
    }
    stepping_ = true;
    real_delta = sane_seconds(real_delta);
    const double game_delta = real_delta * time_scale_;
    ++frame_;
    game_clock_ += game_delta;
    real_clock_ += real_delta;
    game_delta_ = game_delta;
    real_delta_ = real_delta;
    run_next_frames();

    run_hooks(FrameStage::INPUT, game_delta, real_delta);
    run_process(game_delta);
    run_hooks(FrameStage::ANIMATION, game_delta, real_delta);
    run_hooks(FrameStage::BONE_MODIFIERS, game_delta, real_delta);
    run_timers();
    run_tweens();
    run_resumes();
    run_deferred();
    run_frees();
    run_scene_change();
    run_hooks(FrameStage::DRAW, game_delta, real_delta);
    // What was hung on the stand-ins of gone tweens and timers lasts one frame at most.
    Tween::clear_orphan();
    Timer::clear_orphan();
    stepping_ = false;
}

void SceneTree::quit(int exit_code) {
    quit_requested_ = true;
    exit_code_ = exit_code;
}

HookId SceneTree::add_stage_hook(FrameStage stage, StageHook hook, int order, const Object* owner) {
    HookList& list = hooks_[static_cast<int>(stage)];
    Hook entry{next_hook_id_++, order, owner != nullptr ? owner->object_id() : NO_OBJECT, std::move(hook)};
    if (list.running) {
        list.pending.push_back(std::move(entry));
    } else {
        auto at = std::upper_bound(list.hooks.begin(), list.hooks.end(), order,
                                   [](int o, const Hook& h) { return o < h.order; });
        list.hooks.insert(at, std::move(entry));
    }
    return next_hook_id_ - 1;
}

void SceneTree::remove_stage_hook(HookId id) {
    for (HookList& list : hooks_) {
        for (auto it = list.hooks.begin(); it != list.hooks.end(); ++it) {
            if (it->id != id) continue;
            if (list.running) {
                it->id = 0;  // the running hook's callable must outlive its call
                list.has_dead = true;
            } else {
                list.hooks.erase(it);
            }
            return;
        }
        for (auto it = list.pending.begin(); it != list.pending.end(); ++it) {
            if (it->id == id) {
                list.pending.erase(it);
                return;
            }
        }
    }
}

void SceneTree::run_hooks(FrameStage stage, double game_delta, double real_delta) {
    HookList& list = hooks_[static_cast<int>(stage)];
    if (list.hooks.empty()) return;
    list.running = true;
    for (size_t i = 0; i < list.hooks.size(); ++i) {
        Hook& hook = list.hooks[i];
        if (hook.id == 0) continue;
        if (hook.owner != NO_OBJECT && object_from_id(hook.owner) == nullptr) {
            hook.id = 0;
            list.has_dead = true;
            continue;
        }
        hook.fn(game_delta, real_delta);
    }
    list.running = false;
    if (list.has_dead) {
        list.hooks.erase(std::remove_if(list.hooks.begin(), list.hooks.end(), [](const Hook& h) { return h.id == 0; }),
                         list.hooks.end());
        list.has_dead = false;
    }
    if (!list.pending.empty()) {
        std::vector<Hook> pending = std::move(list.pending);
        list.pending.clear();
        for (Hook& hook : pending) {
            auto at = std::upper_bound(list.hooks.begin(), list.hooks.end(), hook.order,
                                       [](int o, const Hook& h) { return o < h.order; });
            list.hooks.insert(at, std::move(hook));
        }
    }
}

void SceneTree::run_process(double delta) {
    if (process_order_dirty_) rebuild_process_order();
    // Nodes added during this stage start next frame; nodes removed or deleted meanwhile are skipped.
    for (size_t i = 0; i < process_order_.size(); ++i) {
        const ProcessEntry entry = process_order_[i];
        if (object_from_id(entry.id) == nullptr || entry.node->tree_ != this) continue;
        if (!entry.node->can_process()) continue;
        entry.node->process(delta);
    }
}

void SceneTree::rebuild_process_order() {
    process_order_.clear();
    uint32_t order = 0;
    bool mixed_priorities = false;
    root_->walk([&](Node& node) {
        node.tree_order_ = order++;
        if (node.process_priority_ != 0) mixed_priorities = true;
        process_order_.push_back({&node, node.object_id(), node.process_priority_});
    });
    if (mixed_priorities) {
        std::stable_sort(process_order_.begin(), process_order_.end(),
                         [](const ProcessEntry& a, const ProcessEntry& b) { return a.priority < b.priority; });
    }
    process_order_dirty_ = false;
    group_order_dirty_ = false;
}

void SceneTree::number_tree_order() {
    uint32_t order = 0;
    root_->walk([&](Node& node) { node.tree_order_ = order++; });
    group_order_dirty_ = false;
}

// ---- timers ----

bool SceneTree::owner_runs(ObjectId owner) const {
    if (owner == NO_OBJECT) return root_->can_process();
    const Object* object = object_from_id(owner);
    return object != nullptr && static_cast<const Node*>(object)->can_process();
}

TimerHandle SceneTree::create_timer(double seconds, bool ignore_time_scale) {
    return make_timer(NO_OBJECT, seconds, false, ignore_time_scale);
}

TimerHandle SceneTree::create_repeating_timer(double interval_seconds, bool ignore_time_scale) {
    return make_timer(NO_OBJECT, interval_seconds, true, ignore_time_scale);
}

TimerHandle SceneTree::make_timer(ObjectId owner, double seconds, bool repeating, bool real_time) {
    std::unique_ptr<Timer> timer(new Timer(this, owner, sane_seconds(seconds), repeating, real_time));
    timer->sequence_ = timed_sequence_++;
    timer->first_frame_ = frame_ + 1;  // made during a frame, it counts from the next one
    timers_.push_back(std::move(timer));
    return TimerHandle(timers_.back().get());
}

void SceneTree::run_timers() {
    // Each timer and wait counts down by this frame's delta unless it was made during this frame or its
    // owner is held; those that come due fire in the order they came due within the frame.
    due_.clear();
    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer& timer = *timers_[i];
        if (!timer.active_) continue;
        if (timer.owner_ != NO_OBJECT && object_from_id(timer.owner_) == nullptr) {
            timer.active_ = false;
            timers_changed_ = true;
            continue;
        }
        if (timer.first_frame_ > frame_ || !owner_runs(timer.owner_)) continue;
        const double before = timer.remaining_;
        timer.remaining_ -= timer.real_time_ ? real_delta_ : game_delta_;
        if (timer.remaining_ <= TIME_EPSILON) due_.push_back({before, timer.sequence_, i, true});
    }
    size_t kept = 0;
    for (size_t i = 0; i < waits_.size(); ++i) {
        TimedWait wait = waits_[i];
        if (!TaskScheduling::is_current(wait.task, wait.serial)) continue;  // over, or its task is gone
        if (wait.first_frame <= frame_ && TaskScheduling::can_run(wait.task)) {
            const double before = wait.remaining;
            wait.remaining -= wait.real_time ? real_delta_ : game_delta_;
            if (wait.remaining <= TIME_EPSILON) due_.push_back({before, wait.sequence, kept, false});
        }
        waits_[kept++] = wait;
    }
    waits_.resize(kept);
    if (due_.empty()) {
        if (timers_changed_) sweep_timers();
        return;
    }
    std::sort(due_.begin(), due_.end(),
              [](const Due& a, const Due& b) { return a.at != b.at ? a.at < b.at : a.sequence < b.sequence; });
    bool waits_ended = false;
    for (const Due& due : due_) {
        if (!due.timer) {
            TimedWait& wait = waits_[due.index];
            const TimedWait ended = wait;
            wait.task = NO_OBJECT;
            waits_ended = true;
            TaskScheduling::report(ended.task, ended.serial, ended.part, Ended::DONE, -ended.remaining,
                                   ended.real_time);
            continue;
        }
        Timer& timer = *timers_[due.index];  // timers made by a timeout go to the end: indices hold
        if (!timer.is_active()) continue;      // killed by an earlier timeout
        timer.fired_ = true;
        if (timer.repeating_) {
            timer.remaining_ += timer.interval_;  // the overshoot carries, at most one timeout a frame
        } else {
            timer.active_ = false;
            timers_changed_ = true;
        }
        timer.timeout.emit();
    }
    if (waits_ended) {
        waits_.erase(std::remove_if(waits_.begin(), waits_.end(), [](const TimedWait& w) { return w.task == NO_OBJECT; }),
                     waits_.end());
    }
    if (timers_changed_) sweep_timers();
}

void SceneTree::sweep_timers() {
    // Deleting a stopped timer tells the tasks still awaiting it that it is gone.
    std::vector<std::unique_ptr<Timer>> stopped;
    for (auto& timer : timers_) {
        if (timer->owner_ != NO_OBJECT && object_from_id(timer->owner_) == nullptr) timer->active_ = false;
        if (!timer->active_) stopped.push_back(std::move(timer));
    }
    timers_.erase(std::remove(timers_.begin(), timers_.end(), nullptr), timers_.end());
    timers_changed_ = false;
    stopped.clear();
}

// ---- tweens ----

TweenHandle SceneTree::create_tween() { return make_tween(NO_OBJECT); }

TweenHandle SceneTree::make_tween(ObjectId owner) {
    tweens_.push_back(std::unique_ptr<Tween>(new Tween(owner)));
    return TweenHandle(tweens_.back().get());
}

void SceneTree::run_tweens() {
    if (tweens_.empty()) return;
    bool any_ended = false;
    // Tweens made by a callback during this stage start next frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& tween = *tweens_[i];
        if (!tween.is_running()) {
            any_ended = true;
            continue;
        }
        if (!owner_runs(tween.owner_)) continue;
        if (!tween.advance(tween.ignores_time_scale() ? real_delta_ : game_delta_)) any_ended = true;
    }
    if (any_ended) {
        // Deleting the ended tweens tells the tasks still awaiting a killed one that it is gone.
        std::vector<std::unique_ptr<Tween>> ended;
        for (auto& tween : tweens_)
            if (!tween->is_running()) ended.push_back(std::move(tween));
        tweens_.erase(std::remove(tweens_.begin(), tweens_.end(), nullptr), tweens_.end());
        ended.clear();
    }
}

// ---- tasks ----

void SceneTree::park_timed(ObjectId task, uint32_t serial, size_t part, double seconds, bool real_time) {
    waits_.push_back({task, serial, part, seconds, timed_sequence_++, frame_ + 1, real_time});
}

void SceneTree::park_next_frame(ObjectId task, uint32_t serial, size_t part) {
    next_frame_.push_back({task, serial, part});
}

void SceneTree::run_next_frames() {
    if (next_frame_.empty()) return;
    std::vector<Wakeup> parked;
    parked.swap(next_frame_);
    for (const Wakeup& wakeup : parked) {
        if (!TaskScheduling::is_current(wakeup.task, wakeup.serial)) continue;
        if (!TaskScheduling::can_run(wakeup.task)) {
            next_frame_.push_back(wakeup);  // "the next frame" is the next one its owner runs in
            continue;
        }
        TaskScheduling::report(wakeup.task, wakeup.serial, wakeup.part, Ended::DONE);
    }
}

void SceneTree::queue_resume(ObjectId task, uint32_t serial) {
    if (tearing_down_) return;
    resumes_.push_back({task, serial, 0});
}

void SceneTree::run_resumes() {
    // A task that ends (or emits) while it runs can wake others, which resume in a further round of this
    // stage, so a sequence awaiting a sub-sequence goes on in the same frame. The rounds are bounded: tasks
    // that keep waking each other go on next frame, and the frame ends.
    std::vector<Wakeup> held;
    int round = 0;
    for (; round < MAX_RESUME_ROUNDS && !resumes_.empty(); ++round) {
        resuming_.swap(resumes_);
        for (const Wakeup& wakeup : resuming_) {
            if (!TaskScheduling::can_run(wakeup.task)) {
                if (object_from_id(wakeup.task) != nullptr) held.push_back(wakeup);  // its owner is paused
                continue;
            }
            TaskScheduling::resume(wakeup.task, wakeup.serial);
        }
        resuming_.clear();
    }
    if (!resumes_.empty() && !warned_resume_rounds_) {
        warned_resume_rounds_ = true;
        log_warn("[core] tasks kept waking each other for {} rounds in frame {}; the rest resume next frame",
                 round, frame_);
    }
    resumes_.insert(resumes_.end(), held.begin(), held.end());
}

// ---- deferred calls and frees ----

void SceneTree::call_deferred(std::function<void()> fn) { queue_deferred(NO_OBJECT, std::move(fn)); }

void SceneTree::queue_deferred(ObjectId owner, std::function<void()> fn) {
    if (fn) deferred_.push_back({owner, std::move(fn)});
}

void SceneTree::run_deferred() {
    // Calls deferred by deferred calls still run in this frame.
    while (!deferred_.empty()) {
        deferred_running_.swap(deferred_);
        for (Deferred& call : deferred_running_)
            if (call.owner == NO_OBJECT || object_from_id(call.owner) != nullptr) call.fn();
        deferred_running_.clear();
    }
}

void SceneTree::queue_free(Node& node) { free_queue_.push_back(node.object_id()); }

void SceneTree::run_frees() {
    // Frees queued by exit_tree hooks join this pass.
    for (size_t i = 0; i < free_queue_.size(); ++i) {
        const ObjectId id = free_queue_[i];
        if (Object* object = object_from_id(id)) free_node(*static_cast<Node*>(object));
    }
    free_queue_.clear();
}

void SceneTree::free_node(Node& node) {
    Node* parent = node.parent_;
    if (parent == nullptr) {
        log_warn("[core] cannot free \"{}\": no parent owns it", node.name_);
        node.queued_for_free_ = false;
        return;
    }
    NodePtr owned = parent->remove_child(&node);
    owned.reset();           // the one free path: tasks and ids bottom-up, then the destructors
    timers_changed_ = true;  // timers owned by the freed nodes go at the next timers stage
}

// ---- tree membership ----

void SceneTree::enter_branch(Node& node) {
    node.tree_ = this;
    node.resolve_process_mode(false);
    for (const std::string& group : node.groups_) join_group(node, group);
    node.enter_tree();
    // A child added by a hook has already entered on its own.
    for (size_t i = 0; i < node.children_.size(); ++i) {
        Node& child = *node.children_[i];
        if (child.tree_ != this) enter_branch(child);
    }
}

void SceneTree::ready_branch(Node& node) {
    for (size_t i = 0; i < node.children_.size(); ++i) {
        Node& child = *node.children_[i];
        if (child.tree_ == this) ready_branch(child);
    }
    if (!node.ready_done_ && node.tree_ == this) {
        node.ready_done_ = true;
        node.ready();
    }
}

void SceneTree::exit_branch(Node& node) {
    for (size_t i = node.children_.size(); i-- > 0;) {
        if (i >= node.children_.size()) continue;
        Node& child = *node.children_[i];
        if (child.tree_ == this) exit_branch(child);
    }
    node.exit_tree();
    for (const std::string& group : node.groups_) leave_group(node, group);
    node.tree_ = nullptr;
    mark_order_dirty();
}

void SceneTree::join_group(Node& node, const std::string& group) {
    groups_[group].push_back(&node);
    group_order_dirty_ = true;
}

void SceneTree::leave_group(Node& node, const std::string& group) {
    auto it = groups_.find(group);
    if (it == groups_.end()) return;
    auto& members = it->second;
    members.erase(std::remove(members.begin(), members.end(), &node), members.end());
    if (members.empty()) groups_.erase(it);
}

std::vector<Node*> SceneTree::nodes_in_group(std::string_view group) {
    auto it = groups_.find(std::string(group));
    if (it == groups_.end()) return {};
    std::vector<Node*> members = it->second;
    if (group_order_dirty_) number_tree_order();
    std::sort(members.begin(), members.end(), [](const Node* a, const Node* b) { return a->tree_order_ < b->tree_order_; });
    return members;
}

// ---- services ----

void SceneTree::set_service_slot(const void* key, Object* object) {
    for (auto it = services_.begin(); it != services_.end(); ++it) {
        if (it->key != key) continue;
        if (object == nullptr) {
            services_.erase(it);
        } else {
            it->object = object;
            it->id = object->object_id();
        }
        return;
    }
    if (object != nullptr) services_.push_back({key, object, object->object_id()});
}

Object* SceneTree::service_slot(const void* key) const {
    for (const Service& service : services_)
        if (service.key == key) return object_from_id(service.id) == service.object ? service.object : nullptr;
    return nullptr;
}

// ---- scenes ----

Node* SceneTree::current_scene() const { return static_cast<Node*>(object_from_id(current_scene_)); }

void SceneTree::change_scene(std::unique_ptr<Node> scene) {
    if (scene == nullptr) {
        log_warn("[core] change_scene was given no scene; ignored");
        return;
    }
    next_scene_ = std::move(scene);
    next_factory_ = nullptr;
    scene_change_pending_ = true;
}

void SceneTree::change_scene(SceneFactory factory) {
    if (!factory) {
        log_warn("[core] change_scene was given no factory; ignored");
        return;
    }
    next_scene_.reset();
    next_factory_ = std::move(factory);
    scene_change_pending_ = true;
}

bool SceneTree::reload_current_scene() {
    if (!current_factory_) return false;
    next_scene_.reset();
    next_factory_ = current_factory_;
    scene_change_pending_ = true;
    return true;
}

void SceneTree::run_scene_change() {
    if (!scene_change_pending_) return;
    scene_change_pending_ = false;
    std::unique_ptr<Node> scene = std::move(next_scene_);
    SceneFactory factory = std::move(next_factory_);
    next_factory_ = nullptr;
    if (scene == nullptr && factory) scene = factory();
    if (scene == nullptr) {
        log_warn("[core] the scene factory made no scene; the running scene stays");
        return;
    }
    if (Node* old = current_scene()) free_node(*old);
    current_factory_ = std::move(factory);
    current_scene_ = root_->add_child(std::move(scene))->object_id();
}

}  // namespace engine
