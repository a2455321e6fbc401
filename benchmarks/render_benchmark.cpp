// Frame times of a ranch-shaped scene on the GL back end at 1280 x 720, on whatever GL the machine has
// (Mesa's llvmpipe here), without a display (SDL_VIDEODRIVER=offscreen unless set).
//
// The scene: a meadow of grass tufts (6 blades of 3 triangles with vertex colours, scattered from 64,000
// attempts around the yard, the paths and the buildings, casting no shadow) over a 1,500 x 1,500 textured
// ground, a barn, a house, a windmill with its rotor turning, trees, 200 shadow-casting props of a few
// hundred triangles and a monster idling in the yard, a shadowed sun with four cascades, four omni
// lanterns, depth fog and a procedural sky, seen from the home view beside the yard. Printed in one run,
// each the best of a few batches of frames drawn back to back as the game loop draws them (the driver
// rasterising one frame while the next is sent), and beside it with each frame waited for:
//   - the scene, its far meadow thinned from 8 m (--thin), its tufts from 12 m drawn with one triangle a
//     blade (--far);
//   - its flat floor: the same geometry drawn with one flat unlit colour, no shadows, no lights, no fog
//     and no sky, which is what the rasteriser's vertex and pixel work alone costs for it;
//   - an empty frame; and the ratios;
//   - the web budget (4,000 attempts of 4-blade tufts with a plain vertex-colour material, one 2048-pixel
//     16-bit orthogonal shadow map reaching 42 m, the cheapest soft filter, no multisampling), on desktop
//     GL and on an OpenGL ES 3.0 context as the web build has it.
// Each scene is saved as a PNG (render_benchmark_output/ or $VOSTREL_BENCH_OUTPUT) for a person to look at.
//   ./build/benchmarks/render_benchmark [--frames N] [--batches N] [--render-scale S] [--thin METRES] [--far METRES]
//                                       [--only "desktop (GL 3.3)"]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "game/ranch/meadow.hpp"

namespace {

using namespace engine;

constexpr int WIDTH = 1280, HEIGHT = 720;
constexpr int PROPS = 200;

// ---- the meadow ----

struct Budget {
    const char* name;
    int blades;                          // per tuft
    int attempts;
    float boost;                         // size of every tuft
    bool web;                            // plain material, web renderer settings, the web sun
};

constexpr Budget DESKTOP{"desktop", 6, 64000, 1.14f, false};
constexpr Budget WEB{"web", 4, 4000, 1.18f, true};

float seg_dist(float px, float pz, float ax, float az, float bx, float bz) {
    const float dx = bx - ax, dz = bz - az;
    const float len2 = dx * dx + dz * dz;
    const float t = len2 > 0 ? std::clamp(((px - ax) * dx + (pz - az) * dz) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - (ax + t * dx), pz - (az + t * dz));
}

// The ranch's sites, as the meadow keeps clear of them.
const Vector3 HOUSE_POS(36, 0, 5), WINDMILL_POS(-38, 0, -15), FIRE(7.5f, 0, 13.5f);
constexpr float BARN_FRONT_Z = -6.4f;

// The kept tufts' transforms, from a fixed seed.
std::vector<Transform3D> scatter(const Budget& budget) {
    std::vector<Transform3D> kept;
    Rng rng(931);
    auto u = [&](float lo, float hi) { return static_cast<float>(rng.randf_range(lo, hi)); };
    for (int attempt = 0; attempt < budget.attempts; ++attempt) {
        const float x = u(-68, 64), z = u(-36, 44);
        if (seg_dist(x, z, 0, -5, 33, 6) < 1.2f || seg_dist(x, z, 0, -3, -10.5f, 8.5f) < 1.2f ||
            seg_dist(x, z, 0, -4, 5.5f, 15.5f) < 1.2f) {
            continue;
        }
        if (std::hypot(0.22f * x, 0.32f * (z + 4)) < 1.25f) continue;
        if (z > BARN_FRONT_Z - 26 && z < BARN_FRONT_Z + 0.8f && x > -12 && x < 19) continue;
        if (std::hypot(x - HOUSE_POS.x, z - HOUSE_POS.z) < 5.5f) continue;
        if (std::hypot(x - WINDMILL_POS.x, z - WINDMILL_POS.z) < 3.4f) continue;
        if (std::hypot(x - FIRE.x, z - FIRE.z) < 4.35f) continue;
        if (std::hypot(x + 19.5f, z + 17.5f) < 4.8f || std::hypot(x - 25, z + 7.8f) < 3.4f) continue;
        if (std::abs(x - 1) < 9.5f && z > -4 && z < 11 && u(0, 1) < 0.42f) continue;
        const float outer = std::clamp((std::hypot(x, z) - 22) / 36, 0.0f, 1.0f);
        const float size = u(0.65f, 1.55f) * budget.boost * (1 + 0.38f * outer);
        const float height = u(0.84f, 1.32f) * (1 + 0.48f * outer);
        const float yaw = u(0, 2 * PI);
        const Basis turn = basis_from_euler(Vector3(0, yaw, 0));
        const Basis stretch(Vector3(size, 0, 0), Vector3(0, size * height, 0), Vector3(0, 0, size));
        kept.push_back(Transform3D(turn * stretch, Vector3(x, 0, z)));
    }
    return kept;
}

// ---- textures and materials ----

// A tileable field of soft value noise between two colours, for the ground's grass and dirt.
std::shared_ptr<Texture> noise_texture(int size, Color a, Color b, uint64_t seed) {
    Rng rng(seed);
    const int cells = 16;
    std::vector<float> lattice(cells * cells);
    for (float& v : lattice) v = static_cast<float>(rng.randf());
    Image image(size, size, ImageFormat::RGB8);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x) * cells / size, fy = static_cast<float>(y) * cells / size;
            const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            const float tx = fx - x0, ty = fy - y0;
            auto at = [&](int i, int j) { return lattice[(j % cells) * cells + (i % cells)]; };
            const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
            const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
            const float v = std::clamp(top + (bottom - top) * ty + static_cast<float>(rng.randf() - 0.5) * 0.25f, 0.0f, 1.0f);
            image.set_pixel(x, y, Color{a.r + (b.r - a.r) * v, a.g + (b.g - a.g) * v, a.b + (b.b - a.b) * v, 1});
        }
    }
    return Texture::from_image(std::move(image));
}

// The ground: a grass painting and a dirt texture under a season tint, dirt showing in worn patches.
std::shared_ptr<Material> ground_material() {
    auto shader = Shader::from_source("bench_ground", R"(#pragma kind surface
uniform sampler2D grass_texture;
uniform sampler2D dirt_texture;
uniform vec4 season_tint;
void fragment(inout SurfaceData s) {
    vec2 p = s.world_position.xz;
    vec3 grass = srgb_to_linear(texture(grass_texture, p * 0.045).rgb) * season_tint.rgb;
    vec3 dirt = srgb_to_linear(texture(dirt_texture, p * 0.19).rgb);
    float wear = smoothstep(0.62, 0.8, texture(grass_texture, p * 0.0061 + vec2(0.37, 0.11)).g * 1.6);
    s.albedo = mix(grass, dirt, wear * 0.7);
    s.roughness = 0.95;
    s.specular = 0.2;
}
)");
    auto material = std::make_shared<ShaderMaterial>(shader);
    material->set_param("grass_texture", noise_texture(256, Color{0.2f, 0.34f, 0.12f, 1}, Color{0.42f, 0.55f, 0.22f, 1}, 5));
    material->set_param("dirt_texture", noise_texture(128, Color{0.32f, 0.24f, 0.16f, 1}, Color{0.5f, 0.4f, 0.28f, 1}, 6));
    material->set_param("season_tint", Color{1.0f, 0.97f, 0.9f, 1});
    return material;
}

// The desktop blade: the tuft's vertex colours under the season tint, brighter toward the tip.
std::shared_ptr<Material> blade_material() {
    auto shader = Shader::from_source("bench_meadow_blade", R"(#pragma kind surface
#pragma flags cull_disabled
uniform vec4 season_tint;
void fragment(inout SurfaceData s) {
    s.albedo = srgb_to_linear(s.color.rgb) * mix(vec3(1.0), season_tint.rgb, s.uv.y) * (0.85 + 0.3 * s.uv.y);
    s.roughness = 0.9;
    s.specular = 0.15;
}
)");
    auto material = std::make_shared<ShaderMaterial>(shader);
    material->set_param("season_tint", Color{1.0f, 0.96f, 0.84f, 1});
    return material;
}

std::shared_ptr<StandardMaterial> paint(Color color, float roughness = 0.85f) {
    auto m = std::make_shared<StandardMaterial>();
    m->albedo_color = color;
    m->roughness = roughness;
    return m;
}

// ---- the scene ----

class RanchScene {
public:
    // Builds the ranch under `root`.
    RanchScene(Node& root, const Budget& budget, float thin_distance, float far_distance) {
        root_ = root.add_child(std::make_unique<Node3D>("Ranch"));
        build_environment(budget);
        build_ground();
        build_meadow(budget, thin_distance, far_distance);
        build_buildings();
        build_props();
        build_monster();
        flat_ = std::make_shared<StandardMaterial>();
        flat_->albedo_color = Color{0.4f, 0.6f, 0.3f, 1};
        flat_->shading_mode = ShadingMode::UNSHADED;
        flat_->disable_fog = true;
        flat_grass_ = std::make_shared<StandardMaterial>(*flat_);
        flat_grass_->cull_mode = CullMode::DISABLED;
    }

    // What moves every frame in the ranch: the windmill's rotor and the monster idling in the yard (both
    // cast shadows, so the sun's map cannot simply be kept).
    void animate(double seconds) {
        const auto t = static_cast<float>(seconds);
        rotor_->set_rotation_degrees(Vector3(0, 0, t * 18.0f));
        monster_->set_position(Vector3(-1.0f + 0.3f * std::sin(t * 0.7f), 0.04f * std::sin(t * 5.0f), 5.0f));
        monster_->set_rotation_degrees(Vector3(0, 30.0f + 25.0f * std::sin(t * 0.5f), 0));
    }

    int tufts() const { return tufts_; }
    int64_t triangles() const { return triangles_; }
    void set_visible(bool visible) { visible ? root_->show() : root_->hide(); }

    // The flat floor: every surface one unlit colour; no sun, lanterns, fog or sky.
    void set_flat(bool flat) {
        root_->walk([&](Node& node) {
            if (auto* g = dynamic_cast<GeometryInstance3D*>(&node)) {
                const bool grass = dynamic_cast<MultiMeshInstance3D*>(g) != nullptr;
                g->material_override = flat ? (grass ? flat_grass_ : flat_) : nullptr;
            }
            if (auto* light = dynamic_cast<Light3D*>(&node)) flat ? light->hide() : light->show();
        });
        env_->background_mode = flat ? BackgroundMode::COLOR : BackgroundMode::SKY;
        env_->fog_enabled = !flat;
        env_->tonemap_mode = flat ? ToneMapper::LINEAR : ToneMapper::AGX;
        env_->adjustment_enabled = !flat;
    }

private:
    void build_environment(const Budget& budget) {
        auto* we = root_->add_child(std::make_unique<WorldEnvironment>());
        env_ = we->environment.get();
        env_->background_mode = BackgroundMode::SKY;
        auto sky = std::make_shared<ProceduralSkyMaterial>();
        sky->sky_top_color = Color{0.3f, 0.5f, 0.82f, 1};
        sky->sky_horizon_color = Color{0.72f, 0.8f, 0.88f, 1};
        env_->sky = sky;
        env_->background_color = Color{0.1f, 0.1f, 0.12f, 1};
        env_->ambient_light_source = AmbientSource::SKY;
        env_->ambient_light_color = budget.web ? Color{0.52f, 0.6f, 0.72f, 1} : Color{0.56f, 0.65f, 0.78f, 1};
        env_->ambient_light_sky_contribution = 0.65f;
        env_->tonemap_mode = ToneMapper::AGX;
        env_->tonemap_white = 3.4f;
        env_->adjustment_enabled = true;
        env_->adjustment_contrast = budget.web ? 1.12f : 1.09f;
        env_->adjustment_saturation = budget.web ? 0.82f : 1.05f;
        env_->fog_enabled = true;
        env_->fog_mode = FogMode::DEPTH;
        env_->fog_light_color = Color{0.74f, 0.8f, 0.88f, 1};
        env_->fog_density = 0.45f;
        env_->fog_depth_begin = 30;
        env_->fog_depth_end = 240;
        env_->fog_sky_affect = 0;

        auto* sun = root_->add_child(std::make_unique<DirectionalLight3D>("Sun"));
        sun->set_rotation_degrees(Vector3(-44, -32, 0));
        sun->light_color = Color{1.0f, 0.93f, 0.82f, 1};
        sun->light_energy = budget.web ? 2.05f * 1.32f : 2.05f;
        sun->shadow_enabled = true;
        if (budget.web) {
            sun->directional_shadow_mode = ShadowMode::ORTHOGONAL;
            sun->directional_shadow_max_distance = 42;
            sun->shadow_blur = 0.45f;
        } else {
            sun->directional_shadow_mode = ShadowMode::PSSM_4_SPLITS;
            sun->directional_shadow_split_1 = 0.07f;
            sun->directional_shadow_split_2 = 0.19f;
            sun->directional_shadow_split_3 = 0.45f;
            sun->directional_shadow_max_distance = 100;
            sun->shadow_blur = 0.9f;
        }
        // Lanterns by the barn door, the yard and the paths.
        const Vector3 lanterns[4] = {{-4, 2.4f, -5.2f}, {6, 2.4f, -5.2f}, {3, 2.0f, 9}, {-9, 2.0f, 6}};
        for (const Vector3& p : lanterns) {
            auto* lamp = root_->add_child(std::make_unique<OmniLight3D>());
            lamp->set_position(p);
            lamp->omni_range = 8;
            lamp->light_energy = 1.2f;
            lamp->light_color = Color{1, 0.78f, 0.5f, 1};
        }
    }

    void build_ground() {
        auto* ground = root_->add_child(std::make_unique<MeshInstance3D>("ground"));
        ground->set_mesh(make_plane(Vector2(1500, 1500)));
        ground->material_override = ground_material();
        triangles_ += 2;
    }

    void build_meadow(const Budget& budget, float thin_distance, float far_distance) {
        std::shared_ptr<Material> material;
        if (budget.web) {
            auto plain = std::make_shared<StandardMaterial>();
            plain->vertex_color_use_as_albedo = true;
            plain->cull_mode = CullMode::DISABLED;
            plain->roughness = 0.96f;
            plain->metallic_specular = 0.06f;
            material = plain;
        } else {
            material = blade_material();
        }
        const std::vector<Transform3D> placed = scatter(budget);
        auto meadow = std::make_shared<MultiMesh>();
        // The ranch's own tuft, and its stand-in of one triangle a blade.
        meadow->mesh = vostrel::RanchMeadow::tuft_mesh(budget.blades, material);
        meadow->thin_distance = thin_distance;
        meadow->far_mesh = vostrel::RanchMeadow::far_tuft_mesh(budget.blades, material);
        meadow->far_distance = far_distance;
        meadow->set_instance_count(static_cast<int>(placed.size()));
        for (size_t i = 0; i < placed.size(); ++i) meadow->set_instance_transform(static_cast<int>(i), placed[i]);
        auto* node = root_->add_child(std::make_unique<MultiMeshInstance3D>("MeadowGrass"));
        node->multimesh = meadow;
        node->cast_shadow = false;
        tufts_ = static_cast<int>(placed.size());
        triangles_ += static_cast<int64_t>(tufts_) * budget.blades * 3;
    }

    MeshInstance3D* add(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                        Vector3 position, Vector3 rotation_degrees = Vector3(0), Node* parent = nullptr) {
        auto* node = (parent != nullptr ? parent : root_)->add_child(std::make_unique<MeshInstance3D>(name));
        for (int i = 0; i < mesh->surface_count(); ++i) {
            const Surface& s = mesh->surface(i);
            triangles_ += static_cast<int64_t>(s.indices.empty() ? s.positions.size() : s.indices.size()) / 3;
        }
        node->set_mesh(std::move(mesh));
        node->material_override = std::move(material);
        node->set_position(position);
        node->set_rotation_degrees(rotation_degrees);
        return node;
    }

    void build_buildings() {
        auto wood = paint(Color{0.55f, 0.22f, 0.16f, 1});
        auto roof = paint(Color{0.3f, 0.3f, 0.33f, 1}, 0.7f);
        auto plaster = paint(Color{0.86f, 0.82f, 0.72f, 1});
        auto stone = paint(Color{0.55f, 0.55f, 0.52f, 1}, 0.95f);
        // The barn: walls over its footprint, a gabled roof, a loft door.
        const float front = BARN_FRONT_Z, depth = 26, x0 = -12, x1 = 19;
        add("Barn", make_box(Vector3(x1 - x0, 9, depth)), wood, Vector3((x0 + x1) / 2, 4.5f, front - depth / 2));
        add("BarnRoof", make_prism(Vector3(x1 - x0 + 1, 5, depth + 1)), roof, Vector3((x0 + x1) / 2, 11.5f, front - depth / 2));
        add("BarnDoor", make_box(Vector3(6, 6, 0.3f)), paint(Color{0.9f, 0.88f, 0.8f, 1}), Vector3(0, 3, front + 0.1f));
        // The house.
        add("House", make_box(Vector3(10, 6, 8)), plaster, HOUSE_POS + Vector3(0, 3, 0));
        add("HouseRoof", make_prism(Vector3(10.6f, 3, 8.6f)), roof, HOUSE_POS + Vector3(0, 7.5f, 0), Vector3(0, 90, 0));
        // The windmill: a stone tower, a cap and four sails.
        add("Windmill", make_cylinder(1.6f, 2.4f, 12, 24, 4), stone, WINDMILL_POS + Vector3(0, 6, 0));
        add("WindmillCap", make_sphere(2.0f, 2.6f, 8, 24), roof, WINDMILL_POS + Vector3(0, 12.4f, 0));
        rotor_ = root_->add_child(std::make_unique<Node3D>("Rotor"));
        rotor_->set_position(WINDMILL_POS + Vector3(0, 12.4f, 2.4f));
        const std::shared_ptr<Mesh> sail = make_box(Vector3(0.9f, 7, 0.12f));
        for (int i = 0; i < 4; ++i) {
            auto* arm = rotor_->add_child(std::make_unique<Node3D>("Arm"));
            arm->set_rotation_degrees(Vector3(0, 0, 90.0f * i));
            add("Sail", sail, plaster, Vector3(0, 3.6f, 0), Vector3(0), arm);
        }
        // Cedars around the meadow.
        auto needles = paint(Color{0.16f, 0.3f, 0.16f, 1}, 0.95f);
        auto bark = paint(Color{0.32f, 0.22f, 0.14f, 1});
        const std::shared_ptr<Mesh> crown = make_cylinder(0.0f, 2.4f, 5.5f, 20, 3);
        const std::shared_ptr<Mesh> trunk = make_cylinder(0.3f, 0.4f, 2.5f, 10, 1);
        Rng rng(12);
        for (int i = 0; i < 28; ++i) {
            const float angle = static_cast<float>(i) / 28.0f * 2 * PI;
            const float radius = static_cast<float>(rng.randf_range(62, 90));
            const Vector3 p(std::cos(angle) * radius, 0, std::sin(angle) * radius * 0.7f + 4);
            add("Cedars_" + std::to_string(i), trunk, bark, p + Vector3(0, 1.25f, 0));
            add("Cedars_crown", crown, needles, p + Vector3(0, 4.6f, 0));
            add("Cedars_crown", crown, needles, p + Vector3(0, 7.0f, 0))->set_scale(Vector3(0.7f));
        }
    }

    // Crates, barrels, rocks, hay bales and fence posts around the yard and along the paths.
    void build_props() {
        const std::shared_ptr<Mesh> shapes[5] = {
            make_sphere(0.5f, 0.8f, 10, 16),          // rock: 320 triangles
            make_cylinder(0.42f, 0.45f, 1.1f, 24, 4),  // barrel: 240
            make_cylinder(0.7f, 0.7f, 1.2f, 24, 2),    // hay bale, on its side: 144
            make_torus(0.25f, 0.55f, 16, 10),          // coiled rope: 320
            make_capsule(0.12f, 1.4f, 12, 4),          // post: 240
        };
        std::shared_ptr<Material> paints[5] = {paint(Color{0.5f, 0.5f, 0.48f, 1}, 0.95f),
                                               paint(Color{0.45f, 0.3f, 0.18f, 1}),
                                               paint(Color{0.82f, 0.72f, 0.4f, 1}, 0.95f),
                                               paint(Color{0.7f, 0.6f, 0.45f, 1}),
                                               paint(Color{0.4f, 0.32f, 0.24f, 1})};
        Rng rng(77);
        for (int i = 0; i < PROPS; ++i) {
            Vector3 p;
            do {
                p = Vector3(static_cast<float>(rng.randf_range(-55, 55)), 0, static_cast<float>(rng.randf_range(-30, 40)));
            } while (p.z > BARN_FRONT_Z - 27 && p.z < BARN_FRONT_Z + 1.5f && p.x > -13 && p.x < 20);
            const int kind = i % 5;
            const Vector3 lift[5] = {{0, 0.3f, 0}, {0, 0.55f, 0}, {0, 0.7f, 0}, {0, 0.15f, 0}, {0, 0.7f, 0}};
            const Vector3 turn(kind == 2 ? 90.0f : 0.0f, static_cast<float>(rng.randf_range(0, 360)), 0);
            add("Prop", shapes[kind], paints[kind], p + lift[kind], turn);
        }
    }

    // A stand-in for the monster: a body, a head and two ears, about 1.3 m tall.
    void build_monster() {
        monster_ = root_->add_child(std::make_unique<Node3D>("Monster"));
        auto fur = paint(Color{0.85f, 0.55f, 0.3f, 1}, 0.8f);
        add("Body", make_capsule(0.42f, 1.0f, 24, 6), fur, Vector3(0, 0.55f, 0), Vector3(0), monster_);
        add("Head", make_sphere(0.36f, 0.72f, 12, 24), fur, Vector3(0, 1.2f, 0.05f), Vector3(0), monster_);
        for (float side : {-1.0f, 1.0f}) {
            add("Ear", make_cylinder(0.0f, 0.1f, 0.3f, 12), fur, Vector3(side * 0.2f, 1.55f, 0), Vector3(0, 0, -side * 20),
                monster_);
        }
    }

    Node3D* root_ = nullptr;
    Node3D* rotor_ = nullptr;
    Node3D* monster_ = nullptr;
    Environment* env_ = nullptr;
    std::shared_ptr<StandardMaterial> flat_, flat_grass_;
    int tufts_ = 0;
    int64_t triangles_ = 0;
};

// ---- timing ----

struct Timing {
    double wall = 0, main_cpu = 0, all_cpu = 0;   // milliseconds per frame, frames drawn as the game draws them
    double finished = 0;                          // each frame finished before the next starts
};

double cpu_ms(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec * 1e-3 + usage.ru_stime.tv_sec * 1e3 +
           usage.ru_stime.tv_usec * 1e-3;
}

struct Options {
    int frames = 20;
    int batches = 5;
    float render_scale = 1.0f;
    float thin_distance = 8.0f;          // of the meadow; 0 draws every tuft
    float far_distance = 12.0f;          // from here tufts draw their one-triangle-a-blade stand-in; 0 never
    std::string only;                    // run only the rows whose label starts with this
    std::filesystem::path out = "render_benchmark_output";
};

class Bench {
public:
    bool open(bool opengl_es, const Options& options) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowSettings settings;
        settings.width = WIDTH;
        settings.height = HEIGHT;
        settings.hidden = true;
        settings.resizable = false;
        settings.opengl_es = opengl_es;
        if (!window_.open(settings)) return false;
        renderer_ = make_gl_renderer();
        if (!renderer_) return false;
        renderer_->settings().render_scale_3d = options.render_scale;
        view_ = tree_.root()->add_child(std::make_unique<Viewport>("Main"));
        view_->set_main(true);
        view_->set_renderer(renderer_.get());
        view_->set_size(window_.width(), window_.height());
        // The ranch's home view turned toward the windmill: the yard in front, the barn's corner on the
        // right and the meadow reaching to the horizon.
        auto* camera = tree_.root()->add_child(std::make_unique<Camera3D>());
        camera->fov = 48;
        camera->far = 900;
        camera->look_at_from_position(Vector3(5.0f, 2.8f, 13.0f), Vector3(-4.0f, 1.1f, 3.0f));
        return true;
    }

    void close() {
        scene_.reset();
        tree_.root()->remove_child(view_);
        renderer_.reset();
        window_.close();
    }

    Renderer& renderer() { return *renderer_; }
    SceneTree& tree() { return tree_; }
    RanchScene& build(const Budget& budget, const Options& options) {
        scene_ = std::make_unique<RanchScene>(*tree_.root(), budget, options.thin_distance, options.far_distance);
        return *scene_;
    }

    void frame() {
        if (scene_) scene_->animate(tree_.game_time());
        tree_.step(1.0 / 60);            // collects and draws through the main view
        window_.swap_buffers();
    }

    // Per frame, of the batch with the best wall time of a few (after a few frames to upload and warm
    // up): wall time, and the processor time of the drawing thread and of the whole process (the
    // rasteriser's threads included), which a busy machine disturbs less than the wall time. Frames are
    // drawn as the game loop draws them, the driver free to rasterise one frame while the next is sent,
    // and the batch waits for its last frame; `finished` is the best batch again with each frame
    // waited for, the time from the start of a frame to its last pixel.
    Timing time_ms(const Options& options) {
        for (int i = 0; i < 3; ++i) frame();
        renderer_->wait_idle();
        Timing best;
        best.wall = best.finished = 1e30;
        for (int b = 0; b < options.batches; ++b) {
            const double thread0 = cpu_ms(RUSAGE_THREAD), process0 = cpu_ms(RUSAGE_SELF);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < options.frames; ++i) frame();
            renderer_->wait_idle();
            const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
            const double n = options.frames;
            if (spent.count() / n < best.wall) {
                best.wall = spent.count() / n;
                best.main_cpu = (cpu_ms(RUSAGE_THREAD) - thread0) / n;
                best.all_cpu = (cpu_ms(RUSAGE_SELF) - process0) / n;
            }
        }
        for (int b = 0; b < options.batches; ++b) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < options.frames; ++i) {
                frame();
                renderer_->wait_idle();
            }
            const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
            best.finished = std::min(best.finished, spent.count() / options.frames);
        }
        return best;
    }

    void save(const Options& options, const std::string& name) {
        Image image;
        std::filesystem::create_directories(options.out);
        if (view_->capture(image)) image.save_png((options.out / (name + ".png")).string());
    }

private:
    Window window_;
    std::unique_ptr<Renderer> renderer_;
    SceneTree tree_;
    Viewport* view_ = nullptr;
    std::unique_ptr<RanchScene> scene_;
};

struct Row {
    std::string label;
    Timing scene, flat, empty;
    int tufts = 0;
    int64_t triangles = 0, drawn = 0;
    int draws = 0;
};

void print_row(const Row& r) {
    std::printf("%-22s %7.2f %7.2f %6.2f %6.2fx %6.1f | %7.2f %7.2f %6.2fx | %6.1f %6.1f %6.1f %6.1f | %6d %8lld %8lld %5d\n",
                r.label.c_str(), r.scene.wall, r.flat.wall, r.empty.wall, r.scene.wall / std::max(r.flat.wall, 1e-6),
                1000.0 / std::max(r.scene.wall, 1e-6), r.scene.finished, r.flat.finished,
                r.scene.finished / std::max(r.flat.finished, 1e-6), r.scene.main_cpu, r.scene.all_cpu, r.flat.main_cpu,
                r.flat.all_cpu, r.tufts, static_cast<long long>(r.triangles), static_cast<long long>(r.drawn), r.draws);
}

// The web build's renderer budget.
void web_settings(Renderer& renderer) {
    RenderSettings& s = renderer.settings();
    s.shadow_map_size = 2048;
    s.shadow_map_16_bits = true;
    s.soft_shadow_quality = 1;
    s.msaa_3d = 0;
}

bool run(const Budget& budget, bool opengl_es, const Options& options, Row& row) {
    Bench bench;
    if (!bench.open(opengl_es, options)) {
        std::fprintf(stderr, "no %s context here\n", opengl_es ? "OpenGL ES 3.0" : "OpenGL 3.3");
        return false;
    }
    if (budget.web) web_settings(bench.renderer());
    const std::string name = std::string("ranch_") + budget.name + (opengl_es ? "_gles" : "");
    row.label = std::string(budget.name) + (opengl_es ? " (GL ES 3.0)" : " (GL 3.3)");
    row.empty = bench.time_ms(options);
    RanchScene& scene = bench.build(budget, options);
    row.tufts = scene.tufts();
    row.triangles = scene.triangles();
    row.scene = bench.time_ms(options);
    row.drawn = bench.renderer().stats().primitives;
    row.draws = bench.renderer().stats().draw_calls;
    bench.save(options, name);
    scene.set_flat(true);
    row.flat = bench.time_ms(options);
    bench.save(options, name + "_flat");
    bench.close();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const char* out = std::getenv("VOSTREL_BENCH_OUTPUT")) options.out = out;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0) options.frames = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--batches") == 0) options.batches = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--render-scale") == 0) options.render_scale = static_cast<float>(std::atof(argv[i + 1]));
        if (std::strcmp(argv[i], "--only") == 0) options.only = argv[i + 1];
        if (std::strcmp(argv[i], "--thin") == 0) options.thin_distance = static_cast<float>(std::atof(argv[i + 1]));
        if (std::strcmp(argv[i], "--far") == 0) options.far_distance = static_cast<float>(std::atof(argv[i + 1]));
    }
    std::printf("ranch-shaped scene at %d x %d, 3D render scale %.2f; best mean of %d batches of %d frames (ms)\n",
                WIDTH, HEIGHT, options.render_scale, options.batches, options.frames);
    std::printf("%-22s %7s %7s %6s %7s %6s | %-24s | %-27s | %6s %8s %8s %5s\n", "", "frame", "flat", "empty", "ratio",
                "fps", "each finished: frame flat", "cpu: scene main, all; flat", "tufts", "tris", "drawn", "draws");
    const struct { Budget budget; bool es; } runs[] = {{DESKTOP, false}, {WEB, false}, {WEB, true}, {DESKTOP, true}};
    int failed = 0;
    for (const auto& r : runs) {
        const std::string label = std::string(r.budget.name) + (r.es ? " (GL ES 3.0)" : " (GL 3.3)");
        if (label.compare(0, options.only.size(), options.only) != 0) continue;
        Row row;
        if (!run(r.budget, r.es, options, row)) {
            ++failed;
            continue;
        }
        print_row(row);
        std::fflush(stdout);
    }
    std::printf("pictures in %s\n", std::filesystem::absolute(options.out).string().c_str());
    return failed == 0 ? 0 : 1;
}
