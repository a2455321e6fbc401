/*
 * Implements a countdown's state queries and its stop, plus a handle that falls back to one shared
 * stopped timer, so a call through a stale handle still has an object to land on.
 */
#include "engine/core/timer.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"

namespace engine {

Timer::Timer(SceneTree* tree, ObjectId owner, double seconds, bool repeating, bool real_time)
    : tree_(tree), owner_(owner), remaining_(seconds), interval_(seconds), repeating_(repeating),
      real_time_(real_time) {}

Timer& Timer::orphan() {
    // Never deleted: handles may reach it until the process ends.
    static Timer* timer = [] {
        auto* made = new Timer(nullptr, NO_OBJECT, 0, false, false);
        made->active_ = false;
        return made;
    }();
    return *timer;
}

void Timer::clear_orphan() { orphan().timeout.close(); }

double Timer::time_left() const { return is_active() ? std::max(0.0, remaining_) : 0.0; }

// The owner is looked up by id on each call, so a timer whose owner is gone reads as inactive even
// while active_ is still true.
bool Timer::is_active() const { return active_ && (owner_ == NO_OBJECT || object_from_id(owner_) != nullptr); }

void Timer::kill() {
    if (!active_) return;
    active_ = false;
    if (tree_ != nullptr) tree_->timers_changed_ = true;
}

Timer* TimerHandle::operator->() const {
    Timer* timer = timer_.get();
    return timer != nullptr ? timer : &Timer::orphan();
}

TimerHandle::operator bool() const {
    const Timer* timer = timer_.get();
    return timer != nullptr && timer->is_active();
}

void TimerHandle::kill() const {
    if (Timer* timer = timer_.get()) timer->kill();
}

}  // namespace engine
