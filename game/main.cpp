// Vostrel: the game, the player-host, the match server and the developer tools, chosen by environment
// and command line.
#include "engine/core/main_loop.hpp"
#include "engine/core/scene_tree.hpp"

int main() {
    engine::SceneTree tree;
    return engine::run_main_loop(tree);
}
