/*
 * Fills one style definition with the battle HUD's colours, font and text limits, and hands the
 * same finished sheet to every caller.
 */
#include "game/kit/battle_style.hpp"

#include "engine/core/color.hpp"
#include "game/kit/kit_fonts.hpp"
#include "game/kit/stat_palette.hpp"

namespace vostrel {

const StyleSheet& battle_style() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid between calls.
    static const StyleSheet sheet([] {
        StyleSheet::Definition d;
        d.INK = {0.23f, 0.27f, 0.28f, 1};
        d.INK_DEEP = {0.12f, 0.16f, 0.19f, 1};
        d.INK_LIGHT = {0.32f, 0.38f, 0.4f, 1};
        d.BRASS = {0.72f, 0.74f, 0.65f, 1};
        d.BRASS_BRIGHT = {1.0f, 0.9f, 0.4f, 1};
        d.BRASS_DIM = {0.43f, 0.49f, 0.52f, 1};
        d.CREAM = {0.98f, 0.97f, 0.91f, 1};
        d.CREAM_DIM = {0.78f, 0.82f, 0.81f, 1};
        d.DANGER = {0.88f, 0.34f, 0.26f, 1};
        d.HP_FULL = engine::hex_color("62cd78");
        d.HP_MID = {0.93f, 0.72f, 0.22f, 1};
        d.HP_LOW = {0.87f, 0.26f, 0.2f, 1};
        d.GUTS = StatPalette::GUTS;
        d.font_path = PIXEL_FONT_PATH;
        d.min_font_size = 18;
        d.label_outline = 2;
        // Copies the value set above, so it must stay below the CREAM_DIM line.
        d.caption_color = d.CREAM_DIM;
        d.caption_outline = 2;
        return d;
    }());
    return sheet;
}

}  // namespace vostrel
