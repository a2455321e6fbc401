/*
 * Builds the vertex and index arrays of basic shapes and wraps them in one-surface meshes. Curved
 * shapes and the plane lay out rows of vertices and join them with add_grid, while flat-sided ones
 * list their corners. Vertices must be appended before their triangles, because add_triangle reads
 * positions and normals to choose the winding. A builder therefore need not care about the corner
 * order within a triangle, but a wrong normal would turn its faces inside out.
 */
#include "engine/render/primitives.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

namespace {

// Appends triangle (a, b, c) wound so that its front (clockwise as seen) faces the side its vertex normals
// point to. Degenerate triangles (a pole, a cone tip) are dropped.
void add_triangle(Surface& s, uint32_t a, uint32_t b, uint32_t c) {
    const Vector3& pa = s.positions[a];
    // This cross product points at a viewer who sees a, b, c clockwise: with a at the origin, b up
    // +Y and c along +X it is +Z.
    const Vector3 face = glm::cross(s.positions[c] - pa, s.positions[b] - pa);
    // The squared length is four times the squared area, so triangles with an area under about
    // 5e-8 count as degenerate.
    if (glm::dot(face, face) < 1e-14f) return;
    const Vector3 wanted = s.normals[a] + s.normals[b] + s.normals[c];
    if (glm::dot(face, wanted) >= 0) {
        s.indices.insert(s.indices.end(), {a, b, c});
    } else {
        s.indices.insert(s.indices.end(), {a, c, b});
    }
}

void add_vertex(Surface& s, Vector3 p, Vector3 n, Vector2 uv) {
    s.positions.push_back(p);
    s.normals.push_back(n);
    s.uvs.push_back(uv);
}

// Quads between consecutive rows of a grid of `columns` vertices per row starting at index `first`.
void add_grid(Surface& s, uint32_t first, int rows, int columns) {
    // The last row and column start no cell: 3 rows of 4 columns give 6 cells. The grid does not
    // join its ends, so closed shapes repeat their first column at the seam.
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j + 1 < columns; ++j) {
            const uint32_t a = first + i * columns + j, b = a + 1;
            const uint32_t c = a + columns, d = c + 1;
            add_triangle(s, a, c, b);
            add_triangle(s, b, c, d);
        }
    }
}

Vector3 safe_normalize(Vector3 v, Vector3 fallback) {
    const float len2 = glm::dot(v, v);
    return len2 > 1e-20f ? v / std::sqrt(len2) : fallback;
}

}  // namespace

Surface box_surface(Vector3 size) {
    Surface s;
    const Vector3 h = size * 0.5f;
    // Each face: its normal and two in-plane axes (u to the right, v up, as seen from outside).
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    // Faces share no vertices, so each keeps its own flat normal right up to the edges.
    for (const auto& f : faces) {
        const uint32_t first = static_cast<uint32_t>(s.positions.size());
        for (int k = 0; k < 4; ++k) {
            // k goes round the face from the top left: (-1, 1), (1, 1), (1, -1), (-1, -1). With
            // size (2, 4, 6), corner 0 of the +X face is (1, 1, 1) * h = (1, 2, 3).
            const float u = (k == 1 || k == 2) ? 1.0f : -1.0f;
            const float v = (k >= 2) ? -1.0f : 1.0f;
            const Vector3 p = (f[0] + f[1] * u + f[2] * v) * h;
            add_vertex(s, p, f[0], Vector2((u + 1) * 0.5f, (1 - v) * 0.5f));
        }
        add_triangle(s, first, first + 1, first + 2);
        add_triangle(s, first, first + 2, first + 3);
    }
    return s;
}

Surface sphere_surface(float radius, float height, int rings, int radial_segments) {
    rings = std::max(rings, 2);
    radial_segments = std::max(radial_segments, 3);
    Surface s;
    const float half = height * 0.5f;
    // Rows run from the top pole to the bottom one. The top row is radial_segments + 1 vertices on
    // a single point that differ only in u, and add_triangle drops the triangles that collapse
    // there.
    for (int i = 0; i <= rings; ++i) {
        const float v = static_cast<float>(i) / rings;
        const float phi = v * PI;
        const float y = std::cos(phi) * half;
        const float ring = std::sin(phi) * radius;
        for (int j = 0; j <= radial_segments; ++j) {
            const float u = static_cast<float>(j) / radial_segments;
            const float theta = u * 2 * PI;
            const Vector3 p(ring * std::sin(theta), y, ring * std::cos(theta));
            // The normal follows the gradient of the ellipsoid's equation, since the direction
            // from the centre is right only for a true sphere. The zero checks avoid dividing by a
            // flat axis.
            const Vector3 grad(radius > 0 ? p.x / (radius * radius) : 0, half > 0 ? p.y / (half * half) : 0,
                               radius > 0 ? p.z / (radius * radius) : 0);
            add_vertex(s, p, safe_normalize(grad, Vector3(0, y >= 0 ? 1.0f : -1.0f, 0)), Vector2(u, v));
        }
    }
    add_grid(s, 0, rings + 1, radial_segments + 1);
    return s;
}

Surface capsule_surface(float radius, float height, int radial_segments, int rings) {
    rings = std::max(rings, 1);
    radial_segments = std::max(radial_segments, 3);
    // A shorter height would put the upper cap's centre below the lower one's.
    height = std::max(height, 2 * radius);
    Surface s;
    const float top_center = height * 0.5f - radius;
    for (int cap = 0; cap < 2; ++cap) {
        for (int k = 0; k <= rings; ++k) {
            // The upper cap covers phi 0 to PI/2 and the lower one PI/2 to PI, so the equator
            // appears twice. With radius 0.5 and height 2 those rows lie at y = 0.5 and -0.5, and
            // the grid cells between them form the straight wall. At height 2 * radius they
            // coincide and add_triangle drops those cells.
            const float phi = (cap == 0 ? 0.0f : PI / 2) + (PI / 2) * k / rings;
            const float cy = cap == 0 ? top_center : -top_center;
            const float y = cy + radius * std::cos(phi);
            for (int j = 0; j <= radial_segments; ++j) {
                const float u = static_cast<float>(j) / radial_segments;
                const float theta = u * 2 * PI;
                const Vector3 n(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
                const Vector3 p(n.x * radius, y, n.z * radius);
                // v follows the height rather than phi, so it runs evenly from 0 at the top to 1
                // at the bottom.
                add_vertex(s, p, n, Vector2(u, height > 0 ? 0.5f - y / height : 0.0f));
            }
        }
    }
    add_grid(s, 0, 2 * (rings + 1), radial_segments + 1);
    return s;
}

Surface cylinder_surface(float top_radius, float bottom_radius, float height, int radial_segments, int rings,
                         bool cap_top, bool cap_bottom) {
    radial_segments = std::max(radial_segments, 3);
    rings = std::max(rings, 1);
    Surface s;
    const float half = height * 0.5f;
    // For a cone one of the end rows collapses to the tip, yet its vertices keep their own
    // column's normal, so shading stays smooth around it.
    for (int i = 0; i <= rings; ++i) {
        const float v = static_cast<float>(i) / rings;
        const float y = half - height * v;
        const float r = top_radius + (bottom_radius - top_radius) * v;
        for (int j = 0; j <= radial_segments; ++j) {
            const float u = static_cast<float>(j) / radial_segments;
            const float theta = u * 2 * PI;
            const Vector3 dir(std::sin(theta), 0, std::cos(theta));
            // Perpendicular to the sloping side: top radius 0, bottom radius 1 and height 1 give
            // dir plus (0, 1, 0), tilted up by 45 degrees. With equal radii and a positive height
            // it is dir itself.
            const Vector3 n = safe_normalize(Vector3(dir.x * height, bottom_radius - top_radius, dir.z * height), dir);
            add_vertex(s, dir * r + Vector3(0, y, 0), n, Vector2(u, v));
        }
    }
    add_grid(s, 0, rings + 1, radial_segments + 1);
    // The caps have their own rim vertices because their normals differ from the side's.
    for (int cap = 0; cap < 2; ++cap) {
        const float r = cap == 0 ? top_radius : bottom_radius;
        if (r <= 0 || (cap == 0 ? !cap_top : !cap_bottom)) continue;
        const float y = cap == 0 ? half : -half;
        const Vector3 n(0, cap == 0 ? 1.0f : -1.0f, 0);
        const uint32_t center = static_cast<uint32_t>(s.positions.size());
        add_vertex(s, Vector3(0, y, 0), n, Vector2(0.5f, 0.5f));
        for (int j = 0; j <= radial_segments; ++j) {
            const float theta = 2 * PI * j / radial_segments;
            const Vector3 dir(std::sin(theta), 0, std::cos(theta));
            add_vertex(s, dir * r + Vector3(0, y, 0), n, Vector2(0.5f + dir.x * 0.5f, 0.5f + dir.z * 0.5f));
        }
        // The rim repeats its first vertex, so the last index, center + 1 + radial_segments,
        // exists. Both caps use the same order; add_triangle reverses it where the normal
        // requires.
        for (int j = 0; j < radial_segments; ++j) add_triangle(s, center, center + 1 + j, center + 2 + j);
    }
    return s;
}

Surface torus_surface(float inner_radius, float outer_radius, int rings, int ring_segments) {
    rings = std::max(rings, 3);
    ring_segments = std::max(ring_segments, 3);
    Surface s;
    // Inner radius 1 and outer radius 2 give a tube of radius 0.5 whose middle runs at 1.5 from
    // the axis.
    const float tube = (outer_radius - inner_radius) * 0.5f;
    const float center = (outer_radius + inner_radius) * 0.5f;
    for (int i = 0; i <= rings; ++i) {
        const float u = static_cast<float>(i) / rings;
        const float a = u * 2 * PI;
        for (int j = 0; j <= ring_segments; ++j) {
            const float v = static_cast<float>(j) / ring_segments;
            const float b = v * 2 * PI;
            const Vector3 n(std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a));
            const Vector3 p((center + tube * std::cos(b)) * std::cos(a), tube * std::sin(b),
                            (center + tube * std::cos(b)) * std::sin(a));
            add_vertex(s, p, n, Vector2(u, v));
        }
    }
    add_grid(s, 0, rings + 1, ring_segments + 1);
    return s;
}

Surface plane_surface(Vector2 size, int subdivide_w, int subdivide_d) {
    subdivide_w = std::max(subdivide_w, 0);
    subdivide_d = std::max(subdivide_d, 0);
    Surface s;
    // Subdivisions count the inner lines, so 0 leaves just the two edges, and the divisors rows -
    // 1 and columns - 1 are at least 1.
    const int columns = subdivide_w + 2, rows = subdivide_d + 2;
    for (int i = 0; i < rows; ++i) {
        const float v = static_cast<float>(i) / (rows - 1);
        for (int j = 0; j < columns; ++j) {
            const float u = static_cast<float>(j) / (columns - 1);
            add_vertex(s, Vector3((u - 0.5f) * size.x, 0, (v - 0.5f) * size.y), Vector3(0, 1, 0), Vector2(u, v));
        }
    }
    add_grid(s, 0, rows, columns);
    return s;
}

Surface quad_surface(Vector2 size) {
    Surface s;
    const Vector2 h = size * 0.5f;
    add_vertex(s, Vector3(-h.x, h.y, 0), Vector3(0, 0, 1), Vector2(0, 0));
    add_vertex(s, Vector3(h.x, h.y, 0), Vector3(0, 0, 1), Vector2(1, 0));
    add_vertex(s, Vector3(h.x, -h.y, 0), Vector3(0, 0, 1), Vector2(1, 1));
    add_vertex(s, Vector3(-h.x, -h.y, 0), Vector3(0, 0, 1), Vector2(0, 1));
    add_triangle(s, 0, 1, 2);
    add_triangle(s, 0, 2, 3);
    return s;
}

Surface prism_surface(Vector3 size, float left_to_right) {
    Surface s;
    const Vector3 h = size * 0.5f;
    // left_to_right is not clamped: 0.25 of a width of 4 puts the apex at x = -1, and a value
    // outside 0..1 lets it overhang the base.
    const Vector3 apex_front(-h.x + size.x * left_to_right, h.y, h.z);
    const Vector3 left_front(-h.x, -h.y, h.z), right_front(h.x, -h.y, h.z);
    const Vector3 back(0, 0, -size.z);
    auto tri = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 n) {
        const uint32_t first = static_cast<uint32_t>(s.positions.size());
        add_vertex(s, a, n, Vector2(0, 0));
        add_vertex(s, b, n, Vector2(1, 0));
        add_vertex(s, c, n, Vector2(0.5f, 1));
        add_triangle(s, first, first + 1, first + 2);
    };
    // The middle of the front triangle moved half the depth back: a point inside the prism against
    // which side() tests its normals.
    const Vector3 centroid = (apex_front + left_front + right_front) / 3.0f + back * 0.5f;
    // A side quad; its normal faces away from the prism's centre, and add_triangle winds to match.
    auto side = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        // The corners must go round the quad in order, since the two triangles share the a-c
        // diagonal. Which way round does not matter, as a normal that points to the centroid is
        // flipped.
        Vector3 n = safe_normalize(glm::cross(c - a, b - a), Vector3(0, 1, 0));
        if (glm::dot(n, (a + b + c + d) * 0.25f - centroid) < 0) n = -n;
        const uint32_t first = static_cast<uint32_t>(s.positions.size());
        add_vertex(s, a, n, Vector2(0, 0));
        add_vertex(s, b, n, Vector2(1, 0));
        add_vertex(s, c, n, Vector2(1, 1));
        add_vertex(s, d, n, Vector2(0, 1));
        add_triangle(s, first, first + 1, first + 2);
        add_triangle(s, first, first + 2, first + 3);
    };
    tri(apex_front, right_front, left_front, Vector3(0, 0, 1));
    tri(apex_front + back, left_front + back, right_front + back, Vector3(0, 0, -1));
    side(apex_front, apex_front + back, left_front + back, left_front);
    side(apex_front, right_front, right_front + back, apex_front + back);
    side(left_front, left_front + back, right_front + back, right_front);
    return s;
}

// Taken by value and moved on, so a builder's temporary arrays are not copied here.
std::shared_ptr<Mesh> make_mesh(Surface surface) {
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(std::move(surface));
    return mesh;
}

std::shared_ptr<Mesh> make_box(Vector3 size) { return make_mesh(box_surface(size)); }
std::shared_ptr<Mesh> make_sphere(float radius, float height, int rings, int radial_segments) {
    return make_mesh(sphere_surface(radius, height, rings, radial_segments));
}
std::shared_ptr<Mesh> make_capsule(float radius, float height, int radial_segments, int rings) {
    return make_mesh(capsule_surface(radius, height, radial_segments, rings));
}
std::shared_ptr<Mesh> make_cylinder(float top_radius, float bottom_radius, float height, int radial_segments,
                                    int rings) {
    // Leaves the cap flags at their defaults, so both ends are closed where the radius is above 0.
    return make_mesh(cylinder_surface(top_radius, bottom_radius, height, radial_segments, rings));
}
std::shared_ptr<Mesh> make_torus(float inner_radius, float outer_radius, int rings, int ring_segments) {
    return make_mesh(torus_surface(inner_radius, outer_radius, rings, ring_segments));
}
std::shared_ptr<Mesh> make_plane(Vector2 size, int subdivide_w, int subdivide_d) {
    return make_mesh(plane_surface(size, subdivide_w, subdivide_d));
}
std::shared_ptr<Mesh> make_quad(Vector2 size) { return make_mesh(quad_surface(size)); }
std::shared_ptr<Mesh> make_prism(Vector3 size, float left_to_right) {
    return make_mesh(prism_surface(size, left_to_right));
}

}  // namespace engine
