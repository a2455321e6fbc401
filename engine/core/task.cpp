#include "engine/core/task.hpp"

#include <exception>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"

namespace engine {

void Task::cancel() {
    if (Object* object = object_from_id(id_)) static_cast<detail::TaskPromise*>(object)->cancel();
}

namespace detail {

TaskPromise::TaskPromise(OwnerTag, Node* owner) {
    if (owner == nullptr && running_ != nullptr) owner = running_->owner_;
    if (owner == nullptr) {
        if (SceneTree* tree = SceneTree::current()) owner = tree->root();
    }
    owner_ = owner;
    if (owner_ != nullptr)
        NodeAccess::link_task(*owner_, this);
    else
        log_warn("[core] a task started with no node or tree to own it; it lives until it ends");
}

TaskPromise::~TaskPromise() {
    if (owner_ != nullptr) NodeAccess::unlink_task(*owner_, this);
    retire_id();
    ended_.emit();
}

void TaskPromise::unhandled_exception() noexcept {
    log_error("[core] an exception left a task; stopping");
    std::terminate();
}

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

bool TaskPromise::suspend() {
    leave();
    ++serial_;
    if (doomed_) {
        handle().destroy();
        return false;
    }
    return true;
}

void TaskPromise::finish() {
    leave();
    handle().destroy();
}

SceneTree* TaskPromise::tree() const {
    if (owner_ != nullptr && owner_->tree() != nullptr) return owner_->tree();
    return SceneTree::current();
}

void TaskPromise::resume() {
    enter();
    handle().resume();
}

void TaskPromise::cancel() {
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
    Object* object = object_from_id(task);
    if (object == nullptr) return;  // destroyed while it waited
    auto* promise = static_cast<detail::TaskPromise*>(object);
    if (!promise->is_suspended() || promise->serial() != serial) return;  // a stale wake-up
    promise->resume();
}

void TaskScheduling::park_timed(detail::TaskPromise& task, double seconds, bool real_time) {
    SceneTree* tree = task.tree();
    if (tree == nullptr) {
        log_warn("[core] a task waits for time with no scene tree; it will not resume");
        return;
    }
    tree->park_timed(task.object_id(), task.serial(), seconds, real_time);
}

void TaskScheduling::park_next_frame(detail::TaskPromise& task) {
    SceneTree* tree = task.tree();
    if (tree == nullptr) {
        log_warn("[core] a task waits for a frame with no scene tree; it will not resume");
        return;
    }
    tree->park_next_frame(task.object_id(), task.serial());
}

void TaskScheduling::park_until(detail::TaskPromise& task, Signal<>& ended) {
    detail::TaskPromise* waiting = &task;
    const uint32_t serial = task.serial();
    ended.connect(waiting, [waiting, serial] { wake(*waiting, serial); }, ConnectMode::ONE_SHOT);
}

void TaskScheduling::wake(detail::TaskPromise& task, uint32_t serial) {
    SceneTree* tree = task.tree();
    if (tree == nullptr) {
        log_warn("[core] a task was woken with no scene tree; it will not resume");
        return;
    }
    tree->queue_resume(task.object_id(), serial);
}

Signal<>* TaskScheduling::ended_signal(Tween& tween) { return tween.is_running() ? &tween.ended_ : nullptr; }

detail::EndAwaiter until(Tween& tween) { return detail::EndAwaiter(TaskScheduling::ended_signal(tween)); }

detail::EndAwaiter until(const Task& task) {
    Object* object = object_from_id(task.id());
    return detail::EndAwaiter(object != nullptr ? &static_cast<detail::TaskPromise*>(object)->ended() : nullptr);
}

}  // namespace engine
