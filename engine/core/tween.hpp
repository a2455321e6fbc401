// Tween: animates values through setters, calls functions along the way and waits. Steps run one after
// another unless joined with parallel(); the whole sequence repeats set_loops times. Made from a node
// (node->create_tween()), owned by the tree and killed with that node, or with any object it is bound to.
// It advances only in frames where its owner node can process (see ProcessMode). The tree deletes a tween
// once it has ended, so code keeps the TweenHandle that create_tween() gives, never a Tween&:
//   engine::TweenHandle tw = fighter->create_tween().bind(shot);   // dies with the fighter or the shot
//   tw->to([shot](float x) { shot->set_x(x); }, 0.f, 4.f, 0.3).ease(Trans::QUAD, Ease::OUT);
//   tw->callback([w = engine::weak(shot)] { if (auto* s = w.get()) s->queue_free(); });
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/easing.hpp"
#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"

namespace engine {

// ---- values a tween can animate: lerp between two, and add an offset for relative steps ----

template <typename T>
struct TweenValue;

template <>
struct TweenValue<double> {
    static double lerp(double a, double b, double t) { return a + (b - a) * t; }
    static double add(double a, double b) { return a + b; }
};

template <>
struct TweenValue<float> {
    static float lerp(float a, float b, double t) { return a + (b - a) * static_cast<float>(t); }
    static float add(float a, float b) { return a + b; }
};

template <glm::length_t L>
struct TweenValue<glm::vec<L, float, glm::defaultp>> {
    using Vec = glm::vec<L, float, glm::defaultp>;
    static Vec lerp(const Vec& a, const Vec& b, double t) { return a + (b - a) * static_cast<float>(t); }
    static Vec add(const Vec& a, const Vec& b) { return a + b; }
};

template <>
struct TweenValue<Color> {
    static Color lerp(const Color& a, const Color& b, double t) {
        const auto mix = [t](float x, float y) { return x + (y - x) * static_cast<float>(t); };
        return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
    }
    static Color add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
};

template <typename T>
concept Tweenable = requires(const T& a, double t) {
    { TweenValue<T>::lerp(a, a, t) } -> std::convertible_to<T>;
    { TweenValue<T>::add(a, a) } -> std::convertible_to<T>;
};

// ---- steps ----

// One thing a tween does: change a value over time, wait, or call a function.
class Tweener {
public:
    virtual ~Tweener() = default;
    Tweener& ease(Trans trans, Ease ease);
    // Starts this long after its step begins.
    Tweener& delay(double seconds);

protected:
    explicit Tweener(double duration_seconds) : duration_(duration_seconds > 0 ? duration_seconds : 0) {}

private:
    friend class Tween;
    virtual void begin() {}
    virtual void apply(double eased_progress) { (void)eased_progress; }
    virtual void end() {}

    double duration_;
    double delay_ = 0;
    Trans trans_ = Trans::LINEAR;
    Ease ease_ = Ease::IN_OUT;
    bool begun_ = false;
    bool ended_ = false;
};

template <Tweenable T>
class ValueTweener final : public Tweener {
public:
    ValueTweener& ease(Trans trans, Ease ease) {
        Tweener::ease(trans, ease);
        return *this;
    }
    ValueTweener& delay(double seconds) {
        Tweener::delay(seconds);
        return *this;
    }
    // The end value is the start value plus the given one.
    ValueTweener& as_relative() {
        relative_ = true;
        return *this;
    }
    // Starts from this value instead of the current one.
    ValueTweener& from(T value) {
        from_ = value;
        has_from_ = true;
        return *this;
    }
    // Starts from the value the getter reads when the step begins (the default when made with a getter).
    ValueTweener& from_current() {
        has_from_ = !getter_;
        return *this;
    }

private:
    friend class Tween;
    ValueTweener(std::function<T()> getter, std::function<void(T)> setter, T from, T to, double seconds)
        : Tweener(seconds), getter_(std::move(getter)), setter_(std::move(setter)), from_(from), to_(to),
          has_from_(!getter_) {}

    void begin() override {
        start_ = has_from_ ? from_ : getter_();
        end_ = relative_ ? T(TweenValue<T>::add(start_, to_)) : to_;
    }
    void apply(double eased_progress) override { setter_(T(TweenValue<T>::lerp(start_, end_, eased_progress))); }
    void end() override { setter_(end_); }

    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T from_;
    T to_;
    T start_{};
    T end_{};
    bool has_from_;
    bool relative_ = false;
};

class Tween : public Object {
public:
    ~Tween() override;

    // Once, after the last loop; not when killed.
    Signal<> finished;

    // Calls setter with values from `from` to `to` over the step.
    template <typename T, typename Setter>
        requires Tweenable<T> && std::is_invocable_v<Setter&, T>
    ValueTweener<T>& to(Setter setter, T from, std::type_identity_t<T> to, double seconds) {
        return add(std::unique_ptr<ValueTweener<T>>(
            new ValueTweener<T>(nullptr, std::function<void(T)>(std::move(setter)), from, to, seconds)));
    }
    // Starts from what getter reads when the step begins.
    template <typename Getter, typename Setter, typename T = std::decay_t<std::invoke_result_t<Getter&>>>
        requires Tweenable<T> && std::is_invocable_v<Setter&, T>
    ValueTweener<T>& to(Getter getter, Setter setter, std::type_identity_t<T> to, double seconds) {
        return add(std::unique_ptr<ValueTweener<T>>(new ValueTweener<T>(
            std::function<T()>(std::move(getter)), std::function<void(T)>(std::move(setter)), T{}, to, seconds)));
    }
    // Calls fn with the value every frame of the step.
    template <typename T, typename Fn>
        requires Tweenable<T> && std::is_invocable_v<Fn&, T>
    ValueTweener<T>& method(Fn fn, T from, std::type_identity_t<T> to, double seconds) {
        return this->to(std::move(fn), from, to, seconds);
    }
    Tweener& interval(double seconds);
    Tweener& callback(std::function<void()> fn);

    // The next step runs alongside the previous one.
    Tween& parallel();
    // From now on every step runs alongside the previous one (until set_parallel(false)).
    Tween& set_parallel(bool parallel = true);
    // How many times the sequence runs; 0 repeats until killed.
    Tween& set_loops(int loops);
    Tween& set_ignore_time_scale(bool ignore = true);
    bool ignores_time_scale() const { return ignore_time_scale_; }
    // The curve of the steps added after this call.
    Tween& set_ease(Trans trans, Ease ease);
    // Kills the tween when this object dies too, before any of its steps could touch it again.
    Tween& bind(const Object* object);

    // Stops it for good; `finished` is not emitted and tasks awaiting it end with Ended::GONE.
    void kill() { killed_ = true; }
    // True until it has finished, was killed, or its owner or a bound object is gone.
    bool is_running() const;
    bool is_finished() const { return finished_; }

private:
    friend class SceneTree;
    friend class TweenHandle;

    explicit Tween(ObjectId owner) : owner_(owner) {}
    // A dead tween that answers for handles whose tween is gone; what is added to it is dropped at the
    // end of the frame.
    static Tween& orphan();
    static void clear_orphan();

    template <typename W>
    W& add(std::unique_ptr<W> tweener) {
        W& added = *tweener;
        Tweener& base = added;
        base.trans_ = trans_;
        base.ease_ = ease_;
        if (tweeners_.empty() || !(join_next_ || parallel_mode_)) step_starts_.push_back(tweeners_.size());
        join_next_ = false;
        tweeners_.push_back(std::move(tweener));
        return added;
    }
    // False once it has ended.
    bool advance(double delta);
    void reset_loop();

    std::vector<std::unique_ptr<Tweener>> tweeners_;
    std::vector<size_t> step_starts_;  // index of the first tweener of each step
    ObjectId owner_;
    std::vector<ObjectId> bound_;
    size_t step_ = 0;
    double step_time_ = 0;
    double loop_time_ = 0;
    int loops_ = 1;
    int loops_done_ = 0;
    Trans trans_ = Trans::LINEAR;
    Ease ease_ = Ease::IN_OUT;
    bool join_next_ = false;
    bool parallel_mode_ = false;
    bool ignore_time_scale_ = false;
    bool started_ = false;
    bool finished_ = false;
    bool killed_ = false;
};

// A checked handle on a tween, like Weak<Tween>: `->` reaches the tween while the tree keeps it and an
// inert stand-in after, so calls on a tween that is gone do nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(Tween* tween) : tween_(tween) {}

    // The tween while the tree keeps it, else nullptr.
    Tween* get() const { return tween_.get(); }
    // Never nullptr.
    Tween* operator->() const;
    // True while the tween runs.
    explicit operator bool() const;
    void kill() const;
    // The tween dies with this object too; answers this handle, so it chains after create_tween().
    TweenHandle bind(const Object* object) const;
    ObjectId id() const { return tween_.id(); }

private:
    Weak<Tween> tween_;
};

}  // namespace engine
