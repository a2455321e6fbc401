// LineEdit: one line of editable text with a placeholder, a caret, a maximum length and the usual keys
// (arrows, Home, End, Backspace, Delete; Enter submits). It types what the window reports as text input.
#pragma once

#include <memory>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"

namespace engine {

class Font;
class StyleBox;

class LineEdit : public Control {
public:
    explicit LineEdit(std::string name = "LineEdit");

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    std::string placeholder_text;
    std::shared_ptr<const Font> font;
    int font_size = 16;
    Color font_color{0.9f, 0.9f, 0.9f, 1};
    Color placeholder_color{0.9f, 0.9f, 0.9f, 0.45f};
    int max_length = 0;                  // code points; 0: no limit
    bool editable = true;
    std::shared_ptr<const StyleBox> normal_style;
    std::shared_ptr<const StyleBox> focus_style;
    // The caret, in code points from the start.
    int caret() const { return caret_; }
    void set_caret(int caret);

    Signal<const std::string&> text_changed;
    Signal<const std::string&> text_submitted;

    Vector2 minimum_size() const override;
    void draw(Canvas& canvas) override;
    void gui_input(InputEvent& event) override;

private:
    const StyleBox& style() const;
    void insert(const std::string& typed);
    size_t byte_at(int code_point) const;
    int length() const;

    std::string text_;
    int caret_ = 0;
};

}  // namespace engine
