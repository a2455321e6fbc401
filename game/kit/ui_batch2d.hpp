// Batch2D: collects coloured triangles for polygons, rectangles, strokes, circles and arcs, and draws them
// all in one triangle-array call. Coordinates are the widget's pixels, x right and y down; angles are
// radians growing clockwise on screen (an angle a points to (cos a, sin a)).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/ui/geometry2d.hpp"

namespace engine {
class Canvas;
}

namespace vostrel {

class Batch2D {
public:
    // A polygon, triangulated, in one colour; fewer than three points or an outline that cannot be
    // triangulated (crossing edges, no area) add nothing.
    void add_poly(const std::vector<engine::Vector2>& poly, engine::Color color);
    // The same with a colour per point; a colour count other than the point count adds nothing.
    void add_poly_grad(const std::vector<engine::Vector2>& poly, const std::vector<engine::Color>& colors);
    // Two triangles: top-left, top-right, bottom-right, bottom-left.
    void add_rect(const engine::Rect2& rect, engine::Color color);
    void add_rect_outline(const engine::Rect2& rect, engine::Color color, float width = 1.0f);
    // One rectangle per segment, at least 1 px wide, without joins or caps; segments shorter than 0.001
    // are skipped, and closed adds the segment from the last point back to the first.
    void add_stroke(const std::vector<engine::Vector2>& line, engine::Color color, float width, bool closed = false);
    // A fan of `steps` triangles from angle 0.
    void add_circle(engine::Vector2 center, float radius, engine::Color color, int steps = 18);
    // An open stroke through steps + 1 points of the arc.
    void add_arc(engine::Vector2 center, float radius, float start_a, float end_a, int steps, engine::Color color,
                 float width);

    // Draws every collected triangle in one call, mapped through `frame` (the design space of a widget
    // onto its pixels); nothing when empty. The batch keeps its contents.
    void flush(engine::Canvas& canvas, const engine::Transform2D& frame = engine::Transform2D()) const;
    void clear();

    const std::vector<engine::Vector2>& positions() const { return positions_; }
    const std::vector<engine::Color>& colors() const { return colors_; }
    const std::vector<int32_t>& indices() const { return indices_; }
    size_t vertex_count() const { return positions_.size(); }
    size_t triangle_count() const { return indices_.size() / 3; }

private:
    void add_quad(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c, engine::Vector2 d, engine::Color color);

    std::vector<engine::Vector2> positions_;
    std::vector<engine::Color> colors_;
    std::vector<int32_t> indices_;
    std::vector<int32_t> scratch_;   // triangulation, kept to spare allocations between shapes
};

}  // namespace vostrel
