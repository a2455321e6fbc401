#include "engine/platform/frame_clock.hpp"

#include <algorithm>

#include <SDL2/SDL.h>

namespace engine {

FrameClock::FrameClock() = default;

double FrameClock::now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void FrameClock::begin_work() { work_start_ = now(); }

double FrameClock::tick() {
    double t = now();
    if (work_start_ >= 0) process_seconds_ = t - work_start_;
#ifndef __EMSCRIPTEN__
    // In a page the browser paces the frames: waiting here would only stall it.
    if (max_fps > 0 && last_tick_ >= 0) {
        const double due = last_tick_ + 1.0 / max_fps;
        // Sleep most of the wait, then spin the last millisecond for an even pace.
        if (due - t > 0.002) SDL_Delay(static_cast<Uint32>((due - t - 0.001) * 1000));
        while ((t = now()) < due) {
        }
    }
#endif
    const double delta = last_tick_ < 0 ? 0.0 : t - last_tick_;
    last_tick_ = t;
    // A long stall (a breakpoint, a blocked window) must not become one huge step.
    last_delta_ = std::min(delta, 0.25);
    ++frames_;
    if (fps_window_frames_ == 0) fps_window_start_ = t;
    ++fps_window_frames_;
    if (t - fps_window_start_ >= 0.5) {
        fps_ = (fps_window_frames_ - 1) / (t - fps_window_start_);
        fps_window_start_ = t;
        fps_window_frames_ = 1;
    }
    work_start_ = -1;
    return last_delta_;
}

}  // namespace engine
