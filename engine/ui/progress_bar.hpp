// ProgressBar: a value in a range drawn as a fill over a background, in one of four directions, with the
// percentage written on it unless switched off.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/control.hpp"

namespace engine {

class Font;
class StyleBox;

enum class FillMode { BEGIN_TO_END, END_TO_BEGIN, TOP_TO_BOTTOM, BOTTOM_TO_TOP };

class ProgressBar : public Control {
public:
    explicit ProgressBar(std::string name = "ProgressBar");

    double min_value = 0.0;
    double max_value = 100.0;
    double value() const { return value_; }
    // Held inside the range.
    void set_value(double value);
    // 0..1 along the range.
    double ratio() const;

    FillMode fill_mode = FillMode::BEGIN_TO_END;
    bool show_percentage = true;
    std::shared_ptr<const StyleBox> background;   // nullptr: the default
    std::shared_ptr<const StyleBox> fill;
    std::shared_ptr<const Font> font;
    int font_size = 14;
    Color font_color{0.95f, 0.95f, 0.95f, 1};

    // The filled part, in this control's coordinates.
    Rect2 fill_rect() const;

    Vector2 minimum_size() const override;
    void draw(Canvas& canvas) override;

private:
    double value_ = 0.0;
};

}  // namespace engine
