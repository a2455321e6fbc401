// Vostrel: the game, the player-host, the match server and the developer tools, chosen by environment
// and command line.
#include "engine/core/main_loop.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/career/game_state.hpp"

int main() {
    engine::SceneTree tree;
    // The career exists before the first scene and lives for the whole run.
    vostrel::GameState game_state;
    game_state.start(tree);
    return engine::run_main_loop(tree);
}
