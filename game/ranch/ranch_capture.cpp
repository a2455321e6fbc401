/*
 * Reads the capture variables into one settings value, then plays a clip or a still as a coroutine
 * that waits, lets a frame be drawn, and saves it. Parsing touches only the environment it is
 * handed, while the coroutines need a live ranch with a viewport and a tree. Both routines save
 * through one helper, whose result becomes the program's exit code. A viewport that is missing or
 * goes away during the wait for a frame ends the routine without a quit.
 */
#include "game/ranch/ranch_capture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/image.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/ranch/ranch.hpp"

namespace vostrel {

namespace {

std::optional<double> number(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    const char* start = text->c_str();
    char* end = nullptr;
    // strtod stops at the first character it cannot use, so "0.5s" reads as 0.5; only text with no
    // leading number is refused, along with infinities and NaN, which would slip through the
    // clamps in parse.
    const double v = std::strtod(start, &end);
    if (end == start || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::vector<double> numbers(const std::string& text) {
    std::vector<double> out;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = text.find(',', at);
        const std::string piece = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        const std::optional<double> v = number(piece);
        // The list ends at the first bad piece: "1,2,x,4" gives just 1 and 2, too few for a
        // camera.
        if (!v) break;
        out.push_back(*v);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return out;
}

// Saves the next drawn frame; false when the view is gone or the file could not be written (said so).
bool save(engine::Viewport* view, const std::string& file) {
    engine::Image image;
    if (view == nullptr || !view->capture(image) || !image.save_png(file)) {
        engine::log_error("[ranch] could not write {}", file);
        return false;
    }
    engine::log_info("[ranch] wrote {}", file);
    return true;
}

}  // namespace

RanchCaptureSettings RanchCapture::parse(const engine::Env& env) {
    RanchCaptureSettings s;
    const std::string clip = env.get("VOSTREL_CLIP").value_or("");
    const std::string clip_scene = env.get("VOSTREL_CLIP_SCENE").value_or("");
    if (!clip.empty() && (clip_scene.empty() || clip_scene == "ranch")) {
        s.kind = RanchCaptureSettings::Kind::CLIP;
        s.prefix = clip;
        if (std::optional<double> n = number(env.get("VOSTREL_CLIP_N"))) {
            // Clamped while still a double, because casting a value beyond int's range is
            // undefined; "0" becomes 1 and "2.9" becomes 2.
            s.frames = static_cast<int>(std::clamp(*n, 1.0, 100000.0));
        }
        if (std::optional<double> dt = number(env.get("VOSTREL_CLIP_DT"))) s.step = std::max(*dt, 0.05);
    }
    const std::string shot = env.get("VOSTREL_SHOT").value_or("");
    // A clip wins over a still, but one meant for another scene leaves the kind at NONE, so the
    // still can run.
    if (s.kind == RanchCaptureSettings::Kind::NONE && !shot.empty()) {
        s.kind = RanchCaptureSettings::Kind::STILL;
        s.shot = shot;
        if (std::optional<double> t = number(env.get("VOSTREL_SHOT_TIME"))) s.delay = std::max(*t, 0.0);
    }
    const std::vector<double> cam = numbers(env.get("VOSTREL_CAM").value_or(""));
    if (cam.size() >= 4) {
        s.cam_position = engine::Vector3(static_cast<float>(cam[0]), static_cast<float>(cam[1]),
                                         static_cast<float>(cam[2]));
        s.cam_pitch = cam[3];
    }
    return s;
}

std::string RanchCapture::clip_file(const std::string& prefix, int index) {
    char tail[16];
    // Two digits is a minimum: index 7 gives "_07.png", 100 gives "_100.png".
    std::snprintf(tail, sizeof tail, "_%02d.png", index);
    return prefix + tail;
}

// Both captures are coroutine lambdas: clang 14 cannot build a static coroutine with the fuzzing build's
// coverage tables, and the sanitizer pass builds the ranch that way.
engine::Task RanchCapture::clip(Ranch& ranch, RanchCaptureSettings settings) {
    // The settings are a by-value parameter, so they live in the coroutine's frame across waits;
    // ranch stays a reference and must outlive the task.
    return [](Ranch& ranch, RanchCaptureSettings settings) -> engine::Task {
        co_await engine::wait(CLIP_START);
        for (int i = 0; i < settings.frames; ++i) {
            co_await engine::wait(settings.step);
            engine::Viewport* view = ranch.viewport();
            if (view == nullptr || co_await engine::until(view->frame_drawn) == engine::Ended::GONE) co_return;
            // The viewport is fetched again because it may have changed during the wait.
            if (!save(ranch.viewport(), clip_file(settings.prefix, i))) {
                ranch.tree()->quit(1);
                co_return;
            }
        }
        ranch.tree()->quit(0);
    }(ranch, std::move(settings));
}

engine::Task RanchCapture::still(Ranch& ranch, RanchCaptureSettings settings) {
    return [](Ranch& ranch, RanchCaptureSettings settings) -> engine::Task {
        co_await engine::wait(settings.delay);
        engine::Viewport* view = ranch.viewport();
        if (view == nullptr || co_await engine::until(view->frame_drawn) == engine::Ended::GONE) co_return;
        ranch.tree()->quit(save(ranch.viewport(), settings.shot) ? 0 : 1);
    }(ranch, std::move(settings));
}

}  // namespace vostrel
