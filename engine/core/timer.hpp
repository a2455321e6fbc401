// Timer: a countdown run by the scene tree that emits `timeout` once, or every interval when repeating.
// It counts scaled game time, or real time when it ignores the time scale, only in frames where its
// owner node can process (see ProcessMode), and dies with that node. The tree deletes a timer once it
// has stopped, so code keeps a TimerHandle, never a Timer&.
#pragma once

#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"

namespace engine {

class SceneTree;

class Timer : public Object {
public:
    Signal<> timeout;

    // Seconds until the next timeout; 0 once it has stopped.
    double time_left() const;
    double interval_seconds() const { return interval_; }
    bool is_repeating() const { return repeating_; }
    bool ignores_time_scale() const { return real_time_; }
    // Neither fired (one-shot), killed, nor left without its owner.
    bool is_active() const;
    bool has_fired() const { return fired_; }
    // Stops it for good; it never fires again. Tasks awaiting it end with Ended::GONE.
    void kill();

private:
    friend class SceneTree;
    friend class TimerHandle;
    Timer(SceneTree* tree, ObjectId owner, double seconds, bool repeating, bool real_time);
    // A stopped timer that answers for handles whose timer is gone.
    static Timer& orphan();
    // Drops what was connected to the stand-in (at the end of each frame).
    static void clear_orphan();

    SceneTree* tree_;
    ObjectId owner_;
    double remaining_;  // of the current interval, counted down by the frames the owner runs in
    double interval_;
    uint64_t sequence_ = 0;   // keeps timeouts of one frame in the order the timers were made
    uint64_t first_frame_ = 0;  // the first frame it counts down in
    bool repeating_;
    bool real_time_;
    bool active_ = true;
    bool fired_ = false;
};

// A checked handle on a timer, like Weak<Timer>: `->` reaches the timer while the tree keeps it and an
// inert stopped stand-in after, so calls on a timer that is gone do nothing.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(Timer* timer) : timer_(timer) {}

    // The timer while the tree keeps it, else nullptr.
    Timer* get() const { return timer_.get(); }
    // Never nullptr.
    Timer* operator->() const;
    // True while the timer is active.
    explicit operator bool() const;
    void kill() const;
    ObjectId id() const { return timer_.id(); }

private:
    Weak<Timer> timer_;
};

}  // namespace engine
