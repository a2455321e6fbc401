/*
 * Lays the ground plane and plants the grass around the home. RanchMeadow::build makes the ground
 * first, then runs scatter for the tuft transforms and hands them to one multi-mesh that holds a
 * near and a far tuft mesh. scatter draws candidate points from a generator it seeds itself and
 * drops those that rejected or the front-yard draw turns away, so the layout depends on its
 * arguments and on the order of the draws. The shader materials go back in Built, through which
 * the caller can change the season tint later.
 */
#include "game/ranch/meadow.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/resource_loader.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/multimesh.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/tex.hpp"
#include "game/ranch/ranch_frame.hpp"

namespace vostrel {

using engine::Color;
using engine::Vector3;

// The web is tested first, so a build that reports both web and mobile gets the web's budget. The
// attempts cap the tuft count, and the blades set the triangles of a near tuft: 4 blades make 12
// triangles, 6 make 18.
MeadowBudget MeadowBudget::for_platform(bool web, bool mobile) {
    if (web) return MeadowBudget{4, 4000, 1.18f};
    if (mobile) return MeadowBudget{6, 14000, 1.22f};
    return MeadowBudget{6, 64000, 1.14f};
}

float RanchMeadow::seg_dist(float px, float pz, float ax, float az, float bx, float bz) {
    const float dx = bx - ax, dz = bz - az;
    const float len2 = dx * dx + dz * dz;
    // t is how far along the segment the nearest point lies. For the point (3, 4) and the segment
    // (0, 0) to (10, 0), t is 30 / 100 = 0.3, the nearest point is (3, 0) and the distance 4. A
    // segment of no length would divide by zero, so t stays 0 and the distance is to its start.
    const float t = len2 > 0 ? std::clamp(((px - ax) * dx + (pz - az) * dz) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - (ax + t * dx), pz - (az + t * dz));
}

bool RanchMeadow::rejected(float x, float z, Vector3 fire) {
    // The three path lines and the oval before the barn door.
    if (seg_dist(x, z, 0, -5, 33, 6) < 1.2f || seg_dist(x, z, 0, -3, -10.5f, 8.5f) < 1.2f ||
        seg_dist(x, z, 0, -4, 5.5f, 15.5f) < 1.2f) {
        return true;
    }
    // Scaling the two axes differently makes the circle test an ellipse around (0, -4): it reaches
    // 1.25 / 0.22, about 5.7, along x and 1.25 / 0.32, about 3.9, along z.
    if (std::hypot(0.22f * x, 0.32f * (z + 4)) < 1.25f) return true;
    // The barn's footprint.
    if (z > BARN_FRONT_Z - 26 && z < BARN_FRONT_Z + 0.8f && x > -12 && x < 19) return true;
    if (std::hypot(x - HOUSE_POS.x, z - HOUSE_POS.z) < 5.5f) return true;
    if (std::hypot(x - WINDMILL_POS.x, z - WINDMILL_POS.z) < 3.4f) return true;
    // The fire's place comes in as an argument, unlike the other spots, so moving it changes which
    // attempts are kept and with that the tufts drawn after them.
    if (std::hypot(x - fire.x, z - fire.z) < 4.35f) return true;
    // The two yard fixtures beside the barn.
    return std::hypot(x + 19.5f, z + 17.5f) < 4.8f || std::hypot(x - 25, z + 7.8f) < 3.4f;
}

bool RanchMeadow::in_front_yard(float x, float z) { return std::abs(x - 1) < 9.5f && z > -4 && z < 11; }

std::vector<engine::Transform3D> RanchMeadow::scatter(int attempts, float boost, Vector3 fire) {
    std::vector<engine::Transform3D> kept;
    // A negative count would turn into a huge size_t, hence the floor at 0. The loop then runs no
    // pass and the list comes back empty.
    kept.reserve(static_cast<size_t>(std::max(attempts, 0)));
    // The generator is local and starts from the fixed seed, so calling scatter again cannot
    // continue an earlier sequence and gives the same meadow.
    engine::Rng rng(SEED);
    auto u = [&](double lo, double hi) { return static_cast<float>(rng.randf_range(lo, hi)); };
    constexpr float TAU = 6.28318530718f;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // A rejected attempt draws nothing more, so the draws are x, z, [yard], size, height, yaw.
        const float x = u(-68, 64), z = u(-36, 44);
        if (rejected(x, z, fire)) continue;
        // The draw sits behind the && and happens just for points inside the yard, where it drops
        // about 42 in 100. Swapping the two tests, or drawing before the rejection test, would
        // shift the later draws and so move the rest of the meadow.
        if (in_front_yard(x, z) && u(0, 1) < 0.42f) continue;
        // 0 up to 22 from the origin, rising to 1 at 58 and beyond. At a distance of 40 it is 0.5,
        // which makes a tuft 1.19 times as wide and raises its height factor by 1.24.
        const float outer = std::clamp((std::hypot(x, z) - 22) / 36, 0.0f, 1.0f);
        const float size = u(0.65, 1.55) * boost * (1 + 0.38f * outer);
        const float height = u(0.84, 1.32) * (1 + 0.48f * outer);
        const float yaw = u(0, TAU);
        const engine::Basis turn = engine::basis_from_euler(Vector3(0, yaw, 0));
        // The height factor multiplies the size, so a tuft grown by both becomes much taller. At a
        // boost of 1.14 the upper limit is 1.55 * 1.14 * 1.38, about 2.44, in width and 2.44 *
        // 1.32 * 1.48, about 4.8, in height, which lifts the longest blade of 0.23 to about 1.1.
        const engine::Basis stretch(Vector3(size, 0, 0), Vector3(0, size * height, 0), Vector3(0, 0, size));
        kept.push_back(engine::Transform3D(turn * stretch, Vector3(x, 0, z)));
    }
    return kept;
}

namespace {

// The tuft's blades; `far` makes each one triangle from its root to its tip.
std::shared_ptr<engine::Mesh> build_tuft(int blades, std::shared_ptr<engine::Material> material, bool far) {
    engine::MeshBuilder b;
    b.begin();
    // Set once for the whole tuft, while the UV and the colour are set anew before each vertex.
    // The blades are thus lit as if they faced straight up, whichever way they lean.
    b.set_normal(Vector3(0, 1, 0));
    constexpr float PI = 3.14159265358979f;
    for (int i = 0; i < blades; ++i) {
        // The blades share the circle evenly, and the odd ones are turned a further 0.35 radians,
        // about 20 degrees. With 6 blades they stand at 0, 80, 120, 200, 240 and 320 degrees, so
        // the gaps alternate between wide and narrow.
        const float a = static_cast<float>(i) * 2.0f * PI / static_cast<float>(blades) + 0.35f * static_cast<float>(i % 2);
        const Vector3 d(std::cos(a), 0, std::sin(a));
        const Vector3 s(-d.z, 0, d.x);
        const Vector3 r = d * (0.04f + 0.025f * static_cast<float>(i % 3));
        // Height goes by i % 3 (0.14, 0.185, 0.23) and lean by i % 2 (0.065, 0.1). Together they
        // repeat after six blades, so no two blades of a six-blade tuft have the same shape.
        const float h = 0.14f + 0.045f * static_cast<float>(i % 3);
        const float l = 0.065f + 0.035f * static_cast<float>(i % 2);
        // The middle has gone 0.42 of the lean at 0.56 of the height, so it lies inside the
        // straight line from root to tip: the blade rises steeply first and bends outward above.
        const Vector3 m = r + d * (0.42f * l) + Vector3(0, 0.56f * h, 0);
        const Vector3 t = r + d * l + Vector3(0, h, 0);
        const Color root{0.2f, 0.28f, 0.12f, 1}, mid{0.31f, 0.4f, 0.17f, 1};
        const Color tip = i % 3 == 0 ? Color{0.54f, 0.5f, 0.28f, 1} : Color{0.47f, 0.52f, 0.25f, 1};
        struct Corner {
            Vector3 p;
            engine::Vector2 uv;
            Color c;
        };
        const Corner rl{r - s * 0.022f, {0, 0}, root}, rr{r + s * 0.022f, {1, 0}, root};
        const Corner ml{m - s * 0.012f, {0, 0.55f}, mid}, mr{m + s * 0.012f, {1, 0.55f}, mid};
        const Corner tp{t, {0.5f, 1}, tip};
        // The near blade is a quad of two triangles with a third on top, nine corners of which
        // five differ. The far blade keeps the same root and tip, so the change of mesh leaves its
        // place and height alone.
        const std::vector<Corner> corners = far ? std::vector<Corner>{rl, rr, tp}
                                                : std::vector<Corner>{rl, rr, mr, rl, mr, ml, ml, mr, tp};
        for (const Corner& c : corners) {
            b.set_uv(c.uv);
            b.set_color(c.c);
            b.add_vertex(c.p);
        }
    }
    // A blade's triangles share corners: indexed, the rasteriser shades each corner once.
    if (!far) b.index();
    return b.commit_mesh(std::move(material));
}

}  // namespace

std::shared_ptr<engine::Mesh> RanchMeadow::tuft_mesh(int blades, std::shared_ptr<engine::Material> material) {
    return build_tuft(blades, std::move(material), false);
}

std::shared_ptr<engine::Mesh> RanchMeadow::far_tuft_mesh(int blades, std::shared_ptr<engine::Material> material) {
    return build_tuft(blades, std::move(material), true);
}

namespace {

// The shader file, or nullptr with one error naming it.
std::shared_ptr<engine::Shader> required_shader(const std::string& shader_dir, const char* path) {
    std::shared_ptr<engine::Shader> shader = load_ranch_shader(shader_dir, path);
    if (!shader) engine::log_error("[ranch] could not load {}", path);
    return shader;
}

}  // namespace

RanchMeadow::Built RanchMeadow::build(engine::Node* root, engine::ResourceLoader* loader, const MeadowBudget& budget,
                                      bool web, Vector3 fire, const std::string& shader_dir) {
    Built out;
    // A neutral tint that leaves the shader's colours as they are until Ranch::apply_season sends
    // the month's own.
    const Color season{1, 1, 1, 1};

    // ---- ground ----
    std::shared_ptr<engine::Texture> painted;
    if (loader != nullptr && loader->exists(GROUND_IMAGE)) painted = loader->load_texture(GROUND_IMAGE);
    if (!painted) {
        engine::log_error("[ranch] could not load {}; the ground takes the grass texture", GROUND_IMAGE);
        painted = Tex::grass();
    }
    auto* ground = root->add_child(std::make_unique<engine::MeshInstance3D>("ground"));
    ground->set_mesh(engine::make_plane(engine::Vector2(1500, 1500)));
    ground->cast_shadow = false;
    // On the fallback ground_surface stays null, so a later season tint passes the ground by. That
    // branch uses the plain grass texture even when the painted picture was loaded.
    if (std::shared_ptr<engine::Shader> shader = required_shader(shader_dir, GROUND_SHADER)) {
        auto surface = std::make_shared<engine::ShaderMaterial>(shader);
        surface->set_param("grass_texture", painted);
        surface->set_param("dirt_texture", Tex::dirt());
        surface->set_param("season_tint", tint_param(season));
        ground->material_override = surface;
        out.ground_surface = surface;
    } else {
        auto plain = ranch_material(Tex::grass(), 0.02f);
        plain->albedo_color = Color{0.55f, 0.75f, 0.45f, 1};
        plain->uv1_world_triplanar = true;
        plain->uv1_triplanar = true;
        ground->material_override = plain;
    }
    out.ground = ground;

    // ---- meadow ----
    std::shared_ptr<engine::Material> blade;
    if (web) {
        auto plain = std::make_shared<engine::StandardMaterial>();
        plain->vertex_color_use_as_albedo = true;
        // A blade is a flat strip without a back, so with culling on it would vanish when seen
        // from behind.
        plain->cull_mode = engine::CullMode::DISABLED;
        plain->roughness = 0.96f;
        plain->metallic_specular = 0.06f;
        blade = plain;
    } else if (std::shared_ptr<engine::Shader> shader = required_shader(shader_dir, BLADE_SHADER)) {
        auto shaded = std::make_shared<engine::ShaderMaterial>(shader);
        shaded->set_param("season_tint", tint_param(season));
        out.blade_material = shaded;
        blade = shaded;
    } else {
        auto plain = std::make_shared<engine::StandardMaterial>();
        plain->vertex_color_use_as_albedo = true;
        plain->albedo_color = Color{0.8f, 1.0f, 0.7f, 1};
        plain->cull_mode = engine::CullMode::DISABLED;
        plain->roughness = 0.96f;
        blade = plain;
    }
    const std::vector<engine::Transform3D> placed = scatter(budget.attempts, budget.boost, fire);
    auto meadow = std::make_shared<engine::MultiMesh>();
    // The near and the far mesh share one material, so a season tint set on it reaches both and
    // the change at the far distance shows no jump in colour.
    meadow->mesh = tuft_mesh(budget.blades, blade);
    // A far tuft covers a few pixels while costing its 18 triangles: from here on the renderer draws fewer
    // of them, each grown, so that the meadow looks as dense with far fewer triangles. Every tuft is still
    // an instance. The web's meadow is sparse already and draws them all.
    if (!web) meadow->thin_distance = 32.0f;
    // Beyond 12 m a blade's bend spans under two pixels: far tufts draw a stand-in of one triangle a blade.
    meadow->far_mesh = far_tuft_mesh(budget.blades, blade);
    meadow->far_distance = FAR_TUFT_DISTANCE;
    // The count comes first because it makes the room that the transforms below are written into.
    meadow->set_instance_count(static_cast<int>(placed.size()));
    for (size_t i = 0; i < placed.size(); ++i) meadow->set_instance_transform(static_cast<int>(i), placed[i]);
    auto* grass = root->add_child(std::make_unique<engine::MultiMeshInstance3D>("MeadowGrass"));
    grass->multimesh = meadow;
    grass->cast_shadow = false;
    out.grass = grass;
    out.tufts = static_cast<int>(placed.size());
    return out;
}

}  // namespace vostrel
