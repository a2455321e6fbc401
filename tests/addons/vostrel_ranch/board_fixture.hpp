// The stage of the add-on's board tests: a career in a scratch folder (the career fixture's clock, save
// and generator), a scene tree with input routing and an interface, and pointer and key helpers.
#pragma once

#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/gui.hpp"
#include "tests/game/career/career_fixture.hpp"

namespace board_test {

class BoardTest : public career_test::CareerTest {
protected:
    void frame() { tree.step(0.016); }
    bool key(engine::Key k) { return router.dispatch(engine::InputEvent::key_event(k, true)); }
    static engine::Vector2 centre(const engine::Control& c) {
        return c.global_rect().position + c.global_rect().size * 0.5f;
    }
    void hover(const engine::Control& c) {
        router.dispatch(engine::InputEvent::mouse_motion_event(centre(c), engine::Vector2(0.0f)));
    }
    void click(const engine::Control& c) {
        const engine::Vector2 at = centre(c);
        router.dispatch(engine::InputEvent::mouse_motion_event(at, engine::Vector2(0.0f)));
        router.dispatch(engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, true, at));
        router.dispatch(engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, false, at));
    }
    void tap(const engine::Control& c) {
        router.dispatch(engine::InputEvent::touch_event(0, true, centre(c)));
        router.dispatch(engine::InputEvent::touch_event(0, false, centre(c)));
    }

    engine::SceneTree tree;
    engine::InputRouter router{tree};
    engine::Gui gui{tree, engine::Vector2(1280, 720)};
};

}  // namespace board_test
