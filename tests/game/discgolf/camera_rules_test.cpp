#include "game/discgolf/camera_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "game/discgolf/rules.hpp"

namespace vostrel {
namespace {

const std::vector<Block> NONE;

TEST(DiscGolfCamera, NoObstacleLeavesAllTheRoomAndTakesTheFirstCandidate) {
    EXPECT_EQ(lens_margin({0, 1, 0}, NONE), NO_OBSTACLE);
    EXPECT_EQ(los_margin({0, 1, 0}, {5, 1, 5}, NONE), NO_OBSTACLE);
    EXPECT_EQ(crown_between({0, 1, 0}, {5, 1, 5}, NONE), 0.0);
    EXPECT_EQ(best_cam({{1, 2, 3}, {4, 5, 6}}, {{0, 0, 0}}, NONE), glm::dvec3(1, 2, 3));
}

TEST(DiscGolfCamera, TheChoice) {
    const std::vector<Block> one = {{{0, 0, 0}, 1.0, 10.0}};
    // A first score of exactly 0 is taken though a later candidate has more room.
    EXPECT_EQ(best_cam({{3, 1, 0}, {30, 1, 0}}, {}, one), glm::dvec3(3, 1, 0));
    // Otherwise the best wins, and of equal scores the earlier.
    EXPECT_EQ(best_cam({{1.5, 1, 0}, {2.5, 1, 0}, {0, 1, 2.5}}, {}, one), glm::dvec3(2.5, 1, 0));
    // A subject hidden behind the obstacle lowers a candidate's score.
    EXPECT_EQ(best_cam({{-10, 1, 0}, {0, 1, -10}}, {{10, 1, 0}}, one), glm::dvec3(0, 1, -10));
    EXPECT_EQ(best_cam({}, {}, one), glm::dvec3(0.0));
}

TEST(DiscGolfCamera, ObstaclesClearlyBelowDoNotCount) {
    const std::vector<Block> low = {{{0, 0, 0}, 1.0, 4.49}};
    const std::vector<Block> level = {{{0, 0, 0}, 1.0, 4.5}};
    EXPECT_EQ(lens_margin({2, 5, 0}, low), NO_OBSTACLE);
    EXPECT_DOUBLE_EQ(lens_margin({2, 5, 0}, level), 1.0);
    EXPECT_EQ(clear_of_trees({2, 5, 0}, low), glm::dvec3(2, 5, 0));
    const glm::dvec3 pushed = clear_of_trees({2, 5, 0}, level);
    EXPECT_DOUBLE_EQ(pushed.x, 3.0);
    EXPECT_DOUBLE_EQ(pushed.y, 5.6);
    // At the very centre the push goes along +x.
    const glm::dvec3 centre = clear_of_trees({0.005, 5, 0}, level);
    EXPECT_DOUBLE_EQ(centre.x, 3.0);
    EXPECT_DOUBLE_EQ(centre.z, 0.0);
    // Each push raises the point, and the next obstacle is judged at the raised height.
    const std::vector<Block> two = {{{0, 0, 0}, 1.0, 10.0}, {{3.5, 0, 0}, 0.5, 4.55}};
    const glm::dvec3 twice = clear_of_trees({1, 5, 0}, two);
    EXPECT_DOUBLE_EQ(twice.y, 5.6);
}

TEST(DiscGolfCamera, SightLines) {
    // The subject inside an obstacle (a basket's own) does not count against it.
    const std::vector<Block> basket = {{{0, 0, 0}, 1.4, 5.6}};
    EXPECT_EQ(los_margin({10, 2, 0}, {0, 2.6, 0}, basket), NO_OBSTACLE);
    // A line at least 0.3 under the top counts; one passing 0.2 under it does not.
    const std::vector<Block> counted = {{{5, 0, 1}, 0.5, 0.3}};
    const std::vector<Block> over = {{{5, 0, 1}, 0.5, 0.2}};
    EXPECT_DOUBLE_EQ(los_margin({0, 0, 0}, {10, 0, 0}, counted), 0.5);
    EXPECT_EQ(los_margin({0, 0, 0}, {10, 0, 0}, over), NO_OBSTACLE);
    EXPECT_DOUBLE_EQ(crown_between({0, 0, 0}, {10, 0, 0}, counted), 0.3);
    EXPECT_EQ(crown_between({0, 0, 0}, {10, 0, 0}, over), 0.0);
    // The crown takes obstacles within their radius + 0.6 of the line only.
    EXPECT_EQ(crown_between({0, 0, 0}, {10, 0, 0}, {{{5, 0, 1.2}, 0.5, 3.0}}), 0.0);
    EXPECT_EQ(crown_between({0, 0, 0}, {10, 0, 0}, {{{5, 0, 1.0}, 0.5, 3.0}}), 3.0);
}

TEST(DiscGolfCamera, TheFirstTeeTakesTheFirstDriveCandidate) {
    const glm::dvec3 lie = Course::tee_ground(0);
    const glm::dvec3 b = Course::basket_ground(0);
    const glm::dvec3 d = aim_dir(toward_yaw(lie, b));
    const CameraView view = lie_view(lie, d, b, false, Course::blocks());
    EXPECT_NEAR(view.pos.x, -1.90, 0.005);
    EXPECT_NEAR(view.pos.y, 3.50, 0.005);
    EXPECT_NEAR(view.pos.z, 7.20, 0.005);
    EXPECT_NEAR(view.look.x, 0.0, 0.005);
    EXPECT_NEAR(view.look.y, 2.10, 0.005);
    EXPECT_NEAR(view.look.z, -12.0, 0.005);
    EXPECT_NEAR(lens_margin(view.pos, Course::blocks()), 31.85, 0.005);
    EXPECT_NEAR(los_margin(view.pos, lie + glm::dvec3(0, 1, 0), Course::blocks()), 24.60, 0.005);
}

TEST(DiscGolfCamera, TheViewsStayAboveTheGround) {
    // A lie far under the land: every candidate is underground, so the choice is lifted to + 1.4.
    const glm::dvec3 deep(0, -20, -10);
    const CameraView view = lie_view(deep, {0, 0, -1}, Course::basket_ground(0), false, NONE);
    EXPECT_DOUBLE_EQ(view.pos.y, Course::h(view.pos.x, view.pos.z) + 1.4);
    const CameraView bv = basket_view(glm::dvec3(0, -20, -26), glm::dvec3(0, 0, -1), NONE);
    EXPECT_DOUBLE_EQ(bv.pos.y, Course::h(bv.pos.x, bv.pos.z) + 1.4);
    EXPECT_EQ(bv.look, glm::dvec3(0, -17.4, -26));
    // A disc climbing steeply: its chase point behind and below is lifted to + 1.5.
    const glm::dvec3 disc(0, 1.0, -10);
    const glm::dvec3 target = chase_target(disc, {0, 10, 0}, NONE);
    EXPECT_DOUBLE_EQ(target.y, Course::h(0, -10) + 1.5);
}

TEST(DiscGolfCamera, PuttViewsLookBetweenLieAndBasket) {
    const glm::dvec3 lie = Course::ground(glm::dvec3(0, 0, -16));
    const glm::dvec3 b = Course::basket_ground(0);
    const LieCandidates c = putt_candidates(lie, {0, 0, -1}, b);
    ASSERT_EQ(c.cands.size(), 7u);
    ASSERT_EQ(c.subjects.size(), 2u);
    EXPECT_EQ(c.subjects[1], b + glm::dvec3(0, 2, 0));
    EXPECT_NEAR(c.look.z, -26 + 10 * 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(c.cands[0].x, -2.7);  // s = (d.z, 0, -d.x) is to the left of the aim
    EXPECT_EQ(drive_candidates(lie, {0, 0, -1}).cands.size(), 7u);
}

TEST(DiscGolfCamera, TheChaseClimbsOverACrown) {
    // A tall obstacle between the chase point and the disc: the target rises over it, at most 9 above the disc.
    const glm::dvec3 disc(0, 3, -30);
    const std::vector<Block> wall = {{{0, 0, -26}, 1.0, 20.0}};
    const glm::dvec3 target = chase_target(disc, {0, 0, -10}, wall);
    EXPECT_DOUBLE_EQ(target.y, disc.y + 9.0);
    const std::vector<Block> hedge = {{{0, 0, -26}, 1.0, 5.5}};
    EXPECT_DOUBLE_EQ(chase_target(disc, {0, 0, -10}, hedge).y, 7.0);
}

}  // namespace
}  // namespace vostrel
