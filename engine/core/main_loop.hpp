// The headless main loop: steps a scene tree at a fixed rate until SIGINT or SIGTERM arrives or the
// tree asks to quit.
#pragma once

namespace engine {

class SceneTree;

// Runs frames_per_second frames a second, sleeping between them, each stepped with the real time since
// the previous one (at most a quarter second, so a stall does not turn into one huge step). Returns the
// exit code: 0 after a signal (one that came before the call too: not a single frame runs then), else the
// one given to SceneTree::quit.
// In the web build the browser paces the frames and the call never returns (main's stack is dropped):
// keep the tree in static or heap storage.
int run_main_loop(SceneTree& tree, double frames_per_second = 60.0);

// The fixed-step form (the developer tools): every frame is stepped with `step_seconds` of game and real
// time, with no sleeping and no cap, so that a timed sequence takes the same frames on every machine and
// runs as fast as the machine computes. Ends as run_main_loop does. Desktop only.
int run_main_loop_fixed(SceneTree& tree, double step_seconds);

}  // namespace engine
