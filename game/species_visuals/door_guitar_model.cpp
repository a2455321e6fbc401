/*
 * Builds the guitar mesh from flat-coloured pieces. A closed spline gives the body outline, which
 * is triangulated for both faces and walked edge by edge for the rim; boxes, rods, cylinders and
 * tori supply the rest. The painter gathers triangles by colour, so the whole instrument ends up
 * with one surface and one clip material per colour, in the order the colours are first used. All
 * pieces are placed directly in the guitar's frame, and overlapping parts are simply sunk into
 * each other instead of being cut.
 */
#include "game/species_visuals/door_guitar_model.hpp"

#include <cmath>
#include <string_view>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/color.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/ui/geometry2d.hpp"
#include "game/species_visuals/portal_clip.hpp"

namespace vostrel {

namespace {

using engine::Basis;
using engine::Transform3D;
using engine::Vector2;
using engine::Vector3;

constexpr float BODY_HALF_DEPTH = 0.075f;
constexpr float ROUGHNESS = 0.64f;
constexpr float CULL_MARGIN = 2.0f;

// Counter-clockwise seen from the front, starting at the bottom and mirrored about x = 0. The
// rim's outward normals depend on this direction.
const Vector2 ANCHORS[14] = {{0, -0.36f},     {0.19f, -0.33f}, {0.255f, -0.2f}, {0.225f, -0.06f}, {0.15f, 0.075f},
                             {0.19f, 0.21f},  {0.14f, 0.32f},  {0, 0.355f},     {-0.14f, 0.32f},  {-0.19f, 0.21f},
                             {-0.15f, 0.075f}, {-0.225f, -0.06f}, {-0.255f, -0.2f}, {-0.19f, -0.33f}};

constexpr std::string_view TOP = "bf8644";
constexpr std::string_view SIDE = "543026";
constexpr std::string_view CREAM = "dbbc81";
constexpr std::string_view DARK = "271c19";
constexpr std::string_view STEEL = "b7aea0";
constexpr std::string_view HOLE = "100c09";

// One flat colour's triangles, gathered unindexed and merged at the end.
struct Paint {
    // A view, not a copy: the text must outlive the painter, as the constants above do.
    std::string_view hex;
    engine::Surface surface;
};

class Painter {
public:
    // Finds the colour's surface or starts one. The reference holds only until another new colour
    // is added, since growing the vector can move its elements; callers use it at once.
    engine::Surface& of(std::string_view hex) {
        for (Paint& paint : paints_)
            if (paint.hex == hex) return paint.surface;
        paints_.push_back(Paint{hex, {}});
        return paints_.back().surface;
    }
    void triangle(std::string_view hex, Vector3 a, Vector3 b, Vector3 c, Vector3 normal) {
        engine::Surface& s = of(hex);
        for (const Vector3& p : {a, b, c}) {
            s.positions.push_back(p);
            s.normals.push_back(normal);
        }
    }
    // `_append`: a primitive's triangles through its index list, moved by the placement.
    void append(std::string_view hex, const engine::Surface& primitive, const Transform3D& place) {
        engine::Surface& s = of(hex);
        const size_t corners = primitive.indices.empty() ? primitive.positions.size() : primitive.indices.size();
        for (size_t i = 0; i < corners; ++i) {
            const uint32_t v = primitive.indices.empty() ? static_cast<uint32_t>(i) : primitive.indices[i];
            s.positions.push_back(place.xform(primitive.positions[v]));
            const Vector3 n = primitive.normals.empty() ? Vector3(0, 0, 1) : primitive.normals[v];
            // Turning normals by the basis alone is right for rotations, which is what the
            // placements here are; a stretched basis would tilt them wrongly.
            s.normals.push_back(glm::normalize(place.basis * n));
        }
    }
    // `_box`: a box of that full size, unturned, at the centre.
    void box(std::string_view hex, Vector3 size, Vector3 centre) {
        append(hex, engine::box_surface(size), Transform3D(Basis(1.0f), centre));
    }
    // `_rod`: a six-sided cylinder from a to b.
    void rod(std::string_view hex, Vector3 a, Vector3 b, float radius) {
        // The two ends must differ, or the direction has no length to normalise.
        const Vector3 y = glm::normalize(b - a);
        Vector3 x = glm::cross(y, Vector3(0, 0, -1));
        // A rod nearly along z, within about 6 degrees, leaves too short a cross product for a
        // steady side axis, so x serves as the reference instead.
        if (glm::dot(x, x) < 0.01f) x = glm::cross(y, Vector3(1, 0, 0));
        x = glm::normalize(x);
        const Vector3 z = glm::cross(x, y);
        append(hex, engine::cylinder_surface(radius, radius, glm::length(b - a), 6, 1),
               Transform3D(Basis(x, y, z), (a + b) * 0.5f));
    }

    std::shared_ptr<engine::Mesh> mesh() const {
        auto mesh = std::make_shared<engine::Mesh>();
        for (const Paint& paint : paints_) {
            engine::MeshBuilder b;
            b.begin();
            b.append(paint.surface);
            // Merges only corners that agree in every attribute, so flat faces meeting at an edge
            // keep their separate normals and stay sharp.
            b.index(engine::VertexMerge::ALL_ATTRIBUTES);
            std::shared_ptr<engine::ShaderMaterial> material = new_portal_clip_material();
            material->set_param("color", engine::hex_color(paint.hex));
            material->set_param("roughness_value", ROUGHNESS);
            mesh->add_surface(b.commit(material));
        }
        return mesh;
    }

private:
    std::vector<Paint> paints_;
};

// The curve from p1 at u = 0 to p2 at u = 1, with p0 and p3 shaping the slopes at the two ends. It
// passes through the anchors themselves.
Vector2 catmull_rom(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float u) {
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

Transform3D turned_x_90(Vector3 centre) {
    return Transform3D(engine::basis_from_euler(Vector3(engine::PI / 2, 0, 0)), centre);
}

}  // namespace

std::vector<Vector2> DoorGuitarModel::outline() {
    std::vector<Vector2> points;
    points.reserve(OUTLINE_POINTS);
    const int n = 14;
    // The number of anchors; with four points each it must give OUTLINE_POINTS, 14 * 4 = 56.
    for (int i = 0; i < n; ++i) {
        const Vector2 p0 = ANCHORS[(i + n - 1) % n], p1 = ANCHORS[i], p2 = ANCHORS[(i + 1) % n],
                      p3 = ANCHORS[(i + 2) % n];
        // u = 1 is left out because the next span begins there; a duplicate would make an edge of
        // no length in the rim. Halfway along the first span the point is about (0.103, -0.355).
        for (float u : {0.0f, 0.25f, 0.5f, 0.75f}) points.push_back(catmull_rom(p0, p1, p2, p3, u));
    }
    return points;
}

// Fret 12 halves the scale: 0.88 - 0.68 * 0.5 = 0.54. Fret 1 lies at about 0.842 and fret 13 at
// about 0.521, so the gaps narrow toward the body.
double DoorGuitarModel::fret_y(int n) { return 0.88 - 0.68 * (1.0 - std::pow(2.0, -n / 12.0)); }

std::unique_ptr<engine::MeshInstance3D> DoorGuitarModel::build() {
    Painter paint;
    const std::vector<Vector2> ring = outline();

    // The body faces: the back as triangulated (it faces -Z), the front the same triangles turned over.
    std::vector<int32_t> triangles;
    engine::triangulate_polygon(ring, triangles);
    auto at = [&ring](int32_t i, float z) { return Vector3(ring[i].x, ring[i].y, z); };
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        paint.triangle(SIDE, at(triangles[i], -BODY_HALF_DEPTH), at(triangles[i + 1], -BODY_HALF_DEPTH),
                       at(triangles[i + 2], -BODY_HALF_DEPTH), Vector3(0, 0, -1));
    // Taking the corners in reverse order flips the winding, so this face is seen from +Z.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        paint.triangle(TOP, at(triangles[i + 2], BODY_HALF_DEPTH), at(triangles[i + 1], BODY_HALF_DEPTH),
                       at(triangles[i], BODY_HALF_DEPTH), Vector3(0, 0, 1));

    // The rim, flat-shaded edge by edge, with its binding along the front edge.
    for (size_t i = 0; i < ring.size(); ++i) {
        const Vector2 a = ring[i], b = ring[(i + 1) % ring.size()];
        // The edge turned a quarter clockwise, which points outward on a counter-clockwise ring:
        // an edge running toward +x along the bottom gets a normal toward -y.
        const Vector3 normal = glm::normalize(Vector3(b.y - a.y, a.x - b.x, 0.0f));
        const Vector3 ab(a, -BODY_HALF_DEPTH), bb(b, -BODY_HALF_DEPTH), af(a, BODY_HALF_DEPTH), bf(b, BODY_HALF_DEPTH);
        paint.triangle(SIDE, ab, bf, bb, normal);
        paint.triangle(SIDE, ab, af, bf, normal);
        paint.rod(CREAM, Vector3(a, 0.077f), Vector3(b, 0.077f), 0.004f);
    }

    paint.box(SIDE, Vector3(0.09f, 0.6f, 0.065f), Vector3(0, 0.59f, 0.035f));      // neck
    // Reaches from z 0.071 to 0.089, so its lower end is sunk slightly into the body's top at
    // 0.075 and its front stands clear of it.
    paint.box(DARK, Vector3(0.083f, 0.61f, 0.018f), Vector3(0, 0.59f, 0.08f));     // fretboard
    paint.box(SIDE, Vector3(0.125f, 0.2f, 0.048f), Vector3(0, 0.985f, 0.025f));    // headstock
    paint.box(DARK, Vector3(0.155f, 0.038f, 0.025f), Vector3(0, -0.2f, 0.091f));   // bridge
    paint.box(CREAM, Vector3(0.075f, 0.009f, 0.016f), Vector3(0, -0.183f, 0.108f));  // saddle
    paint.box(CREAM, Vector3(0.089f, 0.012f, 0.014f), Vector3(0, 0.88f, 0.099f));  // nut

    // A thin dark disc from z 0.077 to 0.079, just above the top face; the body is not pierced.
    // The quarter turn brings the primitive's y axis onto z.
    paint.append(HOLE, engine::cylinder_surface(0.077f, 0.077f, 0.002f, 32), turned_x_90(Vector3(0, 0.09f, 0.078f)));
    for (float inner : {0.084f, 0.094f})
        paint.append(CREAM, engine::torus_surface(inner, inner + 0.003f, 32, 6), turned_x_90(Vector3(0, 0.09f, 0.079f)));

    for (int n = 1; n <= 13; ++n) {
        const float y = static_cast<float>(fret_y(n));
        // The frets' centres lie just above the fretboard's front at 0.089 and well below the
        // strings at 0.11.
        paint.rod(STEEL, Vector3(-0.041f, y, 0.092f), Vector3(0.041f, y, 0.092f), 0.0018f);
    }
    for (int i = 0; i < 6; ++i) {
        // Centres the six strings on the neck, from x -0.0275 to 0.0275.
        const float x = (static_cast<float>(i) - 2.5f) * 0.011f;
        paint.rod(STEEL, Vector3(x, -0.2f, 0.11f), Vector3(x, 0.9f, 0.11f), 0.0012f);
    }
    for (int i = 0; i < 6; ++i) {
        // Three pegs a side, at heights 0.928, 0.985 and 1.042. Each shaft starts at 0.6 of the
        // way out, x 0.047, which is inside the headstock's half width of 0.0625.
        const float x = i < 3 ? -0.078f : 0.078f;
        const float y = 0.928f + static_cast<float>(i % 3) * 0.057f;
        paint.box(CREAM, Vector3(0.037f, 0.023f, 0.02f), Vector3(x, y, 0.028f));
        paint.rod(STEEL, Vector3(0.6f * x, y, 0.028f), Vector3(x, y, 0.028f), 0.005f);
    }

    auto guitar = std::make_unique<engine::MeshInstance3D>("AcousticGuitar");
    guitar->set_mesh(paint.mesh());
    guitar->extra_cull_margin = CULL_MARGIN;
    return guitar;
}

}  // namespace vostrel
