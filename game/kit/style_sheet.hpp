// StyleSheet: the look of the game's menus and HUD, built in code. Two sheets exist, the menu sheet
// (ui_style()) and the battle sheet (battle_style()), with one interface: a caller binds the one it uses
// (const StyleSheet& style = battle_style();) and makes its panels, labels, bars and buttons through it.
// Each call makes a new style or control, which the caller owns. Panels come from the panel skin, onto
// whose palette each sheet maps its own colours.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/variant.hpp"
#include "engine/render/alignment.hpp"

namespace engine {
class Button;
class Font;
class Label;
class ProgressBar;
class StyleBoxFlat;
class StyleBoxTexture;
class Texture;
}  // namespace engine

namespace vostrel {

class StyleSheet {
public:
    // What tells the two sheets apart.
    struct Definition {
        engine::Color INK, INK_DEEP, INK_LIGHT, BRASS, BRASS_BRIGHT, BRASS_DIM, CREAM, CREAM_DIM, DANGER, HP_FULL,
            HP_MID, HP_LOW, GUTS;
        std::string font_path;           // "" for the interface's default font
        int min_font_size = 0;           // for labels, captions and buttons
        int label_outline = 4;
        engine::Color caption_color;
        int caption_outline = 3;
    };

    explicit StyleSheet(const Definition& definition);

    // ---- palette ----
    const engine::Color INK, INK_DEEP, INK_LIGHT, BRASS, BRASS_BRIGHT, BRASS_DIM, CREAM, CREAM_DIM, DANGER, HP_FULL,
        HP_MID, HP_LOW, GUTS;
    const std::string FONT;

    // A flat panel; trim defaults to BRASS and fill to INK. The sheet's own colours map onto the skin's
    // (compared exactly), alpha is held to 0.9 and the radius to 6, a width of 3 or more draws a 2 px
    // border (else 1 px), and the left and right margins get 4 more.
    std::shared_ptr<engine::StyleBoxFlat> panel(float alpha = 0.88f, std::optional<engine::Color> trim = {},
                                                int width = 2, int radius = 3, float margin = 8.0f,
                                                std::optional<engine::Color> fill = {}) const;
    std::shared_ptr<engine::StyleBoxFlat> recess(float alpha = 0.92f, int radius = 2, float margin = 4.0f) const;
    std::shared_ptr<engine::StyleBoxFlat> selected(int radius = 3, float margin = 6.0f) const;
    std::shared_ptr<engine::StyleBoxFlat> disabled(int radius = 3, float margin = 6.0f) const;
    // Text centred vertically with a dark outline; color defaults to CREAM, outline to the sheet's own.
    std::unique_ptr<engine::Label> label(const std::string& text, int size,
                                         engine::HorizontalAlignment align = engine::HorizontalAlignment::LEFT,
                                         std::optional<engine::Color> color = {},
                                         std::optional<int> outline = {}) const;
    // A small label in capitals.
    std::unique_ptr<engine::Label> caption(const std::string& text, int size = 12,
                                           engine::HorizontalAlignment align = engine::HorizontalAlignment::LEFT) const;
    // A picture 8 wide and 64 high running from top to bottom.
    std::shared_ptr<engine::Texture> gradient(engine::Color top, engine::Color bottom) const;
    // The glossy fill of a bar: a bright upper half with a sharp step just above the middle.
    std::shared_ptr<engine::StyleBoxTexture> fill(engine::Color color) const;
    // A full bar (0 to 100, at 100) without percentage text, at least `height` tall.
    std::unique_ptr<engine::ProgressBar> bar(engine::Color color, float height) const;
    // A push button that never takes keyboard focus, with every state styled.
    std::unique_ptr<engine::Button> button(const std::string& text, int size = 20,
                                           engine::Vector2 min_size = engine::Vector2(0.0f, 40.0f)) const;

    // The sheet's font (nullptr: the default font) and what a size of `size` becomes in it.
    std::shared_ptr<const engine::Font> font() const;
    int font_size(int size) const;

private:
    engine::Color skin_border(engine::Color trim) const;
    engine::Color skin_background(engine::Color fill) const;

    int min_font_size_;
    int label_outline_;
    engine::Color caption_color_;
    int caption_outline_;
};

}  // namespace vostrel
