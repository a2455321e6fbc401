// Model loading and animation: how long loading and instancing a skinned glTF model takes (5,000
// triangles, 30 bones, 8 clips, written by the test fixture builder), and how long one frame of 25 animated
// copies takes on the null back end (players, bone poses, skinned draw items; nothing is drawn).
//   ./build/benchmarks/anim_benchmark
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/assets/resource_loader.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "tests/support/gltf_fixture.hpp"

namespace {

using namespace engine;

constexpr int TRIANGLES = 5000;
constexpr int BONES = 30;
constexpr int CLIPS = 8;
constexpr int COPIES = 25;

const std::string& model_path() {
    static const std::string path = [] {
        std::string p = fixture::fresh_folder("anim_benchmark") + "/caterpillar.glb";
        fixture::write_caterpillar(p, TRIANGLES, BONES, CLIPS);
        return p;
    }();
    return path;
}

void BM_LoadAndInstanceSkinnedModel(benchmark::State& state) {
    const std::string& path = model_path();
    for (auto _ : state) {
        ResourceLoader loader(0);  // a fresh cache each time: the file is read and imported again
        auto model = loader.load_model(path);
        if (!model) {
            state.SkipWithError("the benchmark model did not load");
            return;
        }
        std::unique_ptr<Node3D> copy = model->instantiate();
        benchmark::DoNotOptimize(copy.get());
    }
    state.counters["triangles"] = TRIANGLES;
    state.counters["bones"] = BONES;
    state.counters["clips"] = CLIPS;
}
BENCHMARK(BM_LoadAndInstanceSkinnedModel)->Unit(benchmark::kMillisecond);

void BM_FrameOf25AnimatedCopies(benchmark::State& state) {
    SceneTree tree;
    NullRenderer renderer;
    auto* view = tree.root()->add_child(std::make_unique<Viewport>("Main"));
    view->set_main(true);
    view->set_renderer(&renderer);
    auto* world = tree.root()->add_child(std::make_unique<Node3D>("World"));
    world->add_child(std::make_unique<Camera3D>())->look_at_from_position(Vector3(0, 3, 12), Vector3(0));
    ResourceLoader loader(0);
    auto model = loader.load_model(model_path());
    if (!model) {
        state.SkipWithError("the benchmark model did not load");
        return;
    }
    for (const std::string& name : model->animations()->animation_list()) {
        model->animations()->animation(name)->set_loop_mode(LoopMode::LINEAR);
    }
    for (int i = 0; i < COPIES; ++i) {
        auto copy = model->instantiate();
        copy->set_position(Vector3(static_cast<float>(i % 5) * 2.0f, 0, static_cast<float>(i / 5) * -2.0f));
        auto* placed = world->add_child(std::move(copy));
        placed->get_node<AnimationPlayer>("AnimationPlayer")->play("clip" + std::to_string(i % CLIPS));
    }
    for (auto _ : state) tree.step(1.0 / 60);
    state.counters["copies"] = COPIES;
    state.counters["draw_items"] = static_cast<double>(renderer.last_frame().items.size());
}
BENCHMARK(BM_FrameOf25AnimatedCopies)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
