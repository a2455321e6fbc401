/*
 * Turns a stream of input events into state that can be polled. Key and button flags record what
 * is down, and each action counts its bound inputs that are down. An event that changes a flag
 * moves the counts of the actions bound to it, and an action going to or from zero is stamped with
 * the current frame number. The "just pressed" and "just released" answers compare that stamp with
 * the frame counter, so they lapse once end_frame() advances it.
 */
#include "engine/platform/input.hpp"

#include <algorithm>

namespace engine {

Input::Input() : keys_held_(static_cast<size_t>(Key::KEY_COUNT), false) {
    add_action("accept");
    bind_key("accept", Key::SPACE);
    bind_key("accept", Key::ENTER);
    bind_key("accept", Key::KP_ENTER);
    add_action("cancel");
    bind_key("cancel", Key::ESCAPE);
}

// The pointer points into actions_, so adding or erasing an action can invalidate it; use it at
// once and don't store it.
Input::Action* Input::find(std::string_view name) {
    for (Action& action : actions_)
        if (action.name == name) return &action;
    return nullptr;
}

const Input::Action* Input::find(std::string_view name) const {
    for (const Action& action : actions_)
        if (action.name == name) return &action;
    return nullptr;
}

void Input::add_action(const std::string& action) {
    // A second add of the same name changes nothing and keeps its bindings. UINT64_MAX stands for
    // "no such frame yet": frame_ counts from 0, so a new action doesn't read as just pressed in
    // frame 0.
    if (find(action) == nullptr) actions_.push_back({action, {}, 0, UINT64_MAX, UINT64_MAX});
}

void Input::bind_key(const std::string& action, Key key) {
    // Creates the action if it's missing, so find() below can't return null. It must come first
    // also because push_back may move the actions.
    add_action(action);
    find(action)->bindings.push_back({key, MouseButton::NONE});
}

void Input::bind_mouse_button(const std::string& action, MouseButton button) {
    add_action(action);
    find(action)->bindings.push_back({Key::NONE, button});
}

void Input::erase_action(const std::string& action) {
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [&](const Action& a) { return a.name == action; }),
                   actions_.end());
}

bool Input::has_action(std::string_view action) const { return find(action) != nullptr; }

// A binding fills in either a key or a button and leaves the other NONE. The NONE tests keep that
// unused half from matching an event that has no key or button itself.
bool Input::matches(const Binding& binding, const InputEvent& event) const {
    if (event.type == InputEventType::KEY) return binding.key != Key::NONE && binding.key == event.key;
    if (event.type == InputEventType::MOUSE_BUTTON)
        return binding.button != MouseButton::NONE && binding.button == event.button;
    return false;
}

void Input::tag_actions(InputEvent& event) const {
    event.actions.clear();
    for (const Action& action : actions_)
        for (const Binding& binding : action.bindings)
            if (matches(binding, event)) {
                event.actions.push_back(action.name);
                // One match is enough: an action with two bindings for the same key is named once.
                break;
            }
}

void Input::release_everything() {
    std::fill(keys_held_.begin(), keys_held_.end(), false);
    buttons_held_ = 0;
    for (Action& action : actions_) {
        // Actions that were up keep their old stamp, so losing focus reports a release just for
        // those that were held.
        if (action.held > 0) action.released_frame = frame_;
        action.held = 0;
    }
}

void Input::feed(const InputEvent& event) {
    switch (event.type) {
        case InputEventType::FOCUS_LOST:
            // Releases never arrive for keys held while another window has focus.
            release_everything();
            return;
        case InputEventType::MOUSE_MOTION:
        case InputEventType::TOUCH_DRAG:
            mouse_position_ = event.position;
            return;
        case InputEventType::KEY:
        case InputEventType::MOUSE_BUTTON:
            break;
        default:
            return;
    }
    bool was_held = false;
    if (event.type == InputEventType::KEY) {
        const auto index = static_cast<size_t>(event.key);
        if (index >= keys_held_.size()) return;
        was_held = keys_held_[index];
        keys_held_[index] = event.pressed;
    } else {
        mouse_position_ = event.position;
        const int bit = mouse_button_bit(event.button);
        if (event.button == MouseButton::NONE) return;
        was_held = (buttons_held_ & bit) != 0;
        buttons_held_ = event.pressed ? buttons_held_ | bit : buttons_held_ & ~bit;
    }
    // Compares with the stored flag instead of event.echo, so a second press without a release
    // between can't raise the counts twice. After a focus loss has cleared the flags, a late
    // release also stops here.
    if (was_held == event.pressed) return;  // a repeat, or a release of something never pressed here
    for (Action& action : actions_) {
        const bool bound = std::any_of(action.bindings.begin(), action.bindings.end(),
                                       [&](const Binding& b) { return matches(b, event); });
        if (!bound) continue;
        if (event.pressed) {
            // Stamps the first of several inputs. With Space and Enter both on "accept", Space
            // down makes held 1 and stamps, and Enter down makes it 2 without a stamp. Space up
            // leaves 1, and Enter up reaches 0 and stamps the release. The test for held > 0
            // covers a key bound while it was already down, whose press was never counted.
            if (action.held++ == 0) action.pressed_frame = frame_;
        } else if (action.held > 0 && --action.held == 0) {
            action.released_frame = frame_;
        }
    }
}

bool Input::is_key_pressed(Key key) const {
    const auto index = static_cast<size_t>(key);
    // The bounds test comes first; a negative key value becomes a huge index in the cast and
    // answers false.
    return index < keys_held_.size() && keys_held_[index];
}

bool Input::is_mouse_button_pressed(MouseButton button) const {
    return button != MouseButton::NONE && (buttons_held_ & mouse_button_bit(button)) != 0;
}

bool Input::is_action_pressed(std::string_view action) const {
    const Action* found = find(action);
    return found != nullptr && found->held > 0;
}

bool Input::is_action_just_pressed(std::string_view action) const {
    const Action* found = find(action);
    return found != nullptr && found->held > 0 && found->pressed_frame == frame_;
}

bool Input::is_action_just_released(std::string_view action) const {
    const Action* found = find(action);
    return found != nullptr && found->held == 0 && found->released_frame == frame_;
}

}  // namespace engine
