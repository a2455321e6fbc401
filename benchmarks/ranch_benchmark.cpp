// The ranch's frame on the GL back end at 1280 x 720 (Mesa's software OpenGL offscreen, or the machine's
// driver), with the build's stand-ins, from the scene's authored camera at noon on a dry day:
//   - an empty frame (clear and show, before any scene exists);
//   - the ranch as the desktop builds it (64,000 grass attempts, the big sky, weathering where its inputs
//     exist, shadows from the Sun);
//   - its flat floor: the same geometry with one unlit colour, no lights, no fog, no sky;
//   - the ranch as the web build makes it (4,000 attempts, 4-blade tufts, no big sky, fewer shadows);
//   - the scene's own CPU work per frame on the null back end over 600 frames (the ranch's frame minus an
//     empty tree's frame);
//   - the ranch with a wandering stand-in monster under the home follow;
//   - the actor's and the camera's own CPU work per frame on the null back end over 600 frames, as a share
//     of a 60 fps frame, and one route plan and one vantage search (each runs once per wander target and
//     at most twice a second).
// Prints ms per frame, fps, draw calls, triangles, tufts and the ratios. The figures to reach: 60 fps
// (16.7 ms) on the desktop, also with the monster, at most 8 ms for the web variant, the scene's own work
// at most 1 ms a frame, the actor and the camera together at most 0.5 ms.
// The scene is built outside the timing. Measure on an idle machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/application.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/image.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/visual_instance.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/career/game_state.hpp"
#include "game/ranch/barn_routes.hpp"
#include "game/ranch/ranch.hpp"
#include "game/ranch/ranch_monster.hpp"
#include "game/ranch/ranch_scene.hpp"
#include "game/species_visuals/model_import_hooks.hpp"

namespace {

using vostrel::Ranch;
using vostrel::RanchOptions;

void quiet_environment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VOSTREL_TOD", "day", 1);
    setenv("VOSTREL_WEATHER", "clear", 1);
    // The career never saves here, but it picks a path at birth: keep it out of the player's folder.
    const std::string scratch = (std::filesystem::temp_directory_path() / "vostrel_ranch_bench").string();
    std::filesystem::create_directories(scratch);
    setenv("VOSTREL_SAVE", (scratch + "/ranch.save").c_str(), 1);
}

engine::ApplicationSettings window_settings() {
    engine::ApplicationSettings settings;
    settings.window.width = 1280;
    settings.window.height = 720;
    settings.window.hidden = true;
    settings.loader_threads = 0;
    return settings;
}

struct Bench {
    std::unique_ptr<vostrel::GameState> state;
    std::unique_ptr<engine::Application> app;
    engine::Weak<Ranch> ranch;
    bool web = false;
    bool with_monster = false;
    double empty_ms = 0, desktop_ms = 0;

    bool start(engine::Display display) {
        quiet_environment();
        state = std::make_unique<vostrel::GameState>();
        // A stand-in with a body, a rig and walk clips.
        state->species = "haunt";
        app = std::make_unique<engine::Application>(window_settings());
        if (!app->start(display)) return false;
        vostrel::register_species_import_hooks(app->loader());
        return true;
    }

    // The ranch for these options, made on first use and remade when the options change.
    Ranch* open(bool for_web, bool monster = false) {
        if (ranch.get() != nullptr && web == for_web && with_monster == monster) return ranch.get();
        RanchOptions options;
        options.web = for_web;
        web = for_web;
        with_monster = monster;
        vostrel::RanchParts parts;
        if (monster) {
            parts.monster = [this]() -> std::unique_ptr<engine::Node3D> {
                auto m = std::make_unique<vostrel::RanchMonster>(
                    vostrel::RanchMonsterServices{state.get(), &app->loader(), nullptr});
                m->set_position(engine::Vector3(2, 0, 9));
                return m;
            };
        }
        auto scene = vostrel::make_ranch_scene(vostrel::RanchServices{state.get(), nullptr, &app->loader()}, options,
                                               parts);
        ranch = scene.get();
        app->tree().change_scene(std::move(scene));
        for (int i = 0; i < 10; ++i) frame();  // built, its uploads done, the first laps past
        return ranch.get();
    }

    void frame() {
        app->step(1.0 / 60);
        app->renderer().wait_idle();
    }
};

Bench& gl() {
    static Bench b;
    static const bool started = b.start(engine::Display::WINDOW);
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

void count(benchmark::State& state, Bench& b, double ms) {
    state.counters["fps"] = ms > 0 ? 1000.0 / ms : 0.0;
    state.counters["draws"] = b.app->renderer().stats().draw_calls;
    state.counters["tris"] = static_cast<double>(b.app->renderer().stats().primitives);
    if (b.ranch.get() != nullptr) state.counters["tufts"] = b.ranch.get()->tufts();
    if (b.empty_ms > 0) state.counters["x_empty"] = ms / b.empty_ms;
}

// Every surface one unlit colour; no lights, fog or sky. Undone by remaking the scene.
void flatten(Ranch* ranch) {
    auto flat = std::make_shared<engine::StandardMaterial>();
    flat->albedo_color = engine::Color{0.4f, 0.6f, 0.3f, 1};
    flat->shading_mode = engine::ShadingMode::UNSHADED;
    flat->disable_fog = true;
    auto flat_two_sided = std::make_shared<engine::StandardMaterial>(*flat);
    flat_two_sided->cull_mode = engine::CullMode::DISABLED;
    ranch->walk([&](engine::Node& node) {
        if (auto* g = dynamic_cast<engine::GeometryInstance3D*>(&node)) {
            g->material_override = node.name() == "MeadowGrass" ? flat_two_sided : flat;
            g->cast_shadow = false;
        }
        if (auto* light = dynamic_cast<engine::Light3D*>(&node)) light->hide();
    });
    if (engine::Environment* env = ranch->environment()) {
        env->background_mode = engine::BackgroundMode::COLOR;
        env->fog_enabled = false;
        env->volumetric_fog_enabled = false;
        env->tonemap_mode = engine::ToneMapper::LINEAR;
        env->adjustment_enabled = false;
    }
}

// ---- the scene's own CPU work on the null back end ----

void BM_SceneCpuNull(benchmark::State& state) {
    double empty = 0, scene = 0;
    for (auto _ : state) {
        Bench b;
        if (!b.start(engine::Display::HEADLESS)) std::abort();
        auto time_frames = [&b](int n) {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < n; ++i) b.app->step(1.0 / 60);
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / n;
        };
        empty = time_frames(600);
        b.open(false);
        scene = time_frames(600);
    }
    state.counters["empty_ms"] = empty;
    state.counters["ranch_ms"] = scene;
    state.counters["own_ms"] = scene - empty;
    state.counters["of_60fps_pct"] = (scene - empty) / (1000.0 / 60) * 100;
}

// ---- the GL frames ----

void BM_EmptyFrame(benchmark::State& state) {
    Bench& b = gl();
    b.frame();
    b.empty_ms = ms_per_frame(state, b);
    count(state, b, b.empty_ms);
}

void BM_RanchFrame(benchmark::State& state) {
    Bench& b = gl();
    b.open(false);
    if (const char* path = std::getenv("VOSTREL_BENCH_CAPTURE")) {
        engine::Image image;
        if (b.app->main_view()->capture(image)) image.save_png(path);
    }
    b.desktop_ms = ms_per_frame(state, b);
    count(state, b, b.desktop_ms);
}

void BM_RanchFlatFloor(benchmark::State& state) {
    Bench& b = gl();
    flatten(b.open(false));
    for (int i = 0; i < 5; ++i) b.frame();
    const double ms = ms_per_frame(state, b);
    count(state, b, ms);
    if (ms > 0 && b.desktop_ms > 0) state.counters["ranch_x_flat"] = b.desktop_ms / ms;
}

void BM_RanchWebFrame(benchmark::State& state) {
    Bench& b = gl();
    b.open(true);
    const double ms = ms_per_frame(state, b);
    count(state, b, ms);
}

// ---- the monster and the home follow ----

void BM_RanchMonsterFrame(benchmark::State& state) {
    Bench& b = gl();
    b.open(false, true);
    // Past the first pause, so the actor walks and the camera follows.
    for (int i = 0; i < 360; ++i) b.frame();
    const double ms = ms_per_frame(state, b);
    count(state, b, ms);
}

// The actor's brain and the camera's home follow alone: each called once more per frame beside the tree's
// own frame, and timed.
void BM_ActorAndCameraCpuNull(benchmark::State& state) {
    double actor_ms = 0, camera_ms = 0;
    for (auto _ : state) {
        Bench b;
        if (!b.start(engine::Display::HEADLESS)) std::abort();
        Ranch* ranch = b.open(false, true);
        auto* actor = ranch->get_node<vostrel::RanchMonster>("Monster");
        if (actor == nullptr) std::abort();
        for (int i = 0; i < 300; ++i) b.app->step(1.0 / 60);
        double a = 0, c = 0;
        for (int i = 0; i < 600; ++i) {
            b.app->step(1.0 / 60);
            const auto t0 = std::chrono::steady_clock::now();
            actor->process(1.0 / 60);
            const auto t1 = std::chrono::steady_clock::now();
            ranch->cam().drive(1.0 / 60);
            const auto t2 = std::chrono::steady_clock::now();
            a += std::chrono::duration<double, std::milli>(t1 - t0).count();
            c += std::chrono::duration<double, std::milli>(t2 - t1).count();
        }
        actor_ms = a / 600;
        camera_ms = c / 600;
    }
    state.counters["actor_ms"] = actor_ms;
    state.counters["camera_ms"] = camera_ms;
    state.counters["of_60fps_pct"] = (actor_ms + camera_ms) / (1000.0 / 60) * 100;
}

// One route from the yard to the straw bed through the barn's walls.
void BM_RoutePlan(benchmark::State& state) {
    Bench b;
    if (!b.start(engine::Display::HEADLESS)) std::abort();
    Ranch* ranch = b.open(false);
    const std::vector<vostrel::Wall> walls = vostrel::BarnRoutes::walls_for(*ranch);
    size_t points = 0;
    for (auto _ : state) {
        const auto path = vostrel::BarnRoutes::route(engine::Vector2(1, 8), engine::Vector2(4.4f, -13.5f), walls);
        points = path.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
}

// One search of the vantages for a subject behind the food truck, whose plain view the truck blocks.
void BM_VantageSearch(benchmark::State& state) {
    Bench b;
    if (!b.start(engine::Display::HEADLESS)) std::abort();
    Ranch* ranch = b.open(false);
    vostrel::RanchCamera& cam = ranch->cam();
    cam.refresh_occluders();
    // Behind the first occluder's box (the truck or the house), seen through it.
    engine::Vector3 subject(36, 1.2f, 4);
    if (!cam.occluders.empty()) {
        const vostrel::RanchCamera::Occluder& o = cam.occluders.front();
        const engine::Vector3 centre = o.inverse.affine_inverse().xform(o.box.center());
        subject = engine::Vector3(centre.x, 1.2f, centre.z - 6.0f);
    }
    auto pose_of = [subject](vostrel::RanchCamera::Vantage v) {
        const float yaw = static_cast<float>(v.yaw * 3.14159265358979 / 180.0);
        const engine::Vector3 dir(std::sin(yaw) * 0.98f + std::cos(yaw) * 0.2f, 0,
                                  std::cos(yaw) * 0.98f - std::sin(yaw) * 0.2f);
        return vostrel::RanchCamera::Pose{subject + dir * static_cast<float>(12 * v.f) + engine::Vector3(0, 4, 0),
                                          subject};
    };
    for (auto _ : state) {
        const vostrel::RanchCamera::Vantage v = cam.clear_vantage(subject, pose_of, vostrel::RanchCamera::Vantage{});
        benchmark::DoNotOptimize(v);
    }
    state.counters["occluders"] = static_cast<double>(cam.occluders.size());
    state.counters["plain_blocked"] = cam.view_blocked(subject, pose_of(vostrel::RanchCamera::Vantage{}).pos) ? 1 : 0;
}

BENCHMARK(BM_SceneCpuNull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RanchFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_RanchFlatFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_RanchWebFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_RanchMonsterFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_ActorAndCameraCpuNull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RoutePlan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VantageSearch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
