/*
 * Rectangle and affine-map arithmetic, plus a triangulator that turns a polygon outline into index
 * triples. The polygon steps build on each other: the signed area gives the winding and rejects
 * flat shapes, the segment tests reject outlines that meet themselves, and ear clipping works on
 * what remains. Orientation signs are read in a y-up frame although screen y grows downwards.
 */
#include "engine/ui/geometry2d.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

bool Rect2::has_point(Vector2 point) const {
    return point.x >= position.x && point.y >= position.y && point.x < position.x + size.x &&
           point.y < position.y + size.y;
}

bool Rect2::intersects(const Rect2& other) const {
    return position.x < other.position.x + other.size.x && other.position.x < position.x + size.x &&
           position.y < other.position.y + other.size.y && other.position.y < position.y + size.y;
}

Rect2 Rect2::intersection(const Rect2& other) const {
    const Vector2 from(std::max(position.x, other.position.x), std::max(position.y, other.position.y));
    const Vector2 to(std::min(end().x, other.end().x), std::min(end().y, other.end().y));
    // The clamp keeps sizes from going negative when the rectangles are apart: x spans 0 to 10 and
    // 20 to 25 give from.x 20, to.x 10 and width 0.
    return Rect2(from, Vector2(std::max(0.0f, to.x - from.x), std::max(0.0f, to.y - from.y)));
}

Rect2 Rect2::grown(float by) const { return grown(by, by, by, by); }

Rect2 Rect2::grown(float left, float top, float right, float bottom) const {
    return Rect2(position.x - left, position.y - top, size.x + left + right, size.y + top + bottom);
}

Transform2D Transform2D::operator*(const Transform2D& other) const {
    Transform2D out;
    out.x = basis_xform(other.x);
    out.y = basis_xform(other.y);
    out.origin = xform(other.origin);
    return out;
}

Transform2D Transform2D::affine_inverse() const {
    const float det = x.x * y.y - y.x * x.y;
    Transform2D out;
    // A map that flattens the plane has no inverse; the identity is returned instead of dividing
    // by zero.
    if (det == 0.0f) return out;
    const float inv = 1.0f / det;
    out.x = Vector2(y.y * inv, -x.y * inv);
    out.y = Vector2(-y.x * inv, x.x * inv);
    out.origin = -(out.x * origin.x + out.y * origin.y);
    return out;
}

// With position (10, 0), no rotation, scale 2 and pivot (5, 5), the origin becomes (5, -5), so the
// pivot lands on (15, 5), which is position + pivot.
Transform2D Transform2D::placed(Vector2 position, float rotation, Vector2 scale, Vector2 pivot) {
    const float c = std::cos(rotation), s = std::sin(rotation);
    Transform2D out;
    out.x = Vector2(c, s) * scale.x;
    out.y = Vector2(-s, c) * scale.y;
    // The pivot stays where it is: p -> position + pivot + R*S*(p - pivot).
    out.origin = position + pivot - out.basis_xform(pivot);
    return out;
}

Rect2 Transform2D::xform_rect(const Rect2& rect) const {
    const Vector2 corners[4] = {xform(rect.position), xform(rect.position + Vector2(rect.size.x, 0)),
                                xform(rect.position + Vector2(0, rect.size.y)), xform(rect.end())};
    // Starting from a real corner rather than zero keeps the box tight away from the origin. A
    // quarter turn of a 2 by 1 rectangle at (0, 0) gives lo (-1, 0) and size (1, 2).
    Vector2 lo = corners[0], hi = corners[0];
    for (const Vector2& c : corners) {
        lo = Vector2(std::min(lo.x, c.x), std::min(lo.y, c.y));
        hi = Vector2(std::max(hi.x, c.x), std::max(hi.y, c.y));
    }
    return Rect2(lo, hi - lo);
}

float polygon_signed_area2(const std::vector<Vector2>& points) {
    // Summed in double, because large products nearly cancel and the sign decides the winding. The
    // triangle (0, 0), (4, 0), (0, 3) gives 12, twice its area of 6.
    double sum = 0.0;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2& a = points[i];
        const Vector2& b = points[(i + 1) % n];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return static_cast<float>(sum);
}

namespace {

double cross(Vector2 o, Vector2 a, Vector2 b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// Only a bounding-box test: it is meaningful once p is known to lie on the line through a and b,
// so segments_touch calls it after a zero cross product.
bool on_segment(Vector2 a, Vector2 b, Vector2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

bool segments_touch(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    // A proper crossing has the ends of each segment strictly on opposite sides of the other; the
    // zero cases below catch an end resting on the other segment.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    if (d1 == 0 && on_segment(c, d, a)) return true;
    if (d2 == 0 && on_segment(c, d, b)) return true;
    if (d3 == 0 && on_segment(a, b, c)) return true;
    if (d4 == 0 && on_segment(a, b, d)) return true;
    return false;
}

// Inside or on the edge of triangle abc (counter-clockwise in the y-up sense).
bool in_triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

}  // namespace

bool polygon_self_intersects(const std::vector<Vector2>& points) {
    const size_t n = points.size();
    if (n < 4) return false;
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = points[i], b = points[(i + 1) % n];
        for (size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a vertex and would count as touching. The last edge closes
            // back onto point 0, which makes it a neighbour of edge 0.
            const bool adjacent = j == i + 1 || (i == 0 && j == n - 1);
            if (adjacent) continue;
            if (segments_touch(a, b, points[j], points[(j + 1) % n])) return true;
        }
    }
    return false;
}

bool triangulate_polygon(const std::vector<Vector2>& points, std::vector<int32_t>& indices) {
    indices.clear();
    const size_t n = points.size();
    if (n < 3) return false;
    const float area2 = polygon_signed_area2(points);
    if (!(std::fabs(area2) > 0.0f)) return false;  // also rejects NaN coordinates
    if (polygon_self_intersects(points)) return false;

    // Ear clipping over a ring of indices in counter-clockwise (y-up) order.
    std::vector<int32_t> ring(n);
    // Clockwise input is walked backwards (3, 2, 1, 0 for four points), so the ear test handles
    // one winding and the triangles come out counter-clockwise in the y-up sense either way.
    for (size_t i = 0; i < n; ++i) ring[i] = static_cast<int32_t>(area2 > 0 ? i : n - 1 - i);
    indices.reserve((n - 2) * 3);
    size_t guard = 0;
    size_t at = 0;
    while (ring.size() > 3) {
        const size_t m = ring.size();
        const size_t prev = (at + m - 1) % m, next = (at + 1) % m;
        const Vector2 a = points[ring[prev]], b = points[ring[at]], c = points[ring[next]];
        bool ear = cross(a, b, c) >= 0;  // a straight corner is a flat ear: clipping it is harmless
        for (size_t k = 0; ear && k < m; ++k) {
            if (k == prev || k == at || k == next) continue;
            const Vector2 p = points[ring[k]];
            // A vertex sitting exactly on a corner of the ear (a repeated point) does not block it.
            if (p == a || p == b || p == c) continue;
            if (in_triangle(p, a, b, c)) ear = false;
        }
        if (ear) {
            indices.insert(indices.end(), {ring[prev], ring[at], ring[next]});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(at));
            // After the erase, at already names the vertex that followed the ear, so it needs
            // wrapping only when the last ring entry was removed.
            if (at >= ring.size()) at = 0;
            guard = 0;
            continue;
        }
        at = (at + 1) % m;
        // guard counts failures since the last clip, so passing m means that each remaining corner
        // was tried in vain; without it the loop would never end.
        if (++guard > m) {  // no ear left: degenerate input that slipped past the checks
            indices.clear();
            return false;
        }
    }
    indices.insert(indices.end(), {ring[0], ring[1], ring[2]});
    return true;
}

}  // namespace engine
