// The disc golf course as numbers: the hole table, the land's height with the flattened tee and basket
// pads, the pond, the terrain colour, and the two obstacle lists (the rocks a flying disc can hit and the
// obstacles the camera keeps clear of). No nodes, so the flight, the camera and the tests share it with
// the builder that draws it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/variant.hpp"

namespace vostrel {

// A point of the course table: metres on the ground plane, the course running toward negative z.
struct PointXZ {
    double x = 0.0;
    double z = 0.0;
};

struct Hole {
    std::string_view name;
    int par = 3;
    PointXZ tee;
    PointXZ basket;
    // The fairway's centre line, used only by the terrain colour.
    std::array<PointXZ, 3> way{};
    int way_count = 0;
};

inline constexpr std::array<Hole, 3> HOLES = {{
    {"The Meadow", 3, {0, 0}, {0, -26}, {{{0, 0}, {0, -26}, {}}}, 2},
    {"The Gap", 3, {4, -32}, {-9, -58}, {{{4, -32}, {2, -46}, {-9, -58}}}, 3},
    {"The Drop", 4, {-1, -68}, {10, -104}, {{{-1, -68}, {5, -86}, {10, -104}}}, 3},
}};

// A rock of the dressing: its place and the radius of its sphere.
struct RockSpec {
    double x, z, r;
};
inline constexpr std::array<RockSpec, 7> ROCKS = {{
    {-11.5, -55.0, 1.3},
    {-6.0, -61.0, 1.1},
    {7.0, -88.0, 1.4},
    {10.5, -91.0, 1.0},
    {8.0, -94.5, 1.6},
    {12.5, -95.0, 0.9},
    {4.0, -92.0, 0.8},
}};

// A hill: a flattened ellipsoid a wide along x, b high and a / 2 deep.
struct HillSpec {
    double x, z, a, b;
};
inline constexpr std::array<HillSpec, 5> HILLS = {{
    {-58, -30, 26, 8},
    {60, -70, 30, 9},
    {-56, -95, 24, 7},
    {0, -152, 44, 11},
    {58, -10, 22, 6},
}};

inline constexpr PointXZ POND{0.0, -84.0};
// The pond's half-axes along x and z.
inline constexpr PointXZ POND_R{5.6, 3.8};
inline constexpr PointXZ RUIN{-2.0, -47.0};

// The basket of the hole with index i uses entry i mod 2.
inline constexpr std::array<std::string_view, 2> BASKET_MODELS = {
    "assets/ranch/disc_basket.glb",
    "assets/ranch/disc_basket_2.glb",
};

// A rock as a flying disc meets it: its ground point and hit radius (1.15 times its size).
struct RockHit {
    glm::dvec3 at;
    double radius = 0.0;
};

// An obstacle the camera keeps clear of: centre (y its ground), radius and the absolute height of its top.
struct Block {
    glm::dvec3 c;
    double radius = 0.0;
    double top = 0.0;
};

class Course {
public:
    // 1 up to inner, 0 from outer on, a smooth fall between.
    static double bump(double d, double inner, double outer);
    static double smoothstep(double e0, double e1, double x);
    // The elliptic pond distance: below 1 is inside the pond.
    static double pond_e(double x, double z);
    // In the water: below 1 by more than rounding, so that a point on the edge is dry land.
    static bool in_pond(double x, double z) { return pond_e(x, z) < 1.0 - 1e-9; }
    // The land before the pads are flattened.
    static double h_raw(double x, double z);
    // The course height every part uses: flat within 2 m of each tee and basket, blended back by 4.5 m.
    static double h(double x, double z);
    static glm::dvec3 ground(glm::dvec3 p);
    static glm::dvec3 ground(PointXZ p);
    // Distance from p to the segment a-b (projection clamped, squared length at least 0.001).
    static double seg_d(PointXZ p, PointXZ a, PointXZ b);
    // The smallest distance to any fairway segment of the holes given; 999 when they have none.
    static double fairway_d(double x, double z, const Hole* holes, size_t count);
    static double fairway_d(double x, double z) { return fairway_d(x, z, HOLES.data(), HOLES.size()); }
    // The terrain colour, which multiplies the grass texture.
    static engine::Color tint(double x, double z);

    // The hole's basket and tee ground points.
    static glm::dvec3 basket_ground(int hole);
    static glm::dvec3 tee_ground(int hole);
    static glm::dvec3 ruin_ground() { return ground(RUIN); }

    // What the flight hits, in rock table order.
    static const std::vector<RockHit>& rocks();
    // The camera's obstacles: the 7 rocks, the 2 ruin pillars, then the 3 baskets.
    static const std::vector<Block>& blocks();

    // The terrain grid: 49 x 79 vertices, 2 m apart, x from -48 to 48 and z from 16 down to -140.
    static constexpr int GRID_COLUMNS = 49;
    static constexpr int GRID_ROWS = 79;
    static constexpr double GRID_STEP = 2.0;
    static constexpr double GRID_X0 = -48.0;
    static constexpr double GRID_Z0 = 16.0;
};

}  // namespace vostrel
