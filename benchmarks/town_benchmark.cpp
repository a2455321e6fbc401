// The town's frame on the GL back end at 1280 x 720 (Mesa's software OpenGL offscreen, or the machine's
// driver), with the stand-in square: an empty frame (clear and show, before the scene exists); the home
// view with the main list; the same with the Honey Jar's small hover card open (its 440 x 400 preview
// with 2x multisampling); the bar's seat view with the seated actor and the house drink. Each also with
// the sun casting one orthogonal shadow map over the square, to decide whether the square can afford it.
// Prints frames per second, draws, triangles and each frame's ratio to the empty one.
// The figure to reach: every frame at most 35 times an empty frame. Measure on an idle machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/application.hpp"
#include "engine/core/rng.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/career/game_state.hpp"
#include "game/town/town.hpp"
#include "game/town/town_scene.hpp"
#include "game/town/town_social.hpp"
#include "game/town/town_ui.hpp"

namespace {

struct Bench {
    engine::ScopedRng seeded{20260916};
    std::unique_ptr<vostrel::GameState> state;
    std::unique_ptr<engine::Application> app;
    engine::Weak<vostrel::Town> town;
    double empty_ms = 0.0;

    bool start() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        const std::string scratch = (std::filesystem::temp_directory_path() / "vostrel_town_bench").string();
        std::filesystem::create_directories(scratch);
        setenv("VOSTREL_SAVE", (scratch + "/ranch.save").c_str(), 1);
        state = std::make_unique<vostrel::GameState>();
        state->adopt("cairn");
        // Met already: no greeting covers the frame.
        for (const char* flag : {"fergus_met", "quim_met", "pim_met"}) state->story_flags.set(flag, true);
        engine::ApplicationSettings settings;
        settings.window.width = 1280;
        settings.window.height = 720;
        settings.window.hidden = true;
        app = std::make_unique<engine::Application>(settings);
        return app->start();
    }

    vostrel::Town& open() {
        if (town.get() == nullptr) {
            std::unique_ptr<vostrel::Town> scene = vostrel::make_town_scene(*state, &app->loader());
            town = scene.get();
            app->tree().change_scene(std::move(scene));
            for (int i = 0; i < 10; ++i) frame();
        }
        return *town.get();
    }
    vostrel::TownUi& ui() { return *open().get_node<vostrel::TownUi>("UI"); }

    void frame() {
        app->step(1.0 / 60);
        app->renderer().wait_idle();
    }
    void frames(double secs) {
        for (int i = 0; i < static_cast<int>(secs * 60); ++i) frame();
    }
    void shadow(bool on) {
        if (engine::DirectionalLight3D* sun = open().sun()) {
            sun->shadow_enabled = on;
            sun->directional_shadow_mode = engine::ShadowMode::ORTHOGONAL;
            sun->directional_shadow_max_distance = 100.0f;
        }
    }
};

Bench& bench() {
    static Bench b;
    static const bool started = b.start();
    if (!started) std::abort();
    return b;
}

void measure(benchmark::State& state, Bench& b, const char* capture_name) {
    if (const char* folder = std::getenv("VOSTREL_BENCH_CAPTURE")) {
        engine::Image image;
        if (b.app->main_view()->capture(image)) image.save_png(std::string(folder) + "/" + capture_name + ".png");
    }
    const auto t0 = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        b.frame();
        ++n;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
                      static_cast<double>(std::max<int64_t>(n, 1));
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = b.app->renderer().stats().draw_calls;
    state.counters["tris"] = static_cast<double>(b.app->renderer().stats().primitives);
    if (b.empty_ms > 0.0) state.counters["ratio"] = ms / b.empty_ms;
}

void BM_EmptyFrame(benchmark::State& state) {
    Bench& b = bench();
    b.frame();
    const auto t0 = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        b.frame();
        ++n;
    }
    b.empty_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
                 static_cast<double>(std::max<int64_t>(n, 1));
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_HomeView(benchmark::State& state) {
    Bench& b = bench();
    b.open();
    b.shadow(state.range(0) != 0);
    b.ui().show_town_menu();
    b.frames(0.2);
    measure(state, b, state.range(0) != 0 ? "town_home_shadow" : "town_home");
}

void BM_HomeWithHoneyCard(benchmark::State& state) {
    Bench& b = bench();
    b.open();
    b.shadow(state.range(0) != 0);
    b.ui().show_town_menu();
    b.ui().item_hover("honey");
    b.frames(0.2);
    measure(state, b, state.range(0) != 0 ? "town_card_shadow" : "town_card");
    b.ui().close_plate();
}

void BM_BarSeat(benchmark::State& state) {
    Bench& b = bench();
    vostrel::Town& town = b.open();
    b.shadow(state.range(0) != 0);
    vostrel::TownSocial* social = town.get_node<vostrel::TownSocial>("TownSocial");
    b.ui().enter_bar();
    social->sit();
    b.frames(1.2);
    social->serve_house_drink();
    b.frames(1.6);
    measure(state, b, state.range(0) != 0 ? "town_bar_shadow" : "town_bar");
    b.ui().leave_social();
    b.frames(1.2);
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_HomeView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_HomeWithHoneyCard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_BarSeat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
