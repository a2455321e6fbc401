// The card portrait baker: one transparent 640 x 640 picture per species, the monster as its battle fighter
// at rest, seen from a fixed three-quarter angle through an orthographic camera that frames each fighter's
// bounds. The card catalogue and the battle HUD read these files. The parts below are its pure steps.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/aabb.hpp"
#include "engine/render/transform3d.hpp"

namespace engine {
class Node;
}

namespace vostrel {

// The side of a portrait in pixels.
constexpr int CARD_PORTRAIT_SIDE = 640;

// The ids to bake from VOSTREL_CARD_PORTRAIT's value: its comma-separated items without the empty ones, in
// order; the base cards' ids when the value is empty. An id outside the species registry stays in the list
// (the baker skips it).
std::vector<std::string> card_portrait_ids(std::string_view list);

// The camera of one portrait: its world transform and the orthographic size (the view's height in world
// units). It stands 40 units from the centre of the bounds along (7, 3, 9) and looks at it; the size is
// 2.25 times the largest horizontal or vertical offset of a corner in camera space, so that the bounds span
// 8/9 of the square along their wider axis.
struct PortraitFraming {
    engine::Transform3D camera;
    float size = 1.0f;
};
PortraitFraming frame_card_portrait(const engine::AABB& bounds);

// The world-space bounds of what a fighter shows: every visible mesh node with a mesh whose box has a
// diagonal longer than 0.001, a hidden 3D node skipped with its branch. None when nothing contributes.
std::optional<engine::AABB> visible_mesh_bounds(engine::Node& root);

// "[P: (x, y, z), S: (x, y, z)]", the vectors in the engine's text form.
std::string aabb_text(const engine::AABB& box);

}  // namespace vostrel
