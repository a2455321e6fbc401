/*
 * Computes unions, overlap tests and transformed bounds for boxes stored as a minimum corner and a
 * size. Results that combine boxes or points are worked out as low and high corners and turned
 * back into a size at the end. The tests are inclusive, so shared faces and edges count as
 * contact.
 */
#include "engine/render/aabb.hpp"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace engine {

AABB AABB::merged(const AABB& other) const {
    const Vector3 lo = glm::min(position, other.position);
    const Vector3 hi = glm::max(end(), other.end());
    return AABB(lo, hi - lo);
}

AABB AABB::expanded_to(Vector3 point) const {
    const Vector3 lo = glm::min(position, point);
    const Vector3 hi = glm::max(end(), point);
    return AABB(lo, hi - lo);
}

// The margin is added on both sides, hence twice in the size: a side from 0 to 4 grown by 1 runs
// from -1 to 5, size 6. The clamp keeps a negative margin from producing a negative size.
AABB AABB::grown(float margin) const {
    return AABB(position - Vector3(margin), glm::max(size + Vector3(2 * margin), Vector3(0.0f)));
}

bool AABB::has_point(Vector3 p) const {
    const Vector3 e = end();
    return p.x >= position.x && p.y >= position.y && p.z >= position.z && p.x <= e.x && p.y <= e.y && p.z <= e.z;
}

// The boxes overlap when their intervals overlap on all three axes; 0..1 and 1..2 touch at 1 and
// count.
bool AABB::intersects(const AABB& o) const {
    const Vector3 e = end(), oe = o.end();
    return position.x <= oe.x && o.position.x <= e.x && position.y <= oe.y && o.position.y <= e.y &&
           position.z <= oe.z && o.position.z <= e.z;
}

bool AABB::encloses(const AABB& o) const {
    const Vector3 e = end(), oe = o.end();
    return position.x <= o.position.x && position.y <= o.position.y && position.z <= o.position.z &&
           e.x >= oe.x && e.y >= oe.y && e.z >= oe.z;
}

bool AABB::intersects_segment(Vector3 from, Vector3 to) const {
    if (has_point(from) || has_point(to)) return true;
    // Slabs: clip the segment's parameter range [0, 1] against each axis's pair of planes.
    const Vector3 lo = position, hi = end();
    const Vector3 dir = to - from;
    float t0 = 0.0f, t1 = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // A segment parallel to this pair of planes never crosses them, so it only has to lie
        // between them. Dividing by the zero would give infinities or NaN.
        if (dir[axis] == 0.0f) {
            if (from[axis] < lo[axis] || from[axis] > hi[axis]) return false;
            continue;
        }
        float near_t = (lo[axis] - from[axis]) / dir[axis];
        float far_t = (hi[axis] - from[axis]) / dir[axis];
        if (near_t > far_t) std::swap(near_t, far_t);
        // Keeps the latest entry and the earliest exit. For a box 0..1 and x going from -1 to 3,
        // entry is 0.25 and exit 0.5; another axis whose range misses 0.25..0.5 makes t0 pass t1,
        // and the segment misses.
        t0 = std::max(t0, near_t);
        t1 = std::min(t1, far_t);
        if (t0 > t1) return false;
    }
    return true;
}

AABB AABB::transformed(const Transform3D& t) const {
    // Arvo: the extent along each world axis is the sum of the absolute basis terms times the half sizes.
    const Vector3 half = size * 0.5f;
    const Vector3 c = t.xform(center());
    Vector3 extent(0.0f);
    for (int col = 0; col < 3; ++col) {
        // Taking absolute values picks the farthest corner on each axis. A unit cube turned 45
        // degrees about z gets 0.707 * 0.5 twice in x, an extent of 0.707 and so a width of 1.414.
        for (int row = 0; row < 3; ++row) extent[row] += std::abs(t.basis[col][row]) * half[col];
    }
    return AABB(c - extent, extent * 2.0f);
}

AABB AABB::from_points(const Vector3* points, size_t count) {
    if (count == 0) return AABB();
    // Starts from the first point, not from zero, so the origin is not drawn into the box.
    Vector3 lo = points[0], hi = points[0];
    for (size_t i = 1; i < count; ++i) {
        lo = glm::min(lo, points[i]);
        hi = glm::max(hi, points[i]);
    }
    return AABB(lo, hi - lo);
}

}  // namespace engine
