/*
 * Finds the shortest walking route by running Dijkstra over the two end points and the corners of
 * the slightly grown walls, linking two points where the straight step between them is free. The
 * same blocked test decides both the direct walk and each link, so the two cannot disagree. The
 * wall list comes from the caller and is not kept here; walls_for builds it from the ranch's home
 * obstacles and the placed barn.
 */
#include "game/ranch/barn_routes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vostrel {

using engine::Vector2;

namespace {

// Proper or touching intersection of p1-p2 and q1-q2; parallel, collinear or zero-length never count.
bool segments_meet(Vector2 p1, Vector2 p2, Vector2 q1, Vector2 q2) {
    const double rx = p2.x - p1.x, ry = p2.y - p1.y, sx = q2.x - q1.x, sy = q2.y - q1.y;
    const double denom = rx * sy - ry * sx;
    if (std::abs(denom) < 1e-12) return false;
    const double qpx = q1.x - p1.x, qpy = q1.y - p1.y;
    // t and u are the fractions along p and q where the two lines cross. The slack is added to
    // these fractions, so it grows with segment length.
    const double t = (qpx * sy - qpy * sx) / denom;
    const double u = (qpx * ry - qpy * rx) / denom;
    const double eps = BarnRoutes::TOUCH;
    return t >= -eps && t <= 1 + eps && u >= -eps && u <= 1 + eps;
}

}  // namespace

bool BarnRoutes::blocked(Vector2 a, Vector2 b, const std::vector<Wall>& walls) {
    for (const Wall& w : walls) {
        // A step lying wholly inside a wall crosses no edge, so the ends are tested first.
        if (w.contains(a) || w.contains(b)) return true;
        const Vector2 c0 = w.position, c2 = w.position + w.size;
        const Vector2 c1(c2.x, c0.y), c3(c0.x, c2.y);
        const Vector2 corners[5] = {c0, c1, c2, c3, c0};
        for (int e = 0; e < 4; ++e) {
            if (segments_meet(a, b, corners[e], corners[e + 1])) return true;
        }
    }
    return false;
}

std::vector<Vector2> BarnRoutes::route(Vector2 a, Vector2 b, const std::vector<Wall>& walls) {
    if (!blocked(a, b, walls)) return {b};
    // Index 0 is the start and index 1 the goal; the search below relies on it.
    std::vector<Vector2> points = {a, b};
    auto in_any = [&](Vector2 p) {
        return std::any_of(walls.begin(), walls.end(), [&](const Wall& w) { return w.contains(p); });
    };
    for (const Wall& w : walls) {
        // Touching counts as blocked, so the bare corners would be unusable. A wall at (0, 0)
        // sized (2, 1) gives corners from (-0.08, -0.08) to (2.08, 1.08).
        const Wall g = grown(w, CORNER_GROWTH);
        const Vector2 lo = g.position, hi = g.position + g.size;
        for (Vector2 c : {lo, Vector2(hi.x, lo.y), hi, Vector2(lo.x, hi.y)}) {
            if (!in_any(c)) points.push_back(c);
        }
    }
    const size_t n = points.size();
    constexpr double INF = std::numeric_limits<double>::infinity();
    std::vector<double> dist(n, INF);
    std::vector<int> prev(n, -1);
    std::vector<bool> settled(n, false);
    dist[0] = 0;
    while (true) {
        int best = -1;
        for (size_t i = 0; i < n; ++i) {
            if (!settled[i] && (best < 0 || dist[i] < dist[static_cast<size_t>(best)])) best = static_cast<int>(i);
        }
        // Only unreachable points are left, as when a or b lies inside a wall.
        if (best < 0 || dist[static_cast<size_t>(best)] == INF) break;
        const size_t u = static_cast<size_t>(best);
        settled[u] = true;
        if (u == 1) break;
        for (size_t v = 0; v < n; ++v) {
            if (settled[v] || blocked(points[u], points[v], walls)) continue;
            const double d = dist[u] + std::hypot(static_cast<double>(points[v].x - points[u].x),
                                                  static_cast<double>(points[v].y - points[u].y));
            if (d < dist[v]) {
                dist[v] = d;
                prev[v] = static_cast<int>(u);
            }
        }
    }
    if (!settled[1]) return {};
    std::vector<Vector2> out;
    // Follows prev from the goal back to the start, which is left out.
    for (int at = 1; at != 0; at = prev[static_cast<size_t>(at)]) out.push_back(points[static_cast<size_t>(at)]);
    std::reverse(out.begin(), out.end());
    return out;
}

const std::vector<Wall>& BarnRoutes::model_strips() {
    // The last two strips leave the door gap open, from x = -4.8 to -0.2.
    static const std::vector<Wall> strips = {
        {{-7.1f, -7.1f}, {0.2f, 14.3f}}, {{6.9f, -7.1f}, {0.2f, 14.3f}}, {{-7.1f, -7.1f}, {14.2f, 0.2f}},
        {{-7.1f, 6.95f}, {2.3f, 0.25f}}, {{-0.2f, 6.95f}, {7.3f, 0.25f}}};
    return strips;
}

std::vector<Wall> BarnRoutes::walls_for(const BarnWallSource& ranch) {
    std::vector<Wall> walls = ranch.home_obstacles();
    switch (ranch.barn_placed()) {
        case BarnPlaced::NONE:
            break;
        case BarnPlaced::MODEL_LOW:
            // The strips through the placed model: the rectangle spanned by their corners, grown.
            for (const Wall& s : model_strips()) {
                const engine::Vector3 p = ranch.barn_model_to_world(engine::Vector3(s.position.x, 0, s.position.y));
                const engine::Vector3 q = ranch.barn_model_to_world(
                    engine::Vector3(s.position.x + s.size.x, 0, s.position.y + s.size.y));
                // Turning the model can swap the lower and upper corner, and a negative size would
                // contain no point.
                const Vector2 lo(std::min(p.x, q.x), std::min(p.z, q.z)), hi(std::max(p.x, q.x), std::max(p.z, q.z));
                walls.push_back(grown(Wall{lo, hi - lo}, WALL_GROWTH));
            }
            break;
        case BarnPlaced::MODEL_HIGH:
        case BarnPlaced::PRIMITIVES:
            for (const Wall& w : ranch.barn_part_bounds()) walls.push_back(grown(w, WALL_GROWTH));
            break;
    }
    return walls;
}

}  // namespace vostrel
