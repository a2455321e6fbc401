// The input state of one window and its action map: which keys and buttons are held, where the pointer
// is, and the named actions ("accept": Space, Enter, keypad Enter; "cancel": Escape) with "just pressed"
// answers for the frame in which they went down. The router feeds it every event before routing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/platform/input_event.hpp"

namespace engine {

class Input {
public:
    // The default map: "accept" and "cancel".
    Input();

    // ---- action map ----
    void add_action(const std::string& action);
    void bind_key(const std::string& action, Key key);
    void bind_mouse_button(const std::string& action, MouseButton button);
    void erase_action(const std::string& action);
    bool has_action(std::string_view action) const;
    // Writes the names of the actions this event matches into event.actions.
    void tag_actions(InputEvent& event) const;

    // ---- state ----
    // Updates the held keys, buttons and actions from one event (tagged or not).
    void feed(const InputEvent& event);
    // Ends the frame: presses seen from now on are "just pressed" in the next one.
    void end_frame() { ++frame_; }

    bool is_key_pressed(Key key) const;
    bool is_mouse_button_pressed(MouseButton button) const;
    bool is_action_pressed(std::string_view action) const;
    // Pressed (or released) during this frame, auto-repeat aside.
    bool is_action_just_pressed(std::string_view action) const;
    bool is_action_just_released(std::string_view action) const;
    Vector2 mouse_position() const { return mouse_position_; }

    // Whether the machine has a touch screen (set by the window when it starts).
    bool is_touchscreen() const { return touchscreen_; }
    void set_touchscreen(bool touchscreen) { touchscreen_ = touchscreen; }

private:
    struct Binding {
        Key key = Key::NONE;
        MouseButton button = MouseButton::NONE;
    };
    struct Action {
        std::string name;
        std::vector<Binding> bindings;
        int held = 0;                    // bound inputs held down now
        uint64_t pressed_frame = UINT64_MAX;
        uint64_t released_frame = UINT64_MAX;
    };
    Action* find(std::string_view name);
    const Action* find(std::string_view name) const;
    bool matches(const Binding& binding, const InputEvent& event) const;
    void release_everything();

    std::vector<Action> actions_;
    std::vector<bool> keys_held_;
    int buttons_held_ = 0;
    Vector2 mouse_position_{0.0f};
    uint64_t frame_ = 0;
    bool touchscreen_ = false;
};

}  // namespace engine
