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
    update_process_order();
    // Nodes added during this stage start next frame; nodes that leave meanwhile are skipped (their entry
    // is emptied at once). The lists themselves only change outside this stage.
    processing_ = true;
    const auto run = [delta](std::vector<ProcessEntry>& list, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            Node* node = list[i].node;
            if (node != nullptr && node->process_enabled_ && node->can_process()) node->process(delta);
        }
    };
    const auto zero = std::lower_bound(prioritized_.begin(), prioritized_.end(), 0,
                                       [](const ProcessEntry& e, int priority) { return e.priority < priority; });
    const size_t split = static_cast<size_t>(zero - prioritized_.begin());
    const size_t prioritized_count = prioritized_.size();
    run(prioritized_, 0, split);
    for (std::vector<ProcessEntry>& block : order_blocks_) run(block, 0, block.size());
    run(prioritized_, split, prioritized_count);
    processing_ = false;
}

// ---- process order ----
// Every node in the tree has a key that grows in tree (pre-)order. A node that enters gets one between
// its neighbours' at the next update, so adding or freeing a few nodes costs an insert into one block of
// the list, not a walk of the whole tree; only when two neighbours' keys leave no room is the whole tree
// numbered again.

namespace {

// Room between keys after a full numbering, and the most a placed node takes of the room it lands in, so
// that many nodes appended at one place fit before the tree must be numbered again.
constexpr uint64_t ORDER_SPACING = uint64_t{1} << 32;
constexpr uint64_t ORDER_STEP = uint64_t{1} << 16;

// Entries a block of the process order holds after a numbering, and the most before it is split in two.
constexpr size_t ORDER_BLOCK = 64;
constexpr size_t ORDER_BLOCK_MOST = 2 * ORDER_BLOCK;

// From the back: the nodes asked about are mostly the ones just appended.
size_t index_among_siblings(const Node& node) {
    const Node& parent = *node.parent();
    for (size_t i = parent.child_count(); i-- > 0;)
        if (parent.child(i) == &node) return i;
    return 0;
}

// Whether a comes before b in tree pre-order (both in one tree).
bool precedes(const Node* a, const Node* b) {
    if (a == b) return false;
    const auto depth = [](const Node* n) {
        size_t d = 0;
        for (; n->parent() != nullptr; n = n->parent()) ++d;
        return d;
    };
    size_t da = depth(a);
    size_t db = depth(b);
    while (da > db) {
        a = a->parent();
        --da;
        if (a == b) return false;  // b is an ancestor of a
    }
    while (db > da) {
        b = b->parent();
        --db;
        if (a == b) return true;  // a is an ancestor of b
    }
    while (a->parent() != b->parent()) {
        a = a->parent();
        b = b->parent();
    }
    return index_among_siblings(*a) < index_among_siblings(*b);
}

}  // namespace

void SceneTree::order_entered(Node& node) {
    if (node.order_pending_) return;
    node.order_pending_ = true;
    order_pending_.push_back(node.object_id());
}

void SceneTree::order_left(Node& node) {
    node.order_pending_ = false;
    unlist(node);
}

void SceneTree::order_priority_changed(Node& node) {
    // Its place in tree order stays; it moves to the list of its new priority at the next update.
    if (!node.ordered_) return;  // not placed yet: placed with its priority then
    unlist(node);
    node.ordered_ = true;
    requeued_.push_back({&node, node.order_key_, node.process_priority_});
}

size_t SceneTree::order_block_of(uint64_t key) const {
    const auto at =
        std::lower_bound(order_blocks_.begin(), order_blocks_.end(), key,
                         [](const std::vector<ProcessEntry>& b, uint64_t k) { return b.back().key < k; });
    const size_t index = static_cast<size_t>(at - order_blocks_.begin());
    return index < order_blocks_.size() || order_blocks_.empty() ? index : order_blocks_.size() - 1;
}

void SceneTree::insert_in_order(const ProcessEntry& entry) {
    if (order_blocks_.empty()) order_blocks_.emplace_back();
    const size_t index = order_block_of(entry.key);
    std::vector<ProcessEntry>& block = order_blocks_[index];
    block.insert(std::upper_bound(block.begin(), block.end(), entry.key,
                                  [](uint64_t k, const ProcessEntry& e) { return k < e.key; }),
                 entry);
    ++order_entries_;
    if (block.size() <= ORDER_BLOCK_MOST) return;
    std::vector<ProcessEntry> upper(block.begin() + static_cast<std::ptrdiff_t>(block.size() / 2),
                                    block.end());
    block.resize(block.size() / 2);
    order_blocks_.insert(order_blocks_.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(upper));
}

void SceneTree::drop_dead_entries() {
    const auto dead = [](const ProcessEntry& e) { return e.node == nullptr; };
    for (std::vector<ProcessEntry>& block : order_blocks_)
        block.erase(std::remove_if(block.begin(), block.end(), dead), block.end());
    order_blocks_.erase(std::remove_if(order_blocks_.begin(), order_blocks_.end(),
                                       [](const std::vector<ProcessEntry>& b) { return b.empty(); }),
                        order_blocks_.end());
    order_entries_ = 0;
    for (const std::vector<ProcessEntry>& block : order_blocks_) order_entries_ += block.size();
    prioritized_.erase(std::remove_if(prioritized_.begin(), prioritized_.end(), dead), prioritized_.end());
    order_dead_ = 0;
}

void SceneTree::unlist(Node& node) {
    if (!node.ordered_) return;
    node.ordered_ = false;
    // A node whose priority went back to 0 sits behind the left entry of its old place, same key, which
    // a split may have left at the end of the block before.
    for (size_t index = order_blocks_.empty() ? 0 : order_block_of(node.order_key_);
         index < order_blocks_.size(); ++index) {
        std::vector<ProcessEntry>& block = order_blocks_[index];
        if (block.front().key > node.order_key_) break;
        for (auto at = std::lower_bound(block.begin(), block.end(), node.order_key_,
                                        [](const ProcessEntry& e, uint64_t key) { return e.key < key; });
             at != block.end() && at->key == node.order_key_; ++at) {
            if (at->node != &node) continue;
            at->node = nullptr;
            ++order_dead_;
            return;
        }
    }
    for (std::vector<ProcessEntry>* list : {&prioritized_, &requeued_}) {
        for (ProcessEntry& entry : *list) {
            if (entry.node == &node) {
                entry.node = nullptr;
                ++order_dead_;
                return;
            }
        }
    }
}

uint64_t SceneTree::key_after(uint64_t key) const {
    uint64_t after = UINT64_MAX;
    // The first block whose last key is above key holds the next key.
    const auto block =
        std::upper_bound(order_blocks_.begin(), order_blocks_.end(), key,
                         [](uint64_t k, const std::vector<ProcessEntry>& b) { return k < b.back().key; });
    if (block != order_blocks_.end()) {
        const auto at = std::upper_bound(block->begin(), block->end(), key,
                                         [](uint64_t k, const ProcessEntry& e) { return k < e.key; });
        if (at != block->end()) after = at->key;
    }
    for (const std::vector<ProcessEntry>* list : {&prioritized_, &requeued_})
        for (const ProcessEntry& entry : *list)
            if (entry.key > key && entry.key < after) after = entry.key;
    return after;
}

bool SceneTree::place_branch(Node& branch, uint64_t& previous_key) {
    // Pre-order through the branch: a placed node (one that only changed priority, or its children) moves
    // the lower bound on; an unplaced one takes a key between that bound and the next placed key. Children
    // still entering (this runs from a hook of their parent) are placed when they have entered.
    if (branch.tree_ != this) return true;
    if (branch.ordered_) {
        previous_key = branch.order_key_;
    } else {
        const uint64_t next = key_after(previous_key);
        if (next - previous_key < 2) return false;
        const uint64_t key = previous_key + std::min((next - previous_key) / 2, ORDER_STEP);
        branch.order_key_ = key;
        branch.ordered_ = true;
        branch.order_pending_ = false;
        if (branch.process_priority_ == 0)
            placed_.push_back({&branch, key, 0});
        else
            prioritized_.push_back({&branch, key, branch.process_priority_});
        previous_key = key;
    }
    for (size_t i = 0; i < branch.children_.size(); ++i)
        if (!place_branch(*branch.children_[i], previous_key)) return false;
    return true;
}

void SceneTree::update_process_order() {
    if (!order_valid_) {
        renumber_process_order();
        return;
    }
    if (order_pending_.empty() && requeued_.empty()) {
        if (order_dead_ > order_entries_ / 4 + 16) drop_dead_entries();
        return;
    }
    // The tops of the branches that entered (or changed priority). Each is placed after the node before it
    // in tree order, which must be placed first: mostly it is (it is older, or entered earlier).
    std::vector<Node*> tops;
    for (ObjectId id : order_pending_) {
        auto* node = static_cast<Node*>(object_from_id(id));
        if (node == nullptr || !node->order_pending_ || node->tree_ != this) continue;
        if (node->parent_ != nullptr && node->parent_->order_pending_) continue;
        tops.push_back(node);
    }
    order_pending_.clear();
    placed_.clear();
    std::vector<Node*> stack;
    for (Node* first : tops) {
        stack.push_back(first);
        while (!stack.empty()) {
            Node* top = stack.back();
            if (!top->order_pending_) {  // placed already, as what came before another top
                stack.pop_back();
                continue;
            }
            uint64_t previous_key = 0;
            if (Node* parent = top->parent_) {
                const size_t index = index_among_siblings(*top);
                Node* before = index == 0 ? parent : parent->children_[index - 1].get();
                while (index != 0 && !before->children_.empty()) before = before->children_.back().get();
                if (!before->ordered_) {
                    // Before it comes a node of a branch not placed yet: that branch first.
                    while (before->parent_ != nullptr && before->parent_->order_pending_) before = before->parent_;
                    if (!before->order_pending_ || stack.size() > tops.size()) {
                        renumber_process_order();  // never while every node is placed or pending
                        return;
                    }
                    stack.push_back(before);
                    continue;
                }
                previous_key = before->order_key_;
            }
            stack.pop_back();
            if (!place_branch(*top, previous_key)) {
                renumber_process_order();  // no room left between two keys
                return;
            }
        }
    }
    for (const ProcessEntry& entry : requeued_) {
        if (entry.node == nullptr) continue;
        const int priority = entry.node->process_priority_;
        (priority == 0 ? placed_ : prioritized_).push_back({entry.node, entry.key, priority});
    }
    requeued_.clear();
    // Each placed node goes into its block; the few prioritized ones are sorted again.
    for (const ProcessEntry& entry : placed_) insert_in_order(entry);
    placed_.clear();
    prioritized_.erase(std::remove_if(prioritized_.begin(), prioritized_.end(),
                                      [](const ProcessEntry& e) { return e.node == nullptr; }),
                       prioritized_.end());
    std::sort(prioritized_.begin(), prioritized_.end(), [](const ProcessEntry& a, const ProcessEntry& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.key < b.key;
    });
    if (order_dead_ > order_entries_ / 4 + 16) drop_dead_entries();
}

void SceneTree::renumber_process_order() {
    order_blocks_.clear();
    order_entries_ = 0;
    prioritized_.clear();
    placed_.clear();
    order_pending_.clear();
    requeued_.clear();
    uint64_t key = 0;
    const auto number = [this, &key](Node& node, const auto& self) -> void {
        if (node.tree_ != this) return;  // still entering: placed once it has
        key += ORDER_SPACING;
        node.order_key_ = key;
        node.ordered_ = true;
        node.order_pending_ = false;
        if (node.process_priority_ == 0) {
            if (order_blocks_.empty() || order_blocks_.back().size() == ORDER_BLOCK) {
                order_blocks_.emplace_back();
                order_blocks_.back().reserve(ORDER_BLOCK);
            }
            order_blocks_.back().push_back({&node, key, 0});
            ++order_entries_;
        } else {
            prioritized_.push_back({&node, key, node.process_priority_});
        }
        for (size_t i = 0; i < node.children_.size(); ++i) self(*node.children_[i], self);
    };
    number(*root_, number);
    std::stable_sort(prioritized_.begin(), prioritized_.end(),
                     [](const ProcessEntry& a, const ProcessEntry& b) { return a.priority < b.priority; });
    order_dead_ = 0;
    order_valid_ = true;
    rekey_kinds();
}

// ---- nodes by type ----

detail::KindList* SceneTree::kind_list(const void* type, void* (*cast)(Node&)) {
    detail::KindList* list = nullptr;
    for (const auto& kind : kinds_)
        if (kind->type == type) list = kind.get();
    if (list == nullptr) {
        if (kinds_.size() == 64) {
            log_error("[core] more than 64 kinds of node listed in one tree; this one is not kept");
            static detail::KindList none{nullptr, nullptr, 0, {}, {}, {}, nullptr, 0, 0};
            none.shown = &none.entries;
            return &none;
        }
        kinds_.push_back(std::make_unique<detail::KindList>());
        list = kinds_.back().get();
        list->type = type;
        list->cast = cast;
        list->bit = uint64_t{1} << (kinds_.size() - 1);
        list->shown = &list->entries;
        // From now on nodes join as they enter; those inside already join now.
        const auto gather = [this, list](Node& node, const auto& self) -> void {
            if (node.tree_ != this) return;
            if (void* as = list->cast(node)) {
                node.kinds_ |= list->bit;
                list->added.push_back({&node, as, 0});
            }
            for (size_t i = 0; i < node.children_.size(); ++i) self(*node.children_[i], self);
        };
        gather(*root_, gather);
    }
    refresh_kind(*list);
    return list;
}

void SceneTree::refresh_kind(detail::KindList& list) {
    if (list.walkers > 0) return;  // another walk of it is under way: it stays as that walk sees it
    if (!processing_) update_process_order();
    const auto dead = [](const detail::KindEntry& e) { return e.node == nullptr; };
    if (!order_pending_.empty()) {
        // Nodes entered during the process stage have no place in the order yet: sort by the tree.
        list.scratch.clear();
        for (const auto* from : {&list.entries, &list.added})
            for (const detail::KindEntry& entry : *from)
                if (entry.node != nullptr) list.scratch.push_back(entry);
        std::sort(list.scratch.begin(), list.scratch.end(),
                  [](const detail::KindEntry& a, const detail::KindEntry& b) { return precedes(a.node, b.node); });
        list.shown = &list.scratch;
        return;
    }
    list.shown = &list.entries;
    list.scratch.clear();
    if (list.added.empty()) {
        if (list.dead > 0) {
            list.entries.erase(std::remove_if(list.entries.begin(), list.entries.end(), dead), list.entries.end());
            list.dead = 0;
        }
        return;
    }
    for (detail::KindEntry& entry : list.added) entry.key = entry.node->order_key_;
    std::sort(list.added.begin(), list.added.end(),
              [](const detail::KindEntry& a, const detail::KindEntry& b) { return a.key < b.key; });
    std::vector<detail::KindEntry>& merged = list.scratch;
    merged.resize(list.entries.size() + list.added.size());
    detail::KindEntry* out = merged.data();
    const detail::KindEntry* added = list.added.data();
    const detail::KindEntry* added_end = added + list.added.size();
    for (const detail::KindEntry& entry : list.entries) {
        if (entry.node == nullptr) continue;
        while (added != added_end && added->key < entry.key) *out++ = *added++;
        *out++ = entry;
    }
    while (added != added_end) *out++ = *added++;
    merged.resize(static_cast<size_t>(out - merged.data()));
    list.entries.swap(merged);
    merged.clear();
    list.added.clear();
    list.dead = 0;
}

void SceneTree::kinds_entered(Node& node) {
    for (const auto& kind : kinds_) {
        if (void* as = kind->cast(node)) {
            node.kinds_ |= kind->bit;
            kind->added.push_back({&node, as, 0});
        }
    }
}

void SceneTree::kinds_left(Node& node) {
    if (node.kinds_ == 0) return;
    for (const auto& kind : kinds_) {
        if ((node.kinds_ & kind->bit) == 0) continue;
        detail::KindList& list = *kind;
        for (detail::KindEntry& entry : list.scratch)
            if (entry.node == &node) entry.node = nullptr;
        bool found = false;
        for (size_t i = 0; i < list.added.size(); ++i) {
            if (list.added[i].node != &node) continue;
            list.added[i] = list.added.back();
            list.added.pop_back();
            found = true;
            break;
        }
        if (found) continue;
        // In tree order by key; keys may repeat where nodes left before the tree was numbered again.
        auto at = std::lower_bound(list.entries.begin(), list.entries.end(), node.order_key_,
                                   [](const detail::KindEntry& e, uint64_t key) { return e.key < key; });
        for (; at != list.entries.end() && at->key == node.order_key_; ++at) {
            if (at->node != &node) continue;
            at->node = nullptr;
            ++list.dead;
            break;
        }
    }
    node.kinds_ = 0;
}

void SceneTree::rekey_kinds() {
    // Numbering keeps the order, so each list stays sorted; an entry whose node left keeps the key before it.
    for (const auto& kind : kinds_) {
        uint64_t previous = 0;
        for (detail::KindEntry& entry : kind->entries) {
            if (entry.node != nullptr) entry.key = entry.node->order_key_;
            else entry.key = previous;
            previous = entry.key;
        }
    }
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
    order_entered(node);
    kinds_entered(node);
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
    kinds_left(node);
    node.tree_ = nullptr;
    order_left(node);
}

void SceneTree::join_group(Node& node, const std::string& group) {
    groups_[group].push_back(&node);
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
    // Outside the process stage the keys are brought up to date; inside it, nodes that entered during the
    // stage have none yet.
    if (!processing_) update_process_order();
    if (order_pending_.empty())
        std::sort(members.begin(), members.end(), [](const Node* a, const Node* b) { return a->order_key_ < b->order_key_; });
    else
        std::sort(members.begin(), members.end(), precedes);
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
