/*
 * Converts rotations between Euler angles, bases and quaternions, and inverts, aims and blends
 * transforms. The basis is the common form: Euler angles reach a quaternion through one, and both
 * conversions out of a basis orthonormalise it first, so that scale does not distort the rotation.
 * Blending takes scale, rotation and origin apart, interpolates each, and multiplies the scale
 * back onto the rotated axes.
 */
#include "engine/render/transform3d.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine {

Basis basis_from_euler(Vector3 radians) {
    const float cx = std::cos(radians.x), sx = std::sin(radians.x);
    const float cy = std::cos(radians.y), sy = std::sin(radians.y);
    const float cz = std::cos(radians.z), sz = std::sin(radians.z);
    // Ry * Rx * Rz written out; glm is column-major, so each Vector3 below is one column.
    return Basis(Vector3(cy * cz + sy * sx * sz, cx * sz, -sy * cz + cy * sx * sz),
                 Vector3(-cy * sz + sy * sx * cz, cx * cz, sy * sz + cy * sx * cz),
                 Vector3(sy * cx, -sx, cy * cx));
}

Vector3 euler_from_basis(const Basis& basis) {
    const Basis m = orthonormalized(basis);
    // m[col][row]; the names below are row-column as in the written-out product.
    const float m12 = m[2][1];
    // This entry is -sin(pitch). Near +-1 the cosine of the pitch, a factor in all four atan2
    // arguments below, is almost zero and yaw and roll can no longer be told apart.
    if (m12 < 0.99999f && m12 > -0.99999f) {
        return Vector3(std::asin(-m12), std::atan2(m[2][0], m[2][2]), std::atan2(m[0][1], m[1][1]));
    }
    // Gimbal lock: pitch is +-90 degrees, roll is folded into yaw.
    const float pitch = m12 < 0 ? PI / 2 : -PI / 2;
    // At +90 degrees m[0][0] is cos(yaw - roll) and -m[0][2] is sin(yaw - roll), so the difference
    // is returned as yaw; at -90 degrees it is the sum.
    return Vector3(pitch, std::atan2(-m[0][2], m[0][0]), 0.0f);
}

Vector3 basis_scale(const Basis& basis) {
    return Vector3(glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2]));
}

Basis orthonormalized(const Basis& basis) {
    Vector3 x = basis[0], y = basis[1], z = basis[2];
    x = glm::normalize(x);
    // Takes out the part along x: with x = (1,0,0), y = (1,1,0) becomes (0,1,0). Columns must be
    // non-zero and independent, or normalising divides by zero.
    y = glm::normalize(y - x * glm::dot(x, y));
    z = glm::normalize(z - x * glm::dot(x, z) - y * glm::dot(y, z));
    return Basis(x, y, z);
}

Basis basis_looking_at(Vector3 direction, Vector3 up) {
    const Vector3 z = -glm::normalize(direction);
    Vector3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-12f) {
        // Looking straight along up: any perpendicular right vector will do.
        x = glm::cross(std::abs(z.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), z);
    }
    x = glm::normalize(x);
    // Unit length already, since z and x are perpendicular unit vectors; this order of operands
    // keeps the basis right-handed.
    const Vector3 y = glm::cross(z, x);
    return Basis(x, y, z);
}

Basis basis_from_quat(const Quat& q) { return glm::mat3_cast(glm::normalize(q)); }

Quat quat_from_basis(const Basis& basis) { return glm::normalize(glm::quat_cast(orthonormalized(basis))); }

Quat quat_from_euler(Vector3 radians) { return quat_from_basis(basis_from_euler(radians)); }

Quat slerp(const Quat& a, const Quat& b, float t) {
    Quat to = b;
    float cos_theta = glm::dot(a, b);
    // q and -q are the same rotation; flipping one end takes the shorter arc.
    if (cos_theta < 0) {
        to = -b;
        cos_theta = -cos_theta;
    }
    // For nearly equal rotations sin(theta) below would be a tiny divisor, so a normalised
    // straight blend stands in.
    if (cos_theta > 0.9995f) return glm::normalize(a + (to - a) * t);
    const float theta = std::acos(std::min(cos_theta, 1.0f));
    const float s = std::sin(theta);
    return (a * (std::sin((1 - t) * theta) / s)) + (to * (std::sin(t * theta) / s));
}

float lerp_angle(float from, float to, float t) {
    const float full = 2 * PI;
    float diff = std::fmod(to - from, full);
    // From 350 to 10 degrees diff is -340, fmod(-680, 360) is -320, and shortest is +20. The
    // result is not wrapped: t = 1 gives 370.
    float shortest = std::fmod(2 * diff, full) - diff;
    return from + shortest * t;
}

Transform3D Transform3D::affine_inverse() const {
    const Basis inv = glm::inverse(basis);
    // Solving q = B * p + o for p gives inv * q - inv * o.
    return Transform3D(inv, -(inv * origin));
}

Transform3D Transform3D::looking_at(Vector3 target, Vector3 up) const {
    const Vector3 scale = basis_scale(basis);
    Basis b = basis_looking_at(target - origin, up);
    b[0] *= scale.x;
    b[1] *= scale.y;
    b[2] *= scale.z;
    return Transform3D(b, origin);
}

Transform3D Transform3D::interpolate_with(const Transform3D& other, float t) const {
    const Vector3 s0 = basis_scale(basis), s1 = basis_scale(other.basis);
    const Quat q = slerp(quat_from_basis(basis), quat_from_basis(other.basis), t);
    Basis b = basis_from_quat(q);
    const Vector3 s = s0 + (s1 - s0) * t;
    b[0] *= s.x;
    b[1] *= s.y;
    b[2] *= s.z;
    return Transform3D(b, origin + (other.origin - origin) * t);
}

glm::mat4 Transform3D::to_mat4() const {
    glm::mat4 m(basis);
    m[3] = glm::vec4(origin, 1.0f);
    return m;
}

// Drops the bottom row, so only an affine matrix survives the trip.
Transform3D Transform3D::from_mat4(const glm::mat4& m) { return Transform3D(Basis(m), Vector3(m[3])); }

bool is_equal_approx(Vector3 a, Vector3 b, float epsilon) {
    return std::abs(a.x - b.x) <= epsilon && std::abs(a.y - b.y) <= epsilon && std::abs(a.z - b.z) <= epsilon;
}

bool is_equal_approx(const Transform3D& a, const Transform3D& b, float epsilon) {
    return is_equal_approx(a.basis[0], b.basis[0], epsilon) && is_equal_approx(a.basis[1], b.basis[1], epsilon) &&
           is_equal_approx(a.basis[2], b.basis[2], epsilon) && is_equal_approx(a.origin, b.origin, epsilon);
}

}  // namespace engine
