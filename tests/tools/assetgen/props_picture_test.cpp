// Picture test of the generated scenery and props: the town square from the town's home view, the food
// truck as the ranch places it, the ranch cat in the middle of each of its clips, and the two dishes, drawn
// offscreen with Mesa's software OpenGL and saved for a person to look at. Each must fill a sensible share
// of its frame; the cat's clips must move it.
#include <gtest/gtest.h>

#include <algorithm>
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

constexpr int WIDTH = 320, HEIGHT = 180;
const Color BACKGROUND{0.55f, 0.7f, 0.85f, 1};

class Props : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fixture::open_offscreen_window(window_, WIDTH, HEIGHT)) GTEST_SKIP() << "no GL context can be made here";
        renderer_ = make_gl_renderer();
        if (!renderer_) GTEST_SKIP() << "the GL renderer does not start on this context";
        view_ = fixture::add_main_view(tree_, *renderer_, WIDTH, HEIGHT);
        view_->clear_color = BACKGROUND;
        scene_ = tree_.root()->add_child(std::make_unique<Node3D>("Scene"));
        Environment* env = scene_->add_child(std::make_unique<WorldEnvironment>())->environment.get();
        env->ambient_light_source = AmbientSource::COLOR;
        env->ambient_light_color = Color{0.78f, 0.8f, 0.86f, 1};
        env->ambient_light_energy = 0.55f;
        auto* sun = scene_->add_child(std::make_unique<DirectionalLight3D>("Sun"));
        sun->set_rotation(Vector3(-48, -35, 0) * DEG_TO_RAD);
        camera_ = scene_->add_child(std::make_unique<Camera3D>());
        camera_->make_current();
    }

    void TearDown() override {
        if (!renderer_) return;
        tree_.root()->remove_child(view_);
        renderer_.reset();
        window_.close();
    }

    std::unique_ptr<Model> load(const std::string& path) {
        GltfImport imported = import_gltf(fixture::generated_assets_dir() + "/" + path);
        if (!imported.model) {
            ADD_FAILURE() << path << ": " << imported.error;
            return nullptr;
        }
        return std::make_unique<Model>(std::move(*imported.model));
    }

    // The share of the frame that is not background, after saving it.
    float draw(const std::string& name, Image* out = nullptr) {
        const Image image = fixture::draw_picture(tree_, *view_, "assetgen_props", name + ".png");
        int covered = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const Color c = image.pixel(x, y);
                if (std::fabs(c.r - BACKGROUND.r) + std::fabs(c.g - BACKGROUND.g) + std::fabs(c.b - BACKGROUND.b) > 0.03f)
                    ++covered;
            }
        }
        if (out != nullptr) *out = image;
        return static_cast<float>(covered) / static_cast<float>(image.width() * image.height());
    }

    Window window_;
    std::unique_ptr<Renderer> renderer_;
    SceneTree tree_;
    Viewport* view_ = nullptr;
    Node3D* scene_ = nullptr;
    Camera3D* camera_ = nullptr;
};

TEST_F(Props, TownSquareFillsTheHomeView) {
    std::unique_ptr<Model> town = load("town/town_square.glb");
    ASSERT_TRUE(town);
    scene_->add_child(town->instantiate());
    camera_->fov = 55;
    camera_->look_at_from_position(Vector3(9, 16, 46), Vector3(3, 3, -2));
    EXPECT_GT(draw("town_home"), 0.6f);
    // The places the overlay frames, each from its own view.
    struct View { const char* name; Vector3 from, look; };
    const View views[] = {{"town_fergus", Vector3(-3, 3.8f, 13), Vector3(-10, 2.4f, 4)},
                          {"town_pim", Vector3(2, 4.5f, 4.5f), Vector3(0, 3.4f, -6)},
                          {"town_quim", Vector3(4, 3.8f, 11), Vector3(10.5f, 3.2f, 2)},
                          {"town_bar", Vector3(19.5f, 3.2f, 12), Vector3(19.5f, 2.2f, 2.4f)},
                          {"town_stage", Vector3(-14, 3.5f, 12), Vector3(-20, 1.5f, 2.5f)}};
    for (const View& v : views) {
        camera_->look_at_from_position(v.from, v.look);
        EXPECT_GT(draw(v.name), 0.55f) << v.name;  // the sky fills the rest
    }
}

// The truck as the ranch shows it: scaled to 6.4 high, turned by its yaw, seen from the serving side.
TEST_F(Props, FoodTruckAndDishesFillTheirFrames) {
    std::unique_ptr<Model> truck = load("ranch/food_truck_tobinlisbets.glb");
    ASSERT_TRUE(truck);
    Node3D* node = scene_->add_child(truck->instantiate());
    const AABB box = truck->mesh_aabb();
    const float scale = 6.4f / box.size.y;
    node->set_scale(Vector3(scale));
    camera_->fov = 50;
    camera_->look_at_from_position(Vector3(1.5f, 3.2f, 5.5f) * scale, Vector3(0.5f, 1.6f, 0) * scale);
    EXPECT_GT(draw("food_truck"), 0.25f);
    camera_->look_at_from_position(Vector3(1.4f, 2.6f, 3.6f) * scale, Vector3(1.4f, 2.0f, 1.2f) * scale);
    EXPECT_GT(draw("food_truck_window"), 0.7f);
    scene_->remove_child(node);

    for (const char* dish : {"food_spaghetti", "food_sushi"}) {
        std::unique_ptr<Model> model = load(std::string("ranch/") + dish + ".glb");
        ASSERT_TRUE(model);
        Node3D* shown = scene_->add_child(model->instantiate());
        const AABB b = model->mesh_aabb();
        const float largest = std::max(b.size.x, std::max(b.size.y, b.size.z));
        shown->set_scale(Vector3(1.7f / largest));
        shown->set_position(-(b.position + b.size * 0.5f) * (1.7f / largest));
        camera_->look_at_from_position(Vector3(0, 1.4f, 1.9f), Vector3(0));
        EXPECT_GT(draw(dish), 0.1f) << dish;
        scene_->remove_child(shown);
    }
}

// The cat from the tabby check's side view, at the middle of each clip: every clip moves it.
TEST_F(Props, RanchCatClipsPoseTheCat) {
    std::unique_ptr<Model> cat = load("ranch/ranch_cat_tabby.glb");
    ASSERT_TRUE(cat);
    Node3D* node = scene_->add_child(cat->instantiate());
    auto* player = node->get_node<AnimationPlayer>("AnimationPlayer");
    ASSERT_NE(player, nullptr);
    camera_->projection = Projection::ORTHOGONAL;
    camera_->size = 1.95f;
    camera_->look_at_from_position(Vector3(2.8f, 1.7f, 4.0f), Vector3(0, 0.54f, -0.16f));
    Image rest;
    EXPECT_GT(draw("cat_rest", &rest), 0.05f);
    // All nine frames on one sheet, three a row, for a person to look at.
    Image sheet(3 * WIDTH, 3 * HEIGHT, ImageFormat::RGBA8);
    auto paste = [&](const Image& frame, int index) {
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) sheet.set_pixel((index % 3) * WIDTH + x, (index / 3) * HEIGHT + y, frame.pixel(x, y));
        }
    };
    paste(rest, 0);
    int index = 0;
    for (const char* clip : {"idle", "walk", "look", "sniff", "settle", "sleep", "wake", "hop"}) {
        SCOPED_TRACE(clip);
        ASSERT_TRUE(player->has_animation(clip));
        player->play(clip);
        player->seek(player->animation(clip)->length() * 0.5, true);
        Image posed;
        EXPECT_GT(draw(std::string("cat_") + clip, &posed), 0.04f);
        int changed = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                const Color a = rest.pixel(x, y), b = posed.pixel(x, y);
                if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.1f) ++changed;
            }
        }
        EXPECT_GT(changed, 30);
        paste(posed, ++index);
    }
    EXPECT_TRUE(sheet.save_png((fixture::picture_folder("assetgen_props") / "cat_clips.png").string()));
}

}  // namespace
}  // namespace engine
