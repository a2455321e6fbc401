/*
 * Builds tube meshes from a centre line in two stages: one function derives a tangent per point,
 * the other places a ring of vertices around each tangent and joins neighbouring rings with
 * triangles.
 */
#include "game/species_visuals/tube_sweep.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/transform3d.hpp"

namespace vostrel {

using engine::Vector3;

engine::Surface sweep_rings(const std::vector<Vector3>& centres, const std::vector<Vector3>& tangents, float radius,
                            int sides) {
    engine::Surface s;
    // Extra entries in the longer list are ignored; fewer than two rings or three sides gives an
    // empty surface.
    const size_t n = std::min(centres.size(), tangents.size());
    if (n < 2 || sides < 3) return s;
    s.positions.reserve(n * sides);
    s.normals.reserve(n * sides);
    Vector3 side(0, 0, 1), up(0, 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const Vector3 t = tangents[i];
        // When the very first tangent is zero there is no earlier frame, so the starting side and
        // up apply.
        if (glm::dot(t, t) > 1e-12f) {
            const Vector3 tangent = glm::normalize(t);
            Vector3 across = glm::cross(tangent, Vector3(1, 0, 0));
            // The squared length is the squared sine of the angle to right, so 0.01 switches axis
            // within about 6 degrees.
            if (glm::dot(across, across) < 0.01f) across = glm::cross(tangent, Vector3(0, 1, 0));
            side = glm::normalize(across);
            up = glm::normalize(glm::cross(tangent, side));
        }
        for (int j = 0; j < sides; ++j) {
            const float a = 2.0f * engine::PI * static_cast<float>(j) / static_cast<float>(sides);
            const Vector3 offset = side * std::cos(a) + up * std::sin(a);
            s.positions.push_back(centres[i] + offset * radius);
            s.normals.push_back(offset);
        }
    }
    // Each quad as the two triangles (a, b, a + sides) and (b, b + sides, a + sides), taken in the order
    // that faces outward in our clockwise-front convention.
    const uint32_t m = static_cast<uint32_t>(sides);
    for (uint32_t i = 0; i + 1 < n; ++i) {
        for (uint32_t j = 0; j < m; ++j) {
            // The modulo closes the ring: with 4 sides, i = 0 and j = 3, a is 3 and b is 0, giving
            // 3, 7, 0 and 0, 7, 4.
            const uint32_t a = m * i + j, b = m * i + (j + 1) % m;
            s.indices.insert(s.indices.end(), {a, a + m, b, b, a + m, b + m});
        }
    }
    return s;
}

engine::Surface sweep_tube(const std::vector<Vector3>& points, float radius, int sides) {
    const size_t n = points.size();
    std::vector<Vector3> tangents(n);
    // A single point yields a zero tangent, and an empty list never reaches n - 1. Lengths may
    // vary, since sweep_rings normalises them.
    for (size_t i = 0; i < n; ++i) tangents[i] = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
    return sweep_rings(points, tangents, radius, sides);
}

}  // namespace vostrel
