/*
 * Plays the arena to mid-fight on an offscreen window, saves the picture and counts the red pixels
 * of a star in flight. The run skips itself where the window or the renderer cannot be made.
 * Everything drawn lives in an inner block, so the scene is gone before the renderer is released
 * and the window closed.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/gui.hpp"
#include "tests/support/picture_test.hpp"
#include "tools/test_arena.hpp"

namespace vostrel {
namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 360;

TEST(TestArenaPicture, MidFightShowsAStarBetweenTheFightersUnderBothBars) {
    engine::Window window;
    if (!fixture::open_offscreen_window(window, WIDTH, HEIGHT)) GTEST_SKIP() << "no offscreen GL context here";
    std::unique_ptr<engine::Renderer> renderer = engine::make_gl_renderer();
    if (!renderer) GTEST_SKIP() << "the GL renderer does not start on this context";
    {
        engine::SceneTree tree;
        engine::InputRouter router{tree};
        engine::Viewport* view = fixture::add_main_view(tree, *renderer, WIDTH, HEIGHT);
        engine::Gui gui(tree, engine::Vector2(WIDTH, HEIGHT));
        view->canvas = &gui.draw_list();
        tree.root()->add_child(make_test_arena());
        constexpr double STEP = 1.0 / 128.0;
        const auto run = [&tree](double seconds) {
            // Adding 0.5 before the cast rounds to the nearest whole step: 0.4 s is 51.2 steps, so
            // 51 are run.
            for (int i = 0; i < static_cast<int>(seconds / STEP + 0.5); ++i) tree.step(STEP);
        };
        run(0.4);
        router.dispatch(engine::InputEvent::key_event(engine::Key::NUM_3, true));
        run(0.5);  // the star near the top of its arc
        const engine::Image picture = fixture::draw_picture(tree, *view, "tools", "test_arena.png");
        ASSERT_FALSE(picture.is_empty());
        // The star's red lies between the prince (centre right) and the creature (left).
        int red = 0;
        // The columns run from 128 to 511, which leaves out a fifth of the picture at either side.
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = WIDTH / 5; x < WIDTH * 4 / 5; ++x) {
                const engine::Color c = picture.pixel(x, y);
                red += c.r > 0.45f && c.g < 0.2f && c.b < 0.2f;
            }
        EXPECT_GT(red, 4);
        // The view points at the draw list of `gui`, which is destroyed before `tree`, so it
        // leaves the tree first.
        tree.root()->remove_child(view);
    }
    renderer.reset();
    window.close();
}

}  // namespace
}  // namespace vostrel
