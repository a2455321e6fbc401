// Picture test of the generated monsters: each one drawn offscreen with Mesa's software OpenGL, fitted
// as the game fits it, at the first frame of its idle and in the middle of its first attack. The frames
// are saved (and the idle frames as one line-up) for a person to look at; the test checks that every body
// fills a sensible share of its frame and that no two species look alike by colour.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/assets/gltf_import.hpp"
#include "engine/assets/model.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "tests/support/picture_test.hpp"
#include "tests/tools/assetgen/species_table.hpp"

namespace engine {
namespace {

constexpr int SIZE = 160;
const Color BACKGROUND{0.16f, 0.17f, 0.2f, 1};

struct Frame {
    Image image;
    float coverage = 0;               // share of pixels that are not background
    std::array<float, 27> histogram;  // of the body's pixels, 3 levels per channel
};

// The frames side by side, five a row, as one picture.
void save_lineup(const std::vector<Frame>& frames, const std::string& file_name) {
    const int columns = 5, rows = static_cast<int>((frames.size() + columns - 1) / columns);
    Image lineup(columns * SIZE, rows * SIZE, ImageFormat::RGBA8);
    lineup.fill(BACKGROUND);
    for (size_t i = 0; i < frames.size(); ++i) {
        const int ox = static_cast<int>(i % columns) * SIZE, oy = static_cast<int>(i / columns) * SIZE;
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) lineup.set_pixel(ox + x, oy + y, frames[i].image.pixel(x, y));
        }
    }
    EXPECT_TRUE(lineup.save_png((fixture::picture_folder("assetgen") / file_name).string()));
}

class Lineup : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fixture::open_offscreen_window(window_, SIZE, SIZE)) GTEST_SKIP() << "no GL context can be made here";
        renderer_ = make_gl_renderer();
        if (!renderer_) GTEST_SKIP() << "the GL renderer does not start on this context";
        view_ = fixture::add_main_view(tree_, *renderer_, SIZE, SIZE);
        view_->clear_color = BACKGROUND;
        scene_ = tree_.root()->add_child(std::make_unique<Node3D>("Scene"));
        Environment* env = scene_->add_child(std::make_unique<WorldEnvironment>())->environment.get();
        env->ambient_light_source = AmbientSource::COLOR;
        env->ambient_light_color = Color{0.75f, 0.78f, 0.85f, 1};
        env->ambient_light_energy = 0.6f;
        auto* sun = scene_->add_child(std::make_unique<DirectionalLight3D>("Sun"));
        sun->look_at_from_position(Vector3(0), glm::normalize(Vector3(-0.4f, -1, -0.6f)));
        camera_ = scene_->add_child(std::make_unique<Camera3D>());
        camera_->fov = 40;
        camera_->make_current();
    }

    void TearDown() override {
        if (!renderer_) return;
        tree_.root()->remove_child(view_);
        renderer_.reset();
        window_.close();
    }

    // The model fitted as the game does: turned by the yaw, scaled to the height, feet on the floor.
    Node3D* show(const Model& model, const fixture::SpeciesSpec& spec) {
        auto copy = model.instantiate();
        Node3D* node = scene_->add_child(std::move(copy));
        node->set_rotation(Vector3(0, spec.yaw * DEG_TO_RAD, 0));
        // The sproingo is shown as authored; its parts sit where their nodes put them.
        if (spec.id != "sproingo") {
            const AABB box = model.mesh_aabb();
            const float scale = box.size.y > 0.001f ? spec.height / box.size.y : 1.0f;
            node->set_scale(Vector3(scale));
            node->set_position(Vector3(0, -box.position.y * scale, 0));
        }
        // Seen from the front and a little to the side: the monster faces +X.
        const Vector3 target(0, spec.height * 0.5f, 0);
        camera_->look_at_from_position(target + spec.height * Vector3(1.75f, 0.25f, 0.95f), target);
        return node;
    }

    Frame draw(const std::string& name) {
        Frame f;
        f.image = fixture::draw_picture(tree_, *view_, "assetgen", name + ".png");
        f.histogram.fill(0);
        int body = 0;
        for (int y = 0; y < f.image.height(); ++y) {
            for (int x = 0; x < f.image.width(); ++x) {
                const Color c = f.image.pixel(x, y);
                if (std::fabs(c.r - BACKGROUND.r) + std::fabs(c.g - BACKGROUND.g) + std::fabs(c.b - BACKGROUND.b) < 0.03f)
                    continue;
                ++body;
                auto level = [](float v) { return std::min(2, static_cast<int>(v * 3)); };
                f.histogram[static_cast<size_t>(level(c.r) * 9 + level(c.g) * 3 + level(c.b))] += 1;
            }
        }
        f.coverage = static_cast<float>(body) / static_cast<float>(SIZE * SIZE);
        for (float& h : f.histogram) h = body > 0 ? h / static_cast<float>(body) : 0;
        return f;
    }

    Window window_;
    std::unique_ptr<Renderer> renderer_;
    SceneTree tree_;
    Viewport* view_ = nullptr;
    Node3D* scene_ = nullptr;
    Camera3D* camera_ = nullptr;
};

TEST_F(Lineup, EveryMonsterFillsItsFrameAndTheSpeciesDifferInColour) {
    std::vector<Frame> idles, attacks;
    std::vector<std::string> names;
    for (const fixture::SpeciesSpec& spec : fixture::species_specs()) {
        SCOPED_TRACE(spec.id);
        GltfImport imported = import_gltf(fixture::generated_assets_dir() + "/monsters/" + spec.file + ".glb");
        if (!imported.model) {
            ADD_FAILURE() << imported.error;
            continue;
        }
        Model model(std::move(*imported.model));
        Node3D* node = show(model, spec);
        auto* player = node->get_node<AnimationPlayer>("AnimationPlayer");
        if (player != nullptr && player->has_animation("idle")) {
            player->play("idle");
            player->seek(0, true);
        }
        Frame idle = draw(spec.id + "_idle");
        EXPECT_GT(idle.coverage, 0.05f);
        EXPECT_LT(idle.coverage, 0.7f);
        // Mid-attack: the first attack clip the species has, at its middle.
        for (const char* clip : {"jab", "Lunge_Spin_Kick"}) {
            if (player == nullptr || !player->has_animation(clip)) continue;
            player->play(clip);
            player->seek(player->animation(clip)->length() * 0.45, true);
            Frame attack = draw(spec.id + "_" + clip);
            EXPECT_GT(attack.coverage, 0.04f);
            attacks.push_back(std::move(attack));
            break;
        }
        idles.push_back(std::move(idle));
        names.push_back(spec.id);
        scene_->remove_child(node);
    }
    // No two species share a palette: their colour histograms differ clearly.
    for (size_t a = 0; a < idles.size(); ++a) {
        for (size_t b = a + 1; b < idles.size(); ++b) {
            float distance = 0;
            for (size_t k = 0; k < idles[a].histogram.size(); ++k)
                distance += std::fabs(idles[a].histogram[k] - idles[b].histogram[k]);
            EXPECT_GT(distance, 0.1f) << names[a] << " and " << names[b] << " look alike";
        }
    }
    save_lineup(idles, "lineup.png");
    save_lineup(attacks, "lineup_attack.png");
}

}  // namespace
}  // namespace engine
