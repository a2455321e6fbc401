/*
 * Draws a text button and turns mouse, touch, key and code input into its signals. A pointer press
 * sets a pressing flag, which the matching release clears before deciding whether the button was
 * pressed; keys and press() emit the signal directly and leave the flag alone. Drawing derives the
 * state from the disabled flag, the pressing flag and hovering, then picks style and font colour
 * by it.
 */
#include "engine/ui/button.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/style_box.hpp"

namespace engine {

namespace {

std::shared_ptr<const StyleBox> flat(Color fill, Color border, int border_width) {
    auto style = std::make_shared<StyleBoxFlat>();
    style->bg_color = fill;
    style->border_color = border;
    style->set_border_width_all(border_width);
    style->set_corner_radius_all(3);
    style->set_content_margin(Side::LEFT, 8);
    style->set_content_margin(Side::RIGHT, 8);
    style->set_content_margin(Side::TOP, 4);
    style->set_content_margin(Side::BOTTOM, 4);
    return style;
}

const std::shared_ptr<const StyleBox>& default_style(ButtonState state) {
    // Entries are indexed by the enum's value, so they must stay in ButtonState order. They are
    // built once, on the first call, and shared by every button.
    static const std::shared_ptr<const StyleBox> styles[BUTTON_STATE_COUNT] = {
        flat({0.2f, 0.2f, 0.23f, 1}, {0, 0, 0, 0}, 0),
        flat({0.26f, 0.26f, 0.3f, 1}, {0, 0, 0, 0}, 0),
        flat({0.14f, 0.14f, 0.16f, 1}, {0, 0, 0, 0}, 0),
        flat({0.18f, 0.18f, 0.2f, 1}, {0, 0, 0, 0}, 0),
        flat({0.2f, 0.2f, 0.23f, 0.5f}, {0, 0, 0, 0}, 0),
        flat({0, 0, 0, 0}, {0.8f, 0.8f, 0.9f, 0.8f}, 2),
    };
    return styles[static_cast<int>(state)];
}

}  // namespace

Button::Button(std::string text, std::string name) : Control(std::move(name)), text_(std::move(text)) {
    focus_mode = FocusMode::ALL;
    font_colors_[static_cast<int>(ButtonState::NORMAL)] = {0.88f, 0.88f, 0.88f, 1};
    font_colors_[static_cast<int>(ButtonState::HOVER)] = {0.95f, 0.95f, 0.95f, 1};
    font_colors_[static_cast<int>(ButtonState::PRESSED)] = {1, 1, 1, 1};
    font_colors_[static_cast<int>(ButtonState::HOVER_PRESSED)] = {1, 1, 1, 1};
    font_colors_[static_cast<int>(ButtonState::DISABLED)] = {0.88f, 0.88f, 0.88f, 0.5f};
    font_colors_[static_cast<int>(ButtonState::FOCUS)] = {0.95f, 0.95f, 0.95f, 1};
}

void Button::exit_tree() {
    // A button removed while held would otherwise still look pressed, and take a later release as
    // its own, after being added again.
    pressing_ = false;
    Control::exit_tree();
}

void Button::set_disabled(bool disabled) {
    disabled_ = disabled;
    // Drops a press in progress without emitting button_up, so enabling the button again before
    // the release does not complete the click.
    if (disabled) pressing_ = false;
}

void Button::set_style(ButtonState state, std::shared_ptr<const StyleBox> style) {
    styles_[static_cast<int>(state)] = std::move(style);
}

// Looks for the state's own style, then for HOVER_PRESSED the PRESSED one, then the built-in
// default. The reference is to a style the button or the default table holds, so replacing that
// style with set_style() may end its life.
const StyleBox& Button::style(ButtonState state) const {
    const auto index = static_cast<int>(state);
    if (styles_[index] != nullptr) return *styles_[index];
    // Hover-pressed falls back to pressed when only that was set, as a game styling three states expects.
    if (state == ButtonState::HOVER_PRESSED && styles_[static_cast<int>(ButtonState::PRESSED)] != nullptr)
        return *styles_[static_cast<int>(ButtonState::PRESSED)];
    return *default_style(state);
}

// Disabled wins over pressing, and pressing over hovering. FOCUS is never returned, since draw()
// lays that style over the state's own.
ButtonState Button::draw_state() const {
    if (disabled_) return ButtonState::DISABLED;
    if (pressing_) return is_hovered() ? ButtonState::HOVER_PRESSED : ButtonState::PRESSED;
    if (is_hovered()) return ButtonState::HOVER;
    return ButtonState::NORMAL;
}

void Button::press() {
    if (disabled_) return;
    pressed.emit();
}

Vector2 Button::minimum_size() const {
    const StyleBox& normal = style(ButtonState::NORMAL);
    Vector2 text_size(0.0f);
    const std::shared_ptr<const Font> f = font != nullptr ? font : Font::default_font();
    // The width is rounded up to a whole unit: text measuring 40.3 asks for 41, before the normal
    // style's minimum is added. Other states' styles do not count, so larger margins there do not
    // enlarge the button.
    if (f != nullptr) text_size = Vector2(std::ceil(f->measure(text_, font_size).x), f->line_height(font_size));
    return text_size + normal.minimum_size();
}

void Button::draw(Canvas& canvas) {
    const ButtonState state = draw_state();
    const Rect2 area(Vector2(0.0f), size());
    const StyleBox& box = style(state);
    box.draw(canvas, area);
    if (has_focus() && !disabled_) style(ButtonState::FOCUS).draw(canvas, area);
    const std::shared_ptr<const Font> f = font != nullptr ? font : Font::default_font();
    // Without a font or text the box and focus style are still drawn.
    if (f == nullptr || text_.empty()) return;
    const Rect2 content = box.content_rect(area);
    const float width = f->measure(text_, font_size).x;
    float x = content.position.x;
    // Floored to start the text a whole number of units into the content: 100 wide with text of
    // 41.5 gives floor(29.25) = 29. Text wider than the content gives a negative offset and sticks
    // out on both sides.
    if (alignment == HorizontalAlignment::CENTER) x += std::floor((content.size.x - width) * 0.5f);
    if (alignment == HorizontalAlignment::RIGHT) x += content.size.x - width;
    const float y = content.position.y + std::floor((content.size.y - f->line_height(font_size)) * 0.5f);
    const Vector2 baseline(x, std::round(y + f->ascent(font_size)));
    if (outline_size > 0) canvas.draw_string_outline(*f, baseline, text_, font_size, outline_size, outline_color);
    canvas.draw_string(*f, baseline, text_, font_size, font_color(state));
}

void Button::gui_input(InputEvent& event) {
    if (disabled_) return;  // a disabled button still stops the click (mouse filter), but does nothing
    if (event.type == InputEventType::MOUSE_BUTTON && event.button == MouseButton::LEFT) {
        if (event.pressed) {
            pressing_ = true;
            button_down.emit();
            event.set_handled();
        } else if (pressing_) {
            // Cleared before the signals go out, so handlers already see is_pressing() as false. A
            // release with no press begun here skips this branch and emits nothing.
            pressing_ = false;
            // Tested before button_up is emitted, so a handler that moves or resizes the button
            // cannot change the outcome.
            const bool inside = has_point(event.position);
            event.set_handled();
            button_up.emit();
            if (inside) pressed.emit();
        }
        return;
    }
    // Only the first finger counts; touches with another index are left unhandled.
    if (event.type == InputEventType::TOUCH && event.touch_index == 0) {
        if (event.pressed) {
            pressing_ = true;
            button_down.emit();
        } else if (pressing_) {
            pressing_ = false;
            button_up.emit();
            if (has_point(event.position)) pressed.emit();
        }
        event.set_handled();
        return;
    }
    // Acts on the key going down, with no button_down or button_up and no pressed look.
    if (event.type == InputEventType::KEY && has_focus() && event.is_action_pressed("accept")) {
        event.set_handled();
        pressed.emit();
    }
}

void Button::shortcut_input(InputEvent& event) {
    if (disabled_ || shortcut.empty() || event.type != InputEventType::KEY || !event.pressed || event.echo) return;
    if (std::find(shortcut.begin(), shortcut.end(), event.key) == shortcut.end()) return;
    event.set_handled();
    pressed.emit();
}

}  // namespace engine
