// Tubes swept along a centre line, as the lamp and door rigs rebuild them every frame: one ring of `sides`
// vertices per centre point around its tangent, with the unit offsets as normals, quads between neighbouring
// rings facing outward, the ends open.
#pragma once

#include <vector>

#include "engine/render/mesh.hpp"

namespace vostrel {

// Rings around the given centres and tangents. Each ring's frame: side = unit(tangent x right), or
// unit(tangent x up) when the tangent runs nearly along right; up' = unit(tangent x side). A zero tangent
// (two equal neighbouring points) takes the previous ring's frame.
engine::Surface sweep_rings(const std::vector<engine::Vector3>& centres, const std::vector<engine::Vector3>& tangents,
                            float radius, int sides);
// The tangent of point i is the direction from point i - 1 to point i + 1 (clamped at the ends).
engine::Surface sweep_tube(const std::vector<engine::Vector3>& points, float radius, int sides);

}  // namespace vostrel
