// Barn routes: the walls walkers keep out of around the barn and the home pieces, as axis-aligned
// rectangles on the ground plane (world x is the rectangle's x, world z its y), and the shortest route
// between two points that crosses none. Pure geometry: the ranch hands in what it placed through
// BarnWallSource, so this library needs no scene code.
#pragma once

#include <vector>

#include "engine/core/variant.hpp"

namespace vostrel {

struct Wall {
    engine::Vector2 position;  // the minimum corner
    engine::Vector2 size;
};

}  // namespace vostrel
