// Axis-aligned boxes: a mesh's own bounds, the bounds after a transform, and unions over many boxes.
#pragma once

#include "engine/render/transform3d.hpp"

namespace engine {

struct AABB {
    Vector3 position{0.0f};              // the minimum corner
    Vector3 size{0.0f};                  // never negative

    AABB() = default;
    AABB(Vector3 p, Vector3 s) : position(p), size(s) {}

    Vector3 end() const { return position + size; }
    Vector3 center() const { return position + size * 0.5f; }
    bool has_volume() const { return size.x > 0 && size.y > 0 && size.z > 0; }
    // The smallest box holding both boxes.
    AABB merged(const AABB& other) const;
    AABB expanded_to(Vector3 point) const;
    AABB grown(float margin) const;
    bool has_point(Vector3 point) const;
    bool intersects(const AABB& other) const;
    bool encloses(const AABB& other) const;
    // Whether the segment from `from` to `to` touches the box: either end inside, or the segment crossing it.
    bool intersects_segment(Vector3 from, Vector3 to) const;
    // The box around this box after transform: exact for the eight corners, never smaller.
    AABB transformed(const Transform3D& transform) const;

    // The box of points; an empty range gives the zero box at the origin.
    static AABB from_points(const Vector3* points, size_t count);

    friend bool operator==(const AABB& a, const AABB& b) { return a.position == b.position && a.size == b.size; }
};

// A union of boxes that starts empty, so that the first box counts as it is (not merged with the origin).
class AABBAccumulator {
public:
    void add(const AABB& box) {
        box_ = has_any_ ? box_.merged(box) : box;
        has_any_ = true;
    }
    bool has_any() const { return has_any_; }
    const AABB& box() const { return box_; }

private:
    AABB box_;
    bool has_any_ = false;
};

}  // namespace engine
