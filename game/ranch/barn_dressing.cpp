/*
 * Finishes a barn that already stands under its root: it swaps surface materials, then adds the
 * straw bed, an unlit lamp, the evening piece and, where the model has no swing doors, a pair of
 * sliding doors. Surfaces without a texture get a shared wood or shingle material picked by
 * brightness, and textured ones whose material name is recognised get a weathering shader fed with
 * their own maps. The swap has to come first, because it visits the meshes found under the root.
 * The parts that callers need later are returned as plain pointers to nodes the barn owns.
 */
#include "game/ranch/barn_dressing.hpp"

#include <cmath>

#include "engine/assets/resource_loader.hpp"
#include "engine/core/rng.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "addons/vostrel_ranch/barn_evening.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/tex.hpp"
#include "game/ranch/ranch_frame.hpp"
#include "game/ranch/ranch_materials.hpp"

namespace vostrel {

using engine::Color;
using engine::Vector3;

namespace {

constexpr float TAU = 6.28318530718f;

// Changes ASCII letters only, independent of the locale; other bytes pass through as they are.
std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The texture is projected by world position, so these surfaces need no texture coordinates of
// their own and the grain keeps its size on scaled models.
std::shared_ptr<engine::StandardMaterial> triplanar(std::shared_ptr<engine::Texture> texture) {
    auto m = ranch_material(std::move(texture), 0.45f);
    m->uv1_triplanar = true;
    m->uv1_world_triplanar = true;
    return m;
}

// The weathering inputs, or nothing when one is missing (the surfaces keep their own materials then).
struct WeatherInputs {
    std::shared_ptr<engine::Shader> shader;
    std::shared_ptr<engine::Texture> detail, stain;
    explicit operator bool() const { return shader && detail && stain; }
};

// The result counts only when all three inputs are there. The cheap checks run first and the
// shader loads before the textures, so a build that cannot use the effect loads no texture for it.
WeatherInputs weather_inputs(const BarnDressing::Context& c) {
    WeatherInputs in;
    if (c.web || c.loader == nullptr) return in;
    if (!c.loader->exists(BarnDressing::WOOD_DETAIL) || !c.loader->exists(BarnDressing::WOOD_STAIN)) return in;
    in.shader = load_ranch_shader(c.shader_dir, BarnDressing::WOOD_SHADER);
    if (!in.shader) return in;
    in.detail = c.loader->load_texture(BarnDressing::WOOD_DETAIL);
    in.stain = c.loader->load_texture(BarnDressing::WOOD_STAIN);
    return in;
}

// Reads the source material without changing it and carries its baked maps over into a new shader
// material.
std::shared_ptr<engine::Material> weathered(const engine::StandardMaterial& source, const WeatherInputs& in,
                                            const BarnDressing::Weather& w) {
    auto m = std::make_shared<engine::ShaderMaterial>(in.shader);
    m->set_param("baked", source.albedo_texture);
    if (source.normal_texture) {
        m->set_param("baked_normal", source.normal_texture);
        // Raises weak normal maps and leaves strong ones alone: a scale of 0.8 becomes 1.15, a
        // scale of 2 stays 2.
        m->set_param("normal_depth", std::max(source.normal_scale, 1.15f));
    }
    // Both maps share one shader slot. The roughness texture wins, the occlusion texture stands in
    // for it, and with neither the parameter is not set here.
    if (source.roughness_texture) {
        m->set_param("baked_orm", source.roughness_texture);
        m->set_param("use_orm", true);
    } else if (source.ao_texture) {
        m->set_param("baked_orm", source.ao_texture);
        m->set_param("use_orm", true);
    }
    m->set_param("detail", in.detail);
    m->set_param("stain", in.stain);
    m->set_param("tint", w.tint);
    m->set_param("stain_strength", w.stain_strength);
    return m;
}

// Works through overrides on each node, so the mesh, which other instances may share, keeps its
// own materials. Textured surfaces with an unrecognised name stay as they are.
void rematerial(engine::Node3D* barn_root, const BarnDressing::Context& context) {
    WeatherInputs inputs;
    // Remembers the attempt, not its success: the inputs are read at the first surface that wants
    // them, and a failed read is not repeated for the next ones.
    bool inputs_read = false;
    for (engine::MeshInstance3D* node : mesh_nodes(barn_root)) {
        const std::shared_ptr<engine::Mesh>& mesh = node->mesh();
        if (!mesh) continue;
        for (int i = 0; i < mesh->surface_count(); ++i) {
            // The node's override comes before the mesh's own material. A surface with a standard
            // material in neither place is skipped.
            auto source = std::dynamic_pointer_cast<engine::StandardMaterial>(node->surface_override_material(i));
            if (!source) source = std::dynamic_pointer_cast<engine::StandardMaterial>(mesh->surface_material(i));
            if (!source) continue;
            if (!source->albedo_texture) {
                node->set_surface_override_material(i, BarnDressing::plain_material(
                                                           BarnDressing::plain_role(source->albedo_color)));
                continue;
            }
            BarnDressing::Weather w;
            if (!BarnDressing::weather_for(source->resource_name, w)) continue;
            if (!inputs_read) {
                inputs = weather_inputs(context);
                inputs_read = true;
            }
            if (inputs) node->set_surface_override_material(i, weathered(*source, inputs, w));
        }
    }
}

// All parts hang from one hook point measured from the straw bed, so moving BARN_BED moves the
// lamp with it.
void build_lamp(engine::Node3D* root, const RanchMaterials& m, bool web, BarnDressing::Dressed& out) {
    const Vector3 hook = BARN_BED + Vector3(4, 3.1f, 1);
    MB::add(root, "bracket", MB::box(Vector3(0.9f, 0.08f, 0.08f)), m.wood_dark, hook + Vector3(0.45f, 0.35f, 0));
    MB::add(root, "lamp_cap", MB::cylinder(0.16f, 0.22f, 0.14f, 10), m.wood_dark, hook + Vector3(0, 0.24f, 0));
    out.bulb = MB::add(root, "lamp_glass", MB::cylinder(0.14f, 0.17f, 0.32f, 10),
                       MB::mat(Color{0.32f, 0.28f, 0.22f, 1}, 0.3), hook);
    auto* lamp = root->add_child(std::make_unique<engine::OmniLight3D>("BarnLamp"));
    // Set 0.3 to the side of the hook, outside the lamp glass, so that the glass does not enclose
    // the light.
    lamp->set_position(hook + Vector3(-0.3f, -0.1f, 0));
    lamp->light_color = Color{1.0f, 0.78f, 0.45f, 1};
    // Starts dark; whoever holds the returned lamp and bulb has to light them.
    lamp->light_energy = 0.0f;
    lamp->omni_range = 11.0f;
    lamp->shadow_enabled = !web;
    out.lamp = lamp;
}

// The pivot sits at the foot of the leaf, in the middle of its width. Sigma is 1 or -1 and mirrors
// the braces and the handle, which puts the handle on the edge that faces the other leaf.
void build_leaf(engine::Node3D* doors, const char* name, Vector3 at, float sigma,
                const std::shared_ptr<engine::Material>& iron, const std::shared_ptr<engine::Material>& door_wood,
                const std::shared_ptr<engine::Material>& trim) {
    engine::Node3D* leaf = MB::pivot(doors, name, at);
    MB::add(leaf, "LeafBody", MB::box(Vector3(2.3f, 4.22f, 0.1f)), door_wood, Vector3(0, 2.13f, 0));
    MB::add(leaf, "FrameL", MB::box(Vector3(0.16f, 4.22f, 0.14f)), trim, Vector3(-1.07f, 2.13f, 0));
    MB::add(leaf, "FrameR", MB::box(Vector3(0.16f, 4.22f, 0.14f)), trim, Vector3(1.07f, 2.13f, 0));
    MB::add(leaf, "FrameT", MB::box(Vector3(2.3f, 0.18f, 0.14f)), trim, Vector3(0, 4.15f, 0));
    MB::add(leaf, "FrameM", MB::box(Vector3(2.26f, 0.16f, 0.14f)), trim, Vector3(0, 2.14f, 0));
    MB::add(leaf, "FrameB", MB::box(Vector3(2.3f, 0.18f, 0.14f)), trim, Vector3(0, 0.11f, 0));
    // Each brace is the diagonal of its 1.96 by 1.86 panel.
    const float brace = std::hypot(1.96f, 1.86f);
    // The angle belongs to the panel's size: atan(1.86 / 1.96) is 43.5 degrees, so a change to the
    // panel needs a new angle too. The two braces lean opposite ways and draw together at the
    // middle rail, on the side away from the handle.
    MB::add(leaf, "BraceTop", MB::box(Vector3(brace, 0.13f, 0.14f)), trim, Vector3(0, 3.14f, 0),
            Vector3(0, 0, sigma * 43.5f));
    MB::add(leaf, "BraceBot", MB::box(Vector3(brace, 0.13f, 0.14f)), trim, Vector3(0, 1.12f, 0),
            Vector3(0, 0, -sigma * 43.5f));
    for (float x : {-0.72f, 0.72f}) {
        MB::add(leaf, "HangerStrap", MB::box(Vector3(0.1f, 0.62f, 0.16f)), iron, Vector3(x, 4.18f, 0));
        // The quarter turn about x points the cylinder's axis to the front, so the wheel shows its
        // round face.
        MB::add(leaf, "RollerWheel", MB::cylinder(0.13f, 0.13f, 0.08f, 12), iron, Vector3(x, 4.44f, 0.03f),
                Vector3(90, 0, 0));
    }
    MB::add(leaf, "IronHandle", MB::box(Vector3(0.07f, 0.36f, 0.14f)), iron, Vector3(0.86f * sigma, 1.95f, 0.09f));
}

// The parent takes over the front frame, scale included, so the numbers below are in the units of
// the low barn models. The rail's centre at x = -2.5 is the same model point that RanchBarn::build
// brings to x = 0.
engine::Node3D* build_sliding_doors(engine::Node3D* root, const engine::Transform3D& front) {
    static const std::shared_ptr<engine::Material> iron = MB::mat(Color{0.11f, 0.1f, 0.1f, 1}, 0.5, 0.8);
    static const std::shared_ptr<engine::Material> door_wood =
        ranch_material(Tex::wood(512, 7, Color{0.45f, 0.4f, 0.34f, 1}, 33));
    static const std::shared_ptr<engine::Material> trim =
        ranch_material(Tex::wood(512, 7, Color{0.28f, 0.23f, 0.18f, 1}, 39));
    auto* doors = root->add_child(std::make_unique<engine::Node3D>("StarterSlidingDoors"));
    doors->set_transform(front);
    MB::add(doors, "DoorTrackRail", MB::box(Vector3(9.6f, 0.12f, 0.1f)), iron, Vector3(-2.5f, 4.38f, 7.22f));
    for (float x : {-6.8f, -4.8f, -2.5f, -0.2f, 1.8f}) {
        MB::add(doors, "DoorTrackBracket", MB::box(Vector3(0.1f, 0.2f, 0.24f)), iron, Vector3(x, 4.38f, 7.14f));
    }
    // Both leaves stand open; closing slides each 2.3 towards the rail's centre.
    build_leaf(doors, "RestDoorLeft", Vector3(-5.94f, 0, 7.2f), 1.0f, iron, door_wood, trim);
    // Closed, the leaves would stand at -3.64 and -1.36. At 2.3 wide their inner edges then reach
    // -2.49 and -2.51, a small overlap at the rail's centre of -2.5.
    build_leaf(doors, "RestDoorRight", Vector3(0.94f, 0, 7.2f), -1.0f, iron, door_wood, trim);
    return doors;
}

}  // namespace

// Judges brightness alone, not hue: (0.3, 0.2, 0.1) has a mean of 0.2 and becomes "roof". The
// tests must stay in rising order, since the first match wins.
const char* BarnDressing::plain_role(Color albedo) {
    const float mean = (albedo.r + albedo.g + albedo.b) / 3.0f;
    if (mean < 0.19f) return "dark";
    if (mean < 0.26f) return "roof";
    if (mean < 0.36f) return "trim";
    return "wall";
}

// The first call makes all four materials, whichever role it asks for. An unknown role gets the
// wall material; a null pointer is not allowed, as the role is turned into a string.
std::shared_ptr<engine::StandardMaterial> BarnDressing::plain_material(const char* role) {
    // One of each for the run: every barn build shares them.
    static const auto wall = triplanar(Tex::wood(512, 7, Color{0.5f, 0.44f, 0.36f, 1}, 33));
    static const auto trim = triplanar(Tex::wood(512, 7, Color{0.33f, 0.28f, 0.22f, 1}, 39));
    static const auto roof = triplanar(Tex::shingles(512, 9, Color{0.3f, 0.28f, 0.26f, 1}, 37));
    static const auto dark = triplanar(Tex::wood(512, 9, Color{0.27f, 0.23f, 0.19f, 1}, 51));
    const std::string r = role;
    if (r == "dark") return dark;
    if (r == "roof") return roof;
    if (r == "trim") return trim;
    return wall;
}

// Matches parts of the name, ignoring case. A name holding both "siding" and "structure" takes the
// first entry, and out is left untouched when the answer is false.
bool BarnDressing::weather_for(const std::string& resource_name, Weather& out) {
    const std::string name = lower(resource_name);
    if (name.find("siding") != std::string::npos || name.find("splits") != std::string::npos) {
        out = Weather{Color{0.95f, 0.94f, 0.92f, 1}, 0.55f};
        return true;
    }
    if (name.find("structure") != std::string::npos) {
        out = Weather{Color{0.96f, 0.93f, 0.89f, 1}, 0.35f};
        return true;
    }
    return false;
}

// The fixed seed gives the same bed at every build. Each stem draws the same number of random
// values in the same order, so one more draw would shift all stems after it. The web setting
// changes only how many stems there are and how wide they are.
std::shared_ptr<engine::Mesh> BarnDressing::straw_mesh(bool web) {
    engine::Rng rng(4417);
    auto u = [&](double lo, double hi) { return static_cast<float>(rng.randf_range(lo, hi)); };
    const int stems = web ? STRAW_STEMS_WEB : STRAW_STEMS;
    const float width = web ? STRAW_WIDTH_WEB : 1.0f;
    engine::Surface s;
    s.positions.reserve(static_cast<size_t>(stems) * 12);
    s.colors.reserve(static_cast<size_t>(stems) * 12);
    const Color dry{0.32f, 0.23f, 0.105f, 1}, fresh{0.64f, 0.51f, 0.28f, 1};
    for (int i = 0; i < stems; ++i) {
        const float theta = u(0, TAU);
        // The root spreads the stems evenly over the area: a draw of 0.25 gives r = 0.5, so a
        // quarter of them lie within half the radius, which is a quarter of the area. Without it
        // they would crowd in the middle.
        const float r = std::sqrt(u(0, 1));
        // Makes the outline uneven by at most 11 percent. The whole-number factors 5 and 9 let it
        // close without a jump after a full turn.
        const float k = 1 + 0.07f * std::sin(5 * theta) + 0.04f * std::cos(9 * theta);
        const float x = 2.55f * r * k * std::cos(theta), z = 2.05f * r * k * std::sin(theta);
        // A bell curve that heaps the straw into a ring: 1 at r = 0.72, about 0.37 at r = 0.92 and
        // almost nothing in the middle, which stays flat.
        const float rim = std::exp(-((r - 0.72f) / 0.2f) * ((r - 0.72f) / 0.2f));
        const float y0 = rim * u(0.04, 0.16);
        const float y = 0.025f + y0 + u(0, 0.035);
        const Vector3 p = BARN_BED + Vector3(x, y, z);
        const float phi = u(0, TAU);
        const Vector3 axis(std::cos(phi), 0, std::sin(phi));
        const Vector3 side = Vector3(-std::sin(phi), 0, std::cos(phi)) * (u(0.007, 0.014) * width);
        const float len = u(0.18, 0.65);
        // A stem has three points: the tail, a slightly raised middle and a tip swung sideways, so
        // that it looks bent.
        const Vector3 a = p - axis * (len / 2);
        const Vector3 b = p + Vector3(0, u(0.004, 0.025), 0);
        const Vector3 t = p + axis * (len / 2) + side * u(-2, 2);
        const float mix = u(0, 1);
        const Color c{dry.r + (fresh.r - dry.r) * mix, dry.g + (fresh.g - dry.g) * mix,
                      dry.b + (fresh.b - dry.b) * mix, 1};
        // Four triangles, two for each half of the stem; the tip keeps a fifth of the width. The
        // 12 corners match the reserve above.
        for (const Vector3& v : {a - side, b + side, a + side, a - side, b - side, b + side, b - side,
                                 t + side * 0.2f, b + side, b - side, t - side * 0.2f, t + side * 0.2f}) {
            s.positions.push_back(v);
            s.colors.push_back(c);
        }
    }
    // All normals point straight up, so the bed is lit evenly however its stems lie. Their number
    // has to equal that of the positions.
    s.normals.assign(s.positions.size(), Vector3(0, 1, 0));
    auto m = std::make_shared<engine::StandardMaterial>();
    // The colour comes from the vertices and there is no texture, so rematerial would take this
    // surface for a plain one if it ran after the straw was added.
    m->vertex_color_use_as_albedo = true;
    m->cull_mode = engine::CullMode::DISABLED;
    m->roughness = 1.0f;
    m->metallic_specular = 0.08f;
    s.material = m;
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->add_surface(std::move(s));
    return mesh;
}

// Looks at the start of each node's name, at any depth. The walk goes on after a hit, so an
// earlier find has to be carried along.
bool BarnDressing::has_swing_doors(engine::Node3D* barn_root) {
    bool found = false;
    barn_root->walk([&found](engine::Node& n) { found = found || n.name().rfind("RestSwingDoor", 0) == 0; });
    return found;
}

// Adds to the barn and removes nothing, so it is meant to run once for each build; a second call
// would leave two of each part.
BarnDressing::Dressed BarnDressing::dress(engine::Node3D* barn_root, const RanchMaterials& m,
                                          const engine::Transform3D& front, const Context& context) {
    Dressed out;
    // 1. The materials, before anything below joins the barn.
    rematerial(barn_root, context);
    // 2. The straw bed: one mesh, no shadows.
    auto* straw = barn_root->add_child(std::make_unique<engine::MeshInstance3D>("LooseStrawBed"));
    straw->set_mesh(straw_mesh(context.web));
    straw->cast_shadow = false;
    out.straw = straw;
    // 3. The lamp, dark.
    build_lamp(barn_root, m, context.web, out);
    // 4. The evening piece, new at every build, laid out in the barn front frame.
    auto* evening = barn_root->add_child(std::make_unique<BarnEvening>());
    evening->build(front, m.wood, m.wood_dark);
    out.evening = evening;
    // 5. The sliding doors, unless the model swings doors of its own.
    if (!has_swing_doors(barn_root)) out.sliding_doors = build_sliding_doors(barn_root, front);
    // The barn root owns the nodes behind these pointers, so they are valid only while those nodes
    // exist. The sliding doors are not filled in for a model with swing doors.
    return out;
}

}  // namespace vostrel
