/*
 * Answers questions about a single event, builds events of each common type and names keys for
 * display. The builders start from a default event and set the fields their type uses, so key and
 * button stay NONE where they don't apply. The action questions read the names already stored in
 * the event, so they answer false until it has been tagged.
 */
#include "engine/platform/input_event.hpp"

#include <algorithm>
#include <utility>

namespace engine {

bool InputEvent::is_press() const {
    switch (type) {
        // Auto-repeat doesn't count as a press: holding a key gives one true answer, then false
        // for its echoes.
        case InputEventType::KEY: return pressed && !echo;
        case InputEventType::MOUSE_BUTTON:
        case InputEventType::TOUCH: return pressed;
        default: return false;
    }
}

bool InputEvent::is_action(std::string_view action) const {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

bool InputEvent::is_action_pressed(std::string_view action, bool allow_echo) const {
    // No type test is needed for events from the builders here: motion, drag and text leave
    // pressed at false.
    return pressed && (allow_echo || !echo) && is_action(action);
}

bool InputEvent::is_action_released(std::string_view action) const {
    // The type has to be tested because pressed is false by default. Without this, a motion or
    // text event carrying the action name would look like a release.
    const bool releases = type == InputEventType::KEY || type == InputEventType::MOUSE_BUTTON ||
                          type == InputEventType::TOUCH;
    return releases && !pressed && is_action(action);
}

// Modifiers stay false here; a caller that knows them sets them afterwards.
InputEvent InputEvent::key_event(Key key, bool pressed, bool echo) {
    InputEvent event;
    event.type = InputEventType::KEY;
    event.key = key;
    event.pressed = pressed;
    // A release is never an echo, whatever the caller passes.
    event.echo = pressed && echo;
    return event;
}

InputEvent InputEvent::mouse_button_event(MouseButton button, bool pressed, Vector2 position) {
    InputEvent event;
    event.type = InputEventType::MOUSE_BUTTON;
    event.button = button;
    event.pressed = pressed;
    event.position = position;
    return event;
}

// The bits of button_mask follow mouse_button_bit(), not the platform's own button order.
InputEvent InputEvent::mouse_motion_event(Vector2 position, Vector2 relative, int button_mask) {
    InputEvent event;
    event.type = InputEventType::MOUSE_MOTION;
    event.position = position;
    event.relative = relative;
    event.button_mask = button_mask;
    return event;
}

InputEvent InputEvent::touch_event(int index, bool pressed, Vector2 position) {
    InputEvent event;
    event.type = InputEventType::TOUCH;
    event.touch_index = index;
    event.pressed = pressed;
    event.position = position;
    return event;
}

InputEvent InputEvent::touch_drag_event(int index, Vector2 position, Vector2 relative) {
    InputEvent event;
    event.type = InputEventType::TOUCH_DRAG;
    event.touch_index = index;
    event.position = position;
    event.relative = relative;
    return event;
}

InputEvent InputEvent::text_event(std::string text) {
    InputEvent event;
    event.type = InputEventType::TEXT;
    event.text = std::move(text);
    return event;
}

// The range tests rely on letters, digits, keypad digits and function keys each being consecutive
// in Key. Reordering the enum inside such a run would give wrong names.
std::string key_name(Key key) {
    const int k = static_cast<int>(key);
    // The offset from Key::A picks the letter: Key::D is 3 past it, and 'A' + 3 is 'D'.
    if (key >= Key::A && key <= Key::Z) return std::string(1, static_cast<char>('A' + (k - static_cast<int>(Key::A))));
    // NUM_0 comes first in its run, so the offset is the digit itself.
    if (key >= Key::NUM_0 && key <= Key::NUM_9) return std::string(1, static_cast<char>('0' + (k - static_cast<int>(Key::NUM_0))));
    // Appended rather than "Kp " + text: g++ 12 at -O3 takes that for an overlapping copy (-Wrestrict).
    if (key >= Key::KP_0 && key <= Key::KP_9)
        return std::string("Kp ").append(std::to_string(k - static_cast<int>(Key::KP_0)));
    // Function keys count from 1, hence the + 1: F5 is 4 past F1 and gives "F5".
    if (key >= Key::F1 && key <= Key::F12)
        return std::string("F").append(std::to_string(k - static_cast<int>(Key::F1) + 1));
    switch (key) {
        case Key::SPACE: return "Space";
        case Key::ENTER: return "Enter";
        case Key::ESCAPE: return "Escape";
        case Key::BACKSPACE: return "Backspace";
        case Key::TAB: return "Tab";
        case Key::DELETE: return "Delete";
        case Key::INSERT: return "Insert";
        case Key::HOME: return "Home";
        case Key::END: return "End";
        case Key::PAGE_UP: return "PageUp";
        case Key::PAGE_DOWN: return "PageDown";
        case Key::UP: return "Up";
        case Key::DOWN: return "Down";
        case Key::LEFT: return "Left";
        case Key::RIGHT: return "Right";
        case Key::MINUS: return "Minus";
        case Key::EQUAL: return "Equal";
        case Key::KP_ENTER: return "Kp Enter";
        case Key::KP_ADD: return "Kp Add";
        case Key::KP_SUBTRACT: return "Kp Subtract";
        case Key::SHIFT: return "Shift";
        case Key::CTRL: return "Ctrl";
        case Key::ALT: return "Alt";
        // Keys without a case above are named by their enum value, so NONE is "Key 0" and COMMA is
        // "Key 54". Such a name changes when keys are inserted earlier in the enum, so it doesn't
        // suit storage.
        default: return "Key " + std::to_string(k);
    }
}

}  // namespace engine
