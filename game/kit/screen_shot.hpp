// One picture of the window, then quit: a scene that finds VOSTREL_SHOT set adds this node, which waits
// VOSTREL_SHOT_TIME seconds, lets the next frame be drawn, saves the main view as PNG at that path and ends
// the run with 0, or with 1 after one warning when there is no drawn frame or the file cannot be written.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/node.hpp"
#include "engine/core/task.hpp"

namespace vostrel {

class ScreenShot : public engine::Node {
public:
    static constexpr double DEFAULT_DELAY_SECONDS = 1.5;

    // `tag` heads the warning ("[preview]").
    ScreenShot(std::string path, double delay_seconds, std::string tag);

    // From VOSTREL_SHOT and VOSTREL_SHOT_TIME; nullptr when VOSTREL_SHOT is unset or empty.
    static std::unique_ptr<ScreenShot> from_env(std::string tag);
    // VOSTREL_SHOT_TIME's text as a delay: 1.5 when unset or empty, 0 when it does not read as a number.
    static double delay_from(const std::optional<std::string>& text);

    const std::string& path() const { return path_; }
    double delay_seconds() const { return delay_; }

    void ready() override;

private:
    engine::Task take();

    std::string path_;
    double delay_;
    std::string tag_;
    engine::Task task_;
};

}  // namespace vostrel
