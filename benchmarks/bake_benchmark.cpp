// The bakes a fighter runs at the moment of an attack or a hit, on a 65-bone humanoid whose clips carry all
// three tracks of every bone: one high-kick bake, one shoulder-check ("hook") rebake and one heavy purrbot
// reaction. Each should stay under a quarter of a 60 fps frame (4.2 ms); "of_quarter_frame" is the share.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/core/scene_tree.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/species_visuals/battle_performance.hpp"
#include "game/species_visuals/ghost_armor_melee.hpp"
#include "game/species_visuals/purrbot_pose.hpp"
#include "tests/game/species_visuals/humanoid_fixture.hpp"

namespace {

using engine::Vector3;
using namespace visuals_test;

constexpr int BONES = 65;
constexpr double QUARTER_FRAME = 4.2e-3;

using Clock = std::chrono::steady_clock;

// The share of a quarter frame one bake takes, from the seconds its iterations took.
void report(benchmark::State& state, double seconds) {
    state.counters["of_quarter_frame"] = seconds / static_cast<double>(state.iterations()) / QUARTER_FRAME;
}

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Ring {
    engine::SceneTree tree;
    FakeBattle* battle = tree.root()->add_child(std::make_unique<FakeBattle>());
    FakeFighter* actor = battle->add_child(std::make_unique<FakeFighter>("Player"));
    FakeFighter* defender = battle->add_child(std::make_unique<FakeFighter>("Enemy"));

    explicit Ring(Naming naming) {
        const int base = naming == Naming::MIXAMO ? 21 : 27;
        actor->body = add_humanoid(*actor, naming, BONES - base);
        actor->set_position(Vector3(-3, 0, 0));
        defender->set_position(Vector3(1, 0, 0));
        defender->height = 0.8;
    }
};

void BM_KickBake(benchmark::State& state) {
    Ring ring(Naming::MIXAMO);
    add_kick_clip(ring.actor->body);
    vostrel::PerformanceUtil::preserve(ring.actor->body.player, vostrel::ContactPerformance::SOURCE_CLIP);
    vostrel::RIG::plant(ring.actor->body.player, ring.actor->body.skeleton);
    double seconds = 0;
    for (auto _ : state) {
        auto* kick = ring.actor->add_child(std::make_unique<vostrel::ContactPerformance>());
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(kick->start(*ring.actor, *ring.defender));
        seconds += since(start);
        state.PauseTiming();
        ring.actor->cancel_lunge();
        ring.tree.step(1.0 / 60);
        state.ResumeTiming();
    }
    report(state, seconds);
}
BENCHMARK(BM_KickBake)->Unit(benchmark::kMillisecond);

void BM_HookRebake(benchmark::State& state) {
    Ring ring(Naming::BLENDER);
    add_clip(ring.actor->body, "hook", 1.2, [](double, const engine::Skeleton3D&, vostrel::PoseSample&) {});
    ring.actor->set_position(Vector3(0, 0, 0));
    ring.defender->set_position(Vector3(2, 0, 0));
    vostrel::StrikeTarget target;
    target.node = ring.defender;
    target.visual_height = 3.0;
    engine::Dictionary motion;
    motion.set("root_motion", "shoulder_step");
    motion.set("advance", 1.2);
    motion.set("step_start", 0.18);
    engine::Dictionary move;
    move.set("id", "hook");
    move.set("motion", motion);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(vostrel::GhostArmorMelee::prepare(*ring.actor, target, move, 0.5));
    report(state, since(start));
}
BENCHMARK(BM_HookRebake)->Unit(benchmark::kMillisecond);

void BM_HeavyReaction(benchmark::State& state) {
    Ring ring(Naming::MIXAMO);
    ring.actor->body.model->set_scale(Vector3(2.0f));
    ring.actor->height = 3.6;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(vostrel::PurrbotPose::reaction(*ring.actor, "heavy", 0.9));
    report(state, since(start));
}
BENCHMARK(BM_HeavyReaction)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
