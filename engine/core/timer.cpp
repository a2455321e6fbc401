#include "engine/core/timer.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"

namespace engine {

Timer::Timer(SceneTree* tree, ObjectId owner, double seconds, bool repeating, bool real_time)
    : tree_(tree), owner_(owner), interval_(seconds), repeating_(repeating), real_time_(real_time) {}

Timer& Timer::orphan() {
    static Timer timer(nullptr, NO_OBJECT, 0, false, false);
    timer.active_ = false;
    timer.timeout.disconnect_all();
    return timer;
}

double Timer::time_left() const {
    if (!is_active() || tree_ == nullptr) return 0;
    const double clock = real_time_ ? tree_->real_time() : tree_->game_time();
    return std::max(0.0, due_ - clock);
}

bool Timer::is_active() const { return active_ && (owner_ == NO_OBJECT || object_from_id(owner_) != nullptr); }

void Timer::cancel() {
    if (!active_) return;
    active_ = false;
    if (tree_ != nullptr) tree_->timers_changed_ = true;
}

}  // namespace engine
