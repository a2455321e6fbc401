/*
 * Keeps a value within a range and draws it as a partly filled bar. draw() paints the background,
 * then the fill from fill_rect(), then the percentage on top; fill and percentage both come from
 * ratio(), so they follow one number. The range's ends are plain fields, so set them before
 * set_value(), which clamps to the range of that moment.
 */
#include "engine/ui/progress_bar.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/format.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/style_box.hpp"

namespace engine {

namespace {

std::shared_ptr<const StyleBox> make_flat(Color color) {
    auto style = std::make_shared<StyleBoxFlat>();
    style->bg_color = color;
    style->set_corner_radius_all(2);
    return style;
}

}  // namespace

ProgressBar::ProgressBar(std::string name) : Control(std::move(name)) {}

void ProgressBar::set_value(double value) {
    const double low = std::min(min_value, max_value), high = std::max(min_value, max_value);
    // NaN and infinities fall to the lower end. The clamp needs low <= high, which is why the ends
    // are sorted first.
    value_ = std::isfinite(value) ? std::clamp(value, low, high) : low;
}

double ProgressBar::ratio() const {
    const double span = max_value - min_value;
    // An empty or NaN span reads as 0 instead of dividing.
    if (!(std::fabs(span) > 0.0)) return 0.0;
    // Works for a reversed range too: from 100 to 0, a value of 25 gives -75 / -100 = 0.75. The
    // clamp covers ends changed after the value was set.
    return std::clamp((value_ - min_value) / span, 0.0, 1.0);
}

Rect2 ProgressBar::fill_rect() const {
    const auto r = static_cast<float>(ratio());
    const Vector2 s = size();
    switch (fill_mode) {
        case FillMode::BEGIN_TO_END: return Rect2(0, 0, std::round(s.x * r), s.y);
        // The start subtracts the same rounded width, so the right edge stays on s.x: 105 wide at
        // half fills 53 from x = 52.
        case FillMode::END_TO_BEGIN: return Rect2(s.x - std::round(s.x * r), 0, std::round(s.x * r), s.y);
        case FillMode::TOP_TO_BOTTOM: return Rect2(0, 0, s.x, std::round(s.y * r));
        case FillMode::BOTTOM_TO_TOP: return Rect2(0, s.y - std::round(s.y * r), s.x, std::round(s.y * r));
    }
    return Rect2();
}

Vector2 ProgressBar::minimum_size() const {
    static const std::shared_ptr<const StyleBox> default_background = make_flat({0.1f, 0.1f, 0.12f, 0.8f});
    const StyleBox& bg = background != nullptr ? *background : *default_background;
    Vector2 minimum = bg.minimum_size();
    if (show_percentage) {
        const std::shared_ptr<const Font> f = font != nullptr ? font : Font::default_font();
        if (f != nullptr) minimum.y = std::max(minimum.y, f->line_height(font_size));
    }
    return minimum;
}

void ProgressBar::draw(Canvas& canvas) {
    static const std::shared_ptr<const StyleBox> default_background = make_flat({0.1f, 0.1f, 0.12f, 0.8f});
    static const std::shared_ptr<const StyleBox> default_fill = make_flat({0.35f, 0.6f, 0.9f, 1});
    const StyleBox& bg = background != nullptr ? *background : *default_background;
    const StyleBox& fg = fill != nullptr ? *fill : *default_fill;
    bg.draw(canvas, Rect2(Vector2(0.0f), size()));
    const Rect2 filled = fill_rect();
    if (filled.size.x > 0.0f && filled.size.y > 0.0f) fg.draw(canvas, filled);
    if (!show_percentage) return;
    const std::shared_ptr<const Font> f = font != nullptr ? font : Font::default_font();
    if (f == nullptr) return;
    // Rounded down, so a ratio of 0.999 reads 99% and not 100%.
    const std::string label = strf("%d%%", static_cast<int>(std::floor(ratio() * 100.0)));
    const float width = f->measure(label, font_size).x;
    const Vector2 baseline(std::floor((size().x - width) * 0.5f),
                           std::round((size().y - f->line_height(font_size)) * 0.5f + f->ascent(font_size)));
    canvas.draw_string(*f, baseline, label, font_size, font_color);
}

}  // namespace engine
