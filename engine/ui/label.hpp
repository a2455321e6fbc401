// Label: text in a font at a size and colour, with an optional outline and drop shadow, aligned inside
// its rectangle, word-wrapped to its width when asked, clipped, upper-cased, and shown up to a number
// of characters (for typewriter reveals). It lets the pointer through by default.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/control.hpp"

namespace engine {

class Font;

class Label : public Control {
public:
    explicit Label(std::string text = "", std::string name = "Label");

    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }

    std::shared_ptr<const Font> font;    // nullptr: the default font
    int font_size = 16;
    Color font_color{1, 1, 1, 1};
    int outline_size = 0;
    Color outline_color{0, 0, 0, 1};
    Color shadow_color{0, 0, 0, 0};      // transparent: no shadow
    Vector2 shadow_offset{1.0f, 1.0f};
    HorizontalAlignment horizontal_alignment = HorizontalAlignment::LEFT;
    VerticalAlignment vertical_alignment = VerticalAlignment::TOP;
    bool autowrap = false;               // wrap at word boundaries to the width
    bool clip_text = false;              // cut what overruns instead of growing
    bool uppercase = false;
    int visible_characters = -1;         // -1: all
    int line_spacing = 3;                // extra pixels between lines

    Vector2 minimum_size() const override;
    void draw(Canvas& canvas) override;

    // The lines as laid out at a width (no wrapping when width <= 0 or autowrap is off).
    std::vector<std::string> lines_at(float width) const;
    const Font* used_font() const;

private:
    std::string shown_text() const;

    std::string text_;
};

// Greedy word wrap of one paragraph-bearing text (newlines kept) to a width, measured in a font.
std::vector<std::string> wrap_text(const Font& font, const std::string& text, int size, float width);

}  // namespace engine
