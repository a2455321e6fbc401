/*
 * Translates SDL's events into the engine's own, appending zero, one or two per SDL event to the
 * caller's list. Keys go by scancode, buttons are renumbered, and touch positions are scaled from
 * fractions to pixels. Events with no engine meaning are dropped here, so code further on doesn't
 * meet unnamed keys or buttons. Some values, such as modifiers and the wheel's pointer position,
 * come from SDL's current state and not from the event, so events should be converted as they are
 * polled.
 */
#include "engine/platform/sdl_input.hpp"

#include <SDL.h>

namespace engine {

namespace {

constexpr float PINCH_SCALE = 4.0f;     // SDL's dDist is a fraction of the screen diagonal

// Extra buttons, such as the side buttons of a mouse, become NONE, which the caller drops.
MouseButton button_from_sdl(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return MouseButton::LEFT;
        case SDL_BUTTON_RIGHT: return MouseButton::RIGHT;
        case SDL_BUTTON_MIDDLE: return MouseButton::MIDDLE;
        default: return MouseButton::NONE;
    }
}

// SDL's mask can't be passed through, since the two orders differ: SDL has left, middle, right and
// MouseButton has left, right, middle. A right button held is 4 in SDL's mask and 2 in ours.
int mask_from_sdl(uint32_t state) {
    int mask = 0;
    if ((state & SDL_BUTTON_LMASK) != 0) mask |= mouse_button_bit(MouseButton::LEFT);
    if ((state & SDL_BUTTON_RMASK) != 0) mask |= mouse_button_bit(MouseButton::RIGHT);
    if ((state & SDL_BUTTON_MMASK) != 0) mask |= mouse_button_bit(MouseButton::MIDDLE);
    return mask;
}

// The KMOD masks cover both sides of the keyboard, so either Shift sets shift. The state is SDL's
// at the time of the call.
void add_modifiers(InputEvent& event) {
    const SDL_Keymod mods = SDL_GetModState();
    event.shift = (mods & KMOD_SHIFT) != 0;
    event.ctrl = (mods & KMOD_CTRL) != 0;
    event.alt = (mods & KMOD_ALT) != 0;
}

}  // namespace

// Scancodes name physical places, which matches Key's US-layout meaning. The runs below are mapped
// by offset and need both enums to keep the same order inside each run.
Key key_from_scancode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
    // SDL puts 0 after 9 while Key puts NUM_0 before NUM_1, so the run covers 1 to 9 and 0 has its
    // own case. For the 5 key the offset is 4, and NUM_1 + 4 is NUM_5.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::NUM_1) + (scancode - SDL_SCANCODE_1));
    // The keypad has the same order difference, so KP_0 is also handled apart.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return static_cast<Key>(static_cast<int>(Key::KP_1) + (scancode - SDL_SCANCODE_KP_1));
    // SDL's F13 and above lie outside this run and end as NONE.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
    switch (scancode) {
        case SDL_SCANCODE_0: return Key::NUM_0;
        case SDL_SCANCODE_KP_0: return Key::KP_0;
        case SDL_SCANCODE_SPACE: return Key::SPACE;
        case SDL_SCANCODE_RETURN: return Key::ENTER;
        // The second Return code counts as the same key; the keypad's Enter stays distinct as
        // KP_ENTER.
        case SDL_SCANCODE_RETURN2: return Key::ENTER;
        case SDL_SCANCODE_ESCAPE: return Key::ESCAPE;
        case SDL_SCANCODE_BACKSPACE: return Key::BACKSPACE;
        case SDL_SCANCODE_TAB: return Key::TAB;
        case SDL_SCANCODE_DELETE: return Key::DELETE;
        case SDL_SCANCODE_INSERT: return Key::INSERT;
        case SDL_SCANCODE_HOME: return Key::HOME;
        case SDL_SCANCODE_END: return Key::END;
        case SDL_SCANCODE_PAGEUP: return Key::PAGE_UP;
        case SDL_SCANCODE_PAGEDOWN: return Key::PAGE_DOWN;
        case SDL_SCANCODE_UP: return Key::UP;
        case SDL_SCANCODE_DOWN: return Key::DOWN;
        case SDL_SCANCODE_LEFT: return Key::LEFT;
        case SDL_SCANCODE_RIGHT: return Key::RIGHT;
        case SDL_SCANCODE_MINUS: return Key::MINUS;
        case SDL_SCANCODE_EQUALS: return Key::EQUAL;
        case SDL_SCANCODE_COMMA: return Key::COMMA;
        case SDL_SCANCODE_PERIOD: return Key::PERIOD;
        case SDL_SCANCODE_SLASH: return Key::SLASH;
        case SDL_SCANCODE_SEMICOLON: return Key::SEMICOLON;
        case SDL_SCANCODE_APOSTROPHE: return Key::APOSTROPHE;
        case SDL_SCANCODE_LEFTBRACKET: return Key::BRACKET_LEFT;
        case SDL_SCANCODE_RIGHTBRACKET: return Key::BRACKET_RIGHT;
        case SDL_SCANCODE_BACKSLASH: return Key::BACKSLASH;
        case SDL_SCANCODE_GRAVE: return Key::GRAVE;
        case SDL_SCANCODE_KP_ENTER: return Key::KP_ENTER;
        case SDL_SCANCODE_KP_PLUS: return Key::KP_ADD;
        case SDL_SCANCODE_KP_MINUS: return Key::KP_SUBTRACT;
        case SDL_SCANCODE_KP_MULTIPLY: return Key::KP_MULTIPLY;
        case SDL_SCANCODE_KP_DIVIDE: return Key::KP_DIVIDE;
        case SDL_SCANCODE_KP_PERIOD: return Key::KP_PERIOD;
        // Left and right variants share one Key, so nothing after this point can tell them apart.
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return Key::SHIFT;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return Key::CTRL;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return Key::ALT;
        case SDL_SCANCODE_LGUI:
        case SDL_SCANCODE_RGUI: return Key::META;
        default: return Key::NONE;
    }
}

// Appends to out without clearing it, so one list can gather a whole poll loop.
void input_events_from_sdl(const SDL_Event& sdl, Vector2 window_size, std::vector<InputEvent>& out) {
    switch (sdl.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const Key key = key_from_scancode(sdl.key.keysym.scancode);
            // An unnamed key is dropped for both its press and its release, so no unmatched half
            // gets through.
            if (key == Key::NONE) return;
            // SDL sends auto-repeat as further key-down events with repeat set, which becomes the
            // echo flag.
            InputEvent event = InputEvent::key_event(key, sdl.type == SDL_KEYDOWN, sdl.key.repeat != 0);
            add_modifiers(event);
            out.push_back(event);
            return;
        }
        case SDL_TEXTINPUT:
            // The text is copied into a std::string, so it doesn't depend on SDL's event
            // afterwards.
            out.push_back(InputEvent::text_event(sdl.text.text));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL repeats every touch as a mouse event; the touch itself comes as TOUCH, and a tap must
            // not press a button twice.
            if (sdl.button.which == SDL_TOUCH_MOUSEID) return;
            const MouseButton button = button_from_sdl(sdl.button.button);
            if (button == MouseButton::NONE) return;
            InputEvent event = InputEvent::mouse_button_event(
                button, sdl.type == SDL_MOUSEBUTTONDOWN,
                Vector2(static_cast<float>(sdl.button.x), static_cast<float>(sdl.button.y)));
            add_modifiers(event);
            out.push_back(event);
            return;
        }
        case SDL_MOUSEMOTION:
            if (sdl.motion.which == SDL_TOUCH_MOUSEID) return;   // a drag comes as TOUCH_DRAG
            out.push_back(InputEvent::mouse_motion_event(
                Vector2(static_cast<float>(sdl.motion.x), static_cast<float>(sdl.motion.y)),
                Vector2(static_cast<float>(sdl.motion.xrel), static_cast<float>(sdl.motion.yrel)),
                mask_from_sdl(sdl.motion.state)));
            return;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            // The pointer position is asked for separately, to give the step a place on screen
            // like any other button press.
            SDL_GetMouseState(&x, &y);
            const Vector2 at(static_cast<float>(x), static_cast<float>(y));
            // With a flipped ("natural") direction SDL reports opposite signs, and this undoes it:
            // y = 1 flipped becomes -1 and gives WHEEL_DOWN.
            const int flip = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            auto step = [&](MouseButton button) {
                // A wheel has no release of its own. Pushing one right after the press keeps the
                // wheel button from staying held in Input, where the next step would then be taken
                // for a repeat.
                out.push_back(InputEvent::mouse_button_event(button, true, at));
                out.push_back(InputEvent::mouse_button_event(button, false, at));
            };
            // Just the sign counts: y = 3 gives one step, like y = 1. The axes are tested
            // separately, so a diagonal scroll gives a vertical and a horizontal step, and an axis
            // at 0 gives none.
            if (sdl.wheel.y * flip > 0) step(MouseButton::WHEEL_UP);
            if (sdl.wheel.y * flip < 0) step(MouseButton::WHEEL_DOWN);
            if (sdl.wheel.x * flip > 0) step(MouseButton::WHEEL_RIGHT);
            if (sdl.wheel.x * flip < 0) step(MouseButton::WHEEL_LEFT);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
            // Multiplies each axis by the window's size: a touch at (0.5, 0.25) in a 1280 by 720
            // window lands at (640, 180).
            out.push_back(InputEvent::touch_event(static_cast<int>(sdl.tfinger.fingerId),
                                                  sdl.type == SDL_FINGERDOWN,
                                                  Vector2(sdl.tfinger.x, sdl.tfinger.y) * window_size));
            return;
        case SDL_FINGERMOTION:
            // The movement is a fraction too, so it needs the same scaling as the position.
            out.push_back(InputEvent::touch_drag_event(static_cast<int>(sdl.tfinger.fingerId),
                                                       Vector2(sdl.tfinger.x, sdl.tfinger.y) * window_size,
                                                       Vector2(sdl.tfinger.dx, sdl.tfinger.dy) * window_size));
            return;
        case SDL_MULTIGESTURE: {
            // No change in finger distance would give a factor of exactly 1, so a gesture that
            // merely moves or turns adds no event.
            if (sdl.mgesture.dDist == 0.0f) return;
            InputEvent event;
            event.type = InputEventType::MAGNIFY;
            // The factor is relative to the previous gesture event: a dDist of 0.05 gives 1.2 and
            // -0.05 gives 0.8. A handler therefore multiplies its zoom by it.
            event.factor = 1.0f + sdl.mgesture.dDist * PINCH_SCALE;
            event.position = Vector2(sdl.mgesture.x, sdl.mgesture.y) * window_size;
            out.push_back(event);
            return;
        }
        case SDL_WINDOWEVENT:
            // Other window events aren't input and add nothing.
            if (sdl.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                InputEvent event;
                event.type = InputEventType::FOCUS_LOST;
                out.push_back(event);
            }
            return;
        default:
            return;
    }
}

bool has_touchscreen() { return SDL_GetNumTouchDevices() > 0; }

}  // namespace engine
