// Vostrel: the game, the player-host, the match server and the developer tools, chosen by environment
// and command line.
#include <memory>

#include "engine/assets/resource_loader.hpp"
#include "engine/core/main_loop.hpp"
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
    // Static: in the web build the main loop outlives main's stack. The loader is made before the tree so
    // that it outlives every node that holds what it loaded.
    static engine::ResourceLoader loader;
    static engine::SceneTree tree;
    loader.attach(tree);
    // The career and the shell exist before the first scene and live for the whole run.
    static vostrel::GameState game_state;
    game_state.start(tree);
    vostrel::Transition* transition = tree.root()->add_child(std::make_unique<vostrel::Transition>());
    transition->start(loader, &game_state);
    tree.root()->add_child(std::make_unique<vostrel::WebPerf>());
    register_scenes(transition->registry());
    transition->open_first(vostrel::SCENE_RANCH);
    return engine::run_main_loop(tree);
}
