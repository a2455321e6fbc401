// The ranch overlay's cost at 1280 x 720 on the GL back end (Mesa's software OpenGL offscreen, or the
// machine's driver), against the idle ranch with the overlay built and hidden:
//   - the main menu with the status bars (at most 1.05 x);
//   - the feeding menu with the turning dish preview beside it (at most 1.25 x);
//   - the today board (at most 1.10 x).
// Each view is followed by the same view with its camera held, drawn with and without the overlay frame by
// frame in turn: `overlay_x` (and `overlay_x_fastest`, of the fastest frames) is what the overlay itself
// costs there. The feeding menu and the today board move the camera and the main menu reframes the home
// view beside itself, so part of a ratio to the hidden-overlay frame is the 3D view's own.
// Prints ms per frame (wall clock and processor time of the whole process), draws, both ratios to the
// hidden-overlay frame and the target. Every view is drawn once before anything is timed, so that no
// measurement pays for compiling shaders or rasterising glyphs the first time. Build in release and measure
// on an idle machine; on a busy one the processor-time ratio is the one to read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "benchmarks/ranch_gl_bench.hpp"
#include "engine/app/application.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/renderer.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/ranch/ranch.hpp"
#include "game/ranch/ranch_scene.hpp"
#include "game/ranch_menus/ranch_menu_services.hpp"
#include "game/ranch_menus/ranch_ui.hpp"
#include "game/ranch_menus/ranch_world.hpp"

namespace {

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
    ranch_bench::quiet_environment("ranch_ui");
    setenv("VOSTREL_NO_RITUALS", "1", 1);  // nothing plays on arrival: the main menu at once
    unsetenv("VOSTREL_PROFILE");
}

struct Bench {
    std::unique_ptr<vostrel::GameState> state;
    std::unique_ptr<engine::Application> app;
    StayHere scenes;
    engine::Weak<vostrel::Ranch> ranch;
    engine::Weak<vostrel::RanchUi> ui;
    ranch_bench::FrameTime hidden;
    ranch_bench::FrameTime last;  // the latest view with its overlay

    bool start() {
        quiet_environment();
        state = std::make_unique<vostrel::GameState>();
        state->adopt("hare");
        state->money = 5000;
        state->story_flags.set("rollo_met", true);  // the today board opens without the announcer
        app = ranch_bench::start_app();
        if (app == nullptr) return false;
        warm_up();
        return true;
    }
    // Each measured view drawn for a while, its first-time costs paid.
    void warm_up() {
        vostrel::RanchUi* u = open();
        u->hide();
        for (int i = 0; i < 30; ++i) frame();
        u->show();
        for (int i = 0; i < 30; ++i) frame();
        state->pending_feed = true;
        u->feed_scene();
        for (int i = 0; i < 120; ++i) frame();
        answer_dialogue();
        ui.get()->feed_hover("Tablet");
        for (int i = 0; i < 30; ++i) frame();
        u = open();
        u->show_battle_menu();
        for (int i = 0; i < 30; ++i) frame();
    }
    // A fresh ranch with the box monster and the overlay on its main menu.
    vostrel::RanchUi* open() {
        state->pending_feed = false;
        vostrel::RanchParts parts;
        parts.monster = [] { return std::unique_ptr<engine::Node3D>(new ranch_bench::BoxMonster()); };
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
    void frame() { ranch_bench::frame(*app); }
    // Reads out every line the dialogue box shows.
    void answer_dialogue() {
        for (int i = 0; i < 40 && ui.get()->dialogue()->is_visible(); ++i) {
            ui.get()->dialogue()->advance_input();
            ui.get()->dialogue()->advance_input();
            frame();
        }
    }
};

Bench& gl() {
    static Bench b;
    static const bool started = b.start();
    if (!started) std::abort();
    return b;
}

void report(benchmark::State& state, Bench& b, ranch_bench::FrameTime t, double target) {
    ranch_bench::report(state, *b.app, t, b.hidden, "x_hidden", target);
    b.last = t;
}

// The view just measured, its camera held where it is, drawn frame by frame with the overlay and without
// it in turn, so that both halves see the same machine; the fastest frame of each is the least disturbed.
void same_view_bare(benchmark::State& state) {
    Bench& b = gl();
    if (b.ranch.get() == nullptr || b.ui.get() == nullptr) {
        state.SkipWithError("no view to compare");
        return;
    }
    b.ranch.get()->set_scene_busy(true);
    for (int i = 0; i < 10; ++i) b.frame();
    using clock = std::chrono::steady_clock;
    double with_sum = 0, bare_sum = 0, with_min = 1e9, bare_min = 1e9;
    int64_t pairs = 0;
    for (auto _ : state) {
        for (const bool shown : {true, false}) {
            if (shown) b.ui.get()->show();
            else b.ui.get()->hide();
            const auto t0 = clock::now();
            b.frame();
            const double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
            (shown ? with_sum : bare_sum) += ms;
            double& least = shown ? with_min : bare_min;
            least = std::min(least, ms);
        }
        ++pairs;
    }
    b.ui.get()->show();
    if (pairs == 0 || bare_sum <= 0) return;
    state.counters["ms"] = with_sum / static_cast<double>(pairs);
    state.counters["bare_ms"] = bare_sum / static_cast<double>(pairs);
    state.counters["overlay_x"] = with_sum / bare_sum;
    state.counters["overlay_x_fastest"] = with_min / bare_min;
}
void BM_MainMenuViewBare(benchmark::State& state) { same_view_bare(state); }
void BM_FeedingViewBare(benchmark::State& state) { same_view_bare(state); }
void BM_TodayBoardViewBare(benchmark::State& state) { same_view_bare(state); }

void BM_RanchOverlayHiddenFrame(benchmark::State& state) {
    Bench& b = gl();
    b.open()->hide();
    for (int i = 0; i < 10; ++i) b.frame();
    b.hidden = ranch_bench::frame_time(state, *b.app);
    report(state, b, b.hidden, 1.0);
}

void BM_MainMenuFrame(benchmark::State& state) {
    Bench& b = gl();
    vostrel::RanchUi* ui = b.open();
    if (ui->main_menu() == nullptr) ui->show_main_menu();
    for (int i = 0; i < 10; ++i) b.frame();
    const ranch_bench::FrameTime t = ranch_bench::frame_time(state, *b.app);
    report(state, b, t, 1.05);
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
    const ranch_bench::FrameTime t = ranch_bench::frame_time(state, *b.app);
    report(state, b, t, 1.25);
}

void BM_TodayBoardFrame(benchmark::State& state) {
    Bench& b = gl();
    vostrel::RanchUi* ui = b.open();
    ui->show_battle_menu();
    for (int i = 0; i < 30; ++i) b.frame();
    if (ui->today_board() == nullptr) state.SkipWithError("no today board");
    const ranch_bench::FrameTime t = ranch_bench::frame_time(state, *b.app);
    report(state, b, t, 1.10);
}

}  // namespace

BENCHMARK(BM_RanchOverlayHiddenFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_MainMenuViewBare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FeedingMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FeedingViewBare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_TodayBoardFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_TodayBoardViewBare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
