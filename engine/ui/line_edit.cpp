/*
 * Edits one line of text held as bytes, with a caret counted in code points. gui_input() turns
 * clicks, text events and keys into edits; byte_at() converts caret positions to byte offsets
 * before the string is cut or extended, so edits fall on character boundaries. Typing and deleting
 * emit text_changed once text and caret agree, while set_text() changes the text silently. The
 * caret must stay between 0 and length().
 */
#include "engine/ui/line_edit.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/style_box.hpp"

namespace engine {

namespace {

std::shared_ptr<const StyleBox> field_style(Color border) {
    auto style = std::make_shared<StyleBoxFlat>();
    style->bg_color = {0.08f, 0.08f, 0.1f, 0.9f};
    style->border_color = border;
    style->set_border_width_all(1);
    style->set_corner_radius_all(3);
    style->set_content_margin_all(6);
    return style;
}

}  // namespace

LineEdit::LineEdit(std::string name) : Control(std::move(name)) {
    focus_mode = FocusMode::ALL;
    mouse_default_cursor_shape = CursorShape::IBEAM;
}

int LineEdit::length() const {
    int count = 0;
    for (size_t at = 0; at < text_.size(); ++count) next_code_point(text_, at);
    return count;
}

// Walks from the start, so the cost grows with the position. A position past the end gives the
// text's size, and a negative one gives 0. In a text of one two-byte character followed by "a",
// position 1 is byte 2.
size_t LineEdit::byte_at(int code_point) const {
    size_t at = 0;
    for (int i = 0; i < code_point && at < text_.size(); ++i) next_code_point(text_, at);
    return at;
}

void LineEdit::set_text(std::string text) {
    text_ = std::move(text);
    // Cut by code points, not bytes; the caret is then pulled back in case the new text is
    // shorter.
    if (max_length > 0 && length() > max_length) text_.resize(byte_at(max_length));
    caret_ = std::min(caret_, length());
}

void LineEdit::set_caret(int caret) { caret_ = std::clamp(caret, 0, length()); }

const StyleBox& LineEdit::style() const {
    // Built once on first use and shared by the fields that set no style of their own.
    static const std::shared_ptr<const StyleBox> normal = field_style({0.3f, 0.3f, 0.35f, 1});
    static const std::shared_ptr<const StyleBox> focused = field_style({0.7f, 0.75f, 0.9f, 1});
    if (has_focus()) return focus_style != nullptr ? *focus_style : *focused;
    return normal_style != nullptr ? *normal_style : *normal;
}

void LineEdit::insert(const std::string& typed) {
    // Only whole, printable characters: control characters never enter a one-line field.
    std::string clean;
    for (size_t at = 0; at < typed.size();) {
        const size_t start = at;
        const uint32_t code = next_code_point(typed, at);
        // 0xfffd is Unicode's replacement character; a typed one is dropped like the control
        // codes.
        if (code < 0x20 || code == 0x7f || code == 0xfffd) continue;
        clean.append(typed, start, at - start);
    }
    int added = 0;
    for (size_t at = 0; at < clean.size(); ++added) next_code_point(clean, at);
    if (max_length > 0) {
        // Room can be negative if max_length was lowered after the text was set; nothing is
        // inserted then. With a limit of 10 and 8 present, typing "abc" keeps "ab".
        const int room = max_length - length();
        if (room <= 0) return;
        if (added > room) {
            size_t cut = 0;
            for (int i = 0; i < room; ++i) next_code_point(clean, cut);
            clean.resize(cut);
            added = room;
        }
    }
    if (clean.empty()) return;
    text_.insert(byte_at(caret_), clean);
    caret_ += added;
    text_changed.emit(text_);
}

Vector2 LineEdit::minimum_size() const {
    const std::shared_ptr<const Font> f = font != nullptr ? font : Font::default_font();
    const float height = f != nullptr ? f->line_height(font_size) : static_cast<float>(font_size);
    // Four font sizes wide plus the style's margins: at size 16 with the built-in style, 64 + 12 =
    // 76.
    return Vector2(static_cast<float>(font_size) * 4.0f, height) + style().minimum_size();
}

void LineEdit::draw(Canvas& canvas) {
    const Rect2 area(Vector2(0.0f), size());
    const StyleBox& box = style();
    box.draw(canvas, area);
    const std::shared_ptr<const Font> f = font != nullptr ? font : Font::default_font();
    if (f == nullptr) return;
    const Rect2 content = box.content_rect(area);
    const float top = content.position.y + std::floor((content.size.y - f->line_height(font_size)) * 0.5f);
    const Vector2 baseline(content.position.x, std::round(top + f->ascent(font_size)));
    canvas.push_clip(content);
    if (text_.empty()) {
        if (!placeholder_text.empty()) canvas.draw_string(*f, baseline, placeholder_text, font_size, placeholder_color);
    } else {
        canvas.draw_string(*f, baseline, text_, font_size, font_color);
    }
    if (has_focus()) {
        // The caret sits at the measured width of the text before it.
        const float x = content.position.x + f->measure(text_.substr(0, byte_at(caret_)), font_size).x;
        canvas.draw_rect(Rect2(x, top, 1.0f, f->line_height(font_size)), font_color);
    }
    canvas.pop_clip();
}

void LineEdit::gui_input(InputEvent& event) {
    if (event.type == InputEventType::MOUSE_BUTTON && event.pressed && event.button == MouseButton::LEFT) {
        grab_focus();
        caret_ = length();
        event.set_handled();
        return;
    }
    // A click takes focus even when the field isn't editable; everything past here needs both
    // focus and editing.
    if (!has_focus() || !editable) return;
    if (event.type == InputEventType::TEXT) {
        insert(event.text);
        event.set_handled();
        return;
    }
    if (event.type != InputEventType::KEY || !event.pressed) return;
    switch (event.key) {
        case Key::BACKSPACE:
            if (caret_ > 0) {
                const size_t from = byte_at(caret_ - 1), to = byte_at(caret_);
                text_.erase(from, to - from);
                // Moved before the signal, so listeners see a caret that fits the shorter text.
                --caret_;
                text_changed.emit(text_);
            }
            break;
        case Key::DELETE:
            if (caret_ < length()) {
                const size_t from = byte_at(caret_), to = byte_at(caret_ + 1);
                text_.erase(from, to - from);
                text_changed.emit(text_);
            }
            break;
        case Key::LEFT: set_caret(caret_ - 1); break;
        case Key::RIGHT: set_caret(caret_ + 1); break;
        case Key::HOME: caret_ = 0; break;
        case Key::END: caret_ = length(); break;
        case Key::ENTER:
        case Key::KP_ENTER:
            // A held key submits once: repeats are ignored but still marked handled.
            if (!event.echo) text_submitted.emit(text_);
            break;
        case Key::ESCAPE:
            release_focus();
            break;
        default:
            return;                      // other keys (and their actions) go on to the scene
    }
    event.set_handled();
}

}  // namespace engine
