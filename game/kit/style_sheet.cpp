/*
 * Turns one palette definition into ready-made interface parts: panels, labels, bars and buttons.
 * Palette colours act as keys: the panel methods pass them through skin_border and
 * skin_background, which swap them for PanelSkin's colours, while text and bars use the palette
 * directly. The recess, selected and disabled looks are all calls to panel with other arguments,
 * so a change there reaches them and the buttons. Style boxes are shared pointers; widgets are
 * handed to the caller as unique pointers.
 */
#include "game/kit/style_sheet.hpp"

#include <algorithm>

#include "engine/core/color.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/style_box.hpp"
#include "game/kit/kit_fonts.hpp"
#include "game/kit/panel_skin.hpp"

namespace vostrel {

namespace {

constexpr engine::Color LABEL_OUTLINE_COLOR{0.03f, 0.02f, 0.02f, 0.9f};
constexpr engine::Color BUTTON_OUTLINE_COLOR{0.03f, 0.02f, 0.02f, 0.8f};
constexpr engine::Color BUTTON_DISABLED_TEXT = engine::hex_color("8a999f");
constexpr engine::Color BAR_BORDER{0.02f, 0.02f, 0.02f, 1.0f};
constexpr float MAX_PANEL_ALPHA = 0.9f;
constexpr int MAX_PANEL_RADIUS = 6;

// The gradient line runs from the top edge's middle to the bottom edge's, so offset 0 is the top
// row's end and width adds no variation.
std::shared_ptr<engine::Texture> vertical_gradient(const std::vector<float>& offsets,
                                                   const std::vector<engine::Color>& colors, int width, int height) {
    engine::Gradient gradient;
    gradient.offsets = offsets;
    gradient.colors = colors;
    return engine::Texture::from_image(
        engine::make_gradient_image(gradient, width, height, engine::GradientFill::LINEAR,
                                    engine::Vector2(0.5f, 0.0f), engine::Vector2(0.5f, 1.0f)),
        false);
}

}  // namespace

StyleSheet::StyleSheet(const Definition& d)
    : INK(d.INK), INK_DEEP(d.INK_DEEP), INK_LIGHT(d.INK_LIGHT), BRASS(d.BRASS), BRASS_BRIGHT(d.BRASS_BRIGHT),
      BRASS_DIM(d.BRASS_DIM), CREAM(d.CREAM), CREAM_DIM(d.CREAM_DIM), DANGER(d.DANGER), HP_FULL(d.HP_FULL),
      HP_MID(d.HP_MID), HP_LOW(d.HP_LOW), GUTS(d.GUTS), FONT(d.font_path), min_font_size_(d.min_font_size),
      label_outline_(d.label_outline), caption_color_(d.caption_color), caption_outline_(d.caption_outline) {}

// Matching is by equality and the first match wins, so if a palette gives BRASS and BRASS_DIM the
// same colour, both become DIM. A colour outside the three passes through unchanged.
engine::Color StyleSheet::skin_border(engine::Color trim) const {
    if (trim == BRASS_BRIGHT) return PanelSkin::BLUE;
    if (trim == BRASS_DIM) return PanelSkin::DIM;
    if (trim == BRASS) return PanelSkin::TRIM;
    return trim;
}

// Two brass tones and INK_LIGHT share the ACTIVE background; a colour that matches no key is used
// as it is.
engine::Color StyleSheet::skin_background(engine::Color fill) const {
    if (fill == INK_DEEP) return PanelSkin::DEEP;
    if (fill == BRASS || fill == BRASS_BRIGHT || fill == INK_LIGHT) return PanelSkin::ACTIVE;
    if (fill == INK) return PanelSkin::INK;
    return fill;
}

std::shared_ptr<engine::StyleBoxFlat> StyleSheet::panel(float alpha, std::optional<engine::Color> trim, int width,
                                                        int radius, float margin,
                                                        std::optional<engine::Color> fill) const {
    // Requests are bounded here: alpha 0.95, width 3, radius 12 and margin 8 give alpha 0.9, a 2
    // px border and radius 6. A width under 3, even 0, gives 1 px.
    auto style = PanelSkin::panel(std::min(alpha, MAX_PANEL_ALPHA), margin, std::min(radius, MAX_PANEL_RADIUS),
                                  skin_border(trim.value_or(BRASS)), skin_background(fill.value_or(INK)),
                                  width >= 3 ? 2 : 1);
    // The sides get 4 px more than top and bottom: margin 8 leaves 12 left and right.
    style->set_content_margin(engine::Side::LEFT, margin + 4.0f);
    style->set_content_margin(engine::Side::RIGHT, margin + 4.0f);
    return style;
}

std::shared_ptr<engine::StyleBoxFlat> StyleSheet::recess(float alpha, int radius, float margin) const {
    return panel(alpha, BRASS_DIM, 1, radius, margin, INK_DEEP);
}

std::shared_ptr<engine::StyleBoxFlat> StyleSheet::selected(int radius, float margin) const {
    // BRASS_BRIGHT and INK_LIGHT are keys here, normally turning into BLUE and ACTIVE. Width 2 is
    // below panel's threshold, so the border is 1 px.
    return panel(0.9f, BRASS_BRIGHT, 2, radius, margin, INK_LIGHT);
}

std::shared_ptr<engine::StyleBoxFlat> StyleSheet::disabled(int radius, float margin) const {
    return panel(0.7f, BRASS_DIM, 1, radius, margin, INK_DEEP);
}

// FONT only decides whether a font is given: any non-empty path yields the same pixel_font().
std::shared_ptr<const engine::Font> StyleSheet::font() const { return FONT.empty() ? nullptr : pixel_font(); }

// The sheet's minimum is a floor: with a minimum of 12, a request for 9 gives 12 and one for 20
// stays 20.
int StyleSheet::font_size(int size) const { return std::max(min_font_size_, size); }

std::unique_ptr<engine::Label> StyleSheet::label(const std::string& text, int size, engine::HorizontalAlignment align,
                                                 std::optional<engine::Color> color,
                                                 std::optional<int> outline) const {
    auto made = std::make_unique<engine::Label>(text);
    made->font = font();
    made->font_size = font_size(size);
    made->font_color = color.value_or(CREAM);
    made->outline_color = LABEL_OUTLINE_COLOR;
    // Only an unset outline takes the sheet's default; an explicit 0 is kept and means no outline.
    made->outline_size = outline.value_or(label_outline_);
    made->horizontal_alignment = align;
    made->vertical_alignment = engine::VerticalAlignment::CENTER;
    return made;
}

std::unique_ptr<engine::Label> StyleSheet::caption(const std::string& text, int size,
                                                   engine::HorizontalAlignment align) const {
    // Captions go through label, so they share its font, minimum size and vertical centring.
    return label(engine::to_upper_text(text), size, align, caption_color_, caption_outline_);
}

std::shared_ptr<engine::Texture> StyleSheet::gradient(engine::Color top, engine::Color bottom) const {
    return vertical_gradient({0.0f, 1.0f}, {top, bottom}, 8, 64);
}

std::shared_ptr<engine::StyleBoxTexture> StyleSheet::fill(engine::Color color) const {
    auto style = std::make_shared<engine::StyleBoxTexture>();
    // The stops at 0.42 and 0.5 lie close together, so the light upper half turns into the dark
    // lower half within about 5 of the 64 rows, which reads as a glossy edge.
    style->texture = vertical_gradient({0.0f, 0.42f, 0.5f, 1.0f},
                                       {engine::lightened(color, 0.5f), engine::lightened(color, 0.18f),
                                        engine::darkened(color, 0.1f), engine::darkened(color, 0.3f)},
                                       4, 64);
    return style;
}

std::unique_ptr<engine::ProgressBar> StyleSheet::bar(engine::Color color, float height) const {
    auto made = std::make_unique<engine::ProgressBar>();
    made->show_percentage = false;
    made->custom_minimum_size.y = height;
    // The range is set before the value, so 100 is already within it. The bar starts full, and
    // callers give later values on the 0 to 100 scale.
    made->min_value = 0.0;
    made->max_value = 100.0;
    made->set_value(100.0);
    auto background = std::make_shared<engine::StyleBoxFlat>();
    background->bg_color = engine::Color{INK_DEEP.r, INK_DEEP.g, INK_DEEP.b, 0.96f};
    background->set_corner_radius_all(2);
    background->set_border_width_all(1);
    background->border_color = BAR_BORDER;
    made->background = background;
    made->fill = fill(color);
    return made;
}

std::unique_ptr<engine::Button> StyleSheet::button(const std::string& text, int size, engine::Vector2 min_size) const {
    auto made = std::make_unique<engine::Button>(text);
    made->custom_minimum_size = min_size;
    // The button takes no focus by default; the FOCUS style set below matters once a caller
    // changes this mode.
    made->focus_mode = engine::FocusMode::NONE;
    made->font = font();
    made->font_size = font_size(size);
    for (engine::ButtonState state : {engine::ButtonState::NORMAL, engine::ButtonState::HOVER,
                                      engine::ButtonState::PRESSED, engine::ButtonState::HOVER_PRESSED})
        made->set_font_color(state, CREAM);
    made->set_font_color(engine::ButtonState::DISABLED, BUTTON_DISABLED_TEXT);
    made->outline_color = BUTTON_OUTLINE_COLOR;
    made->outline_size = 3;
    // HOVER and HOVER_PRESSED share this one object, so altering it changes both states.
    const std::shared_ptr<const engine::StyleBox> hover = PanelSkin::highlight(10.0f, 6.0f);
    // Panel turns margin 6 into 10 at the sides and 6 above and below, equal to the highlight's 10
    // and 6. Changing one without the other would shift the text when the state changes.
    made->set_style(engine::ButtonState::NORMAL, panel(0.88f, BRASS, 2, 3, 6.0f));
    made->set_style(engine::ButtonState::HOVER, hover);
    made->set_style(engine::ButtonState::PRESSED, PanelSkin::highlight(10.0f, 6.0f));
    made->set_style(engine::ButtonState::HOVER_PRESSED, hover);
    made->set_style(engine::ButtonState::DISABLED, disabled(3, 6.0f));
    made->set_style(engine::ButtonState::FOCUS, PanelSkin::focus());
    return made;
}

}  // namespace vostrel
