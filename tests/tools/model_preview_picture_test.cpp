/*
 * Renders the model preview off screen and judges the picture itself: sky above, sand below, a
 * reddish model between them, and no change after thirty more steps with the animation time set to
 * 0. The case skips itself when the model file, an offscreen window or the GL renderer is not to
 * be had. Tree, loader and view live in an inner block so that they are gone before the renderer
 * is reset and the window closed.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/env.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/viewport.hpp"
#include "tests/support/picture_test.hpp"
#include "tools/model_preview.hpp"

namespace vostrel {
namespace {

constexpr int WIDTH = 480;
constexpr int HEIGHT = 270;

TEST(ModelPreviewPicture, TheHareOnSandUnderTheSkyHeldStillAtTimeZero) {
    if (!engine::asset_exists("assets/monsters/prince_hare.glb")) GTEST_SKIP() << "the stand-in hare is not generated";
    engine::Window window;
    if (!fixture::open_offscreen_window(window, WIDTH, HEIGHT)) GTEST_SKIP() << "no offscreen GL context here";
    std::unique_ptr<engine::Renderer> renderer = engine::make_gl_renderer();
    if (!renderer) GTEST_SKIP() << "the GL renderer does not start on this context";
    {
        // Declared ahead of the tree, so the setting is in force when the preview is built and
        // until the tree is gone.
        engine::FakeEnv env{{"VOSTREL_ANIM_TIME", "0"}};
        engine::ScopedEnv scoped(env);
        engine::SceneTree tree;
        engine::ResourceLoader loader(0);
        engine::Viewport* view = fixture::add_main_view(tree, *renderer, WIDTH, HEIGHT);
        ModelPreview* preview = tree.root()->add_child(make_model_preview(loader));
        tree.step(1.0 / 60.0);
        ASSERT_NE(preview->model(), nullptr);
        const engine::Image first = fixture::draw_picture(tree, *view, "tools", "model_preview_hare.png");
        for (int i = 0; i < 30; ++i) tree.step(1.0 / 60.0);
        const engine::Image later = fixture::draw_picture(tree, *view, "tools", "model_preview_hare_later.png");
        ASSERT_FALSE(first.is_empty());
        // The sky's blue over red in the top rows; the sand's red over blue at the bottom.
        const engine::Color sky = first.pixel(WIDTH / 8, 4);
        const engine::Color sand = first.pixel(WIDTH / 2, HEIGHT - 6);
        EXPECT_GT(sky.b, sky.r);
        EXPECT_GT(sand.r, sand.b);
        // The model stands in the middle: pixels there are neither sky nor sand, and held at time 0 they
        // do not change.
        int model_pixels = 0, changed = 0;
        // Rows 67 to 201 and columns 192 to 287.
        for (int y = HEIGHT / 4; y < HEIGHT * 3 / 4; ++y)
            for (int x = WIDTH * 2 / 5; x < WIDTH * 3 / 5; ++x) {
                const engine::Color a = first.pixel(x, y);
                const engine::Color b = later.pixel(x, y);
                // Sand can pass the red over blue half, so green must also lie well below red:
                // (0.9, 0.5, 0.5) counts, (0.8, 0.7, 0.5) does not.
                model_pixels += a.r > a.b + 0.15f && a.g < a.r - 0.2f;  // the hare's pinks and reds
                changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.02f;
            }
        EXPECT_GT(model_pixels, 50);
        EXPECT_EQ(changed, 0);
        tree.root()->remove_child(view);
    }
    renderer.reset();
    window.close();
}

}  // namespace
}  // namespace vostrel
