// Input events: keys (physical positions, with an echo flag for the system's auto-repeat), typed text,
// mouse buttons (the wheel arrives as button presses), motion, touches with drags and a pinch factor, and
// the window losing focus. An event carries the actions it matched and whether a handler took it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {

enum class InputEventType { KEY, TEXT, MOUSE_BUTTON, MOUSE_MOTION, TOUCH, TOUCH_DRAG, MAGNIFY, FOCUS_LOST };

// Keys by their place on a US layout, whatever the user's layout prints on them.
enum class Key : int32_t {
    NONE = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    NUM_0, NUM_1, NUM_2, NUM_3, NUM_4, NUM_5, NUM_6, NUM_7, NUM_8, NUM_9,
    SPACE, ENTER, ESCAPE, BACKSPACE, TAB, DELETE, INSERT, HOME, END, PAGE_UP, PAGE_DOWN,
    UP, DOWN, LEFT, RIGHT,
    MINUS, EQUAL, COMMA, PERIOD, SLASH, SEMICOLON, APOSTROPHE, BRACKET_LEFT, BRACKET_RIGHT, BACKSLASH, GRAVE,
    KP_0, KP_1, KP_2, KP_3, KP_4, KP_5, KP_6, KP_7, KP_8, KP_9,
    KP_ENTER, KP_ADD, KP_SUBTRACT, KP_MULTIPLY, KP_DIVIDE, KP_PERIOD,
    SHIFT, CTRL, ALT, META,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    KEY_COUNT,
};

enum class MouseButton : int32_t { NONE = 0, LEFT, RIGHT, MIDDLE, WHEEL_UP, WHEEL_DOWN, WHEEL_LEFT, WHEEL_RIGHT };

constexpr int mouse_button_bit(MouseButton button) { return 1 << (static_cast<int>(button) - 1); }

struct InputEvent {
    InputEventType type = InputEventType::KEY;
    bool pressed = false;                // key, mouse button, touch
    bool echo = false;                   // a key press repeated by the system while held
    Key key = Key::NONE;
    bool shift = false, ctrl = false, alt = false;
    std::string text;                    // TEXT: what was typed, UTF-8
    MouseButton button = MouseButton::NONE;
    int button_mask = 0;                 // buttons held (mouse_button_bit), for motion
    Vector2 position{0.0f};              // window pixels
    Vector2 relative{0.0f};              // motion and drags
    int touch_index = 0;
    float factor = 1.0f;                 // MAGNIFY: >1 spreads the fingers apart
    std::vector<std::string> actions;    // filled from the action map when the event is routed

    // ---- questions ----
    bool is_key_press(Key which) const { return type == InputEventType::KEY && pressed && key == which; }
    // A press or a touch: the "first input" of a session and the tap of an interface.
    bool is_press() const;
    bool is_action(std::string_view action) const;
    bool is_action_pressed(std::string_view action, bool allow_echo = false) const;
    bool is_action_released(std::string_view action) const;

    // ---- handling ----
    void set_handled() { handled_ = true; }
    bool is_handled() const { return handled_; }

    // ---- making ----
    static InputEvent key_event(Key key, bool pressed, bool echo = false);
    static InputEvent mouse_button_event(MouseButton button, bool pressed, Vector2 position);
    static InputEvent mouse_motion_event(Vector2 position, Vector2 relative, int button_mask = 0);
    static InputEvent touch_event(int index, bool pressed, Vector2 position);
    static InputEvent touch_drag_event(int index, Vector2 position, Vector2 relative);
    static InputEvent text_event(std::string text);

private:
    bool handled_ = false;
};

// "Space", "Kp Enter", "A", ... for messages and settings.
std::string key_name(Key key);

}  // namespace engine
