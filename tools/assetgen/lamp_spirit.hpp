// The lamp spirit's rest geometry, shared by its model and its pose table: the hat's rest point, the arm
// joints, the tips' pivots and the collars, in the model's own frame (+Y up, +Z forward, the lamp's left +X).
#pragma once

#include "engine/render/transform3d.hpp"

namespace assetgen::lamp {

using engine::Vector3;

const Vector3 HAT_REST(0, 1.99f, 0);
// Heart, left, right.
const Vector3 JOINT_REST[3] = {Vector3(0, 1.96f, 0.005f), Vector3(-0.01f, 1.54f, 0), Vector3(0.014f, 1.24f, -0.01f)};
const Vector3 TIP_REST[3] = {Vector3(0, 1.82f, 0.62f), Vector3(0.62f, 1.46f, 0.2f), Vector3(-0.6f, 1.16f, 0.22f)};
const Vector3 STEM_BASE(0, 0.06f, 0);
constexpr float FLARE_DROP = 0.16f;  // a flare leaves this far below its tip's pivot
constexpr int CURVE_POINTS = 5;
constexpr int ROWS = 337;

// A collar sits on its arm a quarter of the way from the joint to the tip.
inline Vector3 collar_on(Vector3 joint, Vector3 tip) {
    return joint + (tip - joint) * 0.25f;
}

}  // namespace assetgen::lamp
