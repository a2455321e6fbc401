// Helpers of the picture tests: an offscreen window drawn by Mesa's software OpenGL, the GL renderer's main
// view, and the folder under $VOSTREL_TEST_OUTPUT where the pictures are saved for a person to look at.
#pragma once

#include <filesystem>
#include <string>

#include "engine/render/image.hpp"

namespace engine {
class Renderer;
class SceneTree;
class Viewport;
class Window;
}  // namespace engine

namespace fixture {

// Opens `window` hidden and offscreen, `width` x `height`, not resizable; false when no such context can
// be made here, and the test skips.
bool open_offscreen_window(engine::Window& window, int width, int height, bool opengl_es = false);

// The tree's main view, `width` x `height`, drawn by `renderer`.
engine::Viewport* add_main_view(engine::SceneTree& tree, engine::Renderer& renderer, int width, int height);

// The test output folder for the pictures of `topic`, created.
std::filesystem::path picture_folder(const std::string& topic);

// Steps the tree one frame, reads `view` back and saves it as `file_name` in the folder of `topic`.
engine::Image draw_picture(engine::SceneTree& tree, const engine::Viewport& view, const std::string& topic,
                           const std::string& file_name);

}  // namespace fixture
