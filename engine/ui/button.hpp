// Button: a pressable control with text. It is pressed by a click (down inside, up inside), by its
// keyboard shortcuts (taken before the scene sees the key), by the accept action while focused, or by
// press() from code. Each state has its own style and font colour; a focused button draws its focus
// style on top.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"

namespace engine {

class Font;
class StyleBox;

enum class ButtonState { NORMAL, HOVER, PRESSED, HOVER_PRESSED, DISABLED, FOCUS };
constexpr int BUTTON_STATE_COUNT = 6;

class Button : public Control {
public:
    explicit Button(std::string text = "", std::string name = "Button");

    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    HorizontalAlignment alignment = HorizontalAlignment::CENTER;
    std::shared_ptr<const Font> font;
    int font_size = 16;
    int outline_size = 0;
    Color outline_color{0, 0, 0, 1};

    bool is_disabled() const { return disabled_; }
    void set_disabled(bool disabled);

    // nullptr restores the default style of that state; an empty style box draws nothing.
    void set_style(ButtonState state, std::shared_ptr<const StyleBox> style);
    const StyleBox& style(ButtonState state) const;
    void set_font_color(ButtonState state, Color color) { font_colors_[static_cast<int>(state)] = color; }
    Color font_color(ButtonState state) const { return font_colors_[static_cast<int>(state)]; }

    // Keys that press the button from anywhere while it is visible (auto-repeat excluded).
    std::vector<Key> shortcut;

    // What the pointer or keys show now.
    ButtonState draw_state() const;
    bool is_pressing() const { return pressing_; }
    // Presses it as a click would (for tools and tests); nothing when disabled.
    void press();

    Signal<> pressed;
    Signal<> button_down;
    Signal<> button_up;

    Vector2 minimum_size() const override;
    void draw(Canvas& canvas) override;
    void gui_input(InputEvent& event) override;
    void shortcut_input(InputEvent& event) override;

protected:
    void exit_tree() override;

private:
    std::string text_;
    bool disabled_ = false;
    bool pressing_ = false;
    std::shared_ptr<const StyleBox> styles_[BUTTON_STATE_COUNT];
    Color font_colors_[BUTTON_STATE_COUNT];
};

}  // namespace engine
