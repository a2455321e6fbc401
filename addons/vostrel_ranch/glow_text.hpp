// GlowText: one line of text with a soft halo in its glow colour. At rest it shows at `rest_alpha`; lit,
// it brightens toward the glow colour at full strength. With `marker` on, a small diamond sits before the
// text. It never takes the pointer, so a button beneath it gets the clicks.
#pragma once

#include <memory>
#include <string>

#include "engine/core/color.hpp"
#include "engine/render/alignment.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Font;
}

namespace vostrel {

class GlowText : public engine::Control {
public:
    explicit GlowText(std::string name = "GlowText");

    std::string text;
    int font_size = 24;
    engine::HorizontalAlignment align = engine::HorizontalAlignment::LEFT;
    engine::Color glow{0.6f, 0.8f, 1.0f, 1.0f};
    float rest_alpha = 0.75f;
    bool marker = false;
    bool lit = false;
    std::shared_ptr<const engine::Font> font;  // nullptr: the menus' face

    // The colour the letters are drawn in now.
    engine::Color text_color() const;

    engine::Vector2 minimum_size() const override;
    void draw(engine::Canvas& canvas) override;

private:
    const engine::Font* used_font() const;
};

}  // namespace vostrel
