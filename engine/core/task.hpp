// Task: a sequence written as a C++20 coroutine that waits for game time, real time, the next frame, a
// signal, a tween, a timer or another task. A task belongs to a node; when the node dies (by any path),
// a waiting task is destroyed where it waits (its locals' destructors run, the node still whole) and never
// resumed, so `this` is safe after every co_await. What else the task holds may be gone: keep other
// nodes as Weak<T>.
//
// Owner: the coroutine's first parameter that is a Node (for a member function, the node itself); else a
// SceneTree parameter, which makes the task process-wide (owned by the tree's root, it outlives scene
// changes); else the task that is running when this one starts (its owner owns this one). A task with
// none of these is a mistake: it is logged and does not run. The owner must be inside a tree. A task
// starts at once and runs until its first co_await, and runs only in frames where its owner can process.
//
// Every await answers how it ended: Ended::DONE when what it waited for happened, Ended::GONE when that
// can no longer happen because its source died while the task waited (the object whose signal it awaits
// was freed, the tween or timer was killed or lost its owner, the other task was destroyed). Awaits that
// carry a value (a signal with arguments) answer a std::optional instead, empty when gone. Something that
// is already over when the await begins (a tween, timer or task the tree has deleted) answers DONE at once.
//
// Parameters are copied into the task; references and string_views dangle after the caller returns, and
// a coroutine lambda's captures die with the lambda, so a lambda takes its node as a parameter instead:
//   [](Prop& self) -> engine::Task { co_await engine::wait(1.0); self.hide(); }(*this);
//
//   engine::Task Ceremony::run() {
//       co_await engine::wait(0.6);                    // never resumes if the ceremony is freed meanwhile
//       if (co_await engine::until(fighter->knocked_out) == engine::Ended::GONE) co_return;
//       const engine::Raced r = co_await engine::first_of(engine::until(announcer->finished),
//                                                         engine::wait(4.0));
//       if (r.first == 1) announcer->skip();           // the four seconds ran out first
//       co_await engine::all_of(engine::until(fade_in), engine::until(cheer()));
//   }
#pragma once

#include <array>
#include <cstddef>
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
class TimerHandle;
class TweenHandle;

namespace detail {
class TaskPromise;
}

// How an await ended.
enum class Ended {
    DONE,  // what it waited for happened
    GONE,  // its source died first; it never will
};

// The answer of first_of: which await ended the race (0 for the first), and how.
struct Raced {
    size_t first = 0;
    Ended ended = Ended::DONE;
};

// A handle on a started task; the frame itself belongs to the owner node. Copies name the same task.
class Task {
public:
    using promise_type = detail::TaskPromise;

    Task() = default;
    // Neither finished nor destroyed.
    bool is_running() const { return object_from_id(id_) != nullptr; }
    // Destroys the task where it waits; a running task is destroyed at its next co_await.
    void cancel() const;
    ObjectId id() const { return id_; }

private:
    friend class detail::TaskPromise;
    explicit Task(ObjectId id) : id_(id) {}
    ObjectId id_ = NO_OBJECT;
};

namespace detail {

// Only engine awaiters may be awaited in a Task: they keep the task's bookkeeping.
struct TaskAwaiter {};

// The await a task is parked on: told when one of its parts ends.
class ParkedWait {
public:
    // True when the task should resume now.
    virtual bool part_ended(size_t part, Ended how) = 0;

protected:
    ~ParkedWait() = default;
};

}  // namespace detail

// Engine-internal bridge between task frames and the tree that schedules them.
struct TaskScheduling {
    static void resume(ObjectId task, uint32_t serial);
    // A part of the task's current await ended; overshoot is how far past its end a timed wait ran (on
    // the real or the game clock).
    static void report(ObjectId task, uint32_t serial, size_t part, Ended how, double overshoot = -1,
                       bool real_time = false);
    static void park_timed(detail::TaskPromise& task, size_t part, double seconds, bool real_time);
    static void park_next_frame(detail::TaskPromise& task, size_t part);
    // Whether a wake-up for this task and serial still means something.
    static bool is_current(ObjectId task, uint32_t serial);
    // Whether the task's owner runs this frame.
    static bool can_run(ObjectId task);
    static void cancel(ObjectId task);
};

namespace detail {

Node* tree_root(SceneTree& tree);

class TaskPromise final : public Object, public OwnedTask {
public:
    TaskPromise() : TaskPromise(OwnerTag{}, nullptr) {}
    template <typename... Params>
    explicit TaskPromise(Params&... params) : TaskPromise(OwnerTag{}, first_owner(params...)) {}
    ~TaskPromise() override;

    Task get_return_object() { return Task(object_id()); }

    // A task with no owner never runs: its frame is destroyed before its first line. The destroy is out of
    // line (like every other one): clang 14 at -O1 and above miscompiles a coroutine whose initial await
    // destroys it inline, and then skips the body after the first co_await of every task.
    struct InitialAwaiter {
        TaskPromise* promise;
        bool await_ready() const noexcept { return promise->owner_ != nullptr; }
        void await_suspend(std::coroutine_handle<TaskPromise>) const noexcept { promise->discard(); }
        void await_resume() const noexcept { promise->enter(); }
    };
    InitialAwaiter initial_suspend() noexcept { return {this}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<TaskPromise> handle) const noexcept {
            handle.promise().finish();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    template <typename A>
    A&& await_transform(A&& awaiter) noexcept {
        static_assert(std::is_base_of_v<TaskAwaiter, std::remove_cvref_t<A>>,
                      "an engine::Task awaits only wait, wait_real, next_frame, until, first_of and all_of");
        return std::forward<A>(awaiter);
    }

    // ---- for the awaiters and the scheduler ----
    // Called by await_suspend. False when the task was cancelled or lost its owner while it ran: its
    // frame is then destroyed, and the caller must return at once without touching the awaiter.
    bool suspend(ParkedWait& wait);
    uint32_t serial() const { return serial_; }
    bool is_suspended() const { return suspended_; }
    Node* owner() const { return owner_; }
    // Where this task's wake-ups are queued: the tree its owner was in when it started.
    SceneTree* tree() const;
    // How far the timed wait this task last woke from ran past its end, on which clock; < 0 for none.
    double carry(bool real_time) const { return carry_real_ == real_time ? carry_ : -1; }
    void resume();
    void cancel();
    void owner_gone() override;
    Signal<>& ended() { return ended_; }

private:
    friend struct engine::TaskScheduling;
    struct OwnerTag {};
    TaskPromise(OwnerTag, Node* owner);

    static Node* first_owner() { return nullptr; }
    template <typename P, typename... Rest>
    static Node* first_owner(P& first, Rest&... rest) {
        using Plain = std::remove_cv_t<P>;
        if constexpr (std::is_class_v<Plain> && std::is_base_of_v<Node, Plain>) {
            return const_cast<Node*>(static_cast<const Node*>(&first));
        } else if constexpr (std::is_same_v<Plain, SceneTree>) {
            return tree_root(first);
        } else if constexpr (std::is_pointer_v<Plain>) {
            using Pointee = std::remove_cv_t<std::remove_pointer_t<Plain>>;
            if constexpr (std::is_class_v<Pointee> && std::is_base_of_v<Node, Pointee>) {
                if (first == nullptr) return first_owner(rest...);
                return const_cast<Node*>(static_cast<const Node*>(first));
            } else if constexpr (std::is_same_v<Pointee, SceneTree>) {
                if (first == nullptr) return first_owner(rest...);
                return tree_root(*first);
            } else {
                return first_owner(rest...);
            }
        } else {
            return first_owner(rest...);
        }
    }

    void enter();
    void leave();
    void finish();
    void discard();
    std::coroutine_handle<TaskPromise> handle() {
        return std::coroutine_handle<TaskPromise>::from_promise(*this);
    }

    static inline TaskPromise* running_ = nullptr;  // the task whose code runs now

    Node* owner_ = nullptr;
    Weak<SceneTree> tree_;
    TaskPromise* outer_ = nullptr;  // the task that was running when this one entered
    ParkedWait* parked_ = nullptr;  // the await it is suspended on
    uint32_t serial_ = 0;           // one per suspension, so that a stale wake-up is ignored
    double carry_ = -1;             // see carry(); set when a timed wait wakes it
    double next_carry_ = -1;
    bool carry_real_ = false;
    bool next_carry_real_ = false;
    bool suspended_ = false;
    bool wake_queued_ = false;
    bool doomed_ = false;
    Signal<> ended_;  // emitted when it finishes; destroyed unfinished, its waiters hear GONE
};

// ---- awaiters: each is a part that can be armed on its own or inside first_of / all_of ----

// A single await driven by one part; Part provides ready(), arm(task, part) and result().
template <typename Part>
class Single : public TaskAwaiter, public ParkedWait {
public:
    template <typename... A>
        requires std::is_constructible_v<Part, A...>
    explicit Single(A&&... args) : part_(std::forward<A>(args)...) {}
    bool await_ready() { return part_.ready(); }
    void await_suspend(std::coroutine_handle<TaskPromise> handle) {
        TaskPromise& task = handle.promise();
        if (task.suspend(*this)) part_.arm(task, 0);
    }
    auto await_resume() { return part_.result(); }
    bool part_ended(size_t, Ended how) override {
        part_.ended_as(how);
        return true;
    }
    Part& part() { return part_; }

private:
    Part part_;
};

class TimedPart {
public:
    TimedPart(double seconds, bool real_time) : seconds_(seconds), real_time_(real_time) {}
    bool ready() const { return false; }
    void arm(TaskPromise& task, size_t part) { TaskScheduling::park_timed(task, part, seconds_, real_time_); }
    void ended_as(Ended) {}
    Ended result() const { return Ended::DONE; }
    Ended how() const { return Ended::DONE; }
    void lost() {}

private:
    double seconds_;
    bool real_time_;
};

class NextFramePart {
public:
    bool ready() const { return false; }
    void arm(TaskPromise& task, size_t part) { TaskScheduling::park_next_frame(task, part); }
    void ended_as(Ended) {}
    Ended result() const { return Ended::DONE; }
    Ended how() const { return Ended::DONE; }
    void lost() {}
};

// The next emit of a signal, or GONE when the signal is destroyed first. Optionally decided before it
// starts (a tween, timer or task already over), and optionally cancelling a task when it loses a race.
template <typename... Args>
class SignalPart {
public:
    explicit SignalPart(Signal<Args...>* signal, std::optional<Ended> decided = std::nullopt,
                        ObjectId cancel_when_lost = NO_OBJECT)
        : signal_(signal), decided_(decided), cancel_when_lost_(cancel_when_lost) {
        if (signal_ == nullptr && !decided_) decided_ = Ended::GONE;
    }
    // Moved only before it is armed (into first_of / all_of).
    SignalPart(SignalPart&& other) noexcept
        : signal_(other.signal_), decided_(other.decided_), cancel_when_lost_(other.cancel_when_lost_) {
        other.signal_ = nullptr;
    }
    SignalPart& operator=(SignalPart&&) = delete;
    ~SignalPart() {
        if (signal_ != nullptr && connection_ != NO_CONNECTION) signal_->disconnect(connection_);
    }

    bool ready() const { return decided_.has_value(); }
    void arm(TaskPromise& task, size_t part) {
        const ObjectId id = task.object_id();
        const uint32_t serial = task.serial();
        // The connection dies with the task, and while it lives this part lives in the task's frame.
        connection_ = signal_->connect(
            &task,
            [this, id, serial, part](Args... args) {
                signal_ = nullptr;  // a one-shot connection: over, and the signal may go before this part
                value_.emplace(args...);
                TaskScheduling::report(id, serial, part, Ended::DONE);
            },
            ConnectMode::ONE_SHOT,
            [this, id, serial, part] {
                signal_ = nullptr;
                TaskScheduling::report(id, serial, part, Ended::GONE);
            });
    }
    void ended_as(Ended how) { decided_ = how; }
    // Ended, or the signal's value (its one argument, or a tuple of them), empty when gone.
    auto result() {
        const bool done = decided_ == Ended::DONE;
        if constexpr (sizeof...(Args) == 0) {
            return done ? Ended::DONE : Ended::GONE;
        } else if constexpr (sizeof...(Args) == 1) {
            using T = std::tuple_element_t<0, std::tuple<std::decay_t<Args>...>>;
            return done && value_ ? std::optional<T>(std::move(std::get<0>(*value_))) : std::optional<T>();
        } else {
            using T = std::tuple<std::decay_t<Args>...>;
            return done && value_ ? std::optional<T>(std::move(*value_)) : std::optional<T>();
        }
    }
    Ended how() const { return decided_.value_or(Ended::GONE); }
    // This part lost a race: a task it waited on is ended too.
    void lost() {
        if (cancel_when_lost_ != NO_OBJECT) TaskScheduling::cancel(cancel_when_lost_);
    }

private:
    Signal<Args...>* signal_;
    std::optional<Ended> decided_;
    ObjectId cancel_when_lost_;
    ConnectionId connection_ = NO_CONNECTION;
    std::optional<std::tuple<std::decay_t<Args>...>> value_;
};

template <typename A>
struct PartOf;
template <typename P>
struct PartOf<Single<P>> {
    using type = P;
};

// Calls f(part, index) on each part in order.
template <typename Tuple, typename F>
void for_each_part(Tuple& parts, F&& f) {
    std::apply(
        [&f](auto&... part) {
            size_t index = 0;
            (f(part, index++), ...);
        },
        parts);
}

// Races parts: the first to end resumes the task; the others are dropped (a task raced with until(task)
// is cancelled).
template <typename... Parts>
class FirstOf : public TaskAwaiter, public ParkedWait {
public:
    explicit FirstOf(Parts&&... parts) : parts_(std::move(parts)...) {}
    bool await_ready() {
        for_each_part(parts_, [this](auto& part, size_t index) {
            if (decided_ || !part.ready()) return;
            decided_ = true;
            winner_ = index;
            winner_how_ = part.how();
        });
        return decided_;
    }
    void await_suspend(std::coroutine_handle<TaskPromise> handle) {
        TaskPromise& task = handle.promise();
        if (!task.suspend(*this)) return;
        for_each_part(parts_, [&task](auto& part, size_t index) { part.arm(task, index); });
    }
    Raced await_resume() {
        for_each_part(parts_, [this](auto& part, size_t index) {
            if (index != winner_) part.lost();
        });
        return {winner_, winner_how_};
    }
    bool part_ended(size_t part, Ended how) override {
        if (decided_) return false;
        decided_ = true;
        winner_ = part;
        winner_how_ = how;
        return true;
    }

private:
    std::tuple<Parts...> parts_;
    size_t winner_ = 0;
    Ended winner_how_ = Ended::DONE;
    bool decided_ = false;
};

// Waits for every part; GONE when any of them ended so.
template <typename... Parts>
class AllOf : public TaskAwaiter, public ParkedWait {
public:
    explicit AllOf(Parts&&... parts) : parts_(std::move(parts)...) {}
    bool await_ready() {
        for_each_part(parts_, [this](auto& part, size_t index) {
            if (part.ready()) mark(index, part.how());
        });
        return count_ == sizeof...(Parts);
    }
    void await_suspend(std::coroutine_handle<TaskPromise> handle) {
        TaskPromise& task = handle.promise();
        if (!task.suspend(*this)) return;
        for_each_part(parts_, [this, &task](auto& part, size_t index) {
            if (!ended_[index]) part.arm(task, index);
        });
    }
    Ended await_resume() const { return any_gone_ ? Ended::GONE : Ended::DONE; }
    bool part_ended(size_t part, Ended how) override {
        if (part >= sizeof...(Parts) || ended_[part]) return false;
        mark(part, how);
        return count_ == sizeof...(Parts);
    }

private:
    void mark(size_t part, Ended how) {
        ended_[part] = true;
        ++count_;
        if (how == Ended::GONE) any_gone_ = true;
    }

    std::tuple<Parts...> parts_;
    std::array<bool, sizeof...(Parts)> ended_{};
    size_t count_ = 0;
    bool any_gone_ = false;
};

using WaitAwaiter = Single<TimedPart>;
using NextFrameAwaiter = Single<NextFramePart>;
template <typename... Args>
using SignalAwaiter = Single<SignalPart<Args...>>;
using EndAwaiter = Single<SignalPart<>>;

template <typename A>
typename PartOf<std::remove_cvref_t<A>>::type take_part(A&& awaiter) {
    return std::move(awaiter.part());
}

}  // namespace detail

// Resumes after this many seconds of game time (stopped while the time scale is 0). A wait that follows
// another at once starts where that one was due, not where the frame found it, so chained waits keep
// their timeline like tween steps do.
inline detail::WaitAwaiter wait(double seconds) { return detail::WaitAwaiter(seconds, false); }
// Resumes after this many seconds of real time, whatever the time scale.
inline detail::WaitAwaiter wait_real(double seconds) { return detail::WaitAwaiter(seconds, true); }
// Resumes in the next frame.
inline detail::NextFrameAwaiter next_frame() { return detail::NextFrameAwaiter(); }
// Resumes after the signal's next emit: Ended, or the value of its one argument or a tuple of its
// arguments as an optional; GONE (or empty) when the signal is destroyed first.
template <typename... Args>
detail::SignalAwaiter<Args...> until(Signal<Args...>& signal) {
    return detail::SignalAwaiter<Args...>(&signal);
}
// Resumes once the tween has finished (DONE) or was killed or lost its owner or a bound object (GONE).
detail::EndAwaiter until(const TweenHandle& tween);
// Resumes at the timer's next timeout (DONE), or GONE when it is killed or its owner dies.
detail::EndAwaiter until(const TimerHandle& timer);
// Resumes once the other task has finished (DONE) or was destroyed (GONE).
detail::EndAwaiter until(const Task& task);

// Races awaits: resumes when the first ends, says which and how, and drops the others (a task awaited
// with until(task) that loses is cancelled).
template <typename... Awaiters>
    requires(sizeof...(Awaiters) >= 2)
auto first_of(Awaiters&&... awaiters) {
    return detail::FirstOf<typename detail::PartOf<std::remove_cvref_t<Awaiters>>::type...>(
        detail::take_part(std::forward<Awaiters>(awaiters))...);
}
// Resumes when every await has ended: DONE, or GONE when any of them ended so.
template <typename... Awaiters>
    requires(sizeof...(Awaiters) >= 2)
auto all_of(Awaiters&&... awaiters) {
    return detail::AllOf<typename detail::PartOf<std::remove_cvref_t<Awaiters>>::type...>(
        detail::take_part(std::forward<Awaiters>(awaiters))...);
}

}  // namespace engine
