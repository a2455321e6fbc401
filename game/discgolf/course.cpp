/*
 * Computes the course's ground height, its colour and the obstacle lists from the constant tables.
 * Heights start as rolling waves with local mounds and dips, then h levels the pads, and the
 * ground points and both lists are built on h so that they agree with the land. The colour uses
 * the same distance falloffs. The lists are the only stored state, each built on its first use.
 */
#include "game/discgolf/course.hpp"

#include <algorithm>
#include <cmath>

namespace vostrel {

namespace {

double dist(PointXZ a, PointXZ b) { return std::hypot(a.x - b.x, a.z - b.z); }

engine::Color mix(engine::Color a, engine::Color b, double t) {
    const auto m = [t](float x, float y) { return static_cast<float>(x + (y - x) * t); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 1.0f};
}

constexpr engine::Color FAIRWAY{1.0f, 1.0f, 0.96f, 1};
constexpr engine::Color ROUGH{0.66f, 0.66f, 0.48f, 1};
constexpr engine::Color APRON{0.8f, 0.7f, 0.52f, 1};
constexpr engine::Color BANK{0.32f, 0.36f, 0.3f, 1};

}  // namespace

double Course::smoothstep(double e0, double e1, double x) {
    // e0 and e1 must differ, since their difference is the divisor. Halfway between them the
    // result is 0.5.
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

double Course::bump(double d, double inner, double outer) { return 1.0 - smoothstep(inner, outer, d); }

double Course::pond_e(double x, double z) {
    const double ex = (x - POND.x) / POND_R.x;
    const double ez = (z - POND.z) / POND_R.z;
    return std::sqrt(ex * ex + ez * ez);
}

double Course::h_raw(double x, double z) {
    const PointXZ p{x, z};
    double y = 0.45 * std::sin(0.12 * x + 1.0) * std::cos(0.06 * z) + 0.35 * std::sin(0.045 * z + 2.0);
    y += 2.4 * bump(dist(p, {-1, -68}), 5, 14);
    y += 0.7 * bump(dist(p, {10, -104}), 3, 9);
    y -= 1.0 * bump(dist(p, {2, -46}), 3, 10);
    // The bed is at full depth up to 0.85 of the pond's half-axes and rises until 1.5 of them,
    // which is 8.4 m from the centre along x.
    y -= 1.4 * bump(pond_e(x, z), 0.85, 1.5);
    const double ex = std::max(std::abs(x) - 36.0, 0.0);
    const double ez = std::max(-z - 120.0, 0.0) + std::max(z - 12.0, 0.0);
    // Beyond the playing area the land climbs with the square of the distance: at x = 46, 10 m
    // past the limit, it gains 2 m.
    return y + 0.02 * ex * ex + 0.02 * ez * ez;
}

double Course::h(double x, double z) {
    double y = h_raw(x, z);
    const PointXZ p{x, z};
    for (const Hole& hole : HOLES) {
        for (const PointXZ& pad : {hole.tee, hole.basket}) {
            const double d = dist(p, pad);
            if (d < 4.5) {
                // The pad level comes from h_raw because calling h here would recurse without end:
                // the pad's own centre lies within 4.5 m of itself.
                const double flat = h_raw(pad.x, pad.z);
                // Pads blend in table order on top of each other. The first basket and second tee
                // are about 7.2 m apart, so their outer rings overlap but neither reaches the
                // other's flat part.
                y = y + (flat - y) * bump(d, 2.0, 4.5);
            }
        }
    }
    return y;
}

glm::dvec3 Course::ground(glm::dvec3 p) { return {p.x, h(p.x, p.z), p.z}; }

glm::dvec3 Course::ground(PointXZ p) { return {p.x, h(p.x, p.z), p.z}; }

double Course::seg_d(PointXZ p, PointXZ a, PointXZ b) {
    const double abx = b.x - a.x, abz = b.z - a.z;
    const double len2 = std::max(abx * abx + abz * abz, 0.001);
    const double t = std::clamp(((p.x - a.x) * abx + (p.z - a.z) * abz) / len2, 0.0, 1.0);
    return dist(p, {a.x + abx * t, a.z + abz * t});
}

double Course::fairway_d(double x, double z, const Hole* holes, size_t count) {
    double best = 999.0;
    for (size_t i = 0; i < count; ++i) {
        const Hole& hole = holes[i];
        // way_count bounds the walk because unused entries of way are (0, 0) and would add a false
        // segment back to the origin; fewer than two points add none.
        for (int k = 0; k + 1 < hole.way_count; ++k)
            best = std::min(best, seg_d({x, z}, hole.way[static_cast<size_t>(k)],
                                        hole.way[static_cast<size_t>(k + 1)]));
    }
    return best;
}

engine::Color Course::tint(double x, double z) {
    engine::Color c = mix(FAIRWAY, ROUGH, smoothstep(5.0, 9.5, fairway_d(x, z)));
    // Later layers cover earlier ones, so the bank colour goes on last. The apron stops at 0.8 and
    // lets some fairway or rough show through.
    for (const Hole& hole : HOLES) c = mix(c, APRON, 0.8 * bump(dist({x, z}, hole.basket), 1.5, 3.6));
    return mix(c, BANK, bump(pond_e(x, z), 0.9, 1.25));
}

// The index is not checked; it must be 0 to HOLES.size() - 1.
glm::dvec3 Course::basket_ground(int hole) { return ground(HOLES[static_cast<size_t>(hole)].basket); }

glm::dvec3 Course::tee_ground(int hole) { return ground(HOLES[static_cast<size_t>(hole)].tee); }

const std::vector<RockHit>& Course::rocks() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const std::vector<RockHit> list = [] {
        std::vector<RockHit> out;
        for (const RockSpec& r : ROCKS) out.push_back({ground(PointXZ{r.x, r.z}), 1.15 * r.r});
        return out;
    }();
    return list;
}

const std::vector<Block>& Course::blocks() {
    static const std::vector<Block> list = [] {
        std::vector<Block> out;
        for (const RockSpec& r : ROCKS) {
            const glm::dvec3 g = ground(PointXZ{r.x, r.z});
            // The camera's radius is wider than the flight's: a rock of size 1.3 blocks the camera
            // within 1.82 m but is hit within 1.495 m.
            out.push_back({g, 1.4 * r.r, g.y + 1.3 * r.r});
        }
        const glm::dvec3 ruin = ruin_ground();
        out.push_back({ruin + glm::dvec3(-1.6, 0, 0), 0.9, ruin.y + 4.2});
        out.push_back({ruin + glm::dvec3(1.8, 0, 0.3), 0.9, ruin.y + 3.2});
        for (int i = 0; i < static_cast<int>(HOLES.size()); ++i) {
            const glm::dvec3 b = basket_ground(i);
            out.push_back({b, 1.4, b.y + 5.6});
        }
        return out;
    }();
    return list;
}

}  // namespace vostrel
