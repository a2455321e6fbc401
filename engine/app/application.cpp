/*
 * Builds the services around one scene tree and ties them to its frame. After start succeeds, run
 * and run_fixed hand the tree to a main loop, and the window takes part only through two stage
 * hooks: one feeds its events to the router, the other swaps the buffers after drawing. A headless
 * start adds neither hook, so the same frame runs without a window.
 */
#include "engine/app/application.hpp"

#include <utility>

#include "engine/assets/resource_loader.hpp"
#include "engine/audio/audio_server.hpp"
#include "engine/core/log.hpp"
#include "engine/core/main_loop.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/gui.hpp"

namespace engine {

Application::Application(ApplicationSettings settings) : settings_(std::move(settings)) {}

// The hooks must go before any member does: the polling one uses the router and the event list,
// which are destroyed ahead of the tree.
Application::~Application() {
    tree_.remove_stage_hook(poll_hook_);
    tree_.remove_stage_hook(swap_hook_);
}

bool Application::start(Display display) {
    if (is_started()) return true;
    if (display == Display::WINDOW) {
        auto window = std::make_unique<Window>();
        if (!window->open(settings_.window)) return false;  // the window said why
        std::unique_ptr<Renderer> renderer = make_gl_renderer();
        if (renderer == nullptr) return false;
        // Both are kept in locals until each has been made. A failure therefore leaves the members
        // null, is_started stays false, and a second call can still go headless.
        window_ = std::move(window);
        renderer_ = std::move(renderer);
    } else {
        renderer_ = make_null_renderer();
    }
    // With a window, its own size counts rather than the requested one.
    const int width = window_ != nullptr ? window_->width() : settings_.window.width;
    const int height = window_ != nullptr ? window_->height() : settings_.window.height;

    // The router first: the interface registers with the tree's router when it is made.
    router_ = std::make_unique<InputRouter>(tree_);
    gui_ = std::make_unique<Gui>(tree_, Vector2(static_cast<float>(width), static_cast<float>(height)));
    audio_ = window_ != nullptr ? AudioServer::open() : AudioServer::open_silent();
    audio_->attach(tree_);
    // Any negative count picks the default; 0 is passed on as it is.
    loader_ = std::make_unique<ResourceLoader>(settings_.loader_threads < 0 ? ResourceLoader::default_thread_count()
                                                                            : settings_.loader_threads);
    loader_->attach(tree_);

    // The main view shows the whole tree (but what lies inside other views), the interface over it.
    auto view = std::make_unique<Viewport>("MainView");
    view->set_renderer(renderer_.get());
    view->set_size(width, height);
    view->set_main(true);
    view->canvas = &gui_->draw_list();
    // The tree owns the view and this handle only watches it, so main_view() has to be checked for
    // null.
    main_view_ = Weak<Viewport>(tree_.root()->add_child(std::move(view)));

    if (window_ != nullptr) {
        Window* window = window_.get();
        poll_hook_ = tree_.add_stage_hook(
            FrameStage::INPUT, [this](double, double) { poll_window(); }, stage_order::WINDOW_EVENTS, window);
        swap_hook_ = tree_.add_stage_hook(
            FrameStage::DRAW, [window](double, double) { window->swap_buffers(); }, stage_order::BUFFER_SWAP,
            window);
        window->resized.connect(window, [this](int w, int h) { resize(w, h); });
        log_info("[app] started in a {}x{} window ({}, {})", width, height, window->video_driver(),
                 renderer_->info().name);
    } else {
        log_info("[app] started headless");
    }
    return true;
}

int Application::run() {
    if (!is_started()) {
        log_error("[app] run before start; nothing to run");
        return 1;
    }
    return run_main_loop(tree_, settings_.frames_per_second);
}

#if !defined(__EMSCRIPTEN__)
int Application::run_fixed(double step_seconds) {
    if (!is_started()) {
        log_error("[app] run before start; nothing to run");
        return 1;
    }
    return run_main_loop_fixed(tree_, step_seconds);
}
#endif

void Application::poll_window() {
    // Routed by the router's own input hook, later in this stage: events count in the frame they arrive.
    events_.clear();
    // The list is a member so that its storage is reused from frame to frame; its events are moved
    // out below and the leftovers cleared on the next poll.
    window_->poll_events(events_);
    for (InputEvent& event : events_) router_->push_event(std::move(event));
    // A quit already requested is left alone: after quit(3), closing the window does not ask again
    // with 0.
    if (window_->close_requested() && !tree_.is_quit_requested()) tree_.quit(0);
}

void Application::resize(int width, int height) {
    // The interface is resized even when the view has been freed.
    if (Viewport* view = main_view_.get()) view->set_size(width, height);
    gui_->set_viewport_size(Vector2(static_cast<float>(width), static_cast<float>(height)));
}

}  // namespace engine
