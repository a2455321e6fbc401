/*
 * Makes low-detail surfaces from the engine's primitives, and separately the transforms that place
 * them. The shape functions settle size and segment counts; `at` and `between` only return
 * placements.
 */
#include "tools/assetgen/shapes.hpp"

#include <cmath>

#include "engine/render/primitives.hpp"

namespace assetgen {

Surface ball(float radius, int segments) {
    return engine::sphere_surface(radius, 2 * radius, std::max(3, segments * 3 / 4), segments);
}

Surface ellipsoid(Vector3 radii, int segments) {
    Surface s = engine::sphere_surface(1.0f, 2.0f, std::max(3, segments * 3 / 4), segments);
    for (Vector3& p : s.positions) p *= radii;
    // Normals divide by the radii where positions multiply, which keeps them square to the
    // stretched surface; no radius may be zero.
    for (Vector3& n : s.normals) n = glm::normalize(n / radii);
    return s;
}

Surface box(Vector3 size) {
    return engine::box_surface(size);
}

Surface tube(float top_radius, float bottom_radius, float height, int segments) {
    return engine::cylinder_surface(top_radius, bottom_radius, height, segments, 1);
}

Surface capsule(float radius, float height, int segments) {
    // The height includes both round ends, so it cannot be less than twice the radius.
    return engine::capsule_surface(radius, std::max(height, 2 * radius), segments, 2);
}

Surface ring(float inner_radius, float outer_radius, int segments) {
    return engine::torus_surface(inner_radius, outer_radius, segments, 4);
}

Surface wedge(Vector3 size) {
    return engine::prism_surface(size);
}

Transform3D at(Vector3 position, Vector3 turn_degrees, Vector3 scale) {
    engine::Basis basis = engine::basis_from_euler(turn_degrees * engine::DEG_TO_RAD);
    // Scaling the basis columns stretches the shape along its own axes, before the turn.
    basis[0] *= scale.x;
    basis[1] *= scale.y;
    basis[2] *= scale.z;
    return Transform3D(basis, position);
}

Transform3D between(Vector3 a, Vector3 b) {
    const Vector3 d = b - a;
    const float len = glm::length(d);
    // Coinciding points fall back to straight up, avoiding a division by zero.
    const Vector3 y = len > 0 ? d / len : Vector3(0, 1, 0);
    // A nearly vertical direction switches the helper axis, since a cross product of near-parallel
    // vectors is close to zero.
    const Vector3 helper = std::fabs(y.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    const Vector3 x = glm::normalize(glm::cross(helper, y));
    const Vector3 z = glm::cross(x, y);
    engine::Basis basis(x, y * len, z);
    return Transform3D(basis, (a + b) * 0.5f);
}

}  // namespace assetgen
