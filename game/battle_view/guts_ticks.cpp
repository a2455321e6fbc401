/*
 * Keeps a list of marks along a bar and paints each as a thin upright rectangle, asking for a
 * repaint only when a new list differs from the stored one.
 */
#include "game/battle_view/guts_ticks.hpp"

#include <algorithm>

#include "engine/ui/canvas.hpp"

namespace vostrel {

GutsTicks::GutsTicks(std::string name) : engine::Control(std::move(name)) { mouse_filter = engine::MouseFilter::IGNORE; }

bool GutsTicks::set_marks(std::vector<Mark> marks) {
    if (marks == marks_) return false;
    marks_ = std::move(marks);
    ++redraws_;
    queue_redraw();
    return true;
}

void GutsTicks::draw(engine::Canvas& canvas) {
    const engine::Vector2 s = size();
    for (const Mark& mark : marks_) {
        // Fractions past either end are pinned to it: on a bar 200 wide, 1.4 lands at x 200 and
        // the mark spans 199 to 201.
        const float x = static_cast<float>(std::clamp(mark.fraction, 0.0, 1.0)) * s.x;
        const engine::Color color = mark.bright ? engine::Color{0.99f, 0.94f, 0.72f, 0.95f}
                                                : engine::Color{0.75f, 0.72f, 0.64f, 0.42f};
        canvas.draw_rect({x - 1.0f, -2.0f, 2.0f, s.y + 4.0f}, color);
    }
}

}  // namespace vostrel
