/*
 * Pins the numbers of the disc golf land: ground height, pond outline, fairway distance, ground
 * tint and the lists of obstacles and rocks. The tests call static functions of Course directly,
 * so none of them builds a scene or depends on another having run. Tee and basket heights are held
 * to fixed figures, while the raised edges are held to the height formula written out a second
 * time, so a change to that formula has to be made in both places.
 */
#include "game/discgolf/course.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vostrel {
namespace {

TEST(DiscGolfCourse, PadsAreFlatWithinTwoMetres) {
    for (const Hole& hole : HOLES) {
        for (const PointXZ& pad : {hole.tee, hole.basket}) {
            // A pad is level at the raw height of its own centre, not at a common zero. The
            // largest radius, 1.999, stays just inside the flat 2 m.
            const double flat = Course::h_raw(pad.x, pad.z);
            for (double r : {0.0, 0.7, 1.4, 1.999}) {
                for (double a = 0.0; a < 6.28; a += 0.785) {
                    SCOPED_TRACE(testing::Message() << hole.name << " r " << r << " a " << a);
                    EXPECT_NEAR(Course::h(pad.x + r * std::cos(a), pad.z + r * std::sin(a)), flat, 1e-12);
                }
            }
        }
    }
    // Past 4.5 m the land is its own again.
    EXPECT_DOUBLE_EQ(Course::h(0, -5), Course::h_raw(0, -5));
}

TEST(DiscGolfCourse, TheGroundOfTeesAndBaskets) {
    const double tees[] = {0.697, 0.033, 1.890};
    const double baskets[] = {0.262, -0.051, 0.908};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The figures are rounded to three places, so the tolerance is half of the last digit.
        EXPECT_NEAR(Course::tee_ground(i).y, tees[i], 0.0005);
        EXPECT_NEAR(Course::basket_ground(i).y, baskets[i], 0.0005);
    }
    EXPECT_NEAR(Course::tee_ground(0).y, 0.696916, 1e-6);
}

TEST(DiscGolfCourse, ThePondEdgeIsDryLand) {
    // The edge points lie 5.6 along x and 3.8 along z from (0, -84). A value of exactly 1 counts
    // as land, so the test for water has to be a strict one.
    EXPECT_DOUBLE_EQ(Course::pond_e(5.6, -84), 1.0);
    EXPECT_NEAR(Course::pond_e(0, -80.2), 1.0, 1e-12);
    EXPECT_FALSE(Course::in_pond(5.6, -84));
    EXPECT_FALSE(Course::in_pond(0, -80.2));
    EXPECT_TRUE(Course::in_pond(5.5, -84));
    EXPECT_TRUE(Course::in_pond(0, -80.3));
    EXPECT_TRUE(Course::in_pond(0, -84));
}

TEST(DiscGolfCourse, TheEdgesRise) {
    // The edge term alone, 12 m beyond the side: 0.02 x 144; the rolling ground is the same at +-48.
    const auto rolling = [](double x, double z) {
        // Repeats the wave part of the height formula; subtracting it from h_raw leaves the edge
        // rise alone.
        return 0.45 * std::sin(0.12 * x + 1.0) * std::cos(0.06 * z) + 0.35 * std::sin(0.045 * z + 2.0);
    };
    EXPECT_NEAR(Course::h_raw(48, -20) - rolling(48, -20), 2.88, 1e-9);
    EXPECT_NEAR(Course::h_raw(-48, -20) - rolling(-48, -20), 2.88, 1e-9);
    EXPECT_NEAR(Course::h_raw(0, 24) - rolling(0, 24), 2.88, 1e-9);
    EXPECT_NEAR(Course::h_raw(0, -132) - rolling(0, -132), 2.88, 1e-9);
    // At x = 36 the rise is still zero, so it starts there without a step.
    EXPECT_NEAR(Course::h_raw(36, -20) - rolling(36, -20), 0.0, 1e-9);
}

TEST(DiscGolfCourse, FairwayDistance) {
    EXPECT_DOUBLE_EQ(Course::fairway_d(4, -32), 0.0);
    EXPECT_DOUBLE_EQ(Course::fairway_d(0, -13), 0.0);
    // Beside hole 1's line, nearer it than any other.
    EXPECT_NEAR(Course::fairway_d(3, -13), 3.0, 1e-12);
    // Midway between the fairways of holes 1 and 2 it is the smaller segment distance.
    const double mid_x = 10, mid_z = -20;
    // The point is 10 from hole 1's line and about 13.4 from the near end of hole 2's, so 10 is
    // the expected answer.
    const double d1 = Course::seg_d({mid_x, mid_z}, {0, 0}, {0, -26});
    const double d2 = Course::seg_d({mid_x, mid_z}, {4, -32}, {2, -46});
    EXPECT_DOUBLE_EQ(Course::fairway_d(mid_x, mid_z), std::min(d1, d2));
    Hole bare;
    EXPECT_EQ(Course::fairway_d(0, 0, &bare, 1), 999.0);
    // A degenerate segment measures to its point.
    EXPECT_DOUBLE_EQ(Course::seg_d({3, 4}, {0, 0}, {0, 0}), 5.0);
}

TEST(DiscGolfCourse, TintRunsFromFairwayToRoughAndDarkensAtTheBank) {
    const engine::Color fairway = Course::tint(0, -13);
    EXPECT_FLOAT_EQ(fairway.r, 1.0f);
    EXPECT_FLOAT_EQ(fairway.b, 0.96f);
    const engine::Color rough = Course::tint(30, 10);
    EXPECT_NEAR(rough.r, 0.66f, 1e-6);
    EXPECT_NEAR(rough.b, 0.48f, 1e-6);
    const engine::Color bank = Course::tint(0, -84 + 3.8 * 0.9);
    EXPECT_NEAR(bank.g, 0.36f, 1e-6);
}

TEST(DiscGolfCourse, ObstacleAndRockLists) {
    const std::vector<Block>& blocks = Course::blocks();
    // The order is fixed: seven rocks at 0 to 6, the ruin at 7 and 8, the baskets at 9 to 11.
    ASSERT_EQ(blocks.size(), 12u);
    for (size_t i = 0; i < ROCKS.size(); ++i) {
        SCOPED_TRACE(i);
        const glm::dvec3 g = Course::ground(PointXZ{ROCKS[i].x, ROCKS[i].z});
        EXPECT_DOUBLE_EQ(blocks[i].radius, 1.4 * ROCKS[i].r);
        EXPECT_DOUBLE_EQ(blocks[i].top, g.y + 1.3 * ROCKS[i].r);
        EXPECT_DOUBLE_EQ(blocks[i].c.y, g.y);
        EXPECT_DOUBLE_EQ(Course::rocks()[i].radius, 1.15 * ROCKS[i].r);
    }
    // Both ruin entries stand on the height at (-2, -47), although their own x differ, so they
    // share one floor level.
    const double ruin = Course::h(-2, -47);
    EXPECT_DOUBLE_EQ(blocks[7].c.x, -3.6);
    EXPECT_DOUBLE_EQ(blocks[7].c.y, ruin);
    EXPECT_DOUBLE_EQ(blocks[7].top, ruin + 4.2);
    EXPECT_DOUBLE_EQ(blocks[8].c.x, -0.2);
    EXPECT_DOUBLE_EQ(blocks[8].c.z, -46.7);
    EXPECT_DOUBLE_EQ(blocks[8].c.y, ruin);
    EXPECT_DOUBLE_EQ(blocks[8].top, ruin + 3.2);
    for (int i = 0; i < 3; ++i) {
        const Block& b = blocks[9 + static_cast<size_t>(i)];
        EXPECT_DOUBLE_EQ(b.radius, 1.4);
        EXPECT_DOUBLE_EQ(b.top, Course::basket_ground(i).y + 5.6);
        EXPECT_DOUBLE_EQ(b.c.x, HOLES[static_cast<size_t>(i)].basket.x);
    }
}

}  // namespace
}  // namespace vostrel
