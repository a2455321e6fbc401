// FrameClock: the main loop's timing. tick() waits as the frame-rate cap asks, then answers the seconds
// since the previous tick; it also keeps the performance figures of the platform (frames per second and
// the time a frame's own work took).
#pragma once

#include <cstdint>

namespace engine {

class FrameClock {
public:
    FrameClock();

    int max_fps = 0;                     // 0: no cap

    // Call once per frame, after drawing. The first tick answers 0.
    double tick();
    // Marks the start of the frame's own work (process and draw), for process_seconds().
    void begin_work();

    double fps() const { return fps_; }
    double frame_seconds() const { return last_delta_; }
    double process_seconds() const { return process_seconds_; }
    uint64_t frames() const { return frames_; }

private:
    double now() const;

    double last_tick_ = -1;
    double work_start_ = -1;
    double last_delta_ = 0;
    double process_seconds_ = 0;
    double fps_ = 0;
    double fps_window_start_ = 0;
    int fps_window_frames_ = 0;
    uint64_t frames_ = 0;
};

}  // namespace engine
