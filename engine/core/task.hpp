// Task: a sequence written as a C++20 coroutine that waits for game time, real time, the next frame, a
// signal, a tween or another task. A task belongs to a node; when the node dies, a waiting task is
// destroyed where it waits (its locals' destructors run) and never resumed, so `this` is safe after
// every co_await. What else the task holds may be gone: keep other nodes as Weak<T>.
//
// The owner is the coroutine's first parameter that is a Node (for a member function, the node itself),
// else the task that was running when this one started, else the current tree's root. A task starts at
// once and runs until its first co_await. Parameters are copied into the task; references and
// string_views dangle after the caller returns, and a coroutine lambda's captures die with the lambda,
// so a lambda takes its node as a parameter instead of capturing it:
//   [](Prop& self) -> engine::Task { co_await engine::wait(1.0); self.hide(); }(*this);
//
//   engine::Task Ceremony::run() {
//       co_await engine::wait(0.6);                  // never resumes if the ceremony is freed meanwhile
//       auto [winner, score] = co_await engine::until(match_ended);
//       co_await engine::until(fade());               // another task
//   }
#pragma once

#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/coroutine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"

namespace engine {

class SceneTree;
class Tween;

namespace detail {
class TaskPromise;
}

// A handle on a started task; the frame itself belongs to the owner node. Copies name the same task.
class Task {
public:
    using promise_type = detail::TaskPromise;

    Task() = default;
    // Neither finished nor destroyed.
    bool is_running() const { return object_from_id(id_) != nullptr; }
    // Destroys the task where it waits; a running task is destroyed at its next co_await.
    void cancel();
    ObjectId id() const { return id_; }

private:
    friend class detail::TaskPromise;
    explicit Task(ObjectId id) : id_(id) {}
    ObjectId id_ = NO_OBJECT;
};

// Engine-internal bridge between task frames and the tree that schedules them.
struct TaskScheduling {
    static void resume(ObjectId task, uint32_t serial);
    static void park_timed(detail::TaskPromise& task, double seconds, bool real_time);
    static void park_next_frame(detail::TaskPromise& task);
    static void park_until(detail::TaskPromise& task, Signal<>& ended);
    static void wake(detail::TaskPromise& task, uint32_t serial);
    static Signal<>* ended_signal(Tween& tween);
};

namespace detail {

// Only engine awaiters may be awaited in a Task: they keep the task's bookkeeping.
struct TaskAwaiter {};

class TaskPromise final : public Object, public OwnedTask {
public:
    TaskPromise() : TaskPromise(OwnerTag{}, nullptr) {}
    template <typename... Params>
    explicit TaskPromise(Params&... params) : TaskPromise(OwnerTag{}, first_node(params...)) {}
    ~TaskPromise() override;

    Task get_return_object() { return Task(object_id()); }

    struct InitialAwaiter {
        TaskPromise* promise;
        bool await_ready() const noexcept { return true; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept { promise->enter(); }
    };
    InitialAwaiter initial_suspend() noexcept { return {this}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<TaskPromise> handle) const noexcept { handle.promise().finish(); }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    template <typename A>
    A&& await_transform(A&& awaiter) noexcept {
        static_assert(std::is_base_of_v<TaskAwaiter, std::remove_cvref_t<A>>,
                      "an engine::Task awaits only wait, wait_real, next_frame and until");
        return std::forward<A>(awaiter);
    }

    // ---- for the awaiters and the scheduler ----
    // Called by await_suspend. False when the task was cancelled or lost its owner while it ran: its
    // frame is then destroyed, and the caller must return at once without touching the awaiter.
    bool suspend();
    uint32_t serial() const { return serial_; }
    bool is_suspended() const { return suspended_; }
    Node* owner() const { return owner_; }
    // Where this task's wake-ups are queued: its owner's tree, else the current one.
    SceneTree* tree() const;
    void resume();
    void cancel();
    void owner_gone() override;
    Signal<>& ended() { return ended_; }

private:
    struct OwnerTag {};
    TaskPromise(OwnerTag, Node* owner);

    static Node* first_node() { return nullptr; }
    template <typename P, typename... Rest>
    static Node* first_node(P& first, Rest&... rest) {
        using Plain = std::remove_cv_t<P>;
        if constexpr (std::is_class_v<Plain> && std::is_base_of_v<Node, Plain>) {
            return const_cast<Node*>(static_cast<const Node*>(&first));
        } else if constexpr (std::is_pointer_v<Plain>) {
            using Pointee = std::remove_cv_t<std::remove_pointer_t<Plain>>;
            if constexpr (std::is_class_v<Pointee> && std::is_base_of_v<Node, Pointee>)
                return const_cast<Node*>(static_cast<const Node*>(first));
            else
                return first_node(rest...);
        } else {
            return first_node(rest...);
        }
    }

    void enter();
    void leave();
    void finish();
    std::coroutine_handle<TaskPromise> handle() { return std::coroutine_handle<TaskPromise>::from_promise(*this); }

    static inline TaskPromise* running_ = nullptr;  // the task whose code runs now

    Node* owner_ = nullptr;
    TaskPromise* outer_ = nullptr;  // the task that was running when this one entered
    uint32_t serial_ = 0;           // one per suspension, so that a stale wake-up is ignored
    bool suspended_ = false;
    bool doomed_ = false;
    Signal<> ended_;  // finished or destroyed: wakes the tasks waiting on this one
};

// ---- awaiters ----

struct WaitAwaiter : TaskAwaiter {
    double seconds;
    bool real_time;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<TaskPromise> handle) const {
        TaskPromise& task = handle.promise();
        const double wait_seconds = seconds;
        const bool real = real_time;
        if (task.suspend()) TaskScheduling::park_timed(task, wait_seconds, real);
    }
    void await_resume() const noexcept {}
};

struct NextFrameAwaiter : TaskAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<TaskPromise> handle) const {
        TaskPromise& task = handle.promise();
        if (task.suspend()) TaskScheduling::park_next_frame(task);
    }
    void await_resume() const noexcept {}
};

template <typename... Args>
class SignalAwaiter : public TaskAwaiter {
public:
    explicit SignalAwaiter(Signal<Args...>& signal) : signal_(&signal) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<TaskPromise> handle) {
        TaskPromise& task = handle.promise();
        if (!task.suspend()) return;
        TaskPromise* waiting = &task;
        const uint32_t serial = task.serial();
        // The connection dies with the task, and while the task lives this awaiter lives in its frame.
        signal_->connect(
            waiting,
            [this, waiting, serial](Args... args) {
                value_.emplace(args...);
                TaskScheduling::wake(*waiting, serial);
            },
            ConnectMode::ONE_SHOT);
    }
    auto await_resume() {
        if constexpr (sizeof...(Args) == 1)
            return std::move(std::get<0>(*value_));
        else if constexpr (sizeof...(Args) > 1)
            return std::move(*value_);
    }

private:
    Signal<Args...>* signal_;
    std::optional<std::tuple<std::decay_t<Args>...>> value_;
};

// Waits until a tween or a task has ended; ready at once when it already has.
class EndAwaiter : public TaskAwaiter {
public:
    explicit EndAwaiter(Signal<>* ended) : ended_(ended) {}
    bool await_ready() const noexcept { return ended_ == nullptr; }
    void await_suspend(std::coroutine_handle<TaskPromise> handle) {
        TaskPromise& task = handle.promise();
        Signal<>* ended = ended_;
        if (task.suspend()) TaskScheduling::park_until(task, *ended);
    }
    void await_resume() const noexcept {}

private:
    Signal<>* ended_;
};

}  // namespace detail

// Resumes after this many seconds of game time (stopped while the time scale is 0).
inline detail::WaitAwaiter wait(double seconds) { return {{}, seconds, false}; }
// Resumes after this many seconds of real time, whatever the time scale.
inline detail::WaitAwaiter wait_real(double seconds) { return {{}, seconds, true}; }
// Resumes in the next frame.
inline detail::NextFrameAwaiter next_frame() { return {}; }
// Resumes after the signal's next emit; answers nothing, its one argument, or a tuple of its arguments.
// A signal that dies without emitting leaves the task waiting until its own owner goes.
template <typename... Args>
detail::SignalAwaiter<Args...> until(Signal<Args...>& signal) {
    return detail::SignalAwaiter<Args...>(signal);
}
// Resumes once the tween has finished or was killed.
detail::EndAwaiter until(Tween& tween);
// Resumes once the other task has finished or was destroyed.
detail::EndAwaiter until(const Task& task);

}  // namespace engine
