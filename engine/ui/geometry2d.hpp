// Plane geometry of the interface: rectangles in pixels, and the triangulation of simple polygons.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {

enum class Side { LEFT, TOP, RIGHT, BOTTOM };
enum class Corner { TOP_LEFT, TOP_RIGHT, BOTTOM_RIGHT, BOTTOM_LEFT };

// An axis-aligned rectangle: position is the top-left corner, size never negative once normalised.
struct Rect2 {
    Vector2 position{0.0f};
    Vector2 size{0.0f};

    Rect2() = default;
    Rect2(Vector2 position_, Vector2 size_) : position(position_), size(size_) {}
    Rect2(float x, float y, float width, float height) : position(x, y), size(width, height) {}

    Vector2 end() const { return position + size; }
    Vector2 center() const { return position + size * 0.5f; }
    float area() const { return size.x * size.y; }
    // Edges count as inside on the top-left and outside on the bottom-right, so that tiled rects never share.
    bool has_point(Vector2 point) const;
    bool intersects(const Rect2& other) const;
    // The common part; an empty rect at the nearer corner when they do not meet.
    Rect2 intersection(const Rect2& other) const;
    Rect2 grown(float by) const;
    Rect2 grown(float left, float top, float right, float bottom) const;

    friend bool operator==(const Rect2& a, const Rect2& b) {
        return a.position == b.position && a.size == b.size;
    }
};

// An affine map of the plane: columns x and y and the origin (screen pixels, y down).
struct Transform2D {
    Vector2 x{1.0f, 0.0f};
    Vector2 y{0.0f, 1.0f};
    Vector2 origin{0.0f};

    Vector2 xform(Vector2 point) const { return x * point.x + y * point.y + origin; }
    Vector2 basis_xform(Vector2 vector) const { return x * vector.x + y * vector.y; }
    Transform2D operator*(const Transform2D& other) const;  // other first, then this
    Transform2D affine_inverse() const;
    // Translation, then rotation and scale about a pivot, as a control places itself.
    static Transform2D placed(Vector2 position, float rotation, Vector2 scale, Vector2 pivot);
    // The bounding box of a rectangle mapped through this.
    Rect2 xform_rect(const Rect2& rect) const;
};

// Twice the signed area: positive when the points wind counter-clockwise in a y-up frame (clockwise on
// screen, where y grows downwards).
float polygon_signed_area2(const std::vector<Vector2>& points);

// Whether any two non-adjacent edges of the closed polygon touch or cross.
bool polygon_self_intersects(const std::vector<Vector2>& points);

// Triangles covering a simple polygon (either winding, concave allowed) as index triples into `points`,
// n - 2 of them. False, with `indices` empty, for fewer than three points, a zero area or a polygon whose
// edges cross: callers draw nothing then.
bool triangulate_polygon(const std::vector<Vector2>& points, std::vector<int32_t>& indices);

}  // namespace engine
