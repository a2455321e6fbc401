/*
 * Gives picture tests their steps in order: open a hidden window, attach a main viewport to the
 * scene tree, then step the tree and save what the viewport shows. The renderer passed in is kept
 * by pointer in the viewport, so it must outlive its use there.
 */
#include "tests/support/picture_test.hpp"

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/viewport.hpp"

namespace fixture {

bool open_offscreen_window(engine::Window& window, int width, int height, bool opengl_es) {
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowSettings settings;
    settings.opengl_es = opengl_es;
    settings.width = width;
    settings.height = height;
    settings.hidden = true;
    settings.resizable = false;
    return window.open(settings);
}

engine::Viewport* add_main_view(engine::SceneTree& tree, engine::Renderer& renderer, int width, int height) {
    auto* view = tree.root()->add_child(std::make_unique<engine::Viewport>("Main"));
    view->set_main(true);
    view->set_renderer(&renderer);
    view->set_size(width, height);
    // The tree owns the viewport; the caller gets a borrowed pointer.
    return view;
}

std::filesystem::path picture_folder(const std::string& topic) {
    const char* dir = std::getenv("VOSTREL_TEST_OUTPUT");
    const std::filesystem::path folder = std::filesystem::path(dir != nullptr ? dir : "test_output") / topic;
    std::filesystem::create_directories(folder);
    return folder;
}

engine::Image draw_picture(engine::SceneTree& tree, const engine::Viewport& view, const std::string& topic,
                           const std::string& file_name) {
    // The step must come before the capture, which reads the frame back. Failed expectations do
    // not stop the function, so an image is returned either way.
    tree.step(1.0 / 60);
    engine::Image image;
    EXPECT_TRUE(view.capture(image));
    EXPECT_TRUE(image.save_png((picture_folder(topic) / file_name).string()));
    return image;
}

}  // namespace fixture
