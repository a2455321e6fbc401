// Barn routes: the walls walkers keep out of around the barn and the home pieces, as axis-aligned
// rectangles on the ground plane (world x is the rectangle's x, world z its y), a straight-step test and
// the shortest route between two points that crosses none. Pure geometry: the ranch hands in what it
// placed through BarnWallSource, so this library needs no scene code.
#pragma once

#include <vector>

#include "engine/core/variant.hpp"

namespace vostrel {

// A rectangle from its minimum corner; min x <= x < max x and min y <= y < max y is inside.
struct Wall {
    engine::Vector2 position;
    engine::Vector2 size;

    bool contains(engine::Vector2 p) const {
        return p.x >= position.x && p.x < position.x + size.x && p.y >= position.y && p.y < position.y + size.y;
    }
};

// What the last barn build placed.
enum class BarnPlaced { NONE, PRIMITIVES, MODEL_LOW, MODEL_HIGH };

// The ranch as the routes see it.
class BarnWallSource {
public:
    virtual ~BarnWallSource() = default;
    virtual std::vector<Wall> home_obstacles() const = 0;
    virtual BarnPlaced barn_placed() const = 0;
    // A point of a level-1/2 barn model's own frame, in the world.
    virtual engine::Vector3 barn_model_to_world(engine::Vector3 local) const = 0;
    // The world bounds on x and z (min, max) of the barn parts that stand as walls: the lining of a
    // level-3 model, or the side walls, the back wall and the two piers of a barn from primitives.
    virtual std::vector<Wall> barn_part_bounds() const = 0;
    // Counts the barn builds: walkers take their walls again when it moves.
    virtual int barn_serial() const { return 0; }
};

class BarnRoutes {
public:
    static constexpr float WALL_GROWTH = 0.65f;
    static constexpr float CORNER_GROWTH = 0.08f;
    static constexpr float TOUCH = 1e-6f;

    // Whether walking straight from a to b enters or crosses a wall (touching counts; parallel or collinear
    // edges never do; a zero-length step only tests whether the point lies in a wall).
    static bool blocked(engine::Vector2 a, engine::Vector2 b, const std::vector<Wall>& walls);
    // The shortest way from a to b through the walls' grown corners: the points after a, ending with b;
    // empty when there is none.
    static std::vector<engine::Vector2> route(engine::Vector2 a, engine::Vector2 b, const std::vector<Wall>& walls);
    // The walls of the ranch now: its home obstacles, then the walls of the barn it placed.
    static std::vector<Wall> walls_for(const BarnWallSource& ranch);

    // The strips of a level-1/2 barn model, in its own frame (x, z, width, depth).
    static const std::vector<Wall>& model_strips();
    static Wall grown(const Wall& w, float by) {
        return Wall{w.position - engine::Vector2(by), w.size + engine::Vector2(2 * by)};
    }
};

}  // namespace vostrel
