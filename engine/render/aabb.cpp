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

AABB AABB::grown(float margin) const {
    return AABB(position - Vector3(margin), glm::max(size + Vector3(2 * margin), Vector3(0.0f)));
}

bool AABB::has_point(Vector3 p) const {
    const Vector3 e = end();
    return p.x >= position.x && p.y >= position.y && p.z >= position.z && p.x <= e.x && p.y <= e.y && p.z <= e.z;
}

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

AABB AABB::transformed(const Transform3D& t) const {
    // Arvo: the extent along each world axis is the sum of the absolute basis terms times the half sizes.
    const Vector3 half = size * 0.5f;
    const Vector3 c = t.xform(center());
    Vector3 extent(0.0f);
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) extent[row] += std::abs(t.basis[col][row]) * half[col];
    }
    return AABB(c - extent, extent * 2.0f);
}

AABB AABB::from_points(const Vector3* points, size_t count) {
    if (count == 0) return AABB();
    Vector3 lo = points[0], hi = points[0];
    for (size_t i = 1; i < count; ++i) {
        lo = glm::min(lo, points[i]);
        hi = glm::max(hi, points[i]);
    }
    return AABB(lo, hi - lo);
}

}  // namespace engine
