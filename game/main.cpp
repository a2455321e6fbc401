// Vostrel: the game, the player-host, the match server and the developer tools, chosen by environment
// and command line.
#include "engine/core/main_loop.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/career/game_state.hpp"

int main() {
    // Static: in the web build the main loop outlives main's stack.
    static engine::SceneTree tree;
    // The career exists before the first scene and lives for the whole run.
    static vostrel::GameState game_state;
    game_state.start(tree);
    return engine::run_main_loop(tree);
}
