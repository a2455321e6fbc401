/*
 * Builds materials, meshes and scene parts through static calls that hold no state apart from the
 * disc cache. The material presets start from a plain one and override fields, while the
 * primitives pass on to the engine's generators. The add and pivot calls create a node, place it
 * and hand it to the parent, returning a non-owning pointer. A disc is an outline scaled from a
 * small shape table, turned into a surface by lathe and then shared by every caller asking for the
 * same key.
 */
#include "game/kit/mb.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/format.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/kit/tex.hpp"

namespace vostrel {

namespace {

using engine::Color;
using engine::StandardMaterial;
using engine::Vector2;
using engine::Vector3;

// The disc shapes at radius 0.44.
struct DiscShape {
    const char* kind;
    // The dome is the height of the top centre above y = 0 and the depth how far the lowest point
    // lies below it. The rim is the width from the inner wall to the outer edge, and the bead sets
    // how tightly that edge is rounded.
    float dome, depth, rim, bead;
};

constexpr DiscShape DISC_SHAPES[] = {
    {"putter", 0.016f, 0.059f, 0.047f, 0.014f},
    {"mid", 0.018f, 0.049f, 0.06f, 0.01f},
    {"fairway", 0.015f, 0.042f, 0.078f, 0.006f},
    {"driver", 0.013f, 0.039f, 0.095f, 0.004f},
};
constexpr float DISC_UNIT_RADIUS = 0.44f;
constexpr int DISC_SEGMENTS = 72;

const DiscShape& disc_shape(const std::string& kind) {
    for (const DiscShape& shape : DISC_SHAPES)
        if (kind == shape.kind) return shape;
    // Index 1 is the mid shape, so reordering the table changes what unknown kinds get.
    return DISC_SHAPES[1];
}

}  // namespace

// ---- materials ----

std::shared_ptr<StandardMaterial> MB::mat(Color color, double roughness, double metallic) {
    auto material = std::make_shared<StandardMaterial>();
    material->albedo_color = color;
    material->roughness = static_cast<float>(roughness);
    material->metallic = static_cast<float>(metallic);
    return material;
}

std::shared_ptr<StandardMaterial> MB::skin(Color color, double rim) {
    auto material = mat(color, 0.9);
    material->rim_enabled = true;
    material->rim = static_cast<float>(rim);
    material->rim_tint = 0.4f;
    return material;
}

std::shared_ptr<StandardMaterial> MB::glow(Color color, double energy) {
    auto material = mat(color, 0.4);
    material->emission_enabled = true;
    material->emission = color;
    material->emission_energy_multiplier = static_cast<float>(energy);
    return material;
}

std::shared_ptr<StandardMaterial> MB::textured(Color color, double uv_scale, int64_t seed_value, double frequency,
                                               double roughness, double bump, double contrast) {
    auto material = std::make_shared<StandardMaterial>();
    material->albedo_color = color;
    // The albedo and the normal map take the same frequency, seed and size so that relief and
    // colour belong together; change them in both calls. The bump has no effect on the albedo,
    // where only contrast and 1.0 set the grey range.
    material->albedo_texture = noise_tex(frequency, seed_value, 512, false, bump, contrast, 1.0);
    material->normal_enabled = true;
    material->normal_texture = noise_tex(frequency, seed_value, 512, true, bump);
    material->normal_scale = 0.6f;
    material->roughness = static_cast<float>(roughness);
    material->metallic_specular = 0.14f;
    const auto s = static_cast<float>(uv_scale);
    material->uv1_scale = Vector3(s, s, s);
    return material;
}

std::shared_ptr<StandardMaterial> MB::hide(Color color, double uv_scale, int64_t seed_value) {
    // The arguments after the seed are frequency, roughness, bump and contrast. The grey runs only
    // from 0.88 to 1, and the relief is much weaker than textured's default.
    auto material = textured(color, uv_scale, seed_value, 0.05, 0.97, 0.18, 0.88);
    // Replaces the 0.14 that textured has just set, so it has to follow that call.
    material->metallic_specular = 0.1f;
    return material;
}

std::shared_ptr<engine::Texture> MB::noise_tex(double frequency, int64_t seed_value, int size, bool normal,
                                               double bump, double lo, double hi) {
    if (normal) return Tex::noise_normal(frequency, seed_value, size, bump);
    return Tex::noise_albedo(frequency, seed_value, size, lo, hi);
}

// ---- primitives ----

std::shared_ptr<engine::Mesh> MB::sphere(float radius, int rings, int radial) {
    return engine::make_sphere(radius, 2.0f * radius, rings, radial);
}

std::shared_ptr<engine::Mesh> MB::capsule(float radius, float height, int radial, int rings) {
    // A radius of 0.5 with a height of 0.8 gives a capsule 1.005 high.
    return engine::make_capsule(radius, std::max(height, 2.01f * radius), radial, rings);
}

std::shared_ptr<engine::Mesh> MB::cylinder(float top, float bottom, float height, int radial) {
    return engine::make_cylinder(top, bottom, height, radial);
}

std::shared_ptr<engine::Mesh> MB::box(Vector3 size) { return engine::make_box(size); }

std::shared_ptr<engine::Mesh> MB::torus(float inner, float outer, int rings, int segments) {
    return engine::make_torus(inner, outer, rings, segments);
}

// ---- placement ----

engine::MeshInstance3D* MB::add(engine::Node* parent, const std::string& part_name,
                                std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                                Vector3 pos, Vector3 rot_deg, Vector3 scl) {
    if (parent == nullptr) return nullptr;
    auto part = std::make_unique<engine::MeshInstance3D>(part_name);
    part->set_mesh(std::move(mesh));
    // The override belongs to this part and not to the mesh, so parts sharing one mesh, such as a
    // cached disc, can each have their own material.
    part->set_surface_override_material(0, std::move(material));
    part->set_position(pos);
    part->set_rotation_degrees(rot_deg);
    part->set_scale(scl);
    return parent->add_child(std::move(part));
}

// An empty node to hang parts on: turning it swings its children about `pos`.
engine::Node3D* MB::pivot(engine::Node* parent, const std::string& pivot_name, Vector3 pos, Vector3 rot_deg) {
    if (parent == nullptr) return nullptr;
    auto part = std::make_unique<engine::Node3D>(pivot_name);
    part->set_position(pos);
    part->set_rotation_degrees(rot_deg);
    return parent->add_child(std::move(part));
}

// ---- built meshes ----

std::shared_ptr<engine::Mesh> MB::lathe(const std::vector<Vector2>& profile, int radial) {
    const int n = static_cast<int>(profile.size());
    // Two points are the least that form a band; the check also keeps n - 1 and radial from being
    // zero in the divisions below.
    if (n < 2 || radial < 1) return std::make_shared<engine::Mesh>();
    // Angle j and j + radial are one place: the seam's positions match exactly, so that its normals are
    // smoothed across it, while its u = 1 keeps the vertices apart.
    std::vector<float> cosines(radial), sines(radial);
    for (int j = 0; j < radial; ++j) {
        const double t = 2.0 * engine::PI * j / radial;
        cosines[j] = static_cast<float>(std::cos(t));
        sines[j] = static_cast<float>(std::sin(t));
    }
    engine::MeshBuilder builder;
    builder.begin();
    auto emit = [&](Vector2 point, int j, float v) {
        const int at = j % radial;
        builder.set_uv(Vector2(static_cast<float>(j) / radial, v));
        builder.add_vertex(Vector3(cosines[at] * point.x, point.y, sines[at] * point.x));
    };
    // Each pair of neighbouring points makes a band of `radial` quads, two triangles each. The
    // disc's 16 points and 72 segments emit 15 * 72 * 6 = 6480 vertices before indexing.
    for (int i = 0; i + 1 < n; ++i) {
        const Vector2 a = profile[i], b = profile[i + 1];
        // v follows the point's index, not the length along the profile: with 16 points the second
        // lies at v = 1/15 however far it is from the first.
        const float va = static_cast<float>(i) / (n - 1), vb = static_cast<float>(i + 1) / (n - 1);
        for (int j = 0; j < radial; ++j) {
            // Both triangles wind the same way, which decides the side the band faces; swapping
            // two corners in one would turn it over. Where a point lies on the axis, one triangle
            // of each quad shrinks to nothing.
            emit(a, j, va);
            emit(b, j, vb);
            emit(a, j + 1, va);
            emit(a, j + 1, va);
            emit(b, j, vb);
            emit(b, j + 1, vb);
        }
    }
    // Indexing comes while vertices carry only position and UV, so the corners that neighbouring
    // triangles repeat are still equal and can be merged.
    builder.index();
    builder.generate_normals();
    return builder.commit_mesh();
}

std::shared_ptr<engine::Mesh> MB::disc(const std::string& kind, float radius) {
    static std::map<std::string, std::shared_ptr<engine::Mesh>> cache;
    // The key has three decimals, so radii 0.4401 and 0.4404 share the mesh built for whichever
    // came first. An unknown kind gets its own entry, though its shape is the mid one. As the mesh
    // is shared, changing it changes every disc using it.
    const std::string key = kind + ":" + engine::strf("%.3f", radius);
    const auto found = cache.find(key);
    if (found != cache.end()) return found->second;

    const DiscShape& shape = disc_shape(kind);
    // Every measure scales with the radius: at 0.22, k is 0.5 and a putter's depth of 0.059
    // becomes 0.0295.
    const float k = radius / DISC_UNIT_RADIUS;
    const float dome = shape.dome * k, depth = shape.depth * k, rim = shape.rim * k, bead = shape.bead * k;
    const float plate = 0.008f * k;
    // The inner wall stands one rim width in from the edge, at 0.38 for a mid disc of radius 0.44.
    // The outline's order matters to lathe: going outward makes the top face up, and coming back
    // makes the underside face down.
    const float r = radius, inner = r - rim;
    // From the top centre outward over the top, round the rim and back under the flight plate.
    const std::vector<Vector2> outline = {
        {0.0f, dome},
        {0.35f * r, 0.99f * dome},
        {0.65f * r, 0.88f * dome},
        {inner - 0.015f * k, 0.65f * dome},
        {r - 2.0f * bead, -0.16f * depth},
        {r - 0.45f * bead, -0.27f * depth},
        {r, -0.38f * depth},
        {r - 0.5f * bead, -0.49f * depth},
        {inner + 0.4f * rim, -0.87f * depth},
        {inner + 0.008f * k, -depth},
        {inner, -0.94f * depth},
        {inner, -plate},
        {inner - 0.012f * k, 0.55f * dome - plate},
        {0.65f * r, 0.88f * dome - plate},
        {0.35f * r, 0.99f * dome - plate},
        {0.0f, dome - plate},
    };
    std::shared_ptr<engine::Mesh> mesh = lathe(outline, DISC_SEGMENTS);
    cache[key] = mesh;
    return mesh;
}

}  // namespace vostrel
