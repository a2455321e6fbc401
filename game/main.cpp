// Vostrel: the game, the player-host, the match server and the developer tools, chosen by environment
// and command line.
#include <memory>

#include "engine/app/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/process_signals.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/scene_registry.hpp"
#include "game/kit/transition.hpp"
#include "game/kit/web_perf.hpp"

namespace {

// Each scene's subsystem registers its builder here; until then a path gives no scene.
void register_scenes(vostrel::SceneRegistry& registry) { (void)registry; }

}  // namespace

int main() {
    // First of all: a stop during the slow start-up is then clean, and a full disk fails a write, not us.
    engine::install_signal_handlers();
    // Static: on the page the frames outlive main's stack.
    static engine::Application app;
    if (!app.start()) {
        engine::log_warn("[game] no window could be opened; running headless");
        if (!app.start(engine::Display::HEADLESS)) return 1;
    }
    engine::SceneTree& tree = app.tree();
    // The career and the shell exist before the first scene and live for the whole run.
    static vostrel::GameState game_state;
    game_state.start(tree);
    vostrel::Transition* transition = tree.root()->add_child(std::make_unique<vostrel::Transition>());
    transition->start(app.loader(), &game_state);
    tree.root()->add_child(std::make_unique<vostrel::WebPerf>());
    register_scenes(transition->registry());
    transition->open_first(vostrel::SCENE_RANCH);
    return app.run();
}
