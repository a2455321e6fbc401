/*
 * Draws a shade quad that runs past its control's own rectangle, and a gauge whose line and dot
 * share one head position. Both work out their geometry from the current size in each draw, so a
 * resize leaves no stored shape to update.
 */
#include "game/ranch_menus/rest_panel.hpp"

#include <algorithm>
#include <vector>

#include "engine/ui/canvas.hpp"

namespace vostrel {

using engine::Vector2;

RestPanel::RestPanel() : engine::Control("RestPanel") { mouse_filter = engine::MouseFilter::IGNORE; }

void RestPanel::draw(engine::Canvas& canvas) {
    const Vector2 s = size();
    // Point order must match the order of `corners`, since each colour belongs to the point at the
    // same index.
    const std::vector<Vector2> quad{Vector2(-reach[0], -reach[1]), Vector2(s.x + reach[2], -reach[1]),
                                    Vector2(s.x + reach[2], s.y + reach[3]), Vector2(-reach[0], s.y + reach[3])};
    canvas.draw_polygon(quad, {corners[0], corners[1], corners[2], corners[3]});
}

RestGauge::RestGauge() : engine::Control("RestGauge") {
    mouse_filter = engine::MouseFilter::IGNORE;
    custom_minimum_size = Vector2(0.0f, 10.0f);
}

// The clamp keeps the head on the track. At width 200 and fill 0.25 the head is at 150, and the
// line covers the last 50.
float RestGauge::head_x() const { return size().x * (1.0f - std::clamp(fill, 0.0f, 1.0f)); }

void RestGauge::draw(engine::Canvas& canvas) {
    const Vector2 s = size();
    const float mid = s.y / 2.0f;
    canvas.draw_line(Vector2(0, mid), Vector2(s.x, mid), engine::Color{0.94f, 0.91f, 0.85f, 0.22f}, 1.0f, true);
    const float x = head_x();
    canvas.draw_line(Vector2(x, mid), Vector2(s.x, mid), color, 2.0f, true);
    canvas.draw_circle(Vector2(x, mid), 3.0f, color, true, 1.0f, true);
}

}  // namespace vostrel
