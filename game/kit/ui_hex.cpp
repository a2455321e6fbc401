/*
 * Paints one hexagon shape at growing insets, each over the one before, so that only a thin ring
 * of the lower ones stays visible.
 */
#include "game/kit/ui_hex.hpp"

#include <vector>

#include "engine/core/color.hpp"

namespace vostrel {

namespace {

// For a size of 106 by 46 and an inset of 3, w is 100 and cut 22, so the top edge runs from x 25
// to 81.
std::vector<engine::Vector2> hexagon(engine::Vector2 size, float inset) {
    const float w = size.x - 2 * inset, h = size.y - 2 * inset, cut = 0.22f * w, i = inset;
    return {{i + cut, i}, {i + w - cut, i}, {i + w, i + h / 2}, {i + w - cut, i + h}, {i + cut, i + h}, {i, i + h / 2}};
}

}  // namespace

void UiHex::set_fill(engine::Color color) {
    fill_ = color;
    mark_changed();
}

void UiHex::set_bezel(engine::Color color) {
    bezel_ = color;
    mark_changed();
}

void UiHex::build(Batch2D& batch) {
    batch.add_poly(hexagon(size(), 0.0f), bezel_);
    batch.add_poly(hexagon(size(), 3.0f), engine::lightened(fill_, 0.12f));
    batch.add_poly(hexagon(size(), 5.0f), engine::darkened(fill_, 0.4f));
    batch.add_poly(hexagon(size(), 6.5f), fill_);
}

}  // namespace vostrel
