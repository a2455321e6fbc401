/*
 * Models a slice of pie entirely in code: a crumb base and back crust, a bevelled filling,
 * scattered crumbs, a swirl of cream and a slice of lime. The wedge parts share one polar frame,
 * with the tip at z = 0.8 and the arc towards -Z, so their radii and heights must be kept in step
 * with each other. Faces pass through helpers that choose the winding from a given normal, which
 * lets the shape code list corners without minding their direction. The build step makes the
 * materials first, then hangs the parts under one turned pivot.
 */
#include "game/ranch/key_lime_pie.hpp"

#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/color.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/multimesh.hpp"
#include "engine/render/transform3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/kit/mb.hpp"
#include "game/ranch/ranch_frame.hpp"

namespace vostrel {

using engine::Vector3;

namespace {

constexpr float TAU = 6.28318530717958647692f;
const Vector3 UP{0, 1, 0};
constexpr const char* CRUMB_SHADER = "shaders/pie_crumb.glsl";

// Runs from -HALF_ANGLE at i = 0 to +HALF_ANGLE at i = ARC_STEPS, so a loop over the steps may ask
// for i + 1.
float arc_angle(int i) {
    return -KeyLimePie::HALF_ANGLE + 2.0f * KeyLimePie::HALF_ANGLE * static_cast<float>(i) / KeyLimePie::ARC_STEPS;
}

// The outward normal of the arc at an angle.
Vector3 arc_normal(float angle) { return {std::sin(angle), 0.0f, -std::cos(angle)}; }

// The normal of the cut face on side s (-1 or +1), pointing away from the slice.
Vector3 cut_normal(float s) { return {s * std::cos(0.6f * s), 0.0f, s * std::sin(0.6f * s)}; }

// A negative specular means leave the value MB::mat gave.
std::shared_ptr<engine::StandardMaterial> mat(const char* hex, double roughness, float specular = -1.0f) {
    std::shared_ptr<engine::StandardMaterial> m = MB::mat(engine::hex_color(hex), roughness);
    if (specular >= 0.0f) m->metallic_specular = specular;
    return m;
}

// The crumb shader with the given colours, or a plain crumb-coloured material when it cannot be read.
std::shared_ptr<engine::Material> crumb_material(const std::shared_ptr<engine::Shader>& shader, const char* dark,
                                                 const char* light) {
    // The fallback has room for one colour, so `dark` goes unused: the lime's rind becomes plain
    // 5e7f30 and the crust b98c52.
    if (!shader) return MB::mat(engine::hex_color(light != nullptr ? light : "b98c52"), 0.9);
    auto m = std::make_shared<engine::ShaderMaterial>(shader);
    if (dark != nullptr) m->set_param("crumb_dark", engine::hex_color(dark));
    if (light != nullptr) m->set_param("crumb_light", engine::hex_color(light));
    return m;
}

}  // namespace

// Angle 0 points to -Z from the slice's tip. With radius 1.69 it gives z = 0.8 - 1.69 = -0.89, so
// the slice lies roughly centred on the origin along z.
Vector3 KeyLimePie::point(float angle, float radius, float height) {
    return {radius * std::sin(angle), height, 0.8f - radius * std::cos(angle)};
}

// Emits the corners clockwise as seen from the side the normal points to, whatever order they come
// in. For (0,0,0), (1,0,0), (0,1,0) and normal +Z the cross product is +Z, the dot is 1, and the
// last two are swapped. The normal must lie on the outer side, or the face is turned inwards.
void KeyLimePie::triangle(engine::MeshBuilder& b, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 normal) {
    b.set_normal(normal);
    b.add_vertex(p1);
    if (glm::dot(glm::cross(p2 - p1, p3 - p1), normal) > 0.0f) {
        b.add_vertex(p3);
        b.add_vertex(p2);
    } else {
        b.add_vertex(p2);
        b.add_vertex(p3);
    }
}

// The corners must follow the outline in either direction, as the split runs from p1 to p3; a
// crossed order would fold the face.
void KeyLimePie::quad(engine::MeshBuilder& b, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 p4, Vector3 normal) {
    triangle(b, p1, p2, p3, normal);
    triangle(b, p1, p3, p4, normal);
}

// Same winding rule as triangle, with the sum of the corner normals as the facing side. One index
// order serves both arrays, so each corner keeps its own normal when two are swapped.
void KeyLimePie::smooth_triangle(engine::MeshBuilder& b, const Vector3 p[3], const Vector3 n[3]) {
    const Vector3 sum = n[0] + n[1] + n[2];
    const int order[2][3] = {{0, 1, 2}, {0, 2, 1}};
    const int* o = glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), sum) > 0.0f ? order[1] : order[0];
    for (int k = 0; k < 3; ++k) {
        b.set_normal(n[o[k]]);
        b.add_vertex(p[o[k]]);
    }
}

// Builds a closed wedge from fans at the top and bottom, a wall along the arc and two cut faces.
// The bevel takes the same amount off the radius and the height: radius 1.595, top 0.555 and bevel
// 0.014 give a wall up to 0.541 and a top fan out to 1.581. With bevel 0 the wall meets the top
// directly and the extra strips are skipped.
std::shared_ptr<engine::Mesh> KeyLimePie::sector(float radius, float bottom, float top, float bevel) {
    engine::MeshBuilder b;
    b.begin();
    const float top_radius = radius - bevel;
    const float wall_top = top - bevel;
    const Vector3 tip_top{0, top, 0.8f}, tip_bottom{0, bottom, 0.8f};
    for (int i = 0; i < ARC_STEPS; ++i) {
        const float a = arc_angle(i), c = arc_angle(i + 1);
        triangle(b, tip_top, point(a, top_radius, top), point(c, top_radius, top), UP);
        triangle(b, tip_bottom, point(a, radius, bottom), point(c, radius, bottom), -UP);
        const Vector3 n = arc_normal(0.5f * (a + c));
        quad(b, point(a, radius, bottom), point(c, radius, bottom), point(c, radius, wall_top),
             point(a, radius, wall_top), n);
        if (bevel > 0.0f) {
            quad(b, point(a, radius, wall_top), point(c, radius, wall_top), point(c, top_radius, top),
                 point(a, top_radius, top), glm::normalize(n + UP));
        }
    }
    for (float s : {-1.0f, 1.0f}) {
        const float a = HALF_ANGLE * s;
        // cut_normal has the angle 0.6 written into it, so it is square to this face only while
        // HALF_ANGLE is 0.6 too.
        const Vector3 n = cut_normal(s);
        quad(b, tip_bottom, point(a, radius, bottom), point(a, radius, wall_top), Vector3(0, wall_top, 0.8f), n);
        if (bevel > 0.0f) {
            quad(b, Vector3(0, wall_top, 0.8f), point(a, radius, wall_top), point(a, top_radius, top), tip_top, n);
        }
    }
    b.index(engine::VertexMerge::ALL_ATTRIBUTES);
    return b.commit_mesh();
}

std::shared_ptr<engine::Mesh> KeyLimePie::crust_back() {
    constexpr float OUTER = 1.69f, INNER = 1.585f;
    const auto rim = [](float a) { return 0.58f + 0.009f * std::sin(39.0f * a); };
    engine::MeshBuilder b;
    b.begin();
    for (int i = 0; i < ARC_STEPS; ++i) {
        const float a = arc_angle(i), c = arc_angle(i + 1);
        const Vector3 n = arc_normal(0.5f * (a + c));
        quad(b, point(a, OUTER, 0.08f), point(c, OUTER, 0.08f), point(c, OUTER, rim(c)), point(a, OUTER, rim(a)), n);
        quad(b, point(a, INNER, 0.12f), point(c, INNER, 0.12f), point(c, INNER, rim(c) - 0.02f),
             point(a, INNER, rim(a) - 0.02f), -n);
        quad(b, point(a, INNER, rim(a) - 0.02f), point(c, INNER, rim(c) - 0.02f), point(c, OUTER, rim(c)),
             point(a, OUTER, rim(a)), UP);
    }
    for (float s : {-1.0f, 1.0f}) {
        const float a = HALF_ANGLE * s;
        quad(b, point(a, INNER, 0.08f), point(a, OUTER, 0.08f), point(a, OUTER, 0.58f), point(a, INNER, 0.56f),
             cut_normal(s));
    }
    b.index(engine::VertexMerge::ALL_ATTRIBUTES);
    return b.commit_mesh();
}

engine::MultiMeshInstance3D* KeyLimePie::add_crumbs(engine::Node* parent, std::shared_ptr<engine::Material> material) {
    if (parent == nullptr) return nullptr;
    // The fixed seed repeats the same scatter for each pie; adding, dropping or reordering a draw
    // below shifts the crumbs that follow.
    engine::Rng rng(CRUMB_SEED);
    auto multimesh = std::make_shared<engine::MultiMesh>();
    multimesh->mesh = MB::sphere(1.0f, 1, 6);
    multimesh->mesh->set_surface_material(0, std::move(material));
    multimesh->set_instance_count(CRUMB_COUNT);
    for (int i = 0; i < CRUMB_COUNT; ++i) {
        float angle = static_cast<float>(rng.randf_range(-HALF_ANGLE, HALF_ANGLE));
        float radius = 0.0f, height = 0.0f;
        // The first 65 crumbs lie on the rim, between the crust's inner and outer radius, and the
        // next 20 on its outer wall. The rest replace the drawn angle with a cut edge, even i on
        // the negative side and odd i on the positive, low down along the base.
        if (i < 65) {
            radius = static_cast<float>(rng.randf_range(1.585, 1.69));
            height = static_cast<float>(rng.randf_range(0.565, 0.6));
        } else if (i < 85) {
            radius = 1.69f;
            height = static_cast<float>(rng.randf_range(0.08, 0.57));
        } else {
            angle = HALF_ANGLE * (i % 2 == 0 ? -1.0f : 1.0f);
            radius = static_cast<float>(rng.randf_range(0.08, 1.68));
            height = static_cast<float>(rng.randf_range(0.02, 0.105));
        }
        const auto size = static_cast<float>(rng.randf_range(0.008, 0.022));
        Vector3 euler;
        euler.x = static_cast<float>(rng.randf_range(0.0, TAU));
        euler.y = static_cast<float>(rng.randf_range(0.0, TAU));
        euler.z = static_cast<float>(rng.randf_range(0.0, TAU));
        // Turned first, then stretched along the slice's own axes.
        const engine::Basis turned = engine::basis_from_euler(euler);
        engine::Basis stretch(1.0f);
        stretch[0][0] = 1.2f * size;
        stretch[1][1] = size;
        stretch[2][2] = 0.8f * size;
        multimesh->set_instance_transform(i, engine::Transform3D(stretch * turned, point(angle, radius, height)));
    }
    auto node = std::make_unique<engine::MultiMeshInstance3D>("CrumbEdges");
    node->multimesh = std::move(multimesh);
    return parent->add_child(std::move(node));
}

// A spiral of 2.65 turns that climbs to 0.34 as its radius shrinks from 0.245 to 0. t must stay
// within 0 to 1: above 1 the power would get a negative base and give NaN.
Vector3 KeyLimePie::cream_center(float t) {
    const float angle = TAU * 2.65f * t;
    const float radius = 0.245f * std::pow(1.0f - t, 0.85f);
    return {radius * std::cos(angle), 0.34f * t, 0.87f * radius * std::sin(angle)};
}

std::shared_ptr<engine::Mesh> KeyLimePie::cream_rosette() {
    constexpr int SECTIONS = 121, SIDES = 18;
    std::vector<Vector3> points(SECTIONS * SIDES), normals(SECTIONS * SIDES);
    for (int i = 0; i < SECTIONS; ++i) {
        const float t = static_cast<float>(i) / (SECTIONS - 1);
        const Vector3 centre = cream_center(t);
        // Direction from two nearby points, clamped so that the ends fall back to a one-sided
        // difference and t stays in cream_center's range.
        Vector3 tangent = cream_center(std::min(1.0f, t + 0.001f)) - cream_center(std::max(0.0f, t - 0.001f));
        tangent = glm::length(tangent) > 0.0f ? glm::normalize(tangent) : Vector3(1, 0, 0);
        // Crossing with UP gives nothing to normalize if the path runs straight up, hence the
        // fixed axis in the next step.
        Vector3 right = glm::cross(tangent, UP);
        right = glm::length(right) > 0.0f ? glm::normalize(right) : Vector3(0, 0, 1);
        const Vector3 up = glm::normalize(glm::cross(right, tangent));
        const float tube = 0.088f * std::pow(1.0f - t, 0.55f) + 0.003f;
        for (int j = 0; j < SIDES; ++j) {
            const float w = TAU * static_cast<float>(j) / SIDES;
            const Vector3 n = glm::normalize(right * std::cos(w) + up * std::sin(w));
            // Plain radial directions that ignore the ridges; they serve to pick the winding,
            // since generate_normals runs on the finished faces.
            normals[i * SIDES + j] = n;
            // Six ridges over 18 sides leave three points for each: factors 1.23, 0.885 and 0.885.
            // At the thick end, where the tube is 0.091, that is about 0.112 on a ridge and 0.081
            // beside it. Fewer sides would blur or lose the ridges.
            points[i * SIDES + j] = centre + n * tube * (1.0f + 0.23f * std::cos(6.0f * w));
        }
    }
    engine::MeshBuilder b;
    b.begin();
    for (int i = 0; i + 1 < SECTIONS; ++i) {
        for (int j = 0; j < SIDES; ++j) {
            // Wraps side 17 back to side 0, which closes the tube around; its two ends have no
            // caps.
            const int k = (j + 1) % SIDES;
            const int a = i * SIDES + j, c = (i + 1) * SIDES + j, d = (i + 1) * SIDES + k, e = i * SIDES + k;
            const Vector3 p1[3] = {points[a], points[c], points[d]}, n1[3] = {normals[a], normals[c], normals[d]};
            const Vector3 p2[3] = {points[a], points[d], points[e]}, n2[3] = {normals[a], normals[d], normals[e]};
            smooth_triangle(b, p1, n1);
            smooth_triangle(b, p2, n2);
        }
    }
    // Merging comes before the normals so that neighbouring faces share points and the shading
    // runs smoothly across them.
    b.index(engine::VertexMerge::POSITION_UV);
    b.generate_normals();
    return b.commit_mesh();
}

// The disc faces along z, and each inner layer stands 0.0015 proud of the one around it: the rind
// reaches 0.027 from the middle, the pith 0.0285 and the segments 0.03. Equal depths would make
// the surfaces flicker.
void KeyLimePie::add_lime(engine::Node* parent, std::shared_ptr<engine::Material> rind) {
    MB::add(parent, "GreenRind", MB::cylinder(0.3f, 0.3f, 0.054f, 64), std::move(rind), Vector3(0), Vector3(90, 0, 0));
    MB::add(parent, "WhitePith", MB::cylinder(0.276f, 0.276f, 0.057f, 64), mat("cac591", 0.64), Vector3(0),
            Vector3(90, 0, 0));
    engine::MeshBuilder b;
    b.begin();
    constexpr int SEGMENTS = 10, FAN = 6;
    for (float z : {-0.03f, 0.03f}) {
        const Vector3 n{0, 0, z < 0 ? -1.0f : 1.0f};
        for (int k = 0; k < SEGMENTS; ++k) {
            // Each of the ten segments gives up 0.016 radians at both sides, leaving gaps of 0.032
            // where the pith shows through.
            const float a0 = TAU * static_cast<float>(k) / SEGMENTS + 0.016f;
            const float a1 = TAU * static_cast<float>(k + 1) / SEGMENTS - 0.016f;
            const float mid = 0.5f * (a0 + a1);
            const Vector3 inner{0.021f * std::cos(mid), 0.021f * std::sin(mid), z};
            for (int f = 0; f < FAN; ++f) {
                const float u = a0 + (a1 - a0) * static_cast<float>(f) / FAN;
                const float v = a0 + (a1 - a0) * static_cast<float>(f + 1) / FAN;
                triangle(b, inner, Vector3(0.262f * std::cos(u), 0.262f * std::sin(u), z),
                         Vector3(0.262f * std::cos(v), 0.262f * std::sin(v), z), n);
            }
        }
    }
    MB::add(parent, "CitrusSegments", b.commit_mesh(), mat("aeb274", 0.39, 0.3f), Vector3(0));
}

// A shader that cannot be read costs only the crumb look: a warning is logged and the pie is still
// built with plain materials.
engine::Node3D* KeyLimePie::build(engine::Node* parent, const std::string& shader_dir) {
    if (parent == nullptr) return nullptr;
    std::shared_ptr<engine::Shader> shader = load_ranch_shader(shader_dir, CRUMB_SHADER);
    if (!shader) engine::log_warn("[ranch] could not load {}", CRUMB_SHADER);
    const std::shared_ptr<engine::Material> crumb = crumb_material(shader, nullptr, nullptr);
    const std::shared_ptr<engine::Material> cream = mat("c4c1b8", 0.72, 0.23f);

    engine::Node3D* pie = MB::pivot(parent, "KeyLimePie", Vector3(0), Vector3(0, -22, 0));
    MB::add(pie, "GrahamCrackerBase", sector(1.69f, 0.0f, 0.13f), crumb, Vector3(0));
    MB::add(pie, "GoldenCrumbBack", crust_back(), crumb, Vector3(0));
    // Sunk 0.005 into the base, whose top is at 0.13, and 0.01 into the crust, whose inner radius
    // is 1.585, so no gap shows at the joins.
    MB::add(pie, "KeyLimeCustard", sector(1.595f, 0.125f, 0.555f, 0.014f), mat("c5beaa", 0.56, 0.28f), Vector3(0));
    add_crumbs(pie, crumb);
    // Squashed to a half height of 0.33 * 0.36 = 0.119, so it spans about 0.47 to 0.71 and sits
    // partly in the filling, whose top is at 0.555.
    MB::add(pie, "CreamBase", MB::sphere(0.33f, 10, 24), cream, Vector3(0, 0.59f, -0.27f), Vector3(0),
            Vector3(1.0f, 0.36f, 0.88f));
    MB::add(pie, "WhippedCream", cream_rosette(), cream, Vector3(0, 0.62f, -0.27f));
    engine::Node3D* lime = MB::pivot(pie, "FreshLimeSlice", Vector3(0.025f, 0.99f, -0.54f), Vector3(-13, -14, -9));
    add_lime(lime, crumb_material(shader, "315821", "5e7f30"));
    return pie;
}

}  // namespace vostrel
