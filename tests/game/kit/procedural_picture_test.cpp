// The kit drawn by the GL back end offscreen (Mesa's software OpenGL): a ground plane, a disc, a textured
// sphere and a bare pivot with a contact shadow under a sun tuned for the ranch; saved as kit/kit_scene.png.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/env.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "game/kit/look.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/weathering.hpp"
#include "tests/game/kit/kit_fixture.hpp"
#include "tests/support/picture_test.hpp"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Vector3;

constexpr int WIDTH = 320, HEIGHT = 240;

// Rec. 709 weights, which add up to 1, so a grey of 0.6 has a luma of 0.6.
float luma(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Prepares window, renderer and main view in that order, as each needs the one before. The tests
// build their own scene under the tree's root and must set camera_ before calling at().
class ProceduralPicture : public testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves SetUp and the test body does not run, but TearDown still does, so it
        // has to cope with a view that was never made.
        if (!fixture::open_offscreen_window(window_, WIDTH, HEIGHT)) GTEST_SKIP() << "no OpenGL 3.3 context here";
        renderer_ = engine::make_gl_renderer();
        if (!renderer_) GTEST_SKIP() << "the GL renderer does not start on this context";
        view_ = fixture::add_main_view(tree_, *renderer_, window_.width(), window_.height());
        // Pure blue has no red at all, which lets the tests tell warm-coloured objects from empty
        // background.
        view_->clear_color = Color{0, 0, 1, 1};
    }

    void TearDown() override {
        // The view leaves the tree while the renderer still exists, and the renderer goes before
        // the window, because GL objects can only be released while their context is alive.
        if (view_ != nullptr) tree_.root()->remove_child(view_);
        renderer_.reset();
        window_.close();
    }

    // Reads the pixel that a world point projects to, cutting the fraction off: x 160.7 reads
    // column 160. The point must be on screen with nothing in front of it, or the colour belongs
    // to something else.
    Color at(const engine::Image& image, Vector3 world) const {
        const engine::Vector2 p = camera_->project_to_screen(world);
        return image.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    engine::Window window_;
    std::unique_ptr<engine::Renderer> renderer_;
    engine::SceneTree tree_;
    engine::Viewport* view_ = nullptr;
    // Owned by the scene tree, which received it through add_child(); this is only a borrowed
    // pointer for projecting points.
    engine::Camera3D* camera_ = nullptr;
};

TEST_F(ProceduralPicture, GroundDiscSphereAndContactShadow) {
    // Points the user data folder at a scratch folder for the length of the test. The variables
    // are declared before the scope that uses them, so they outlive it.
    engine::FakeEnv vars{{"XDG_DATA_HOME", kit_fixture::scratch_folder("kit_picture").string()}};
    engine::ScopedEnv scoped(vars);

    // A scene built as every scene builder must: a new environment and a new sun.
    engine::Node3D* scene = tree_.root()->add_child(std::make_unique<engine::Node3D>("Scene"));
    auto* world = scene->add_child(std::make_unique<engine::WorldEnvironment>());
    engine::Environment* env = world->environment.get();
    env->background_mode = engine::BackgroundMode::COLOR;
    env->background_color = Color{0, 0, 1, 1};
    env->ambient_light_source = engine::AmbientSource::COLOR;
    env->ambient_light_color = Color{0.3f, 0.3f, 0.3f, 1};
    auto* sun = scene->add_child(std::make_unique<engine::DirectionalLight3D>("Sun"));
    sun->shadow_enabled = true;
    // Runs after the assignments above, so whatever it sets itself takes precedence over them.
    Look::tune_ranch(env, sun);

    camera_ = scene->add_child(std::make_unique<engine::Camera3D>());
    // Looks down at about 47 degrees (4.5 down over 4.2 forward), so the ground and the tops of
    // the objects are in view.
    camera_->look_at_from_position(Vector3(0, 4.5f, 4.5f), Vector3(0, 0, 0.3f));

    MB::add(scene, "Ground", engine::make_plane(engine::Vector2(30, 30)), MB::mat(Color{0.6f, 0.6f, 0.55f, 1}, 1.0),
            Vector3(0));
    MB::add(scene, "Disc", MB::disc("putter", 0.95f), MB::mat(Color{0.9f, 0.3f, 0.2f, 1}, 0.6),
            Vector3(-1.4f, 0.3f, -0.6f));
    MB::add(scene, "Ball", MB::sphere(0.6f), MB::textured(Color{0.8f, 0.8f, 0.8f, 1}, 2.0, 7, 0.05),
            Vector3(1.4f, 0.6f, -0.8f));
    engine::Node3D* marker = MB::pivot(scene, "Marker", Vector3(0.2f, 0, 1.6f));
    const double radius = 0.5;
    engine::MeshInstance3D* shadow = Look::contact_shadow(marker, radius, 0.5);
    ASSERT_NE(shadow, nullptr);
    // The requested opacity 0.5 times 0.6 gives 0.3, so the shadow's centre should keep 0.7 of the
    // ground's brightness.
    const float centre_alpha = 0.5f * 0.6f;  // the desktop GL back end is the full renderer

    const engine::Image image = fixture::draw_picture(tree_, *view_, "kit", "kit_scene.png");
    ASSERT_FALSE(image.is_empty());

    const Vector3 centre = marker->global_position() + Vector3(0, 0.03f, 0);
    // Two radii to the side is outside the shadow but still near it, so both samples lie on
    // similarly lit ground.
    const Vector3 away = marker->global_position() + Vector3(2 * static_cast<float>(radius), 0, 0);
    const float shaded = luma(at(image, centre)), ground = luma(at(image, away));
    // Guards the division below: on nearly black ground the ratio would say nothing about the
    // shadow.
    ASSERT_GT(ground, 0.1f);
    // Comparing a ratio instead of a brightness keeps the check independent of how strongly the
    // sun and ambient light the ground.
    EXPECT_NEAR(shaded / ground, 1.0f - centre_alpha, 0.05f);

    // The disc's top is lit surface, not the background: its faces look outward.
    const Color disc_top = at(image, Vector3(-1.4f, 0.3f + 0.016f * 0.95f / 0.44f, -0.6f));
    // The sample sits about 0.035 above the disc's origin. Background blue would read red 0 and
    // blue 1 and fail both checks.
    EXPECT_GT(disc_top.r, 0.3f);
    EXPECT_LT(disc_top.b, 0.5f);
    // The sphere's noise texture shows: its pixels vary.
    float lo = 1, hi = 0;
    // Samples 13 neighbouring pixels in one row. The projected point lies inside the ball, 0.42
    // from its centre against a radius of 0.6, so the view ray through it must cross the ball's
    // surface.
    for (int dx = -6; dx <= 6; ++dx) {
        const engine::Vector2 p = camera_->project_to_screen(Vector3(1.4f, 0.9f, -0.5f));
        const float v = luma(image.pixel(static_cast<int>(p.x) + dx, static_cast<int>(p.y)));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GT(hi - lo, 0.02f);
}

TEST_F(ProceduralPicture, TheWeatheredShaderCompiles) {
    // Lays out a small project folder with the real shader and plain grey textures, so the test
    // needs none of the ranch art.
    const fs::path root = kit_fixture::scratch_folder("weathered_shader");
    // Both folders must exist first, since neither copying nor saving a file is expected to create
    // them.
    fs::create_directories(root / "shaders");
    fs::create_directories(root / "assets/ranch");
    fs::copy_file(fs::path(VOSTREL_SOURCE_DIR) / WEATHERED_SHADER, root / WEATHERED_SHADER);
    engine::Image detail(8, 8, engine::ImageFormat::RGB8);
    detail.fill(Color{0.6f, 0.6f, 0.6f, 1});
    for (const char* path : {WOOD_DETAIL_TEXTURE, STONE_DETAIL_TEXTURE, STAIN_TEXTURE})
        ASSERT_TRUE(detail.save_png((root / path).string()));

    engine::Node3D* scene = tree_.root()->add_child(std::make_unique<engine::Node3D>("Scene"));
    scene->add_child(std::make_unique<engine::DirectionalLight3D>("Sun"))->set_rotation_degrees(Vector3(-50, 20, 0));
    camera_ = scene->add_child(std::make_unique<engine::Camera3D>());
    camera_->look_at_from_position(Vector3(0, 2, 4), Vector3(0, 0.5f, 0));
    {
        // The materials are created while the scratch folder is the working directory, so relative
        // shader and texture paths lead there. The block ends before the picture is drawn and
        // saved.
        kit_fixture::ScopedWorkingDir inside(root);
        auto wood = Weathering::wood(Color{0.55f, 0.4f, 0.26f, 1}, Vector3(0, 1, 0));
        auto stone = Weathering::stone(Color{0.6f, 0.6f, 0.6f, 1}, engine::Texture::from_image(detail));
        ASSERT_NE(wood, nullptr);
        ASSERT_NE(stone, nullptr);
        MB::add(scene, "Plank", MB::box(Vector3(1, 1, 1)), wood, Vector3(-0.8f, 0.5f, 0));
        MB::add(scene, "Block", MB::box(Vector3(1, 1, 1)), stone, Vector3(0.8f, 0.5f, 0));
    }
    // Capturing starts just before the draw, so only messages logged from here on are counted.
    kit_fixture::LogCapture log;
    const engine::Image image = fixture::draw_picture(tree_, *view_, "kit", "weathered.png");
    EXPECT_EQ(log.count_starting("[render]"), 0) << (log.lines.empty() ? "" : log.lines[0]);
    // The plank is a unit cube centred at z 0, so z 0.5 is the middle of the face turned towards
    // the camera.
    const Color plank = at(image, Vector3(-0.8f, 0.5f, 0.5f));
    EXPECT_GT(plank.r, plank.b);  // drawn in its warm base colour, not the background
}

}  // namespace
}  // namespace vostrel
