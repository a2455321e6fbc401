// The cost of churn: one frame of a 5,000-node tree (a main view on the null back end, an interface, an
// audio server on the silent back end, 3D props, processing nodes, labels and sound players) while 20
// projectiles are added and 20 freed every frame, as a ratio to the same tree with no churn. Spawning and
// freeing projectiles every frame should cost what the projectiles cost, not a walk of the whole tree.
//   ./build/benchmarks/core_benchmark
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_player.hpp"
#include "engine/audio/audio_server.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"

namespace {

using namespace engine;

constexpr int TREE_NODES = 5000;
constexpr int CHURN_PER_FRAME = 20;
constexpr int FRAMES = 300;
constexpr int RUNS = 7;
constexpr double FRAME = 1.0 / 60;

// A node with work of its own each frame.
class Spinner : public Node3D {
public:
    Spinner() : Node3D("Spinner") {}

protected:
    void process(double delta) override { rotate_y(static_cast<float>(delta)); }
};

// A projectile: a mesh that moves each frame.
class Projectile : public MeshInstance3D {
public:
    explicit Projectile(std::shared_ptr<Mesh> mesh) : MeshInstance3D("Projectile") { set_mesh(std::move(mesh)); }

protected:
    void process(double delta) override { translate_object_local(Vector3(0, 0, static_cast<float>(-delta))); }
};

struct Scene {
    SceneTree tree;
    NullRenderer renderer;
    std::unique_ptr<Gui> gui;
    std::unique_ptr<AudioServer> audio;
    std::shared_ptr<Mesh> box = make_box(Vector3(0.2f));
    Node3D* stage = nullptr;
    std::deque<Weak<Node>> flying;
    int nodes = 1;

    // full: a main view, an interface and an audio server over the tree; otherwise nodes only.
    explicit Scene(bool full) {
        if (!full) {
            stage = add(tree.root(), std::make_unique<Node3D>("Stage"));
            for (int g = 0; nodes < TREE_NODES; ++g) {
                auto* spinner = add(tree.root(), std::make_unique<Spinner>());
                for (int m = 0; m < 6 && nodes < TREE_NODES; ++m) add(spinner, std::make_unique<Node3D>("Prop"));
            }
            return;
        }
        gui = std::make_unique<Gui>(tree, Vector2(1280, 720));
        audio = AudioServer::open_silent();
        audio->attach(tree);
        auto* view = add(tree.root(), std::make_unique<Viewport>("Main"));
        view->set_main(true);
        view->set_renderer(&renderer);
        auto* world = add(tree.root(), std::make_unique<Node3D>("World"));
        add(world, std::make_unique<Camera3D>())->look_at_from_position(Vector3(0, 20, 40), Vector3(0));
        stage = add(world, std::make_unique<Node3D>("Stage"));
        // Groups of props, each with a spinner, a few meshes and a sound; a row of labels.
        for (int g = 0; nodes < TREE_NODES - 100; ++g) {
            auto* group = add(world, std::make_unique<Node3D>("Group"));
            group->set_position(Vector3(static_cast<float>(g % 20), 0, static_cast<float>(g / 20)));
            auto* spinner = add(group, std::make_unique<Spinner>());
            for (int m = 0; m < 6 && nodes < TREE_NODES - 100; ++m) {
                auto mesh = std::make_unique<MeshInstance3D>("Prop");
                mesh->set_mesh(box);
                mesh->set_position(Vector3(static_cast<float>(m) * 0.3f, 0, 0));
                add(spinner, std::move(mesh));
            }
            if (g % 10 == 0) add(group, std::make_unique<AudioPlayer3D>("Sound"));
        }
        while (nodes < TREE_NODES) {
            auto label = std::make_unique<Label>("42", "Label");
            label->set_position(Vector2(static_cast<float>(nodes % 40) * 30, static_cast<float>(nodes % 20) * 30));
            add(tree.root(), std::move(label));
        }
    }

    template <typename T>
    T* add(Node* parent, std::unique_ptr<T> node) {
        ++nodes;
        return parent->add_child(std::move(node));
    }

    void churn() {
        for (int i = 0; i < CHURN_PER_FRAME; ++i) {
            flying.push_back(stage->add_child(std::make_unique<Projectile>(box)));
        }
        while (flying.size() > static_cast<size_t>(CHURN_PER_FRAME) * 3) {
            if (Node* old = flying.front().get()) old->queue_free();
            flying.pop_front();
        }
    }
};

// Seconds per frame over FRAMES frames.
double frame_seconds(bool full, bool with_churn) {
    Scene scene(full);
    for (int i = 0; i < 60; ++i) {  // warm up, and fill the stage with projectiles in both cases
        scene.churn();
        scene.tree.step(FRAME);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < FRAMES; ++i) {
        if (with_churn) scene.churn();
        scene.tree.step(FRAME);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count() / FRAMES;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    std::printf("tree of %d nodes, %d added and %d freed a frame (median of %d runs of %d frames)\n", TREE_NODES,
                CHURN_PER_FRAME, CHURN_PER_FRAME, RUNS, FRAMES);
    for (bool full : {false, true}) {
        std::vector<double> still;
        std::vector<double> churning;
        for (int run = 0; run < RUNS; ++run) {
            still.push_back(frame_seconds(full, false));
            churning.push_back(frame_seconds(full, true));
        }
        const double a = median(still);
        const double b = median(churning);
        std::printf("%s: frame %.1f us without churn, %.1f us with; ratio %.2f (at most 1.3 wanted)\n",
                    full ? "nodes under a main view, an interface and audio" : "nodes only", a * 1e6, b * 1e6,
                    b / a);
    }
    return 0;
}
