// A battle frame drawn by the GL back end offscreen (Mesa's software OpenGL): the floor ribbon between two
// fighters in the affordable-move colour and a critical slash burst with its ring and streak at a contact
// point; saved under test_output/battle/ for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/resource_loader.hpp"
#include "engine/core/env.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/battle/battle.hpp"
#include "game/battle/battle_scene.hpp"
#include "game/fighters/fighter_models.hpp"
#include "tests/support/battle_fixture.hpp"
#include "tests/support/picture_test.hpp"

namespace {

constexpr int WIDTH = 640, HEIGHT = 360;
const engine::Color CLEAR{0.1f, 0.1f, 0.12f, 1.0f};

engine::Color at(const engine::Image& image, engine::Vector2 p) {
    return image.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

TEST(BattlePicture, RibbonInTheAffordableColourAndACriticalSlashBurst) {
    engine::Window window;
    if (!fixture::open_offscreen_window(window, WIDTH, HEIGHT)) GTEST_SKIP() << "no offscreen OpenGL context here";
    std::unique_ptr<engine::Renderer> renderer = engine::make_gl_renderer();
    if (!renderer) GTEST_SKIP() << "the GL renderer does not start on this context";
    engine::FakeEnv env{{"VOSTREL_NO_OPENING", "1"}, {"VOSTREL_SPECIES", "haunt"}, {"VOSTREL_ENEMY", "haunt"},
                        {"VOSTREL_FOOLERY", "0"}, {"HOME", "/tmp/vostrel_battle_tests"}};
    engine::ScopedEnv scoped(env);
    engine::ScopedRng process(3);
    engine::ResourceLoader loader{0};
    vostrel::FighterModels models{loader};
    battle_test::MemoryCareer career;
    {
        engine::SceneTree tree;
        tree.set_service(&models);
        engine::Viewport* view = fixture::add_main_view(tree, *renderer, WIDTH, HEIGHT);
        view->clear_color = CLEAR;
        auto made = vostrel::build_battle_scene(vostrel::BattleServices{career, nullptr}, {});
        vostrel::Battle* battle = made.get();
        tree.root()->add_child(std::move(made));
        auto* camera = dynamic_cast<engine::Camera3D*>(battle->find_child("BattleCamera", engine::NameMatch::EXACT, false));
        ASSERT_NE(camera, nullptr);
        camera->look_at_from_position(engine::Vector3(0.0f, 7.0f, 6.0f), engine::Vector3(0.0f, 0.0f, 0.0f));
        const engine::Dictionary zap{{"name", "Zap"}, {"id", "zap"}, {"range", 3}, {"cost", 10}, {"damage", 20}, {"hit", 80}};
        battle->player()->set_moves({zap});
        battle->enemy()->set_moves({zap});
        battle->select(0);
        tree.step(1.0 / 60.0);
        ASSERT_TRUE(battle->floor_ribbon()->is_visible());
        const engine::Color ribbon = battle->ribbon_color();
        EXPECT_FLOAT_EQ(ribbon.r, 0.84f);
        EXPECT_FLOAT_EQ(ribbon.a, 0.34f);
        const engine::Vector3 hit(2.0f, 1.2f, 0.0f);
        battle->spark(hit, 1.0, 60.0, true, "slash");
        tree.step(1.0 / 60.0);
        const engine::Image image = fixture::draw_picture(tree, *view, "battle", "ribbon_and_slash.png");
        // The ribbon's low tick at the player's end, off the bright burst: lighter than the floorless clear.
        const double span = std::max(battle->gap_ - 1.35, 0.35);
        const engine::Vector2 tick = camera->project_to_screen(engine::Vector3(static_cast<float>(-span / 2), 0.026f, 0.0f));
        const engine::Color tick_px = at(image, tick);
        EXPECT_GT(tick_px.g, CLEAR.g + 0.08f) << tick.x << "," << tick.y;
        EXPECT_GT(tick_px.g, tick_px.b) << "the affordable colour leans green";
        // Bright burst pixels around the contact point.
        const engine::Vector2 centre = camera->project_to_screen(hit);
        int bright = 0;
        for (int dy = -30; dy <= 30; ++dy)
            for (int dx = -30; dx <= 30; ++dx) {
                const int x = static_cast<int>(centre.x) + dx, y = static_cast<int>(centre.y) + dy;
                if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT) continue;
                const engine::Color c = image.pixel(x, y);
                if (c.r > 0.8f && c.g > 0.5f) ++bright;
            }
        EXPECT_GT(bright, 20);
        // Far from both, the frame keeps its clear colour.
        const engine::Color corner = image.pixel(5, 5);
        EXPECT_NEAR(corner.r, CLEAR.r, 0.02f);
        tree.root()->remove_child(view);
    }
    renderer.reset();
    window.close();
}

// The developer capture on a drawn window: after the delay and the next drawn frame the window's picture is
// saved at the given path and the tree is asked to quit with 0.
TEST(BattlePicture, TheShotHookSavesTheWindowAfterItsDelayAndQuits) {
    engine::Window window;
    if (!fixture::open_offscreen_window(window, WIDTH, HEIGHT)) GTEST_SKIP() << "no offscreen OpenGL context here";
    std::unique_ptr<engine::Renderer> renderer = engine::make_gl_renderer();
    if (!renderer) GTEST_SKIP() << "the GL renderer does not start on this context";
    const std::filesystem::path path = fixture::picture_folder("battle") / "shot_hook.png";
    std::filesystem::remove(path);
    engine::FakeEnv env{{"VOSTREL_SHOT", path.string()}, {"VOSTREL_SPECIES", "haunt"}, {"VOSTREL_ENEMY", "haunt"},
                        {"VOSTREL_FOOLERY", "0"}, {"HOME", "/tmp/vostrel_battle_tests"}};
    engine::ScopedEnv scoped(env);
    engine::ScopedRng process(3);
    engine::ResourceLoader loader{0};
    vostrel::FighterModels models{loader};
    battle_test::MemoryCareer career;
    {
        engine::SceneTree tree;
        tree.set_service(&models);
        engine::Viewport* view = fixture::add_main_view(tree, *renderer, WIDTH, HEIGHT);
        view->clear_color = CLEAR;
        tree.root()->add_child(vostrel::build_battle_scene(vostrel::BattleServices{career, nullptr}, {}));
        constexpr double FRAME = 1.0 / 64.0;
        while (!tree.is_quit_requested() && tree.game_time() < 3.0) tree.step(FRAME);
        EXPECT_TRUE(tree.is_quit_requested());
        EXPECT_EQ(tree.exit_code(), 0);
        // The default delay of 1.5 s, then the frame after it.
        EXPECT_GE(tree.game_time(), 1.5);
        EXPECT_LE(tree.game_time(), 1.5 + 3 * FRAME);
        tree.root()->remove_child(view);
    }
    const std::optional<engine::Image> shot = engine::Image::load_png(path.string());
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->width(), WIDTH);
    EXPECT_EQ(shot->height(), HEIGHT);
    renderer.reset();
    window.close();
}

}  // namespace
