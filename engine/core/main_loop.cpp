/*
 * Steps a SceneTree until a stop signal or the tree's quit request ends the loop, paced by the
 * steady clock or, in the fixed form, not paced at all. Both conditions are read between frames,
 * so a step under way is finished first. A stop wins over the tree's exit code.
 */
#include "engine/core/main_loop.hpp"

#include <chrono>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/core/process_signals.hpp"
#include "engine/core/scene_tree.hpp"

namespace engine {

namespace {

constexpr double LONGEST_STEP_SECONDS = 0.25;

}  // namespace

int run_main_loop(SceneTree& tree, double frames_per_second) {
    using Clock = std::chrono::steady_clock;
    install_signal_handlers();  // main installs them first thing; a stop asked for since then counts
    // Written as a negation so that NaN gets the default too.
    if (!(frames_per_second > 0)) frames_per_second = 60.0;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frames_per_second));

    log_info("[core] main loop running at {} frames per second", frames_per_second);
    auto last = Clock::now();
    auto next = last;
    while (!stop_requested() && !tree.is_quit_requested()) {
        const auto now = Clock::now();
        double delta = std::chrono::duration<double>(now - last).count();
        if (delta > LONGEST_STEP_SECONDS) delta = LONGEST_STEP_SECONDS;
        last = now;
        tree.step(delta);
        // Deadlines advance by whole periods and not from the time of waking, so a late wake-up
        // shortens the next sleep and the rate holds.
        next += period;
        // After a stall, start counting again from now instead of racing to catch up.
        if (next < Clock::now()) next = Clock::now();
        std::this_thread::sleep_until(next);
    }
    // Read before the request is cleared, which would lose the answer; clearing lets a later loop
    // run in the same process.
    const bool stopped = stop_requested();
    clear_stop_request();
    const int code = stopped ? 0 : tree.exit_code();
    log_info("[core] main loop stopped");
    return code;
}

int run_main_loop_fixed(SceneTree& tree, double step_seconds) {
    install_signal_handlers();
    if (!(step_seconds > 0)) step_seconds = 1.0 / 60.0;
    while (!stop_requested() && !tree.is_quit_requested()) tree.step(step_seconds);
    const bool stopped = stop_requested();
    clear_stop_request();
    return stopped ? 0 : tree.exit_code();
}

}  // namespace engine
