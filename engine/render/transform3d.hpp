// 3D maths of the scene: bases, rigid transforms, Euler angles and quaternions.
// Right-handed, +Y up, -Z forward. Euler angles (x = pitch, y = yaw, z = roll) compose yaw about Y first,
// then pitch about the turned X axis, then roll about the turned Z axis: R = Ry(yaw) * Rx(pitch) * Rz(roll).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/variant.hpp"

namespace engine {

using Vector4 = glm::vec4;
using Basis = glm::mat3;               // columns are the x, y and z axes
using Quat = glm::quat;

constexpr float PI = 3.14159265358979323846f;
constexpr float DEG_TO_RAD = PI / 180.0f;
constexpr float RAD_TO_DEG = 180.0f / PI;

// The basis of Euler angles in radians (x = pitch, y = yaw, z = roll), composed as described above.
Basis basis_from_euler(Vector3 radians);
// The Euler angles of an orthogonal basis (scale removed first); pitch lies in [-90, 90] degrees.
Vector3 euler_from_basis(const Basis& basis);
// Column lengths: the scale of a rotation-and-scale basis.
Vector3 basis_scale(const Basis& basis);
// The basis with unit, mutually orthogonal columns (Gram-Schmidt, x first).
Basis orthonormalized(const Basis& basis);
// A basis whose -Z looks along direction with +Y as close to up as possible; up may not be parallel.
Basis basis_looking_at(Vector3 direction, Vector3 up = Vector3(0, 1, 0));
Basis basis_from_quat(const Quat& q);
Quat quat_from_basis(const Basis& basis);          // of the rotation part; scale ignored
Quat quat_from_euler(Vector3 radians);
// Shortest-way spherical interpolation; t = 0 gives a, t = 1 gives b.
Quat slerp(const Quat& a, const Quat& b, float t);
// Interpolates angles in radians the short way round (350 to 10 degrees passes through 0).
float lerp_angle(float from, float to, float t);

struct Transform3D {
    Basis basis{1.0f};
    Vector3 origin{0.0f};

    Transform3D() = default;
    Transform3D(const Basis& b, Vector3 o) : basis(b), origin(o) {}

    Vector3 xform(Vector3 point) const { return basis * point + origin; }
    Vector3 xform_direction(Vector3 direction) const { return basis * direction; }
    Transform3D operator*(const Transform3D& other) const {
        return Transform3D(basis * other.basis, basis * other.origin + origin);
    }
    // The inverse of any invertible basis (scale and shear included).
    Transform3D affine_inverse() const;
    // The same position, turned so that -Z points at target.
    Transform3D looking_at(Vector3 target, Vector3 up = Vector3(0, 1, 0)) const;
    Transform3D translated(Vector3 offset) const { return Transform3D(basis, origin + offset); }
    // Blend of two transforms: origins linearly, rotations by slerp, scales linearly.
    Transform3D interpolate_with(const Transform3D& other, float t) const;

    glm::mat4 to_mat4() const;
    static Transform3D from_mat4(const glm::mat4& m);

    friend bool operator==(const Transform3D& a, const Transform3D& b) {
        return a.basis == b.basis && a.origin == b.origin;
    }
};

// True when every component of the two transforms differs by at most epsilon.
bool is_equal_approx(const Transform3D& a, const Transform3D& b, float epsilon = 1e-4f);
bool is_equal_approx(Vector3 a, Vector3 b, float epsilon = 1e-4f);

}  // namespace engine
