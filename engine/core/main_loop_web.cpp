// The main loop of the web build: the browser calls us once per animation frame (emscripten's main loop on
// requestAnimationFrame), so the page stays responsive and the browser paces the frames; frames_per_second
// is not a cap here. run_main_loop never returns to its caller in a page: main's stack is dropped and the
// tree must outlive it (the caller keeps it in static or heap storage).
#include "engine/core/main_loop.hpp"

#include <emscripten.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"

namespace engine {

namespace {

constexpr double LONGEST_STEP_SECONDS = 0.25;

struct WebLoop {
    SceneTree* tree = nullptr;
    double last_ms = -1;
};

WebLoop web_loop;

void run_frame(void* arg) {
    auto& loop = *static_cast<WebLoop*>(arg);
    const double now_ms = emscripten_get_now();
    double delta = loop.last_ms < 0 ? 0.0 : (now_ms - loop.last_ms) / 1000.0;
    if (delta > LONGEST_STEP_SECONDS) delta = LONGEST_STEP_SECONDS;
    loop.last_ms = now_ms;
    loop.tree->step(delta);
    if (loop.tree->is_quit_requested()) {
        log_info("[core] main loop stopped");
        emscripten_cancel_main_loop();
    }
}

}  // namespace

int run_main_loop(SceneTree& tree, double) {
    web_loop.tree = &tree;
    web_loop.last_ms = -1;
    log_info("[core] main loop running on the browser's animation frames");
    // 0 frames a second: requestAnimationFrame. The last argument unwinds main instead of returning.
    emscripten_set_main_loop_arg(run_frame, &web_loop, 0, 1);
    return 0;
}

}  // namespace engine
