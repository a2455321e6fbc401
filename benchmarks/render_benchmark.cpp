// Frames per second of a meadow scene on the GL back end at 1280 x 720: 64,000 instanced grass blades,
// 200 meshes, one shadowed sun and 4 point lights; beside it, the time of an empty frame. Runs on whatever
// GL the machine has (Mesa's llvmpipe here), without a display (SDL_VIDEODRIVER=offscreen unless set).
//   ./build/benchmarks/render_benchmark
//   VOSTREL_BENCH_CAPTURE=meadow.png ./build/benchmarks/render_benchmark   (also saves the scene)
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"

namespace {

using namespace engine;

constexpr int WIDTH = 1280, HEIGHT = 720;
constexpr int GRASS_BLADES = 64000;
constexpr int MESHES = 200;

struct Bench {
    Window window;
    std::unique_ptr<Renderer> renderer;
    SceneTree tree;
    Viewport* view = nullptr;
    Node3D* meadow = nullptr;
    MultiMeshInstance3D* grass_ = nullptr;

    bool start() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowSettings settings;
        settings.width = WIDTH;
        settings.height = HEIGHT;
        settings.hidden = true;
        if (!window.open(settings)) return false;
        renderer = make_gl_renderer();
        if (!renderer) return false;
        view = tree.root()->add_child(std::make_unique<Viewport>());
        view->set_main(true);
        view->set_renderer(renderer.get());
        view->set_size(window.width(), window.height());
        auto* camera = tree.root()->add_child(std::make_unique<Camera3D>());
        camera->fov = 55;
        camera->far = 900;
        camera->look_at_from_position(Vector3(0, 6, 30), Vector3(0, 0, 0));
        return true;
    }

    void build_meadow() {
        meadow = tree.root()->add_child(std::make_unique<Node3D>("Meadow"));
        auto* env = meadow->add_child(std::make_unique<WorldEnvironment>())->environment.get();
        auto sky = std::make_shared<ProceduralSkyMaterial>();
        env->background_mode = BackgroundMode::SKY;
        env->sky = sky;
        env->ambient_light_source = AmbientSource::SKY;
        env->ambient_light_sky_contribution = 0.65f;
        env->tonemap_mode = ToneMapper::AGX;
        env->fog_enabled = true;
        env->fog_mode = FogMode::DEPTH;
        env->fog_density = 0.3f;
        env->fog_depth_begin = 40;
        env->fog_depth_end = 200;

        auto* sun = meadow->add_child(std::make_unique<DirectionalLight3D>("Sun"));
        sun->set_rotation_degrees(Vector3(-44, -32, 0));
        sun->shadow_enabled = true;
        sun->light_energy = 1.3f;
        sun->directional_shadow_max_distance = 42;
        for (int i = 0; i < 4; ++i) {
            auto* lamp = meadow->add_child(std::make_unique<OmniLight3D>());
            lamp->set_position(Vector3(-15.0f + 10.0f * i, 2, 0));
            lamp->omni_range = 8;
            lamp->light_color = Color{1, 0.8f, 0.5f, 1};
        }

        auto ground = std::make_shared<StandardMaterial>();
        ground->albedo_color = Color{0.35f, 0.5f, 0.25f, 1};
        auto* floor = meadow->add_child(std::make_unique<MeshInstance3D>());
        floor->set_mesh(make_plane(Vector2(120, 120)));
        floor->material_override = ground;

        // A grass blade: one thin triangle seen from both sides, coloured per instance.
        MeshBuilder blade;
        blade.begin();
        const Vector3 corners[3] = {{-0.03f, 0, 0}, {0.0f, 0.5f, 0.05f}, {0.03f, 0, 0}};
        for (const Vector3& c : corners) {
            blade.set_normal(Vector3(0, 0.3f, 1));
            blade.add_vertex(c);
        }
        auto grass_material = std::make_shared<StandardMaterial>();
        grass_material->vertex_color_use_as_albedo = true;
        grass_material->cull_mode = CullMode::DISABLED;
        auto grass = std::make_shared<MultiMesh>();
        grass->mesh = blade.commit_mesh(grass_material);
        grass->use_colors = true;
        grass->set_instance_count(GRASS_BLADES);
        Rng rng(7);
        for (int i = 0; i < GRASS_BLADES; ++i) {
            const float x = static_cast<float>(rng.randf_range(-40, 40));
            const float z = static_cast<float>(rng.randf_range(-40, 25));
            const float yaw = static_cast<float>(rng.randf_range(0, 2 * PI));
            const float s = static_cast<float>(rng.randf_range(0.7, 1.4));
            grass->set_instance_transform(i, Transform3D(basis_from_euler(Vector3(0, yaw, 0)) * s, Vector3(x, 0, z)));
            const float g = static_cast<float>(rng.randf_range(0.45, 0.75));
            grass->set_instance_color(i, Color{g * 0.55f, g, g * 0.35f, 1});
        }
        auto* field = meadow->add_child(std::make_unique<MultiMeshInstance3D>("Grass"));
        field->multimesh = grass;
        grass_ = field;

        const std::shared_ptr<Mesh> shapes[3] = {make_box(Vector3(1)), make_sphere(0.6f, 1.2f, 12, 16),
                                                 make_cylinder(0.4f, 0.5f, 1.5f, 16)};
        std::shared_ptr<StandardMaterial> paints[4];
        for (int i = 0; i < 4; ++i) {
            paints[i] = std::make_shared<StandardMaterial>();
            paints[i]->albedo_color = Color{0.3f + 0.15f * i, 0.4f, 0.7f - 0.12f * i, 1};
            paints[i]->roughness = 0.6f;
        }
        for (int i = 0; i < MESHES; ++i) {
            auto* prop = meadow->add_child(std::make_unique<MeshInstance3D>());
            prop->set_mesh(shapes[i % 3]);
            prop->material_override = paints[i % 4];
            prop->set_position(Vector3(static_cast<float>(rng.randf_range(-35, 35)), 0.6f,
                                       static_cast<float>(rng.randf_range(-35, 20))));
        }
    }

    void frame() {
        tree.step(1.0 / 60);                 // collects and draws through the main view
        renderer->wait_idle();
        window.swap_buffers();
    }
};

Bench& bench() {
    static Bench b;
    static const bool started = b.start();
    if (!started) std::abort();
    return b;
}

void BM_EmptyFrame(benchmark::State& state) {
    Bench& b = bench();
    if (b.meadow != nullptr) b.meadow->hide();
    for (auto _ : state) b.frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Argument 1: the grass blades cast shadows too (the sun's map then holds 64,000 more triangles).
void BM_MeadowFrame(benchmark::State& state) {
    Bench& b = bench();
    if (b.meadow == nullptr) b.build_meadow();
    b.meadow->show();
    b.grass_->cast_shadow = state.range(0) != 0;
    b.frame();                               // uploads happen once, outside the timing
    if (const char* path = std::getenv("VOSTREL_BENCH_CAPTURE")) {
        // The benchmark scene as drawn, for a person to look at.
        Image image;
        if (b.view->capture(image)) image.save_png(path);
    }
    for (auto _ : state) b.frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = b.renderer->stats().draw_calls;
    state.counters["tris"] = static_cast<double>(b.renderer->stats().primitives);
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MeadowFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
