/*
 * Each shape is appended as vertices with one colour apiece, plus triples of indices into them;
 * flush expands those triples into a flat triangle list for the canvas. Rectangles, outlines and
 * arcs are reduced to quads, while polygons go through the triangulator and circles build their
 * own fan. An adder must push as many colours as positions, because flush reads both arrays with
 * the same index. Drawing empties nothing, so a caller that rebuilds its shapes has to call clear
 * first.
 */
#include "game/kit/ui_batch2d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.hpp"

namespace vostrel {

namespace {

constexpr float MIN_SEGMENT = 0.001f;
constexpr float TAU = 6.283185307179586f;

}  // namespace

void Batch2D::add_poly(const std::vector<engine::Vector2>& poly, engine::Color color) {
    // Tested before anything is appended, so a rejected outline leaves the batch as it was.
    if (poly.size() < 3 || !engine::triangulate_polygon(poly, scratch_)) return;
    // Taken before the insert, because the triangulator counts from 0 within this polygon: with 10
    // vertices already stored, its index 2 becomes 12.
    const auto base = static_cast<int32_t>(positions_.size());
    positions_.insert(positions_.end(), poly.begin(), poly.end());
    colors_.insert(colors_.end(), poly.size(), color);
    for (int32_t index : scratch_) indices_.push_back(base + index);
}

void Batch2D::add_poly_grad(const std::vector<engine::Vector2>& poly, const std::vector<engine::Color>& colors) {
    if (poly.size() < 3 || colors.size() != poly.size() || !engine::triangulate_polygon(poly, scratch_)) return;
    const auto base = static_cast<int32_t>(positions_.size());
    positions_.insert(positions_.end(), poly.begin(), poly.end());
    colors_.insert(colors_.end(), colors.begin(), colors.end());
    for (int32_t index : scratch_) indices_.push_back(base + index);
}

void Batch2D::add_quad(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c, engine::Vector2 d,
                       engine::Color color) {
    const auto base = static_cast<int32_t>(positions_.size());
    positions_.insert(positions_.end(), {a, b, c, d});
    colors_.insert(colors_.end(), 4, color);
    // Both triangles share the diagonal from a to c, so the corners must be passed in order around
    // the quad.
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Batch2D::add_rect(const engine::Rect2& rect, engine::Color color) {
    const engine::Vector2 p = rect.position, e = rect.end();
    add_quad(p, engine::Vector2(e.x, p.y), e, engine::Vector2(p.x, e.y), color);
}

void Batch2D::add_rect_outline(const engine::Rect2& rect, engine::Color color, float width) {
    const engine::Vector2 p = rect.position, e = rect.end();
    add_stroke({p, engine::Vector2(e.x, p.y), e, engine::Vector2(p.x, e.y)}, color, width, true);
}

void Batch2D::add_stroke(const std::vector<engine::Vector2>& line, engine::Color color, float width, bool closed) {
    const size_t n = line.size();
    if (n < 2) return;
    const float half = std::max(0.5f, width / 2.0f);
    // A closed line of 4 points has 4 segments, the last wrapping to point 0 through the modulo
    // below; an open one has 3 and never wraps.
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const engine::Vector2 a = line[i];
        const engine::Vector2 b = line[(i + 1) % n];
        const engine::Vector2 d = b - a;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // Keeps the division below away from zero. Written as a negation so that a NaN length is
        // skipped too.
        if (!(length >= MIN_SEGMENT)) continue;
        // The segment's normal, scaled to half the width: a segment of (10, 0) with half 1 gives
        // (0, 1), so the quad reaches 1 px to either side.
        const engine::Vector2 p = engine::Vector2(-d.y, d.x) * (half / length);
        add_quad(a - p, b - p, b + p, a + p, color);
    }
}

void Batch2D::add_circle(engine::Vector2 center, float radius, engine::Color color, int steps) {
    if (steps < 1) return;
    const auto base = static_cast<int32_t>(positions_.size());
    positions_.push_back(center);
    for (int i = 0; i < steps; ++i) {
        const float a = static_cast<float>(i) * TAU / static_cast<float>(steps);
        positions_.push_back(center + engine::Vector2(std::cos(a), std::sin(a)) * radius);
    }
    colors_.insert(colors_.end(), static_cast<size_t>(steps) + 1, color);
    // The modulo closes the fan without a repeated rim point: with 18 steps the last triangle
    // joins rim point 17 to rim point 0.
    for (int i = 0; i < steps; ++i)
        indices_.insert(indices_.end(), {base, base + 1 + i, base + 1 + (i + 1) % steps});
}

void Batch2D::add_arc(engine::Vector2 center, float radius, float start_a, float end_a, int steps,
                      engine::Color color, float width) {
    if (steps < 1) return;
    std::vector<engine::Vector2> points;
    points.reserve(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const float a = start_a + (end_a - start_a) * static_cast<float>(i) / static_cast<float>(steps);
        points.push_back(center + engine::Vector2(std::cos(a), std::sin(a)) * radius);
    }
    add_stroke(points, color, width, false);
}

void Batch2D::flush(engine::Canvas& canvas, const engine::Transform2D& frame) const {
    if (indices_.size() < 3) return;
    std::vector<engine::Vector2> points;
    std::vector<engine::Color> colors;
    points.reserve(indices_.size());
    colors.reserve(indices_.size());
    for (int32_t index : indices_) {
        // Only the copy is transformed, so the same batch can be flushed again with another frame.
        points.push_back(frame.xform(positions_[static_cast<size_t>(index)]));
        colors.push_back(colors_[static_cast<size_t>(index)]);
    }
    canvas.draw_triangles(points, colors);
}

void Batch2D::clear() {
    positions_.clear();
    colors_.clear();
    indices_.clear();
}

}  // namespace vostrel
