/*
 * Applies damage to a fighter's health, raising the matching events, and builds the tween that
 * tips a fighter over.
 */
#include "tools/health.hpp"

#include <algorithm>

#include "engine/scene3d/node3d.hpp"

namespace vostrel {

void Health::take_damage(double amount) {
    // With 10 left, a hit of 25 gives 0 and emits died; later hits return here without emitting.
    if (current_ <= 0.0) return;
    current_ = std::max(current_ - amount, 0.0);
    health_changed.emit(current_, max_health);
    if (current_ <= 0.0) died.emit();
}

engine::TweenHandle fall_over(engine::Node3D& fighter, float radians) {
    engine::TweenHandle tw = fighter.create_tween();
    engine::Node3D* node = &fighter;
    tw->to([node] { return node->rotation().z; },
           [node](float z) {
               engine::Vector3 turn = node->rotation();
               turn.z = z;
               node->set_rotation(turn);
           },
           radians, 0.5);
    return tw;
}

}  // namespace vostrel
