/*
 * Scores a few candidate camera points against upright round obstacles and then corrects the
 * winner. The lie and basket views list candidates in order of preference, best_cam weighs the
 * room around each and its sight lines to the subjects, clear_of_trees pushes the choice outward,
 * and a final lift keeps it above the ground. The chase view skips the choice and corrects one
 * point behind the disc. No state is kept between calls.
 */
#include "game/discgolf/camera_rules.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace vostrel {

namespace {

constexpr glm::dvec3 UP{0.0, 1.0, 0.0};

double horizontal_len(double x, double z) { return std::hypot(x, z); }

// The nearest place on the horizontal line a-b to p, as the fraction t along it.
double nearest_t(glm::dvec3 from, glm::dvec3 to, glm::dvec3 p) {
    const double abx = to.x - from.x, abz = to.z - from.z;
    // The floor keeps the division defined when both ends share x and z; the numerator is then 0,
    // so t is 0 and the start point is used.
    const double len2 = std::max(abx * abx + abz * abz, 0.001);
    return std::clamp(((p.x - from.x) * abx + (p.z - from.z) * abz) / len2, 0.0, 1.0);
}

glm::dvec3 normalized(glm::dvec3 v) {
    const double len = glm::length(v);
    return len > 1e-12 ? v / len : glm::dvec3(0.0);
}

glm::dvec3 raised_over_ground(glm::dvec3 p, double lift) {
    p.y = std::max(p.y, Course::h(p.x, p.z) + lift);
    return p;
}

}  // namespace

double lens_margin(glm::dvec3 pos, const std::vector<Block>& blocks) {
    double margin = NO_OBSTACLE;
    for (const Block& b : blocks) {
        // With a top of 5.6, a lens at height 6.0 still counts the obstacle and one at 6.2 does
        // not. The margin goes negative when pos is inside a radius.
        if (b.top < pos.y - 0.5) continue;
        margin = std::min(margin, horizontal_len(pos.x - b.c.x, pos.z - b.c.z) - b.radius);
    }
    return margin;
}

double los_margin(glm::dvec3 from, glm::dvec3 to, const std::vector<Block>& blocks) {
    double margin = NO_OBSTACLE;
    for (const Block& b : blocks) {
        if (horizontal_len(to.x - b.c.x, to.z - b.c.z) < b.radius) continue;
        const double t = nearest_t(from, to, b.c);
        const double height = from.y + (to.y - from.y) * t;
        if (height > b.top - 0.3) continue;
        const double nx = from.x + (to.x - from.x) * t, nz = from.z + (to.z - from.z) * t;
        margin = std::min(margin, horizontal_len(b.c.x - nx, b.c.z - nz) - b.radius);
    }
    return margin;
}

// Unlike los_margin, this also counts a block that holds `to`, and it widens each radius by
// LOS_ROOM.
double crown_between(glm::dvec3 from, glm::dvec3 to, const std::vector<Block>& blocks) {
    double crown = 0.0;
    for (const Block& b : blocks) {
        const double t = nearest_t(from, to, b.c);
        const double height = from.y + (to.y - from.y) * t;
        if (height > b.top - 0.3) continue;
        const double nx = from.x + (to.x - from.x) * t, nz = from.z + (to.z - from.z) * t;
        if (horizontal_len(b.c.x - nx, b.c.z - nz) < b.radius + LOS_ROOM) crown = std::max(crown, b.top);
    }
    return crown;
}

glm::dvec3 best_cam(const std::vector<glm::dvec3>& cands, const std::vector<glm::dvec3>& subjects,
                    const std::vector<Block>& blocks) {
    if (cands.empty()) return glm::dvec3(0.0);
    double best_score = -NO_OBSTACLE;
    glm::dvec3 best = cands.front();
    for (size_t i = 0; i < cands.size(); ++i) {
        double score = lens_margin(cands[i], blocks) - LENS_ROOM;
        for (const glm::dvec3& s : subjects) score = std::min(score, los_margin(cands[i], s, blocks) - LOS_ROOM);
        // Only the first candidate wins outright by being clear; the later ones compete on score.
        // Scores of -0.5, 0.2 and 3.0 therefore pick the third, not the second.
        if (i == 0 && score >= 0.0) return cands[i];
        if (score > best_score) {
            best_score = score;
            best = cands[i];
        }
    }
    return best;
}

glm::dvec3 clear_of_trees(glm::dvec3 pos, const std::vector<Block>& blocks) {
    // pos changes as the loop runs, so each later block is tested against the point already pushed
    // and raised, and the order of the list affects the result.
    for (const Block& b : blocks) {
        if (b.top < pos.y - 0.5) continue;
        const double r = b.radius + LENS_ROOM;
        const double dx = pos.x - b.c.x, dz = pos.z - b.c.z;
        const double d = horizontal_len(dx, dz);
        if (d >= r) continue;
        // Almost at the centre there is no usable direction to divide by d for, so the push goes
        // along +x.
        if (d < 0.01) {
            pos.x = b.c.x + r;
            pos.z = b.c.z;
        } else {
            pos.x = b.c.x + dx / d * r;
            pos.z = b.c.z + dz / d * r;
        }
        pos.y += 0.6;
    }
    return pos;
}

LieCandidates putt_candidates(glm::dvec3 lie, glm::dvec3 d, glm::dvec3 b) {
    // s is d turned a quarter in plan. For a lie at the origin and d = (0, 0, -1), s is (-1, 0, 0)
    // and the first candidate is (-2.7, 2.7, 5.4).
    const glm::dvec3 s(d.z, 0.0, -d.x);
    LieCandidates out;
    out.look = b + (lie - b) * 0.3 + UP * 1.2;
    out.subjects = {lie + UP * 1.0, b + UP * 2.0};
    for (double k : {2.7, -2.7, 1.2, -1.2, 4.2, -4.2}) out.cands.push_back(lie - 5.4 * d + k * s + 2.7 * UP);
    out.cands.push_back(lie - 3.6 * d + 3.6 * UP);
    return out;
}

LieCandidates drive_candidates(glm::dvec3 lie, glm::dvec3 d) {
    const glm::dvec3 s(d.z, 0.0, -d.x);
    LieCandidates out;
    out.look = lie + 12.0 * d + 1.4 * UP;
    out.subjects = {lie + UP * 1.0};
    for (double k : {1.9, -1.9, 3.6, -3.6}) out.cands.push_back(lie - 7.2 * d + k * s + 2.8 * UP);
    for (double k : {1.5, -1.5}) out.cands.push_back(lie - 5.0 * d + k * s + 3.6 * UP);
    out.cands.push_back(lie - 4.0 * d + 4.6 * UP);
    return out;
}

CameraView lie_view(glm::dvec3 lie, glm::dvec3 d, glm::dvec3 b, bool putt, const std::vector<Block>& blocks) {
    const LieCandidates c = putt ? putt_candidates(lie, d, b) : drive_candidates(lie, d);
    const glm::dvec3 chosen = clear_of_trees(best_cam(c.cands, c.subjects, blocks), blocks);
    // The lift comes last because the push changes x and z, and with them the ground height below
    // the camera.
    return {raised_over_ground(chosen, LIE_VIEW_LIFT), c.look};
}

CameraView basket_view(glm::dvec3 b, glm::dvec3 a, const std::vector<Block>& blocks) {
    const glm::dvec3 s(a.z, 0.0, -a.x);
    const glm::dvec3 subject = b + glm::dvec3(0.0, 2.6, 0.0);
    std::vector<glm::dvec3> cands;
    for (double k : {6.5, -6.5, 4.5, -4.5}) cands.push_back(b + k * s + glm::dvec3(0.0, 2.6, 0.0) - 1.5 * a);
    cands.push_back(b - 6.0 * a + glm::dvec3(0.0, 3.2, 0.0));
    const glm::dvec3 chosen = clear_of_trees(best_cam(cands, {subject}, blocks), blocks);
    return {raised_over_ground(chosen, LIE_VIEW_LIFT), subject};
}

glm::dvec3 chase_target(glm::dvec3 disc, glm::dvec3 vel, const std::vector<Block>& blocks) {
    // A disc at rest gives a zero direction, which puts the starting point straight above it.
    const glm::dvec3 f = normalized(vel);
    glm::dvec3 target = raised_over_ground(clear_of_trees(disc - 7.0 * f + glm::dvec3(0.0, 3.0, 0.0), blocks),
                                           CHASE_LIFT);
    const double crown = crown_between(target, disc, blocks);
    // The climb over a crown stops at 9 above the disc and never lowers the target. With the disc
    // at 4 and the target at 7, a crown of 6 gives 7.5 and a crown of 14 gives 13.
    if (crown > 0.0) target.y = std::max(target.y, std::min(crown + 1.5, disc.y + 9.0));
    return target;
}

}  // namespace vostrel
