// A disc golf round on a test career: the scene in a tree with an input router, an interface and the
// scene shell, run from a scratch folder that holds no models (neither the source tree's assets nor the
// build's stand-ins are searched), stepped at exactly 1/60 s, with every log line kept.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resource_loader.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_event.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/ui/label.hpp"
#include "game/discgolf/discgolf.hpp"
#include "game/kit/scene_registry.hpp"
#include "tests/game/kit/scene_fixture.hpp"

namespace discgolf_test {

constexpr double FRAME = 1.0 / 60.0;

class RoundTest : public kit_fixture::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        state_->stats.set("power", 100);
        transition_->registry().add(vostrel::SCENE_RANCH, [this] {
            ++ranch_made_;
            return std::make_unique<engine::Node>("Ranch");
        });
    }

    void TearDown() override {
        round_ = engine::Weak<vostrel::DiscGolf>();
        SceneTest::TearDown();
    }

    // The scene made as the scene switch would, in place at the end of one frame.
    vostrel::DiscGolf* open(engine::ResourceLoader* loader = nullptr) {
        auto scene = std::make_unique<vostrel::DiscGolf>(*state_, loader);
        round_ = scene.get();
        tree_.change_scene(std::move(scene));
        tree_.step(FRAME);
        return round_.get();
    }

    vostrel::DiscGolf& round() const { return *round_.get(); }
    vostrel::DiscGolfHud& hud() const { return *round().hud(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) tree_.step(frame_);
    }
    // Steps until the condition holds; false when it did not within the frames.
    bool step_until(const std::function<bool()>& done, int frames = 60 * 60) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            tree_.step(frame_);
        }
        return done();
    }
    bool until_phase(vostrel::Phase phase, int frames = 60 * 60) {
        return step_until([this, phase] { return round_.get() != nullptr && round().phase() == phase; }, frames);
    }

    void key(engine::Key key, bool pressed = true, bool echo = false) {
        router_.dispatch(engine::InputEvent::key_event(key, pressed, echo));
    }
    void space() {
        key(engine::Key::SPACE);
        key(engine::Key::SPACE, false);
    }
    void click(engine::Vector2 at) {
        router_.dispatch(engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, true, at));
        router_.dispatch(engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, false, at));
    }
    // A throw: Space, k frames, Space; then on until the thrower aims again (or the round is over).
    void throw_k(int k) {
        space();
        step(k);
        space();
        step_until([this] {
            return round().phase() == vostrel::Phase::AIMING || round().phase() == vostrel::Phase::DONE;
        });
    }

    std::vector<std::string> lines_starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : lines_)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

    engine::Weak<vostrel::DiscGolf> round_;
    int ranch_made_ = 0;
    // The frame time step() and step_until() advance by; open() always takes one frame of 1/60 s.
    double frame_ = FRAME;
};

}  // namespace discgolf_test
