// What the ranch benchmarks on the GL back end share: a hidden 1280 x 720 window on a quiet day, a monster of
// one box, a frame stepped and waited for, and the per-frame time reported against a base frame.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/application.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/renderer.hpp"
#include "game/kit/mb.hpp"
#include "game/ranch_menus/ranch_world.hpp"

namespace ranch_bench {

// A monster of one box, standing still unless a director moves it.
class BoxMonster : public engine::Node3D, public vostrel::RanchActor {
public:
    BoxMonster() : engine::Node3D("Monster") {
        using vostrel::MB;
        body_ = MB::pivot(this, "Body", engine::Vector3(0));
        MB::add(body_, "BodyMesh", MB::box(engine::Vector3(1.2f, 2.6f, 1.0f)),
                MB::mat(engine::Color{0.85f, 0.45f, 0.3f, 1}), engine::Vector3(0, 1.3f, 0));
    }
    engine::Node3D* node() override { return this; }
    engine::Node3D* model() override { return body_; }
    std::optional<float> height() const override { return 2.6f; }

private:
    engine::Node3D* body_;
};

// Offscreen where nothing else is set, a clear day, and a scratch save "<name>.save" in its own folder.
inline void quiet_environment(const std::string& name) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VOSTREL_TOD", "day", 1);
    setenv("VOSTREL_WEATHER", "clear", 1);
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("vostrel_" + name + "_bench");
    std::filesystem::create_directories(scratch);
    setenv("VOSTREL_SAVE", (scratch / (name + ".save")).string().c_str(), 1);
}

// The hidden 1280 x 720 window with no loader threads, started; null when it cannot start.
inline std::unique_ptr<engine::Application> start_app() {
    engine::ApplicationSettings settings;
    settings.window.width = 1280;
    settings.window.height = 720;
    settings.window.hidden = true;
    settings.loader_threads = 0;
    auto app = std::make_unique<engine::Application>(settings);
    if (!app->start(engine::Display::WINDOW)) return nullptr;
    return app;
}

// One 60 Hz frame, waited for until the renderer is idle.
inline void frame(engine::Application& app) {
    app.step(1.0 / 60);
    app.renderer().wait_idle();
}

// A frame's cost: the wall-clock milliseconds, and the processor milliseconds of the whole process (every
// thread, the software rasteriser's included), which a busy machine inflates far less.
struct FrameTime {
    double ms = 0;
    double cpu_ms = 0;
};

// The frame's cost averaged over the benchmark's iterations, `each` run before every frame.
inline FrameTime frame_time(benchmark::State& state, engine::Application& app, const std::function<void()>& each = {}) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    int64_t frames = 0;
    for (auto _ : state) {
        if (each) each();
        frame(app);
        ++frames;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const double cpu_ms = 1000.0 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    if (frames == 0) return {};
    return {ms / static_cast<double>(frames), cpu_ms / static_cast<double>(frames)};
}

// Milliseconds per frame over the benchmark's iterations, `each` run before every frame.
inline double ms_per_frame(benchmark::State& state, engine::Application& app, const std::function<void()>& each = {}) {
    return frame_time(state, app, each).ms;
}

// The frame's ms and draws, and once the base frame is measured, the ratio to it (counter `ratio`) and its target.
inline void report(benchmark::State& state, engine::Application& app, double ms, double base_ms, const char* ratio,
                   double target) {
    state.counters["ms"] = ms;
    state.counters["draws"] = static_cast<double>(app.renderer().stats().draw_calls);
    if (base_ms > 0) {
        state.counters[ratio] = ms / base_ms;
        state.counters["target_x"] = target;
    }
}

// As report, with the processor time beside the wall clock: counters `cpu_ms` and `<ratio>_cpu`.
inline void report(benchmark::State& state, engine::Application& app, FrameTime t, FrameTime base, const char* ratio,
                   double target) {
    report(state, app, t.ms, base.ms, ratio, target);
    state.counters["cpu_ms"] = t.cpu_ms;
    if (base.cpu_ms > 0) state.counters[std::string(ratio) + "_cpu"] = t.cpu_ms / base.cpu_ms;
}

}  // namespace ranch_bench
