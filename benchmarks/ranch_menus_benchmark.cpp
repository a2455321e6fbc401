// The directors' cost on the ranch at 1280 x 720 on the GL back end (Mesa's software OpenGL offscreen, or
// the machine's driver), each against the idle ranch frame:
//   - a drill vignette: the keg roll and the scarecrow whirlwind with their effects, looped (at most 1.10 x);
//   - the kitchen phase of a feeding at a fixture truck (at most 1.10 x);
//   - the sleeping nap with its panel, letters and farm tour (at most 1.10 x);
//   - the study loft's over-the-desk shot (at most 1.15 x), with the loft's draw calls unmerged and merged
//     (the merge must leave at most 1/8);
//   - StudyDirector::build on its own (at most 40 ms; it runs on the frame the drill starts).
// Prints ms per frame, draws, the ratio to the idle frame and the target. Measure on an idle machine.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "benchmarks/ranch_gl_bench.hpp"
#include "engine/app/application.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/career/care.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/mb.hpp"
#include "game/ranch/ranch.hpp"
#include "game/ranch/ranch_scene.hpp"
#include "game/ranch_menus/feeding_director.hpp"
#include "game/ranch_menus/ranch_world_adapter.hpp"
#include "game/ranch_menus/rest_director.hpp"
#include "game/ranch_menus/study_director.hpp"
#include "game/ranch_menus/training_director.hpp"

namespace {

using engine::Color;
using engine::Vector3;
using vostrel::MB;

// One instance lives for the whole process and is shared by the benchmarks. Members are destroyed
// in reverse order, so the adapter goes before the application, and the game state, whose raw
// pointer the scene is given, goes last.
struct Bench {
    std::unique_ptr<vostrel::GameState> state;
    std::unique_ptr<engine::Application> app;
    engine::Weak<vostrel::Ranch> ranch;
    std::unique_ptr<vostrel::RanchWorldAdapter> world;
    // Stays 0 until BM_IdleRanchFrame has run. With 0 the shared report leaves out the ratio and
    // its target, as when a filter skips the idle benchmark.
    double idle_ms = 0;

    bool start() {
        // Comes first, so that the variables are in place before the game state and the
        // application are constructed.
        ranch_bench::quiet_environment("menus");
        state = std::make_unique<vostrel::GameState>();
        app = ranch_bench::start_app();
        return app != nullptr;
    }
    // A fresh ranch with the box monster.
    vostrel::Ranch* open() {
        vostrel::RanchParts parts;
        parts.monster = [] { return std::unique_ptr<engine::Node3D>(new ranch_bench::BoxMonster()); };
        auto scene = vostrel::make_ranch_scene(vostrel::RanchServices{state.get(), nullptr, &app->loader()}, {}, parts);
        // Taken before the move below, which leaves `scene` empty.
        ranch = scene.get();
        app->tree().change_scene(std::move(scene));
        // Untimed frames on the new scene, before the adapter is made and the caller measures.
        for (int i = 0; i < 10; ++i) frame();
        // Until this line `world` still holds the adapter made for the previous ranch, so callers
        // read it only after open() has returned.
        world = std::make_unique<vostrel::RanchWorldAdapter>(*ranch.get());
        return ranch.get();
    }
    void frame() { ranch_bench::frame(*app); }
};

// Started by the first benchmark that calls it, and only once. A failed start aborts the process,
// since no benchmark here can run without the application.
Bench& gl() {
    static Bench b;
    static const bool started = b.start();
    if (!started) std::abort();
    return b;
}

// With an idle frame of 10 ms and a view of 10.8 ms, x_idle is 1.08, to be read beside target_x.
// The target is only printed; exceeding it fails nothing.
void report(benchmark::State& state, Bench& b, double ms, double target) {
    ranch_bench::report(state, *b.app, ms, b.idle_ms, "x_idle", target);
}

// Sets the base the other frame benchmarks divide by, so it has to run before them. The library
// may call it several times while it looks for an iteration count, and the last call's value
// stays.
void BM_IdleRanchFrame(benchmark::State& state) {
    Bench& b = gl();
    b.open();
    b.idle_ms = ranch_bench::ms_per_frame(state, *b.app);
    report(state, b, b.idle_ms, 1.0);
}

// A fixture rig of boxes for the keg roll and the scarecrow.
vostrel::TrainingRig drill_rig(vostrel::Ranch& ranch, engine::Node3D& props, const std::string& variation) {
    // Each call adds its own keg and dummy under the same props at the same spot, so calling it
    // twice leaves two overlapping sets in the scene.
    vostrel::TrainingRig rig;
    const Vector3 spot(10, 0, 8);
    rig.root = &props;
    rig.prop = spot;
    rig.variation = variation;
    rig.camera = ranch.camera();
    // The pivot carries the place and the 90 degree tilt, and the mesh beneath it is handed over
    // separately as barrel_spin, so the two can be turned independently.
    engine::Node3D* keg = MB::pivot(&props, "KegRollPivot", spot + Vector3(0, 0.54f, 0), Vector3(90, 0, 0));
    rig.barrel = keg;
    rig.barrel_spin = MB::add(keg, "Keg", MB::cylinder(0.5f, 0.5f, 1.1f, 16), MB::mat(Color{0.5f, 0.33f, 0.2f, 1}), Vector3(0));
    engine::Node3D* dummy = MB::pivot(&props, "Dummy", spot);
    rig.dummy_root = dummy;
    // The box is centred on its offset: 1.8 high at 1.3, it reaches from 0.4 to 2.2 above the
    // spot.
    rig.dummy_body = MB::add(dummy, "DummyBody", MB::box(Vector3(0.6f, 1.8f, 0.5f)), MB::mat(Color{0.8f, 0.7f, 0.4f, 1}),
                             Vector3(0, 1.3f, 0));
    return rig;
}

void BM_DrillVignetteFrame(benchmark::State& state) {
    Bench& b = gl();
    vostrel::Ranch* ranch = b.open();
    engine::Node3D* props = ranch->add_child(std::make_unique<engine::Node3D>("TrainProps"));
    const vostrel::TrainingRig keg = drill_rig(*ranch, *props, "power_keg_roll");
    const vostrel::TrainingRig whirl = drill_rig(*ranch, *props, "skill_scarecrow_whirlwind");
    vostrel::RanchActor* actor = b.world->monster();
    ranch->set_scene_busy(true);
    // Empties once the director has been freed, which is how the lambda below knows that a
    // vignette is over.
    engine::Weak<vostrel::TrainingDirector> running;
    int turn = 0;
    auto keep_drilling = [&] {
        if (running.get() != nullptr) return;
        auto* d = ranch->add_child(std::make_unique<vostrel::TrainingDirector>());
        // Connected before run(), so that a finish is not missed. The director queues its own
        // removal.
        d->done.connect(d, [d] { d->queue_free(); });
        running = d;
        // Turn 0 takes the keg, turn 1 the scarecrow, turn 2 the keg again.
        const bool first = turn++ % 2 == 0;
        d->run(*actor, first ? keg : whirl, first ? "power" : "skill", true, true);
    };
    // The lambda runs inside the timed loop, so creating and starting each director counts towards
    // the average.
    const double ms = ranch_bench::ms_per_frame(state, *b.app, keep_drilling);
    report(state, b, ms, 1.10);
}

void BM_KitchenFrame(benchmark::State& state) {
    Bench& b = gl();
    vostrel::Ranch* ranch = b.open();
    engine::Node3D* house = ranch->house_root();
    auto t = std::make_unique<engine::Node3D>("Truck");
    engine::Node3D* truck = house->add_child(std::move(t));
    MB::add(truck, "Body", MB::box(Vector3(4.2f, 3.2f, 2.2f)), MB::mat(Color{0.86f, 0.84f, 0.78f, 1}), Vector3(1.4f, 1.6f, 0));
    engine::Weak<vostrel::FeedingDirector> running;
    auto keep_cooking = [&] {
        vostrel::FeedingDirector* d = running.get();
        // Each feeding measured through its kitchen only: a new one starts when the kitchen has ended.
        if (d != nullptr && d->kitchen_log.ended_at == 0.0) return;
        // The outgoing director is only queued for removal; `running` is pointed at its successor
        // below, so it is not queued again on the next frame.
        if (d != nullptr) d->queue_free();
        auto* made = ranch->add_child(std::make_unique<vostrel::FeedingDirector>());
        running = made;
        made->play(*b.world, "bread");
    };
    // Sixty untimed steps of 1/60 s, one second of game time, so that timing begins with a feeding
    // already under way.
    for (int i = 0; i < 60; ++i) {
        keep_cooking();
        b.frame();
    }
    const double ms = ranch_bench::ms_per_frame(state, *b.app, keep_cooking);
    report(state, b, ms, 1.10);
}

void BM_SleepingNapFrame(benchmark::State& state) {
    Bench& b = gl();
    vostrel::Ranch* ranch = b.open();
    vostrel::RestNap nap;
    // A constant instead of a clock, matching the 45 given to the preview, so the remaining time
    // does not depend on how long the benchmark runs.
    nap.seconds = [] { return int64_t{45}; };
    nap.preview = [] { return vostrel::nap_preview(45, 40.0, 30.0, 1); };
    nap.monster_name = "Bench";
    auto* d = ranch->add_child(std::make_unique<vostrel::RestDirector>(nap));
    d->run_live(*b.world, true);
    for (int i = 0; i < 120; ++i) b.frame();  // letters rising, panel shown
    const double ms = ranch_bench::ms_per_frame(state, *b.app);
    report(state, b, ms, 1.10);
    // Called after the report, so that leaving affects neither the time nor the draw count.
    d->leave_napping("town");
}

// Counts by dynamic_cast, so classes derived from MeshInstance3D count too. The loft benchmark
// uses the number in place of measured draw calls.
int mesh_nodes(engine::Node& root) {
    int n = 0;
    root.walk([&n](engine::Node& node) { n += dynamic_cast<engine::MeshInstance3D*>(&node) != nullptr ? 1 : 0; });
    return n;
}

void BM_LoftOverTheDeskFrame(benchmark::State& state) {
    Bench& b = gl();
    vostrel::Ranch* ranch = b.open();
    vostrel::RanchActor* actor = b.world->monster();
    engine::Node3D* unmerged_props = ranch->add_child(std::make_unique<engine::Node3D>("UnmergedProps"));
    // The final false keeps the parts separate. This loft is built only to be counted and is never
    // timed.
    const vostrel::StudyRig unmerged = vostrel::StudyDirector::build(*b.world, *unmerged_props, *actor, "", false);
    const int parts = mesh_nodes(*unmerged.stage.get());
    unmerged_props->queue_free();
    // Lets the queued removal take place before the merged loft is built, so that the timed frames
    // do not include both.
    b.frame();
    engine::Node3D* props = ranch->add_child(std::make_unique<engine::Node3D>("TrainProps"));
    vostrel::StudyRig rig = vostrel::StudyDirector::build(*b.world, *props, *actor, "", true);
    const int merged = mesh_nodes(*rig.stage.get());
    engine::Node3D* stage = rig.stage.get();
    stage->show();
    if (engine::Node3D* windmill = b.world->windmill()) windmill->hide();
    ranch->set_scene_busy(true);
    const float T = rig.top_floor, h = rig.height;
    actor->node()->set_global_position(stage->to_global(rig.seat));
    engine::Camera3D* cam = ranch->camera();
    // Eye and target are given in the stage's own space and scaled by the rig's height. For a
    // height of 2.0 the eye is 1.68 above the top floor and the target 1.14, so the shot looks
    // down by 0.54.
    cam->set_global_transform(engine::Transform3D(engine::Basis(1.0f), stage->to_global(Vector3(-2.2f, T + 0.84f * h, -2.25f)))
                                  .looking_at(stage->to_global(Vector3(-0.35f, T + 0.57f * h, 0.35f))));
    cam->fov = 51.0f;
    for (int i = 0; i < 5; ++i) b.frame();
    const double ms = ranch_bench::ms_per_frame(state, *b.app);
    report(state, b, ms, 1.15);
    state.counters["loft_parts_unmerged"] = parts;
    state.counters["loft_draws_merged"] = merged;
    // 80 parts merged into 8 meshes give 0.1, within the 0.125 target. With no parts the share is
    // 0 instead of a division by zero.
    state.counters["merged_share"] = parts > 0 ? static_cast<double>(merged) / parts : 0.0;
    state.counters["share_target"] = 1.0 / 8.0;
    vostrel::StudyDirector::restore(b.world.get(), rig);
}

void BM_StudyBuild(benchmark::State& state) {
    Bench& b = gl();
    vostrel::Ranch* ranch = b.open();
    vostrel::RanchActor* actor = b.world->monster();
    for (auto _ : state) {
        auto* props = ranch->add_child(std::make_unique<engine::Node3D>("TrainProps"));
        vostrel::StudyDirector::build(*b.world, *props, *actor, "cairn");
        // Removal and the frame that carries it out stay off the clock, and the props do not pile
        // up from one iteration to the next.
        state.PauseTiming();
        props->queue_free();
        b.frame();
        state.ResumeTiming();
    }
    state.counters["target_ms"] = 40.0;
}

// Registered first because benchmarks run in this order by default and the later ones need
// idle_ms.
BENCHMARK(BM_IdleRanchFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DrillVignetteFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_KitchenFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_SleepingNapFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_LoftOverTheDeskFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
// A fixed ten builds, not a minimum time, as each iteration also costs an untimed frame.
BENCHMARK(BM_StudyBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
