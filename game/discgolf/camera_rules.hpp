// Where the disc golf camera stands, as pure functions over an obstacle list: the room a camera point
// leaves to the obstacles, how clear a line of sight is, the highest obstacle crowning a line, the choice
// among candidate points, the push out of an obstacle, and the lie, chase and basket views built on them.
#pragma once

#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "game/discgolf/course.hpp"

namespace vostrel {

constexpr double LENS_ROOM = 2.0;
constexpr double LOS_ROOM = 0.6;
constexpr double NO_OBSTACLE = 1e9;
constexpr double CAMERA_FOV = 56.0;
constexpr double CAMERA_FAR = 400.0;
constexpr double LIE_VIEW_LIFT = 1.4;
constexpr double CHASE_LIFT = 1.5;
constexpr double CHASE_DELAY = 0.55;

// The smallest horizontal gap between pos and an obstacle's radius, over obstacles not clearly below it.
double lens_margin(glm::dvec3 pos, const std::vector<Block>& blocks);
// The smallest gap between the sight line and an obstacle's radius, over obstacles that reach the line;
// an obstacle holding the subject (`to`) does not count.
double los_margin(glm::dvec3 from, glm::dvec3 to, const std::vector<Block>& blocks);
// The highest top among obstacles that block or nearly block the line; 0 when none.
double crown_between(glm::dvec3 from, glm::dvec3 to, const std::vector<Block>& blocks);
// The first candidate whose score is 0 or more, else the best (the earlier on ties).
glm::dvec3 best_cam(const std::vector<glm::dvec3>& cands, const std::vector<glm::dvec3>& subjects,
                    const std::vector<Block>& blocks);
// pos pushed out of every obstacle's radius plus LENS_ROOM, raised 0.6 for each push.
glm::dvec3 clear_of_trees(glm::dvec3 pos, const std::vector<Block>& blocks);

// A camera placement: where it stands and what it looks at.
struct CameraView {
    glm::dvec3 pos{0.0};
    glm::dvec3 look{0.0};
};

// The candidates and subjects of the two lie views (d the unit aim direction, b the basket's ground point).
struct LieCandidates {
    std::vector<glm::dvec3> cands;
    std::vector<glm::dvec3> subjects;
    glm::dvec3 look{0.0};
};
LieCandidates putt_candidates(glm::dvec3 lie, glm::dvec3 d, glm::dvec3 b);
LieCandidates drive_candidates(glm::dvec3 lie, glm::dvec3 d);
// The view from behind the thrower: chosen, pushed clear and raised to the ground + 1.4 at least.
CameraView lie_view(glm::dvec3 lie, glm::dvec3 d, glm::dvec3 b, bool putt, const std::vector<Block>& blocks);
// The basket view at a holing, for the approach direction a.
CameraView basket_view(glm::dvec3 b, glm::dvec3 a, const std::vector<Block>& blocks);
// Where the chase camera heads: behind and above the disc, pushed clear, over any crown between.
glm::dvec3 chase_target(glm::dvec3 disc, glm::dvec3 vel, const std::vector<Block>& blocks);

}  // namespace vostrel
