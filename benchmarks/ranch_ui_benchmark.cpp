// The ranch overlay's cost at 1280 x 720 on the GL back end (Mesa's software OpenGL offscreen, or the
// machine's driver), against the idle ranch with the overlay built and hidden:
//   - the main menu with the status bars (at most 1.05 x);
//   - the feeding menu with the turning dish preview beside it (at most 1.25 x);
//   - the today board (at most 1.10 x).
// Prints ms per frame, draws, the ratio to the hidden-overlay frame and the target. Build in release and
// measure on an idle machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/application.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/renderer.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/kit/mb.hpp"
#include "game/ranch/ranch.hpp"
#include "game/ranch/ranch_scene.hpp"
#include "game/ranch_menus/ranch_menu_services.hpp"
#include "game/ranch_menus/ranch_ui.hpp"
#include "game/ranch_menus/ranch_world.hpp"

namespace {

using engine::Color;
using engine::Vector3;
using vostrel::MB;

// A monster of one box, standing still unless a director moves it.
class BenchActor : public engine::Node3D, public vostrel::RanchActor {
public:
    BenchActor() : engine::Node3D("Monster") {
        body_ = MB::pivot(this, "Body", Vector3(0));
        MB::add(body_, "BodyMesh", MB::box(Vector3(1.2f, 2.6f, 1.0f)), MB::mat(Color{0.85f, 0.45f, 0.3f, 1}),
                Vector3(0, 1.3f, 0));
    }
    engine::Node3D* node() override { return this; }
    engine::Node3D* model() override { return body_; }
    std::optional<float> height() const override { return 2.6f; }

private:
    engine::Node3D* body_;
};

// Scene changes that never happen: the benchmark stays on its ranch.
class StayHere : public vostrel::SceneChanger {
public:
    void go(const std::string& path) override { (void)path; }
    void reload() override {}
    bool can_go(const std::string& path) const override {
        (void)path;
        return false;
    }
};

void quiet_environment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VOSTREL_TOD", "day", 1);
    setenv("VOSTREL_WEATHER", "clear", 1);
    setenv("VOSTREL_NO_RITUALS", "1", 1);  // nothing plays on arrival: the main menu at once
    unsetenv("VOSTREL_PROFILE");
    const std::string scratch = (std::filesystem::temp_directory_path() / "vostrel_ranch_ui_bench").string();
    std::filesystem::create_directories(scratch);
    setenv("VOSTREL_SAVE", (scratch + "/ranch_ui.save").c_str(), 1);
}

struct Bench {
    std::unique_ptr<vostrel::GameState> state;
    std::unique_ptr<engine::Application> app;
    StayHere scenes;
    engine::Weak<vostrel::Ranch> ranch;
    engine::Weak<vostrel::RanchUi> ui;
    double hidden_ms = 0;

    bool start() {
        quiet_environment();
        state = std::make_unique<vostrel::GameState>();
        state->adopt("hare");
        state->money = 5000;
        state->story_flags.set("rollo_met", true);  // the today board opens without the announcer
        engine::ApplicationSettings settings;
        settings.window.width = 1280;
        settings.window.height = 720;
        settings.window.hidden = true;
        settings.loader_threads = 0;
        app = std::make_unique<engine::Application>(settings);
        return app->start(engine::Display::WINDOW);
    }
    // A fresh ranch with the box monster and the overlay on its main menu.
    vostrel::RanchUi* open() {
        state->pending_feed = false;
        vostrel::RanchParts parts;
        parts.monster = [] { return std::unique_ptr<engine::Node3D>(new BenchActor()); };
        parts.ui = [this]() -> std::unique_ptr<engine::Node> {
            vostrel::RanchMenuServices s;
            s.state = state.get();
            s.scenes = &scenes;
            s.loader = &app->loader();
            return std::make_unique<vostrel::RanchUi>(std::move(s));
        };
        auto scene = vostrel::make_ranch_scene(vostrel::RanchServices{state.get(), nullptr, &app->loader()}, {}, parts);
        ranch = scene.get();
        app->tree().change_scene(std::move(scene));
        for (int i = 0; i < 30; ++i) frame();
        ui = dynamic_cast<vostrel::RanchUi*>(ranch.get()->find_child("UI"));
        if (ui.get() == nullptr) std::abort();
        return ui.get();
    }
    void frame() {
        app->step(1.0 / 60);
        app->renderer().wait_idle();
    }
    // Reads out every line the dialogue box shows.
    void answer_dialogue() {
        for (int i = 0; i < 40 && ui.get()->dialogue()->is_visible(); ++i) {
            ui.get()->dialogue()->advance_input();
            ui.get()->dialogue()->advance_input();
            frame();
        }
    }
    int draws() { return static_cast<int>(app->renderer().stats().draw_calls); }
};

Bench& gl() {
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

void report(benchmark::State& state, Bench& b, double ms, double target) {
    state.counters["ms"] = ms;
    state.counters["draws"] = b.draws();
    if (b.hidden_ms > 0) {
        state.counters["x_hidden"] = ms / b.hidden_ms;
        state.counters["target_x"] = target;
    }
}

void BM_RanchOverlayHiddenFrame(benchmark::State& state) {
    Bench& b = gl();
    b.open()->hide();
    for (int i = 0; i < 10; ++i) b.frame();
    b.hidden_ms = ms_per_frame(state, b);
    report(state, b, b.hidden_ms, 1.0);
}

void BM_MainMenuFrame(benchmark::State& state) {
    Bench& b = gl();
    vostrel::RanchUi* ui = b.open();
    if (ui->main_menu() == nullptr) ui->show_main_menu();
    for (int i = 0; i < 10; ++i) b.frame();
    const double ms = ms_per_frame(state, b);
    report(state, b, ms, 1.05);
}

void BM_FeedingMenuFrame(benchmark::State& state) {
    Bench& b = gl();
    vostrel::RanchUi* ui = b.open();
    b.state->pending_feed = true;
    ui->feed_scene();
    for (int i = 0; i < 120; ++i) b.frame();  // the monster at the serving mark
    b.answer_dialogue();
    ui->feed_hover("Tablet");  // the dish turning on its plate beside the menu
    if (ui->dish_preview() == nullptr) state.SkipWithError("no dish preview");
    for (int i = 0; i < 10; ++i) b.frame();
    const double ms = ms_per_frame(state, b);
    report(state, b, ms, 1.25);
}

void BM_TodayBoardFrame(benchmark::State& state) {
    Bench& b = gl();
    vostrel::RanchUi* ui = b.open();
    ui->show_battle_menu();
    for (int i = 0; i < 30; ++i) b.frame();
    if (ui->today_board() == nullptr) state.SkipWithError("no today board");
    const double ms = ms_per_frame(state, b);
    report(state, b, ms, 1.10);
}

}  // namespace

BENCHMARK(BM_RanchOverlayHiddenFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FeedingMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_TodayBoardFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
