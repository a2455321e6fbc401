#include "engine/core/tween.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace engine {

namespace {

// Sums of frame deltas drift by a few ulps; a 0.5 s step at 60 frames per second still ends on frame 30.
constexpr double TIME_EPSILON = 1e-9;

class IntervalTweener final : public Tweener {
public:
    explicit IntervalTweener(double seconds) : Tweener(seconds) {}
};

class CallbackTweener final : public Tweener {
public:
    explicit CallbackTweener(std::function<void()> fn) : Tweener(0), fn_(std::move(fn)) {}

private:
    // With a duration of 0 the tweener reaches its end in the same pass in which it begins, so the
    // function runs once per loop and apply() is never called.
    void end() override {
        if (fn_) fn_();
    }
    std::function<void()> fn_;
};

}  // namespace

Tweener& Tweener::ease(Trans trans, Ease ease) {
    trans_ = trans;
    ease_ = ease;
    return *this;
}

Tweener& Tweener::delay(double seconds) {
    delay_ = seconds > 0 ? seconds : 0;
    return *this;
}

Tween::~Tween() = default;

namespace {

Tween*& orphan_slot() {
    static Tween* tween = nullptr;
    return tween;
}

}  // namespace

Tween& Tween::orphan() {
    Tween*& tween = orphan_slot();
    if (tween == nullptr) {
        tween = new Tween(NO_OBJECT);  // never deleted: handles may reach it until the process ends
        tween->killed_ = true;
    }
    return *tween;
}

void Tween::clear_orphan() {
    Tween* tween = orphan_slot();
    if (tween == nullptr) return;
    tween->tweeners_.clear();
    tween->step_starts_.clear();
    tween->bound_.clear();
    tween->finished.close();
}

Tween* TweenHandle::operator->() const {
    Tween* tween = tween_.get();
    return tween != nullptr ? tween : &Tween::orphan();
}

TweenHandle::operator bool() const {
    const Tween* tween = tween_.get();
    return tween != nullptr && tween->is_running();
}

void TweenHandle::kill() const {
    if (Tween* tween = tween_.get()) tween->kill();
}

TweenHandle TweenHandle::bind(const Object* object) const {
    if (Tween* tween = tween_.get()) tween->bind(object);
    return *this;
}

Tween& Tween::bind(const Object* object) {
    if (object == nullptr || object_from_id(object->object_id()) == nullptr) {
        killed_ = true;  // bound to something already gone: it must never touch it
        return *this;
    }
    bound_.push_back(object->object_id());
    return *this;
}

Tweener& Tween::interval(double seconds) { return add(std::make_unique<IntervalTweener>(seconds)); }

Tweener& Tween::callback(std::function<void()> fn) { return add(std::make_unique<CallbackTweener>(std::move(fn))); }

Tween& Tween::parallel() {
    join_next_ = true;
    return *this;
}

Tween& Tween::set_parallel(bool parallel) {
    parallel_mode_ = parallel;
    return *this;
}

Tween& Tween::set_loops(int loops) {
    loops_ = std::max(loops, 0);
    return *this;
}

Tween& Tween::set_ignore_time_scale(bool ignore) {
    ignore_time_scale_ = ignore;
    return *this;
}

Tween& Tween::set_ease(Trans trans, Ease ease) {
    trans_ = trans;
    ease_ = ease;
    return *this;
}

bool Tween::is_running() const {
    if (finished_ || killed_) return false;
    if (owner_ != NO_OBJECT && object_from_id(owner_) == nullptr) return false;
    for (ObjectId id : bound_)
        if (object_from_id(id) == nullptr) return false;
    return true;
}

void Tween::reset_loop() {
    // Clearing begun_ makes begin() run again, so a value tweener made with a getter reads its
    // start afresh in each loop.
    for (auto& tweener : tweeners_) tweener->begun_ = tweener->ended_ = false;
    step_ = 0;
    step_time_ = 0;
    loop_time_ = 0;
}

bool Tween::advance(double delta) {
    if (!is_running()) return false;
    if (!started_) {
        started_ = true;
        if (tweeners_.empty()) {
            log_warn("[core] a tween was started with no steps; it ends at once");
            killed_ = true;
            return false;
        }
    }
    double time = delta;
    while (true) {
        // On later passes `time` is what the previous step left over: a 0.5 s step standing at
        // 0.48 s gets a 0.05 s frame, reaches 0.53 s and hands 0.03 s on.
        step_time_ += time;
        const size_t first = step_starts_[step_];
        // The step covers tweeners from first up to, but not including, last. With step_starts_
        // {0, 2, 3} and 4 tweeners, step 0 runs tweeners 0 and 1, step 1 runs 2 and step 2 runs 3.
        const size_t last = step_ + 1 < step_starts_.size() ? step_starts_[step_ + 1] : tweeners_.size();
        double step_duration = 0;
        bool step_done = true;
        for (size_t i = first; i < last; ++i) {
            Tweener& tweener = *tweeners_[i];
            // Comes before the ended_ check so that finished tweeners still count towards the
            // step's length, on which the leftover time depends.
            step_duration = std::max(step_duration, tweener.delay_ + tweener.duration_);
            if (tweener.ended_) continue;
            const double since_start = step_time_ - tweener.delay_;
            if (since_start < -TIME_EPSILON) {
                step_done = false;
                continue;
            }
            const double local = std::max(0.0, since_start);
            if (!tweener.begun_) {
                tweener.begun_ = true;
                tweener.begin();
            }
            if (local >= tweener.duration_ - TIME_EPSILON) {
                tweener.ended_ = true;
                tweener.end();
            } else {
                // duration_ is above 0 here, because a zero duration takes the branch above, so
                // the division is defined.
                tweener.apply(engine::ease(tweener.trans_, tweener.ease_, local / tweener.duration_));
                step_done = false;
            }
            if (!is_running()) return false;  // a callback killed it
        }
        if (!step_done) return true;
        // The time left over after this step carries into the next one.
        time = std::max(0.0, step_time_ - step_duration);
        loop_time_ += step_duration;
        step_time_ = 0;
        if (++step_ < step_starts_.size()) continue;
        ++loops_done_;
        if (loops_ > 0 && loops_done_ >= loops_) {
            // Set before the signal goes out, so handlers already see is_running() as false and
            // is_finished() as true.
            finished_ = true;
            finished.emit();
            return false;
        }
        const bool took_no_time = loop_time_ <= 0;
        reset_loop();
        if (took_no_time) return true;  // a loop of instant steps runs once a frame, not forever
    }
}

}  // namespace engine
