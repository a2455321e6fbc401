/*
 * Draws one frame of the asset check offscreen, saves it as a picture, and counts pixels in three
 * regions to show that the arrow, the report panel and the model are each drawn. The counts are
 * loose lower bounds, so small differences between drivers don't matter. Where the model file or a
 * GL context is missing, the test skips instead of failing.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/gui.hpp"
#include "tests/support/picture_test.hpp"
#include "tools/asset_check.hpp"

namespace vostrel {
namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

// Sum of the three channel differences, from 0 to 3 for channels in 0 to 1; alpha is left out.
float distance(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(AssetCheckPicture, TheGhostArmorOverTheGridWithTheArrowAndTheReport) {
    if (!engine::asset_exists("assets/monsters/ghost_armor.glb")) GTEST_SKIP() << "the stand-ins are not generated";
    engine::Window window;
    if (!fixture::open_offscreen_window(window, WIDTH, HEIGHT)) GTEST_SKIP() << "no offscreen GL context here";
    std::unique_ptr<engine::Renderer> renderer = engine::make_gl_renderer();
    if (!renderer) GTEST_SKIP() << "the GL renderer does not start on this context";
    {
        // This scope ends before the renderer is reset, so the tree and the gui are gone while the
        // renderer still exists.
        engine::SceneTree tree;
        engine::ResourceLoader loader(0);
        engine::Viewport* view = fixture::add_main_view(tree, *renderer, WIDTH, HEIGHT);
        engine::Gui gui(tree, engine::Vector2(WIDTH, HEIGHT));
        view->canvas = &gui.draw_list();
        AssetCheckSettings settings;
        settings.asset = "assets/monsters/ghost_armor.glb";
        tree.root()->add_child(std::make_unique<AssetCheck>(loader, settings));
        tree.step(1.0 / 60.0);
        const engine::Image picture = fixture::draw_picture(tree, *view, "tools", "asset_check_ghost_armor.png");
        ASSERT_FALSE(picture.is_empty());
        const engine::Color background = picture.pixel(WIDTH - 4, 4);
        // The arrow's red on the floor, in the lower half of the picture.
        int red = 0;
        for (int y = HEIGHT / 2; y < HEIGHT; y += 2)
            for (int x = 0; x < WIDTH; x += 2) {
                const engine::Color c = picture.pixel(x, y);
                // The margins over green and blue keep white text and grey floor out. Sampling
                // every second pixel both ways, 40 hits stand for about 160 pixels.
                red += c.r > 0.7f && c.r - c.g > 0.3f && c.r - c.b > 0.3f;
            }
        EXPECT_GT(red, 40);
        // The report panel at the top left, darker than the floor, with light text in it.
        int ink = 0;
        for (int y = 40; y < 200; ++y)
            for (int x = 24; x < 300; ++x) ink += picture.pixel(x, y).g > 0.6f;
        EXPECT_GT(ink, 200);
        // The model about the framed centre.
        int model = 0;
        // 80 by 80 samples, so 600 is a little over 9% of the square.
        for (int y = HEIGHT / 2 - 80; y < HEIGHT / 2 + 80; y += 2)
            for (int x = WIDTH / 2 - 80; x < WIDTH / 2 + 80; x += 2) model += distance(picture.pixel(x, y), background) > 0.15f;
        EXPECT_GT(model, 600);
        // The view points at gui's draw list, and gui is destroyed before tree, so the view leaves
        // first.
        tree.root()->remove_child(view);
    }
    renderer.reset();
    window.close();
}

}  // namespace
}  // namespace vostrel
