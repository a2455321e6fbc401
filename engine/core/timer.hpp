// Timer: a countdown run by the scene tree that emits `timeout` once, or every interval when repeating.
// It counts scaled game time, or real time when it ignores the time scale, and dies with its owner node.
// The tree deletes it once it has stopped: past the timers stage, hold it as Weak<Timer>.
#pragma once

#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"

namespace engine {

class SceneTree;

class Timer : public Object {
public:
    Signal<> timeout;

    // Seconds until the next timeout; 0 once it has fired or was cancelled.
    double time_left() const;
    double interval_seconds() const { return interval_; }
    bool is_repeating() const { return repeating_; }
    bool ignores_time_scale() const { return real_time_; }
    bool is_active() const;
    // Stops it for good; it never fires again.
    void cancel();

private:
    friend class SceneTree;
    friend class Node;
    Timer(SceneTree* tree, ObjectId owner, double seconds, bool repeating, bool real_time);
    // A stopped timer for callers that have no tree.
    static Timer& orphan();

    SceneTree* tree_;
    ObjectId owner_;
    double due_ = 0;  // on the tree's game or real clock
    double interval_;
    bool repeating_;
    bool real_time_;
    bool active_ = true;
};

}  // namespace engine
