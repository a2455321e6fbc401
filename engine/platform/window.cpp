/*
 * Opens the SDL window with its GL context, takes them down again, and turns SDL's event queue
 * into signals, a close flag and input events. open() builds in stages (video subsystem, window,
 * context), and any failed stage goes through close(), which undoes just the stages that were
 * reached. The cached pixel size changes through refresh_size(), which tells listeners of a new
 * size, and is zeroed by close(). Two process-wide counters, one of open contexts and one of live
 * test scopes, answer whether the process runs without a display.
 */
#include "engine/platform/window.hpp"

#include <SDL2/SDL.h>

#include "engine/core/log.hpp"
#include "engine/platform/sdl_input.hpp"

namespace engine {

namespace {
int open_windows = 0;
int display_overrides = 0;  // ScopedDisplayPresent scopes alive
}  // namespace

Window::~Window() { close(); }

bool Window::open(const WindowSettings& settings) {
    if (window_ != nullptr) return true;
    close_requested_ = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log_warn("[platform] no display: {}", SDL_GetError());
        return false;
    }
    // Set as soon as the subsystem is up, so that close() on each failure path below gives back
    // this one SDL_InitSubSystem call; SDL counts those calls per subsystem.
    video_started_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::string(driver) == "dummy") {
        log_warn("[platform] the dummy video driver has no GL; running without a display");
        close();
        return false;
    }
#ifdef __EMSCRIPTEN__
    const bool es = true;
#else
    const bool es = settings.opengl_es;
#endif
    // SDL reads the GL attributes while it creates the window and the context, so they all have to
    // be set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    // Gives version 3.0 for ES and 3.3 for the core profile; the major version 3 is shared.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, settings.msaa > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, settings.msaa > 0 ? settings.msaa : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, flags);
    if (window_ == nullptr) {
        log_warn("[platform] cannot open a window: {}", SDL_GetError());
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        log_warn("[platform] cannot make an OpenGL context: {}", SDL_GetError());
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    // The cached size is still 0 by 0 here, so the first drawable size counts as a change and
    // resized is emitted from inside open().
    refresh_size();
    // Counted only once the context exists. The failure paths above call close() with a null
    // context_, which skips the matching decrement.
    ++open_windows;
    return true;
}

// Each stage is tested and reset on its own, so this works on a half-opened window and does
// nothing on a second call. The order is the reverse of open(): the context goes before its
// window, and the window before the video subsystem. close_requested_ keeps its value until the
// next open().
void Window::close() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
        --open_windows;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (video_started_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_started_ = false;
    }
    // No resized signal goes out here; zeroing the size makes a later open() announce its size
    // afresh.
    width_ = height_ = 0;
}

// Asks for the drawable size, not the window size, because they differ on high-DPI displays: a
// 1280 by 720 window at scale 2 draws 2560 by 1440 pixels. An unchanged size returns early, so
// listeners hear of real changes only.
void Window::refresh_size() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    resized.emit(w, h);
}

void Window::poll_events(std::vector<InputEvent>& input) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            close_requested_ = true;
            continue;
        }
        if (event.type == SDL_WINDOWEVENT) {
            // SDL can send both events for one resize; the second finds the size unchanged in
            // refresh_size() and emits nothing.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
                if (window_ != nullptr) refresh_size();
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                focus_lost.emit();
            } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                close_requested_ = true;
            }
        }
        // Window events come through here too, after the branch above, so the size passed along
        // already includes a resize handled in this same pass. Only SDL_QUIT is held back.
        input_events_from_sdl(event, Vector2(static_cast<float>(width_), static_cast<float>(height_)), input);
    }
}

void Window::swap_buffers() {
    if (window_ != nullptr) SDL_GL_SwapWindow(window_);
}

void Window::set_size(int width, int height) {
    if (window_ == nullptr || width < 1 || height < 1) return;
    // Falls through to the ordinary resize when the driver is another one or the replacement
    // window could not be made.
    if (video_driver() == "offscreen" && replace_offscreen_window(width, height)) return;
    SDL_SetWindowSize(window_, width, height);
    refresh_size();
}

bool Window::replace_offscreen_window(int width, int height) {
    // The offscreen driver draws into a buffer made with the window at the window's first size, and a
    // resize leaves that buffer as it was: the window would report the new size while frames and captures
    // kept the old one (a blank band where it grew). A window made at the new size takes the context over
    // instead, so every texture, buffer and program made so far stays.
    const Uint32 keep = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    SDL_Window* sized = SDL_CreateWindow(SDL_GetWindowTitle(window_), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         width, height, SDL_GetWindowFlags(window_) & keep);
    if (sized == nullptr) return false;
    // The context moves to the new window before the old one is destroyed, so it is never left
    // tied to a dead window. On failure the new window is dropped and the old one made current
    // again, leaving the object as it was.
    if (SDL_GL_MakeCurrent(sized, static_cast<SDL_GLContext>(context_)) != 0) {
        log_warn("[platform] the resized offscreen window cannot take the context over: {}", SDL_GetError());
        SDL_DestroyWindow(sized);
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
        return false;
    }
    SDL_DestroyWindow(window_);
    window_ = sized;
    refresh_size();
    return true;
}

void Window::set_title(const std::string& title) {
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title.c_str());
}

// Tests window_ first, since SDL may have a video driver running for something else while this
// window is closed.
std::string Window::video_driver() const {
    const char* driver = window_ != nullptr ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver != nullptr ? driver : "";
}

bool runs_without_display() { return open_windows == 0 && display_overrides == 0; }

ScopedDisplayPresent::ScopedDisplayPresent() { ++display_overrides; }

ScopedDisplayPresent::~ScopedDisplayPresent() { --display_overrides; }

}  // namespace engine
