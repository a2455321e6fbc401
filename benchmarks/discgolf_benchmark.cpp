// The disc golf course's frame on the GL back end at 1280 x 720 (Mesa's software OpenGL offscreen, or the
// machine's driver), beside an empty frame (clear and show, before the scene exists): the course at the
// first tee with the HUD up and the sun's shadows on. Prints frames per second, draws, triangles and the course frame's ratio to the empty one.
// The figure to reach: a course frame at most 35 times an empty frame. Measure on an idle machine.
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
#include "engine/render/renderer.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/career/game_state.hpp"
#include "game/discgolf/discgolf.hpp"

namespace {

struct Bench {
    engine::ScopedRng seeded{20260916};
    std::unique_ptr<vostrel::GameState> state;
    std::unique_ptr<engine::Application> app;
    engine::Weak<vostrel::DiscGolf> round;
    double empty_ms = 0.0;

    bool start() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The career never saves here, but it picks a path at birth: keep it out of the player's folder.
        const std::string scratch = (std::filesystem::temp_directory_path() / "vostrel_discgolf_bench").string();
        std::filesystem::create_directories(scratch);
        setenv("VOSTREL_SAVE", (scratch + "/ranch.save").c_str(), 1);
        state = std::make_unique<vostrel::GameState>();
        engine::ApplicationSettings settings;
        settings.window.width = 1280;
        settings.window.height = 720;
        settings.window.hidden = true;
        app = std::make_unique<engine::Application>(settings);
        return app->start();
    }

    // The round at its first tee, made on first use: the empty frame runs before it.
    void open_course() {
        if (round.get() != nullptr) return;
        auto scene = std::make_unique<vostrel::DiscGolf>(*state, &app->loader());
        round = scene.get();
        app->tree().change_scene(std::move(scene));
        for (int i = 0; i < 10; ++i) frame();  // the scene in place, its uploads done
    }

    void frame() {
        app->step(1.0 / 60);  // collects, draws through the main view and shows the picture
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

void BM_EmptyFrame(benchmark::State& state) {
    Bench& b = bench();
    b.frame();
    b.empty_ms = ms_per_frame(state, b);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = b.app->renderer().stats().draw_calls;
}

void BM_CourseFrame(benchmark::State& state) {
    Bench& b = bench();
    b.open_course();
    if (const char* path = std::getenv("VOSTREL_BENCH_CAPTURE")) {
        engine::Image image;
        if (b.app->main_view()->capture(image)) image.save_png(path);
    }
    const double ms = ms_per_frame(state, b);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = b.app->renderer().stats().draw_calls;
    state.counters["tris"] = static_cast<double>(b.app->renderer().stats().primitives);
    if (b.empty_ms > 0.0) state.counters["ratio"] = ms / b.empty_ms;
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CourseFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
