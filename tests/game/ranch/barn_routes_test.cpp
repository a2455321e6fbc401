/*
 * Checks path finding around the barn in layers: whether a line is blocked by walls, a route
 * around them, the wall list for what was placed, and at last a real ranch. Walls are rectangles
 * on the ground given as position and size, with the world's z as their y. A route is the list of
 * points after the start, ending with the goal, and it is empty when there is no way. Walls from a
 * barn are grown before use, so a route keeps its distance from what is drawn.
 */
#include "game/ranch/barn_routes.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "game/ranch/ranch_frame.hpp"
#include "tests/game/ranch/ranch_fixture.hpp"

namespace vostrel {
namespace {

using engine::Vector2;

TEST(BarnRoutes, Blocked) {
    // Covers x from 0 to 2 and y from 0 to 1.
    const std::vector<Wall> walls = {{{0, 0}, {2, 1}}};
    struct Case {
        const char* what;
        Vector2 a, b;
        bool blocked;
    };
    // For a single point the lower edges belong to the wall and the upper ones do not: (0, 0) is
    // blocked, (2, 0.5) is free. A line that stops 0.001 short of x = 0 is free, but one 1e-7
    // short counts as touching.
    const Case cases[] = {
        {"crosses", {-1, 0.5f}, {3, 0.5f}, true},
        {"starts inside", {1, 0.5f}, {5, 5}, true},
        {"ends inside", {5, 5}, {1, 0.5f}, true},
        {"passes by", {-1, 2}, {3, 2}, false},
        {"touches the min corner", {-1, 1}, {1, -1}, true},
        {"touches the far corner", {3, 0}, {2, 1}, true},
        {"collinear with the top edge", {0.5f, 1}, {1.5f, 1}, false},
        {"along the bottom edge, meeting the side edges", {-1, 0}, {3, 0}, true},
        {"zero length inside", {0, 0}, {0, 0}, true},
        {"zero length on the max edge", {2, 0.5f}, {2, 0.5f}, false},
        {"zero length outside", {5, 5}, {5, 5}, false},
        {"ends a hair before the edge", {-1, 0.5f}, {-1e-3f, 0.5f}, false},
        {"ends within the tolerance", {-1, 0.5f}, {-1e-7f, 0.5f}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(BarnRoutes::blocked(c.a, c.b, walls), c.blocked) << c.what;
}

TEST(BarnRoutes, Route) {
    const std::vector<Wall> wall = {{{0, -2}, {1, 4}}};
    // A free straight line: the goal alone.
    EXPECT_EQ(BarnRoutes::route({-3, 3}, {3, 3}, wall), (std::vector<Vector2>{{3, 3}}));
    // Around the wall through two grown corners, on the side the tie rule picks.
    const auto around = BarnRoutes::route({-3, 0}, {4, 0}, wall);
    ASSERT_EQ(around.size(), 3u);
    // The wall ends at y = 2 and its corners are pushed out by 0.08. Both ways round are equally
    // long, so just the distance is fixed here, not the side.
    EXPECT_NEAR(std::abs(around[0].y), 2.08f, 1e-5);
    EXPECT_EQ(around[0].y, around[1].y);
    EXPECT_EQ(around[2], Vector2(4, 0));
    // The tie must fall the same way each time the question is asked.
    EXPECT_EQ(BarnRoutes::route({-3, 0}, {4, 0}, wall), around);
    // Start or goal in a wall, and a walled-in goal.
    EXPECT_TRUE(BarnRoutes::route({0.5f, 0}, {4, 0}, wall).empty());
    EXPECT_TRUE(BarnRoutes::route({-3, 0}, {0.5f, 0}, wall).empty());
    // Four walls that close a ring around the origin, leaving the inside from -1.5 to 1.5 without
    // a gap.
    const std::vector<Wall> box = {{{-2, -2}, {4, 0.5f}}, {{-2, 1.5f}, {4, 0.5f}}, {{-2, -2}, {0.5f, 4}},
                                   {{1.5f, -2}, {0.5f, 4}}};
    EXPECT_TRUE(BarnRoutes::route({-6, 0}, {0, 0}, box).empty());
    // Two overlapping walls: the inner corners are dropped and the route goes round the pair.
    const std::vector<Wall> pair = {{{0, -2}, {1, 2.05f}}, {{-0.5f, 0}, {2, 2}}};
    const auto round = BarnRoutes::route({-3, 0}, {4, 0}, pair);
    ASSERT_GE(round.size(), 2u);
    // The goal is left out, as it lies at y = 0. The turning points must clear both walls, which
    // reach from -2 to 2.05 and from 0 to 2 in y between them.
    for (size_t i = 0; i + 1 < round.size(); ++i) EXPECT_GT(std::abs(round[i].y), 2.0f);
    // Walks the route leg by leg from the start, since the start itself is not in the list.
    Vector2 from(-3, 0);
    for (const Vector2& p : round) {
        EXPECT_FALSE(BarnRoutes::blocked(from, p, pair));
        from = p;
    }
}

// Stands in for the ranch with fixed answers, so expected walls can be worked out by hand. The
// test changes placed between calls.
class FakeRanch : public BarnWallSource {
public:
    // Far from the barn, so this wall is easy to tell apart and in nobody's way.
    std::vector<Wall> home_obstacles() const override { return {{{100, 100}, {1, 1}}}; }
    BarnPlaced barn_placed() const override { return placed; }
    engine::Vector3 barn_model_to_world(engine::Vector3 local) const override {
        return local * 2.0f + engine::Vector3(5, 0, -20.52f);
    }
    std::vector<Wall> barn_part_bounds() const override { return {{{-1, -2}, {2, 0.5f}}}; }
    BarnPlaced placed = BarnPlaced::NONE;
};

TEST(BarnRoutes, WallsForWhatWasPlaced) {
    FakeRanch ranch;
    EXPECT_EQ(BarnRoutes::walls_for(ranch).size(), 1u);
    ranch.placed = BarnPlaced::MODEL_LOW;
    const auto strips = BarnRoutes::walls_for(ranch);
    // One home obstacle and five barn strips. The home obstacles come first, which the indices
    // below rely on.
    ASSERT_EQ(strips.size(), 6u);
    EXPECT_EQ(strips[0].position, Vector2(100, 100));
    // The left strip at scale 2 in the front frame, grown by 0.65.
    EXPECT_NEAR(strips[1].position.x, 5 - 14.2f - 0.65f, 1e-4);
    // The growth applies at both ends, so the length gains 2 * 0.65 = 1.3.
    EXPECT_NEAR(strips[1].size.y, 28.6f + 1.3f, 1e-4);
    // The door opening between the two front strips: about x -3.95 .. 3.95 after growth.
    EXPECT_NEAR(strips[4].position.x + strips[4].size.x, 5 - 9.6f + 0.65f, 1e-4);
    EXPECT_NEAR(strips[5].position.x, 5 - 0.4f - 0.65f, 1e-4);
    const Vector2 door(BARN_DOOR.x, BARN_DOOR.z);
    for (const Wall& w : strips) EXPECT_FALSE(w.contains(door));
    ranch.placed = BarnPlaced::PRIMITIVES;
    const auto parts = BarnRoutes::walls_for(ranch);
    ASSERT_EQ(parts.size(), 2u);
    // Bounds of drawn parts are used as they are, without the model's scale and offset, and just
    // grown: -1 - 0.65 and -2 - 0.65.
    EXPECT_EQ(parts[1].position, Vector2(-1.65f, -2.65f));
}

TEST(BarnRoutes, TheYardToTheBedThroughThePrimitiveBarnAtEachLevel) {
    for (int level = 1; level <= 3; ++level) {
        ranch_fixture::RanchHarness h;
        h.state.barn_level = level;
        ASSERT_TRUE(h.open());
        ASSERT_EQ(h.ranch->barn_placed(), BarnPlaced::PRIMITIVES);
        const std::vector<Wall> walls = BarnRoutes::walls_for(*h.ranch);
        // The count of barn walls stays at five whatever the level.
        EXPECT_EQ(walls.size(), h.ranch->home_obstacles().size() + 5) << level;
        // The drawn walls are closed: straight through the side wall is blocked.
        EXPECT_TRUE(BarnRoutes::blocked(Vector2(-25, -16), Vector2(0, -16), walls));
        ranch_fixture::expect_route_through_the_door(*h.ranch, ("level " + std::to_string(level)).c_str());
    }
}

}  // namespace
}  // namespace vostrel
