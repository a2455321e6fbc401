// The window and its OpenGL context (SDL2): OpenGL 3.3 core on the desktop, OpenGL ES 3.0 (WebGL 2) on
// the web. Tests and CI run it with SDL_VIDEODRIVER=offscreen, which draws through EGL with no X server.
// A program that never opens a window (the match server, most tools) runs without a display.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"
#include "engine/platform/input_event.hpp"

struct SDL_Window;

namespace engine {

struct WindowSettings {
    std::string title = "Vostrel";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool hidden = false;
    bool vsync = false;
    int msaa = 0;                        // samples of the window's own buffer: 0, 2 or 4
    bool opengl_es = false;              // ask for OpenGL ES 3.0 as the web has it (always so on the web)
};

class Window : public Object {
public:
    Window() = default;
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False (with a warning) when there is no display or no OpenGL 3.3 / ES 3.0 context can be made.
    bool open(const WindowSettings& settings = WindowSettings());
    void close();
    bool is_open() const { return window_ != nullptr; }

    // Handles window events (resize, close) and appends what the others mean as input events.
    void poll_events(std::vector<InputEvent>& input);
    bool close_requested() const { return close_requested_; }
    void swap_buffers();

    // The drawable size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    void set_size(int width, int height);
    void set_title(const std::string& title);
    Signal<int, int> resized;            // new width and height in pixels
    Signal<> focus_lost;

    // The SDL video driver in use ("offscreen", "x11", "wayland", "emscripten"), empty when closed.
    std::string video_driver() const;

private:
    void refresh_size();
    bool replace_offscreen_window(int width, int height);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    bool close_requested_ = false;
    bool video_started_ = false;
};

// True while no window with a GL context is open in this process: servers, tools and tests on the null
// renderer. Hit-stop, slow motion and captures ask this.
bool runs_without_display();

// For tests: while one lives, runs_without_display() answers false as if a window were open, so that what
// a display switches on (the fighters' own hit stop) can be tested headless. Scopes nest.
class ScopedDisplayPresent {
public:
    ScopedDisplayPresent();
    ~ScopedDisplayPresent();
    ScopedDisplayPresent(const ScopedDisplayPresent&) = delete;
    ScopedDisplayPresent& operator=(const ScopedDisplayPresent&) = delete;
};

}  // namespace engine
