/*
 * Runs coroutine tasks from start to destruction and turns the end of an await into a resume. An
 * awaiter calls suspend(), which parks the task under a new serial, then arms its parts with the
 * task's id and that serial. When a part ends, report() checks both, asks the parked await whether
 * it is satisfied and queues a wake-up on the tree; TaskScheduling::resume() checks them again
 * before the coroutine continues.
 */
#include "engine/core/task.hpp"

#include <exception>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/timer.hpp"
#include "engine/core/tween.hpp"

namespace engine {

namespace {

detail::TaskPromise* promise_of(ObjectId task) {
    return static_cast<detail::TaskPromise*>(object_from_id(task));
}

}  // namespace

void Task::cancel() const { TaskScheduling::cancel(id_); }

namespace detail {

Node* tree_root(SceneTree& tree) { return tree.root(); }

// Each early return leaves owner_ null, which makes the initial await destroy the frame before the
// body's first line.
TaskPromise::TaskPromise(OwnerTag, Node* owner) {
    if (owner == nullptr && running_ != nullptr) owner = running_->owner_;
    if (owner == nullptr) {
        log_error("[core] a task was started with no owner; pass the node that owns it (or the SceneTree for a "
                  "process-wide task). It does not run");
        return;
    }
    if (object_from_id(owner->object_id()) != owner || NodeAccess::is_retired(*owner) || owner->tree() == nullptr) {
        log_error("[core] a task was started on \"{}\", which is {}; it does not run", owner->name(),
                  owner->tree() == nullptr ? "outside a scene tree" : "being freed");
        return;
    }
    owner_ = owner;
    tree_ = Weak<SceneTree>(owner->tree());
    NodeAccess::link_task(*owner_, this);
}

TaskPromise::~TaskPromise() {
    if (owner_ != nullptr) NodeAccess::unlink_task(*owner_, this);
    retire_id();
    // ended_ goes with it: tasks waiting on this one that it did not finish hear GONE.
}

void TaskPromise::unhandled_exception() noexcept {
    log_error("[core] an exception left a task; stopping");
    std::terminate();
}

// outer_ links nested runs like a stack: when task A starts B, running_ becomes B, and B's leave()
// puts A back.
void TaskPromise::enter() {
    outer_ = running_;
    running_ = this;
    suspended_ = false;
}

void TaskPromise::leave() {
    running_ = outer_;
    outer_ = nullptr;
    suspended_ = true;
}

bool TaskPromise::suspend(ParkedWait& wait) {
    leave();
    // Raised before the parts are armed, so their wake-ups carry the new number; one left from
    // serial 3 is ignored at serial 4.
    ++serial_;
    if (doomed_) {
        handle().destroy();
        return false;
    }
    parked_ = &wait;
    wake_queued_ = false;
    return true;
}

// Waiters must hear DONE before the frame goes, since destroying ended_ with them still connected
// would tell them GONE.
void TaskPromise::finish() {
    leave();
    ended_.emit();
    handle().destroy();
}

void TaskPromise::discard() { handle().destroy(); }

SceneTree* TaskPromise::tree() const { return tree_.get(); }

// The body may finish and destroy this promise inside handle().resume(), so no member may be
// touched after it.
void TaskPromise::resume() {
    parked_ = nullptr;
    // The carry is good for the awaits this resume parks; the next resume brings its own.
    carry_ = next_carry_;
    carry_real_ = next_carry_real_;
    next_carry_ = -1;
    enter();
    handle().resume();
}

void TaskPromise::cancel() {
    // A task that is not suspended still has its code on the call stack, so it is only marked;
    // suspend() destroys it at its next real wait, and if it returns first it ends as DONE.
    if (suspended_)
        handle().destroy();
    else
        doomed_ = true;
}

void TaskPromise::owner_gone() {
    owner_ = nullptr;  // the owner has unlinked this task already
    cancel();
}

}  // namespace detail

void TaskScheduling::resume(ObjectId task, uint32_t serial) {
    detail::TaskPromise* promise = promise_of(task);
    if (promise == nullptr) return;  // destroyed while it waited
    if (!promise->is_suspended() || promise->serial() != serial) return;  // a stale wake-up
    promise->resume();
}

void TaskScheduling::report(ObjectId task, uint32_t serial, size_t part, Ended how, double overshoot,
                            bool real_time) {
    detail::TaskPromise* promise = promise_of(task);
    if (promise == nullptr || !promise->is_suspended() || promise->serial() != serial) return;
    // Tested before part_ended(), so a part that ends once the wake-up is queued cannot change the
    // answer.
    if (promise->wake_queued_ || promise->parked_ == nullptr) return;
    if (!promise->parked_->part_ended(part, how)) return;
    promise->wake_queued_ = true;
    promise->next_carry_ = overshoot;
    promise->next_carry_real_ = real_time;
    SceneTree* tree = promise->tree();
    if (tree == nullptr) return;  // its tree is gone, and it with it
    tree->queue_resume(task, serial);
}

void TaskScheduling::park_timed(detail::TaskPromise& task, size_t part, double seconds, bool real_time) {
    SceneTree* tree = task.tree();
    if (tree == nullptr) return;
    if (!(seconds > 0)) seconds = 0;  // also NaN
    const double carry = task.carry(real_time);
    // After a wait that ran 0.02 s over, wait(0.5) parks for 0.48; a carry larger than the wait
    // gives a negative time.
    tree->park_timed(task.object_id(), task.serial(), part, seconds - (carry > 0 ? carry : 0), real_time);
}

void TaskScheduling::park_next_frame(detail::TaskPromise& task, size_t part) {
    SceneTree* tree = task.tree();
    if (tree == nullptr) return;
    tree->park_next_frame(task.object_id(), task.serial(), part);
}

bool TaskScheduling::is_current(ObjectId task, uint32_t serial) {
    const detail::TaskPromise* promise = promise_of(task);
    // Other parts of the same await keep this serial until the task resumes, so a queued wake-up
    // must already make them stale.
    return promise != nullptr && promise->is_suspended() && promise->serial() == serial && !promise->wake_queued_;
}

bool TaskScheduling::can_run(ObjectId task) {
    const detail::TaskPromise* promise = promise_of(task);
    return promise != nullptr && promise->owner() != nullptr && promise->owner()->can_process();
}

void TaskScheduling::cancel(ObjectId task) {
    if (detail::TaskPromise* promise = promise_of(task)) promise->cancel();
}

detail::EndAwaiter until(const TweenHandle& tween) {
    Tween* live = tween.get();
    if (live == nullptr) return detail::EndAwaiter(nullptr, Ended::DONE);
    if (!live->is_running()) return detail::EndAwaiter(nullptr, live->is_finished() ? Ended::DONE : Ended::GONE);
    return detail::EndAwaiter(&live->finished);
}

detail::EndAwaiter until(const TimerHandle& timer) {
    Timer* live = timer.get();
    if (live == nullptr) return detail::EndAwaiter(nullptr, Ended::DONE);
    // A stopped repeating timer is GONE even if it fired before, because the await is for its next
    // timeout.
    if (!live->is_active())
        return detail::EndAwaiter(nullptr, live->has_fired() && !live->is_repeating() ? Ended::DONE : Ended::GONE);
    return detail::EndAwaiter(&live->timeout);
}

detail::EndAwaiter until(const Task& task) {
    detail::TaskPromise* promise = promise_of(task.id());
    if (promise == nullptr) return detail::EndAwaiter(nullptr, Ended::DONE);
    // The id lets first_of cancel this task if it loses the race; a plain co_await never uses it.
    return detail::EndAwaiter(&promise->ended(), std::nullopt, task.id());
}

}  // namespace engine
