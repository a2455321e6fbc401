// The venues' frame on the GL back end at 1280 x 720 (Mesa's software OpenGL offscreen, or the machine's
// driver), beside an empty frame (clear and show, before any scene exists): each venue with two capsule
// fighters mid-fight at the band-2 gap, the live battle camera (its sway running) and the battle HUD,
// under the battle look (the theatre after its own relighting). Each venue is built once, outside
// the timing. Prints milliseconds per frame, frames per second, draws, triangles and the ratio to the
// empty frame. The figure to reach: 60 frames per second for each venue (about 30 empty frames).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/application.hpp"
#include "engine/core/env.hpp"
#include "engine/core/rng.hpp"
#include "engine/render/image.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "game/battle_view/arena.hpp"
#include "game/battle_view/arena_blackbox.hpp"
#include "game/battle_view/battle_cam.hpp"
#include "game/battle_view/battle_ui.hpp"
#include "game/kit/look.hpp"
#include "tests/game/battle_view/camera_world.hpp"

namespace {

class CapsuleFighter : public vostrel::Fighter {
public:
    CapsuleFighter(const std::string& name, engine::Color color) {
        set_name(name);
        set_visual_height(3.5);
        set_battle_footwork(true);
        auto body = std::make_unique<engine::MeshInstance3D>("Body");
        body->set_mesh(engine::make_capsule(0.7f, 3.5f, 24, 6));
        auto material = std::make_shared<engine::StandardMaterial>();
        material->albedo_color = color;
        body->material_override = material;
        body->set_position(engine::Vector3(0.0f, 1.75f, 0.0f));
        add_child(std::move(body));
    }
};

// The battle scene's shape: the scripted battle as root with its venue, environment, lights, fighters, HUD
// and camera. The HUD is set up once the scene is in the tree.
std::unique_ptr<camera_test::ScriptedBattle> venue_scene(std::unique_ptr<engine::Node3D> venue) {
    auto battle = std::make_unique<camera_test::ScriptedBattle>();
    battle->g1 = 2.6;
    battle->g4 = 8.0;
    battle->spacing = 4.4;
    auto* hud = battle->add_child(std::make_unique<vostrel::BattleUi>());
    battle->hud = hud;
    engine::Node3D* arena = battle->add_child(std::move(venue));
    auto* world = battle->add_child(std::make_unique<engine::WorldEnvironment>("WorldEnvironment"));
    auto* sun = battle->add_child(std::make_unique<engine::DirectionalLight3D>("Sun"));
    sun->set_rotation_degrees(engine::Vector3(-50.0f, -30.0f, 0.0f));
    auto* rim = battle->add_child(std::make_unique<engine::DirectionalLight3D>("Rim"));
    rim->set_rotation_degrees(engine::Vector3(-20.0f, 150.0f, 0.0f));
    vostrel::Look::tune_battle(world->environment.get(), sun);
    if (auto* port = dynamic_cast<vostrel::Venue*>(arena)) port->configure_battle(*battle);
    auto* left = battle->add_child(std::make_unique<CapsuleFighter>("Player", engine::Color{0.15f, 0.45f, 0.95f, 1}));
    auto* right = battle->add_child(std::make_unique<CapsuleFighter>("Enemy", engine::Color{0.95f, 0.2f, 0.55f, 1}));
    left->set_position(engine::Vector3(-2.2f, 0.0f, 0.0f));
    right->set_position(engine::Vector3(2.2f, 0.0f, 0.0f));
    battle->seat0 = left;
    battle->seat1 = right;
    auto camera = std::make_unique<vostrel::BattleCam>();
    camera->fov = 50.0f;
    camera->near = 0.1f;
    camera->far = 400.0f;
    camera->make_current();
    vostrel::BattleCam* cam = battle->add_child(std::move(camera));
    cam->setup(*battle, false);
    return battle;
}

struct Bench {
    engine::ScopedRng seeded{20261231};
    std::unique_ptr<engine::Application> app;
    double empty_ms = 0.0;

    bool start() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The venues' shaders are read from the working folder, as the game reads them.
        if (!std::filesystem::exists(vostrel::Arena::FLAME_SHADER)) std::filesystem::current_path(VOSTREL_SOURCE_DIR);
        engine::ApplicationSettings settings;
        settings.window.width = 1280;
        settings.window.height = 720;
        settings.window.hidden = true;
        app = std::make_unique<engine::Application>(settings);
        return app->start();
    }
    void show(std::unique_ptr<engine::Node3D> venue) {
        std::unique_ptr<camera_test::ScriptedBattle> scene = venue_scene(std::move(venue));
        camera_test::ScriptedBattle* battle = scene.get();
        app->tree().change_scene(std::move(scene));
        frame();
        if (auto* hud = dynamic_cast<vostrel::BattleUi*>(battle->hud.get()))
            hud->setup(*battle, battle->player(), battle->enemy(), nullptr);
        for (int i = 0; i < 10; ++i) frame();   // the scene in place, its uploads done
    }
    void frame() {
        app->step(1.0 / 60);
        app->renderer().wait_idle();
    }
};

Bench& bench() {
    static Bench b;
    static const bool started = b.start();
    if (!started) std::abort();
    return b;
}

double ms_per_frame(benchmark::State& state, Bench& b) {
    const auto t0 = std::chrono::steady_clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        b.frame();
        ++frames;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return frames > 0 ? ms / static_cast<double>(frames) : 0.0;
}

void report(benchmark::State& state, Bench& b, double ms) {
    state.counters["ms"] = ms;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = b.app->renderer().stats().draw_calls;
    state.counters["tris"] = static_cast<double>(b.app->renderer().stats().primitives);
    if (b.empty_ms > 0.0) state.counters["ratio"] = ms / b.empty_ms;
}

void BM_EmptyFrame(benchmark::State& state) {
    Bench& b = bench();
    b.frame();
    b.empty_ms = ms_per_frame(state, b);
    report(state, b, b.empty_ms);
}

void venue_frame(benchmark::State& state, std::unique_ptr<engine::Node3D> venue, const char* capture) {
    Bench& b = bench();
    b.show(std::move(venue));   // before the timed loop
    if (const char* folder = std::getenv("VOSTREL_BENCH_CAPTURE")) {
        engine::Image image;
        if (b.app->main_view()->capture(image)) image.save_png(std::string(folder) + "/" + capture);
    }
    report(state, b, ms_per_frame(state, b));
}

void BM_ColiseumFrame(benchmark::State& state) {
    venue_frame(state, std::make_unique<vostrel::Arena>(), "venue_coliseum.png");
}

void BM_TheatreFrame(benchmark::State& state) {
    venue_frame(state, std::make_unique<vostrel::ArenaBlackbox>(), "venue_theatre.png");
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ColiseumFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);
BENCHMARK(BM_TheatreFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);

}  // namespace

BENCHMARK_MAIN();
