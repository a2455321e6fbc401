/*
 * Builds a belt's label, clamping the level before the unsigned cast so the index stays in bounds.
 */
#include "game/career/belts.hpp"

#include "engine/core/math.hpp"

namespace vostrel {

std::string belt_label(int64_t level) {
    const auto rank = static_cast<size_t>(engine::clamp(level, int64_t{0}, TOP_BELT));
    return std::string(BELTS[rank]) + " Belt";
}

}  // namespace vostrel
