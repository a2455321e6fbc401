// The ranch's capture hooks: a clip of frames (VOSTREL_CLIP) or one still (VOSTREL_SHOT), saved as PNG
// files, after which the program quits. The variables are read by one pure function, so their rules can
// be checked without a scene; the ranch keeps its own defaults (the battle's differ).
#pragma once

#include <optional>
#include <string>

#include "engine/core/task.hpp"
#include "engine/core/variant.hpp"

namespace engine {
class Env;
}  // namespace engine

namespace vostrel {

class Ranch;

struct RanchCaptureSettings {
    enum class Kind { NONE, CLIP, STILL };
    Kind kind = Kind::NONE;
    std::string prefix;     // the clip's file prefix
    int frames = 24;        // at least 1
    double step = 0.25;     // seconds between clip frames, at least 0.05
    std::string shot;       // the still's file
    double delay = 1.5;     // before the still
    // VOSTREL_CAM with at least four numbers: the camera at (x, y, z) with pitch in degrees.
    std::optional<engine::Vector3> cam_position;
    double cam_pitch = 0;
};

class RanchCapture {
public:
    static constexpr double CLIP_START = 1.0;

    static RanchCaptureSettings parse(const engine::Env& env);
    // The clip's frame file: "%s_%02d.png".
    static std::string clip_file(const std::string& prefix, int index);

    // The routines, owned by the ranch: they end with it, and quit the program when done (exit code 1,
    // after "[ranch] could not write <file>", when a picture cannot be saved).
    static engine::Task clip(Ranch& ranch, RanchCaptureSettings settings);
    static engine::Task still(Ranch& ranch, RanchCaptureSettings settings);
};

}  // namespace vostrel
