/*
 * Turns two life fractions into a vertically shaded quad set one unit in from the control's edges,
 * and draws nothing when the two coincide.
 */
#include "game/battle_view/hp_loss_slice.hpp"

#include <algorithm>

#include "engine/core/color.hpp"
#include "engine/ui/canvas.hpp"

namespace vostrel {

HpLossSlice::HpLossSlice(std::string name) : engine::Control(std::move(name)) { mouse_filter = engine::MouseFilter::IGNORE; }

void HpLossSlice::set_loss(double target, double displayed) {
    target_fraction_ = std::clamp(target, 0.0, 1.0);
    // The target clamped on the line before is the lower limit here, so the order matters; a
    // displayed value below the target gives a slice of zero width.
    displayed_fraction_ = std::clamp(displayed, target_fraction_, 1.0);
    queue_redraw();
}

void HpLossSlice::draw(engine::Canvas& canvas) {
    const engine::Vector2 s = size();
    const float w = std::max(s.x - 2.0f, 0.0f);
    // For a control 102 wide, w is 100, so fractions 0.4 and 0.7 span x 41 to 71.
    const float left = 1.0f + static_cast<float>(target_fraction_) * w;
    const float right = 1.0f + static_cast<float>(displayed_fraction_) * w;
    if (right <= left) return;
    const float bottom = std::max(1.0f, s.y - 1.0f);
    const engine::Color top_color = engine::hex_color("f6a0a6");
    const engine::Color bottom_color = engine::hex_color("a9263b");
    canvas.draw_polygon({{left, 1.0f}, {right, 1.0f}, {right, bottom}, {left, bottom}},
                        {top_color, top_color, bottom_color, bottom_color});
    canvas.draw_line({left, 1.0f}, {left, bottom}, engine::hex_color("fff5e9"), 1.0f);
}

}  // namespace vostrel
