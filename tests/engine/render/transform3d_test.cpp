/*
 * Pins down the conventions of the 3D maths: Euler order and signs, which axis is forward, how
 * transforms compose and invert, and how rotations interpolate. Most tests push a known vector
 * through a basis or transform and compare it with a hand-worked result, so a flipped sign or
 * swapped order shows up directly. Others go there and back, from angles to basis to angles or
 * through an inverse, and expect the starting value within a tolerance.
 */
#include "engine/render/transform3d.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace engine {
namespace {

Vector3 degrees(float x, float y, float z) { return Vector3(x, y, z) * DEG_TO_RAD; }

TEST(Euler, YawTurnsLocalXAsDocumented) {
    for (float yaw_degrees : {0.0f, 30.0f, 90.0f, -135.0f}) {
        SCOPED_TRACE(yaw_degrees);
        const float t = yaw_degrees * DEG_TO_RAD;
        const Vector3 x = basis_from_euler(Vector3(0, t, 0)) * Vector3(1, 0, 0);
        // A positive yaw turns +X towards -Z: 90 degrees gives (0, 0, -1).
        EXPECT_TRUE(is_equal_approx(x, Vector3(std::cos(t), 0, -std::sin(t))));
    }
}

TEST(Euler, PitchTurnsAboutTheYawedXAndRollAboutTheTurnedZ) {
    // Yaw 90 first: local -Z (forward) now points along world -X. Pitch 90 then tips forward up.
    const Basis b = basis_from_euler(degrees(90, 90, 0));
    EXPECT_TRUE(is_equal_approx(b * Vector3(0, 0, -1), Vector3(0, 1, 0)));
    // The turned X axis stays where the yaw put it.
    EXPECT_TRUE(is_equal_approx(b * Vector3(1, 0, 0), Vector3(0, 0, -1)));
    // Roll 90 on its own turns local +X to +Y (about +Z, right-handed).
    EXPECT_TRUE(is_equal_approx(basis_from_euler(degrees(0, 0, 90)) * Vector3(1, 0, 0), Vector3(0, 1, 0)));
    // Order: R = Ry * Rx * Rz.
    const Basis composed = basis_from_euler(degrees(0, 40, 0)) * basis_from_euler(degrees(25, 0, 0)) *
                           basis_from_euler(degrees(0, 0, -70));
    // The arguments are pitch, yaw, roll, although yaw is the leftmost factor of the product.
    const Basis direct = basis_from_euler(degrees(25, 40, -70));
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(is_equal_approx(composed[c], direct[c]));
}

TEST(Euler, AnglesSurviveARoundTripThroughTheBasis) {
    // Pitch stays inside 90 degrees either way, since at exactly 90 yaw and roll turn about the
    // same axis and cannot be told apart.
    const Vector3 cases[] = {degrees(-44, -32, 0), degrees(10, 170, -20), degrees(89, 0, 0), degrees(0, -179, 45),
                             degrees(-60, 45, 120)};
    for (const Vector3& e : cases) {
        SCOPED_TRACE(e.x * RAD_TO_DEG);
        const Vector3 back = euler_from_basis(basis_from_euler(e));
        EXPECT_TRUE(is_equal_approx(back, e, 1e-3f)) << back.x << " " << back.y << " " << back.z;
    }
    // Scale does not disturb the angles read back.
    Basis scaled = basis_from_euler(degrees(20, 30, 40));
    // Columns are the turned local axes, so this stretches X and shrinks Z without turning either.
    scaled[0] *= 2.0f;
    scaled[2] *= 0.5f;
    EXPECT_TRUE(is_equal_approx(euler_from_basis(scaled), degrees(20, 30, 40), 1e-3f));
}

TEST(LookAt, MinusZPointsAtTheTargetWithUpKept) {
    const Transform3D t = Transform3D(Basis(1.0f), Vector3(1, 2, 3)).looking_at(Vector3(4, 2, -1));
    const Vector3 forward = t.xform_direction(Vector3(0, 0, -1));
    // The target minus the origin is (3, 0, -4), of length 5, so forward is (0.6, 0, -0.8). The
    // view is level, which is why the up axis must keep y = 1.
    EXPECT_TRUE(is_equal_approx(forward, glm::normalize(Vector3(3, 0, -4))));
    EXPECT_NEAR(t.basis[1].y, 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(t.basis[0], Vector3(0, 1, 0)), 0.0f, 1e-5f);
    // Straight down along the up vector still gives an orthonormal basis.
    const Basis down = basis_looking_at(Vector3(0, -1, 0));
    EXPECT_TRUE(is_equal_approx(down * Vector3(0, 0, -1), Vector3(0, -1, 0)));
    // A determinant of 1 rules out a mirrored basis (-1) and a collapsed one (0).
    EXPECT_NEAR(glm::determinant(down), 1.0f, 1e-5f);
}

TEST(Transform, InverseAndCompositionAgree) {
    Transform3D a(basis_from_euler(degrees(10, 20, 30)), Vector3(1, -2, 3));
    // With one axis stretched the transpose is no longer the inverse, so the inverse has to undo
    // the scale as well.
    a.basis[1] *= 3.0f;
    const Transform3D b(basis_from_euler(degrees(-50, 5, 0)), Vector3(0, 4, 0));
    const Vector3 p(0.3f, -7, 2);
    EXPECT_TRUE(is_equal_approx((a * b).xform(p), a.xform(b.xform(p))));
    EXPECT_TRUE(is_equal_approx(a.affine_inverse().xform(a.xform(p)), p));
    EXPECT_TRUE(is_equal_approx(Transform3D::from_mat4(a.to_mat4()), a));
}

TEST(Quat, SlerpTakesTheShortWayAtConstantSpeed) {
    const Quat a = quat_from_euler(degrees(0, 10, 0));
    const Quat b = quat_from_euler(degrees(0, 350, 0));
    // 10 to 350 degrees the short way is -20 degrees: halfway is 0.
    const Vector3 mid = euler_from_basis(basis_from_quat(slerp(a, b, 0.5f)));
    EXPECT_NEAR(mid.y, 0.0f, 1e-4f);
    const Quat c = quat_from_euler(degrees(0, 0, 0)), d = quat_from_euler(degrees(0, 120, 0));
    // A normalised lerp would give about 27.8 degrees here instead of 30.
    EXPECT_NEAR(euler_from_basis(basis_from_quat(slerp(c, d, 0.25f))).y, 30 * DEG_TO_RAD, 1e-4f);
    // The result is not wrapped into one turn: from 350 the short way is +20, so halfway reads
    // 360, while from 10 it is -20 and halfway reads 0.
    EXPECT_NEAR(lerp_angle(350 * DEG_TO_RAD, 10 * DEG_TO_RAD, 0.5f), 360 * DEG_TO_RAD, 1e-4f);
    EXPECT_NEAR(lerp_angle(10 * DEG_TO_RAD, 350 * DEG_TO_RAD, 0.5f), 0.0f, 1e-4f);
}

TEST(Transform, InterpolationBlendsRotationAndScale) {
    Transform3D a;
    Transform3D b(basis_from_euler(degrees(0, 90, 0)) * 3.0f, Vector3(2, 0, 0));
    const Transform3D mid = a.interpolate_with(b, 0.5f);
    EXPECT_TRUE(is_equal_approx(mid.origin, Vector3(1, 0, 0)));
    // Scale blends apart from rotation: (1 + 3) / 2 = 2. Averaging the matrices would turn the X
    // column into (0.5, 0, -1.5), whose length is only about 1.58.
    EXPECT_TRUE(is_equal_approx(basis_scale(mid.basis), Vector3(2, 2, 2)));
    EXPECT_NEAR(euler_from_basis(mid.basis).y, 45 * DEG_TO_RAD, 1e-4f);
}

}  // namespace
}  // namespace engine
