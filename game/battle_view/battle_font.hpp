// BattleFont: the battle HUD's faces, each made once per process and shared for the rest of the run. The
// table font has digits of one width (clock, HP figures, guts, hit chances, tags, marks, headings); the
// damage font is the heavy serif of the damage numbers; the three serif faces carry the HUD's words.
// A missing EB Garamond file logs one warning and its faces fall back to the interface face.
#pragma once

#include <memory>

namespace engine {
class Font;
}

namespace vostrel {

constexpr const char* SERIF_FONT_PATH = "assets/fonts/eb-garamond/EBGaramond.ttf";
constexpr const char* SERIF_ITALIC_FONT_PATH = "assets/fonts/eb-garamond/EBGaramond-Italic.ttf";

class BattleFont {
public:
    BattleFont() = delete;

    // The interface face emboldened by 0.9 with tabular and lining figures.
    static std::shared_ptr<const engine::Font> table_font();
    // EB Garamond at weight 800 with lining and tabular figures, emboldened by 0.25.
    static std::shared_ptr<const engine::Font> damage_font();
    static std::shared_ptr<const engine::Font> serif_medium();   // weight 540
    static std::shared_ptr<const engine::Font> serif_bold();     // weight 700
    static std::shared_ptr<const engine::Font> serif_italic();
};

}  // namespace vostrel
