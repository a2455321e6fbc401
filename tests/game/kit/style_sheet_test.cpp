/*
 * Pins the colours, text sizes, borders and margins that the menu and battle sheets give their
 * widgets, together with the panel skin and the stat palette beneath them. A test asks for a
 * widget or style box, then compares its public fields, or pixels of its generated texture, with
 * literals or palette constants. Checks that hold for both sheets run in a loop over the two, and
 * points where the sheets differ, such as the size of small text, have assertions of their own.
 * Flat boxes go through expect_panel, and sampled colours mostly through expect_near.
 */
#include "game/kit/style_sheet.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/color.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/style_box.hpp"
#include "game/kit/battle_style.hpp"
#include "game/kit/panel_skin.hpp"
#include "game/kit/stat_palette.hpp"
#include "game/kit/ui_style.hpp"

namespace vostrel {
namespace {

using engine::Color;
using engine::Side;
using engine::StyleBoxFlat;

// Forces alpha to 1 so that expect_panel can compare a fill's colour exactly while its opacity is
// compared on its own.
Color rgb(Color c) { return Color{c.r, c.g, c.b, 1}; }

// The default tolerance is one step of an 8-bit channel, 1 / 255 or about 0.004. The gradient
// checks pass 0.02 or 0.03 instead, because a pixel next to a stop need not hold exactly the
// stop's colour.
void expect_near(Color got, Color want, float tolerance = 1.0f / 255.0f) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
    EXPECT_NEAR(got.a, want.a, tolerance);
}

// Filled by position in braces, so the order of the fields is part of how the tests read. One
// border width stands for all four sides, and one radius for all four corners.
struct PanelLook {
    float alpha;
    Color border;
    int border_width;
    Color background;
    int radius;
    float margins[4];   // left, top, right, bottom
};

// Casting the loop index to Side needs the values 0 to 3 to mean left, top, right and bottom, the
// order of PanelLook::margins. The checks are EXPECTs, so a wrong box reports all its differences
// in one run.
void expect_panel(const StyleBoxFlat& style, const PanelLook& want) {
    EXPECT_FLOAT_EQ(style.bg_color.a, want.alpha);
    EXPECT_EQ(rgb(style.bg_color), rgb(want.background));
    EXPECT_EQ(style.border_color, want.border);
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(style.border_width[side], want.border_width);
        EXPECT_EQ(style.corner_radius[side], want.radius);
        EXPECT_FLOAT_EQ(style.content_margin(static_cast<Side>(side)), want.margins[side]);
    }
}

TEST(StyleSheet, PanelsMapTheSheetsColoursOntoTheSkin) {
    for (const StyleSheet* sheet : {&ui_style(), &battle_style()}) {
        const StyleSheet& style = *sheet;
        SCOPED_TRACE(sheet == &ui_style() ? "menu" : "battle");
        expect_panel(*style.panel(), {0.88f, PanelSkin::TRIM, 1, PanelSkin::INK, 3, {12, 8, 12, 8}});
        // Shows how the sheet adjusts what a caller asks for: alpha 0.95 comes out as 0.9, border
        // width 3 as 2 and radius 9 as 6, while margin 8 becomes 12 at the sides and stays 8 above
        // and below. Alpha 0.5 and radius 4 further down pass unchanged, so those two are capped
        // rather than scaled.
        expect_panel(*style.panel(0.95f, style.DANGER, 3, 9, 8),
                     {0.9f, style.DANGER, 2, PanelSkin::INK, 6, {12, 8, 12, 8}});
        expect_panel(*style.recess(), {0.9f, PanelSkin::DIM, 1, PanelSkin::DEEP, 2, {8, 4, 8, 4}});
        expect_panel(*style.selected(), {0.9f, PanelSkin::BLUE, 1, PanelSkin::ACTIVE, 3, {10, 6, 10, 6}});
        expect_panel(*style.disabled(), {0.7f, PanelSkin::DIM, 1, PanelSkin::DEEP, 3, {10, 6, 10, 6}});
        // A fill of the caller's own passes through; the sheet's brass fills turn the skin's active blue.
        const Color own{0.5f, 0.1f, 0.9f, 1};
        // Margin 0 still leaves 4 at the left and right, the same extra 4 that turns 8 into 12
        // above. Border width 2 comes out as 1.
        expect_panel(*style.panel(0.5f, own, 2, 4, 0, own), {0.5f, own, 1, own, 4, {4, 0, 4, 0}});
        expect_panel(*style.panel(0.5f, style.BRASS, 2, 4, 0, style.BRASS),
                     {0.5f, PanelSkin::TRIM, 1, PanelSkin::ACTIVE, 4, {4, 0, 4, 0}});
    }
    // The other sheet's brass is just a colour here.
    expect_panel(*ui_style().panel(0.88f, battle_style().BRASS),
                 {0.88f, battle_style().BRASS, 1, PanelSkin::INK, 3, {12, 8, 12, 8}});
}

TEST(StyleSheet, LabelsAndCaptionsPerSheet) {
    auto menu_caption = ui_style().caption("hello");
    EXPECT_EQ(menu_caption->text(), "HELLO");
    EXPECT_EQ(menu_caption->font_color, ui_style().BRASS);
    EXPECT_EQ(menu_caption->font_size, 12);
    EXPECT_EQ(menu_caption->outline_size, 3);
    EXPECT_EQ(menu_caption->font, nullptr);

    auto battle_caption = battle_style().caption("hello");
    EXPECT_EQ(battle_caption->text(), "HELLO");
    EXPECT_EQ(battle_caption->font_color, battle_style().CREAM_DIM);
    EXPECT_EQ(battle_caption->font_size, 18);
    EXPECT_EQ(battle_caption->outline_size, 2);

    // No colour or outline is passed, so the checks on this label also pin the menu sheet's
    // defaults: cream text with an outline of 4.
    auto menu_label = ui_style().label("Ranch", 14, engine::HorizontalAlignment::RIGHT);
    EXPECT_EQ(menu_label->font_size, 14);
    EXPECT_EQ(menu_label->outline_size, 4);
    EXPECT_EQ(menu_label->font_color, ui_style().CREAM);
    EXPECT_EQ(menu_label->outline_color, (Color{0.03f, 0.02f, 0.02f, 0.9f}));
    EXPECT_EQ(menu_label->horizontal_alignment, engine::HorizontalAlignment::RIGHT);
    EXPECT_EQ(menu_label->vertical_alignment, engine::VerticalAlignment::CENTER);

    // Size 14 comes out as 18 here but stays 14 on the menu sheet, and the 30 below is kept, so
    // the battle sheet has a lower limit for text rather than a scale factor.
    auto battle_label = battle_style().label("KO", 14, engine::HorizontalAlignment::LEFT, battle_style().DANGER, 5);
    EXPECT_EQ(battle_label->font_size, 18);
    EXPECT_EQ(battle_label->font_color, battle_style().DANGER);
    EXPECT_EQ(battle_label->outline_size, 5);
    EXPECT_EQ(battle_style().label("big", 30)->font_size, 30);
    EXPECT_EQ(battle_style().FONT, "assets/fonts/VT323-Regular.ttf");
    EXPECT_EQ(ui_style().FONT, "");
}

TEST(StyleSheet, ButtonsStyleEveryState) {
    for (const StyleSheet* sheet : {&ui_style(), &battle_style()}) {
        const StyleSheet& style = *sheet;
        auto button = style.button("Train");
        EXPECT_EQ(button->focus_mode, engine::FocusMode::NONE);
        EXPECT_EQ(button->custom_minimum_size, engine::Vector2(0, 40));
        // Asks the sheet itself what 20 becomes, so that one assertion fits both sheets.
        EXPECT_EQ(button->font_size, style.font_size(20));
        EXPECT_EQ(button->outline_size, 3);
        for (auto state : {engine::ButtonState::NORMAL, engine::ButtonState::HOVER, engine::ButtonState::PRESSED,
                           engine::ButtonState::HOVER_PRESSED})
            EXPECT_EQ(button->font_color(state), style.CREAM);
        EXPECT_EQ(button->font_color(engine::ButtonState::DISABLED), engine::hex_color("8a999f"));

        // The pointer form of dynamic_cast gives null for another kind of box, and the ASSERT then
        // leaves the test before the box is dereferenced.
        const auto* normal = dynamic_cast<const StyleBoxFlat*>(&button->style(engine::ButtonState::NORMAL));
        ASSERT_NE(normal, nullptr);
        expect_panel(*normal, {0.88f, PanelSkin::TRIM, 1, PanelSkin::INK, 3, {10, 6, 10, 6}});
        const auto* hover = dynamic_cast<const engine::StyleBoxTexture*>(&button->style(engine::ButtonState::HOVER));
        const auto* pressed =
            dynamic_cast<const engine::StyleBoxTexture*>(&button->style(engine::ButtonState::PRESSED));
        ASSERT_TRUE(hover && pressed);
        EXPECT_NE(hover, pressed);
        // Compares addresses, not looks: hover-pressed must use the very box that hover uses,
        // while pressed has one of its own.
        EXPECT_EQ(&button->style(engine::ButtonState::HOVER_PRESSED), hover);
        EXPECT_EQ(hover->content_margin(Side::LEFT), 10.0f);
        EXPECT_EQ(hover->content_margin(Side::TOP), 6.0f);
        const auto* disabled = dynamic_cast<const StyleBoxFlat*>(&button->style(engine::ButtonState::DISABLED));
        ASSERT_NE(disabled, nullptr);
        expect_panel(*disabled, {0.7f, PanelSkin::DIM, 1, PanelSkin::DEEP, 3, {10, 6, 10, 6}});
        const auto* focus = dynamic_cast<const StyleBoxFlat*>(&button->style(engine::ButtonState::FOCUS));
        ASSERT_NE(focus, nullptr);
        // With no centre drawn, the focus box amounts to its border and cannot cover the button's
        // face.
        EXPECT_FALSE(focus->draw_center);
        EXPECT_EQ(focus->border_color, PanelSkin::BLUE);
    }
    EXPECT_EQ(battle_style().button("Go", 14)->font_size, 18);
    EXPECT_EQ(ui_style().button("Go", 14, {120, 30})->custom_minimum_size, engine::Vector2(120, 30));
}

TEST(StyleSheet, GradientsFillsAndBars) {
    const StyleSheet& style = battle_style();
    auto picture = style.gradient(Color{1, 0, 0, 1}, Color{0, 0, 1, 1});
    // The size is asserted first because the pixel reads below use fixed coordinates, down to row
    // 63.
    ASSERT_EQ(picture->width(), 8);
    ASSERT_EQ(picture->height(), 64);
    EXPECT_GT(picture->image().pixel(4, 0).r, 0.95f);
    EXPECT_GT(picture->image().pixel(4, 63).b, 0.95f);

    // The fill's four stops: bright at the top, a step just above the middle, dark at the bottom.
    const Color c{0.4f, 0.6f, 0.2f, 1};
    auto fill = style.fill(c);
    const engine::Image& image = fill->texture->image();
    ASSERT_EQ(image.width(), 4);
    ASSERT_EQ(image.height(), 64);
    expect_near(image.pixel(1, 0), engine::lightened(c, 0.5f), 0.03f);
    expect_near(image.pixel(1, 63), engine::darkened(c, 0.3f), 0.03f);
    // Rows 26 and 33 of 64 lie at about 0.41 and 0.52 of the height, on either side of the step.
    // Green is the strongest channel of this colour, so the drop shows best there.
    EXPECT_GT(image.pixel(1, 26).g, image.pixel(1, 33).g + 0.1f);

    auto bar = style.bar(style.HP_FULL, 14);
    EXPECT_FALSE(bar->show_percentage);
    EXPECT_EQ(bar->value(), 100.0);
    EXPECT_EQ(bar->max_value, 100.0);
    EXPECT_EQ(bar->custom_minimum_size.y, 14.0f);
    const auto* background = dynamic_cast<const StyleBoxFlat*>(bar->background.get());
    ASSERT_NE(background, nullptr);
    // The bar keeps the red, green and blue of INK_DEEP but has an alpha of 0.96, so the expected
    // colour is rebuilt channel by channel.
    EXPECT_EQ(background->bg_color, (Color{style.INK_DEEP.r, style.INK_DEEP.g, style.INK_DEEP.b, 0.96f}));
    EXPECT_EQ(background->corner_radius[0], 2);
    EXPECT_EQ(background->border_width[0], 1);
    EXPECT_NE(dynamic_cast<const engine::StyleBoxTexture*>(bar->fill.get()), nullptr);
    EXPECT_NE(ui_style().bar(style.HP_FULL, 14)->background, nullptr);
}

TEST(StyleSheet, ThePalettesDifferWhereTheyShould) {
    EXPECT_EQ(battle_style().HP_FULL, engine::hex_color("62cd78"));
    EXPECT_EQ(battle_style().GUTS, StatPalette::GUTS);
    // Comparing the sheets with each other rather than with a literal lets a shared colour change,
    // as long as it changes in both.
    EXPECT_EQ(ui_style().DANGER, battle_style().DANGER);
    EXPECT_EQ(ui_style().HP_LOW, battle_style().HP_LOW);
    EXPECT_NE(ui_style().INK, battle_style().INK);
}

TEST(PanelSkin, PanelHighlightAndFocus) {
    expect_panel(*PanelSkin::panel(), {0.87f, PanelSkin::TRIM, 1, PanelSkin::INK, 6, {8, 8, 8, 8}});
    // The arguments here are alpha, margin, radius, whereas the sheet's panel takes the radius
    // before the margin. The margin is also the same on all four sides, without the sheet's extra
    // 4 at left and right.
    expect_panel(*PanelSkin::panel(0.87f, 0.0f, 10), {0.87f, PanelSkin::TRIM, 1, PanelSkin::INK, 10, {0, 0, 0, 0}});
    auto focus = PanelSkin::focus();
    expect_panel(*focus, {0.0f, PanelSkin::BLUE, 1, PanelSkin::INK, 6, {0, 0, 0, 0}});
    EXPECT_FALSE(focus->draw_center);

    auto highlight = PanelSkin::highlight();
    ASSERT_TRUE(highlight->texture);
    EXPECT_EQ(highlight->texture->width(), 256);
    EXPECT_EQ(highlight->texture->height(), 8);
    EXPECT_EQ(highlight->content_margin(Side::LEFT), 8.0f);
    EXPECT_EQ(highlight->content_margin(Side::RIGHT), 8.0f);
    EXPECT_EQ(highlight->content_margin(Side::TOP), 2.0f);
    const engine::Image& image = highlight->texture->image();
    expect_near(image.pixel(0, 4), Color{0.1f, 0.32f, 0.48f, 0.58f}, 0.02f);
    // Column 46 is 46 / 255, about 0.18 of the way across, and the strongest of the three samples:
    // alpha goes from 0.58 at the left edge to 0.82 here and down to 0.18 at the right edge.
    expect_near(image.pixel(46, 4), Color{0.14f, 0.42f, 0.65f, 0.82f}, 0.02f);
    expect_near(image.pixel(255, 4), Color{0.05f, 0.18f, 0.28f, 0.18f}, 0.02f);
}

TEST(StatPalette, KeysAndAliasesInAnyCase) {
    struct Case {
        const char* key;
        Color want;
    };
    // The last rows pin white as the answer for an unknown key. "gutsy" begins with a valid key,
    // so a lookup that matched only the beginning would fail on it.
    const Case cases[] = {
        {"GUT", engine::hex_color("eab16d")}, {"guts", engine::hex_color("eab16d")},
        {"LIF", StatPalette::LIFE},           {"Power", StatPalette::POWER},
        {"int", StatPalette::SMART},          {"Intelligence", StatPalette::SMART},
        {"SKI", StatPalette::SKILL},          {"spd", StatPalette::SPEED},
        {"DEF", StatPalette::DEFENSE},        {"defense", StatPalette::DEFENSE},
        {"charm", Color{1, 1, 1, 1}},         {"", Color{1, 1, 1, 1}},
        {"gutsy", Color{1, 1, 1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(StatPalette::color(c.key), c.want) << c.key;
}

}  // namespace
}  // namespace vostrel
