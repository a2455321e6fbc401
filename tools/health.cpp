#include "tools/health.hpp"

#include <algorithm>

namespace vostrel {

void Health::take_damage(double amount) {
    if (current_ <= 0.0) return;
    current_ = std::max(current_ - amount, 0.0);
    health_changed.emit(current_, max_health);
    if (current_ <= 0.0) died.emit();
}

}  // namespace vostrel
