/*
 * Lays out and draws a block of text, and reports how much room it needs. Measuring and drawing
 * both go through lines_at(), which picks the font, applies upper-casing and hands the text to
 * wrap_text(), so the two share one layout. Nothing is cached: each call lays the text out afresh
 * from the public fields, so a changed field needs no refresh call. Without a usable font the
 * label has zero size and draws nothing.
 */
#include "engine/ui/label.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.hpp"
#include "engine/ui/font.hpp"

namespace engine {

std::vector<std::string> wrap_text(const Font& font, const std::string& text, int size, float width) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= gives an empty text, or one ending in a newline, its last empty line, so the result
    // holds at least one line.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, end - start);
        start = end + 1;
        if (width <= 0.0f) {
            lines.push_back(paragraph);
            continue;
        }
        std::string line;
        size_t at = 0;
        while (at <= paragraph.size()) {
            const size_t space = std::min(paragraph.find(' ', at), paragraph.size());
            const std::string word = paragraph.substr(at, space - at);
            at = space + 1;
            const std::string candidate = line.empty() ? word : line + " " + word;
            // A line breaks only when it already holds something, so a word wider than the limit
            // gets a line to itself and overruns. With characters 10 wide and a limit of 50, "aa
            // bb cc" gives "aa bb", exactly 50, then "cc"; the space at the break is dropped.
            if (!line.empty() && font.measure(candidate, size).x > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

Label::Label(std::string text, std::string name) : Control(std::move(name)), text_(std::move(text)) {
    mouse_filter = MouseFilter::IGNORE;
}

const Font* Label::used_font() const {
    // The default font stays alive in its slot while it is the default.
    return font != nullptr ? font.get() : Font::default_font().get();
}

std::string Label::shown_text() const { return uppercase ? to_upper_text(text_) : text_; }

std::vector<std::string> Label::lines_at(float width) const {
    const Font* f = used_font();
    if (f == nullptr) return {};
    return wrap_text(*f, shown_text(), font_size, autowrap ? width : 0.0f);
}

Vector2 Label::minimum_size() const {
    const Font* f = used_font();
    if (f == nullptr) return Vector2(0.0f);
    const float line_height = f->line_height(font_size);
    if (autowrap) {
        // As tall as the text is at the width it has now; narrow enough to be squeezed.
        const std::vector<std::string> lines = lines_at(std::max(size().x, custom_minimum_size.x));
        const auto count = static_cast<float>(std::max<size_t>(1, lines.size()));
        // Spacing goes between lines only: three lines of 20 with spacing 3 need 3 * 20 + 2 * 3 =
        // 66.
        return Vector2(1.0f, count * line_height + (count - 1) * static_cast<float>(line_spacing));
    }
    const std::vector<std::string> lines = lines_at(0.0f);
    float width = 0.0f;
    for (const std::string& line : lines) width = std::max(width, f->measure(line, font_size).x);
    const auto count = static_cast<float>(std::max<size_t>(1, lines.size()));
    const float height = clip_text ? line_height : count * line_height + (count - 1) * static_cast<float>(line_spacing);
    return Vector2(clip_text ? 0.0f : std::ceil(width), height);
}

void Label::draw(Canvas& canvas) {
    const Font* f = used_font();
    if (f == nullptr) return;
    const std::vector<std::string> lines = lines_at(size().x);
    const float line_height = f->line_height(font_size);
    const float step = line_height + static_cast<float>(line_spacing);
    const float total = static_cast<float>(lines.size()) * step - static_cast<float>(line_spacing);
    float y = 0.0f;
    if (vertical_alignment == VerticalAlignment::CENTER) y = std::floor((size().y - total) * 0.5f);
    if (vertical_alignment == VerticalAlignment::BOTTOM) y = size().y - total;
    if (clip_text) canvas.push_clip(Rect2(Vector2(0.0f), size()));
    int budget = visible_characters;
    for (const std::string& line : lines) {
        if (budget == 0) break;
        // Measured over the whole line even while only part is revealed, so centred or
        // right-aligned text doesn't slide as characters appear.
        const float width = f->measure(line, font_size).x;
        float x = 0.0f;
        if (horizontal_alignment == HorizontalAlignment::CENTER) x = std::floor((size().x - width) * 0.5f);
        if (horizontal_alignment == HorizontalAlignment::RIGHT) x = size().x - width;
        const Vector2 baseline(x, std::round(y + f->ascent(font_size)));
        if (shadow_color.a > 0.0f) {
            if (outline_size > 0)
                canvas.draw_string_outline(*f, baseline + shadow_offset, line, font_size, outline_size, shadow_color, budget);
            canvas.draw_string(*f, baseline + shadow_offset, line, font_size, shadow_color, budget);
        }
        if (outline_size > 0 && outline_color.a > 0.0f)
            canvas.draw_string_outline(*f, baseline, line, font_size, outline_size, outline_color, budget);
        canvas.draw_string(*f, baseline, line, font_size, font_color, budget);
        if (budget > 0) {
            size_t at = 0;
            int count = 0;
            while (at < line.size()) {
                next_code_point(line, at);
                ++count;
            }
            // The whole line is charged, and the floor at 0 matters because a negative budget
            // means no limit. With 5 visible, "abc" leaves 2 for the next line; a line of 7 would
            // give -2 and reveal everything after it.
            budget = std::max(0, budget - count);
        }
        y += step;
    }
    if (clip_text) canvas.pop_clip();
}

}  // namespace engine
