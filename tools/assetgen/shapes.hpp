// Low-poly shapes for the stand-ins: the engine's primitives at small segment counts, and placements that
// put a shape between two points or at a point with a turn.
#pragma once

#include "engine/render/mesh.hpp"
#include "engine/render/transform3d.hpp"

namespace assetgen {

using engine::Surface;
using engine::Transform3D;
using engine::Vector3;

Surface ball(float radius, int segments = 8);
Surface ellipsoid(Vector3 radii, int segments = 8);
Surface box(Vector3 size);
// Along +Y, centred.
Surface tube(float top_radius, float bottom_radius, float height, int segments = 8);
Surface capsule(float radius, float height, int segments = 8);
// Flat, around +Y.
Surface ring(float inner_radius, float outer_radius, int segments = 10);
Surface wedge(Vector3 size);

// A placement at a point, turned by Euler degrees, scaled.
Transform3D at(Vector3 position, Vector3 turn_degrees = Vector3(0), Vector3 scale = Vector3(1));
// A placement that stretches a +Y shape of height 1 from a to b (its radius kept).
Transform3D between(Vector3 a, Vector3 b);

}  // namespace assetgen
