/*
 * Takes a single screenshot from inside the running scene and ends the run. The node is built from
 * the environment or directly; entering the tree starts a coroutine that waits, captures, saves
 * and quits with a status.
 */
#include "game/kit/screen_shot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/image.hpp"
#include "engine/scene3d/viewport.hpp"

namespace vostrel {

ScreenShot::ScreenShot(std::string path, double delay_seconds, std::string tag)
    : engine::Node("ScreenShot"), path_(std::move(path)), delay_(std::max(delay_seconds, 0.0)), tag_(std::move(tag)) {}

std::unique_ptr<ScreenShot> ScreenShot::from_env(std::string tag) {
    const std::string path = engine::env().get("VOSTREL_SHOT").value_or("");
    if (path.empty()) return nullptr;
    return std::make_unique<ScreenShot>(path, delay_from(engine::env().get("VOSTREL_SHOT_TIME")), std::move(tag));
}

double ScreenShot::delay_from(const std::optional<std::string>& text) {
    if (!text || text->empty()) return DEFAULT_DELAY_SECONDS;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    // The whole text must be a finite number: "2.5" gives 2.5, while "2s", "abc" and "inf" give 0.
    if (end == text->c_str() || *end != '\0' || !std::isfinite(value)) return 0.0;
    return std::max(value, 0.0);
}

// The task is kept in a member, so it belongs to the node while the coroutine is suspended.
void ScreenShot::ready() { task_ = take(); }

engine::Task ScreenShot::take() {
    co_await engine::wait(delay_);
    // The picture is of a frame drawn after the wait, not of one drawn before it.
    if (engine::Viewport* view = engine::Viewport::main_of(tree())) co_await engine::until(view->frame_drawn);
    // The view is looked up again, as the tree may have changed during the waits.
    const engine::Viewport* view = engine::Viewport::main_of(tree());
    engine::Image image;
    int status = 0;
    if (view == nullptr || !view->capture(image)) {
        engine::log_warn("{} no drawn frame to save as {}", tag_, path_);
        status = 1;
    } else if (!image.save_png(path_)) {
        engine::log_warn("{} could not write the screenshot {}", tag_, path_);
        status = 1;
    }
    if (engine::SceneTree* t = tree()) t->quit(status);
}

}  // namespace vostrel
