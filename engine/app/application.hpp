// Application: the program around one scene tree. It owns the window, the renderer, the input router,
// the interface, the audio server and the resource loader, hooks them into the tree's frame (the window's
// events are routed in the input stage, the main view draws the tree with the interface over it, the
// picture is shown at the end of the draw stage) and runs that frame the same way on the desktop, on the
// page (on the browser's animation frames) and headless (no window: the null renderer and silent sound,
// for tests, the match server and the tools).
//
//   static engine::Application app;      // static: on the page the frames outlive main
//   if (!app.start()) app.start(engine::Display::HEADLESS);
//   app.tree().change_scene(make_title_scene());
//   return app.run();
#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_event.hpp"
#include "engine/platform/window.hpp"

namespace engine {

class AudioServer;
class Gui;
class InputRouter;
class Renderer;
class ResourceLoader;
class Viewport;

enum class Display {
    WINDOW,    // a window with an OpenGL context (on the page: the canvas)
    HEADLESS,  // no window: the null renderer and the silent sound back end
};

struct ApplicationSettings {
    WindowSettings window;          // its size is the interface's and the main view's too
    double frames_per_second = 60;  // the desktop's cap; the page runs at the browser's pace
    int loader_threads = -1;        // background loading threads; -1: the loader's default
};

class Application {
public:
    explicit Application(ApplicationSettings settings = ApplicationSettings());
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Opens the window and its renderer (or goes headless) and makes the services. False, logged, when
    // the window or its renderer cannot be made; nothing is kept then, and start may be called again.
    bool start(Display display = Display::WINDOW);
    bool is_started() const { return renderer_ != nullptr; }
    bool is_headless() const { return window_ == nullptr; }

    SceneTree& tree() { return tree_; }
    const ApplicationSettings& settings() const { return settings_; }
    // nullptr when headless.
    Window* window() { return window_.get(); }
    // The rest exist once started.
    Renderer& renderer() { return *renderer_; }
    InputRouter& input_router() { return *router_; }
    Gui& gui() { return *gui_; }
    AudioServer& audio() { return *audio_; }
    ResourceLoader& loader() { return *loader_; }
    // The view that draws the whole tree into the window, the interface over it; nullptr if freed.
    Viewport* main_view() const { return main_view_.get(); }

    // One frame by hand (tools and tests): the tree's step, with the window's part in its stages.
    void step(double real_delta) { tree_.step(real_delta); }
    // Frames until the tree quits, the window is closed or the process is told to stop (SIGINT, SIGTERM);
    // answers the exit code. On the page it never returns: keep the application in static storage.
    int run();
    // As run, but every frame steps `step_seconds` of game and real time with no sleeping and no cap (the
    // developer tools' repeatable timing). Desktop only.
    int run_fixed(double step_seconds);

private:
    void poll_window();
    void resize(int width, int height);

    ApplicationSettings settings_;
    // Declared before the tree, so that they outlive it: the tree's nodes may hold the renderer's data,
    // what the loader loaded and the sound server's streams.
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<AudioServer> audio_;
    std::unique_ptr<ResourceLoader> loader_;
    SceneTree tree_;
    // After the tree: they serve it and leave it before it goes.
    std::unique_ptr<InputRouter> router_;
    std::unique_ptr<Gui> gui_;
    Weak<Viewport> main_view_;
    std::vector<InputEvent> events_;
    HookId poll_hook_ = 0;
    HookId swap_hook_ = 0;
};

}  // namespace engine
