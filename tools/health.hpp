// Health points of a fighter of the prototype arena, with an event after every accepted hit and one when
// they run out.
#pragma once

#include <string>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/tween.hpp"

namespace engine {
class Node3D;
}

namespace vostrel {

class Health : public engine::Node {
public:
    explicit Health(std::string name = "Health") : engine::Node(std::move(name)) {}

    // What the scene sets before the node enters; `current` starts there.
    double max_health = 100.0;
    double current() const { return current_; }

    // Ignored once nothing is left; otherwise current drops by amount, never below 0.
    void take_damage(double amount);

    engine::Signal<double, double> health_changed;  // (current, max_health)
    engine::Signal<> died;

    void ready() override { current_ = max_health; }

private:
    double current_ = 100.0;
};

// A fighter that projectiles and lunges can reach: found with dynamic_cast on the target node.
class TakesHits {
public:
    virtual ~TakesHits() = default;
    virtual void take_hit(double amount) = 0;
};

// A fighter falling over: its turn about z goes to `radians` in half a second; the tween is the fighter's.
engine::TweenHandle fall_over(engine::Node3D& fighter, float radians);

}  // namespace vostrel
