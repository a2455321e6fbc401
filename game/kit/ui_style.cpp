/*
 * Fills in one definition on the first call and returns the same sheet by reference ever after.
 */
#include "game/kit/ui_style.hpp"

namespace vostrel {

const StyleSheet& ui_style() {
    // A local static is initialised once, even when threads make the first call together, and does
    // not depend on the initialisation order of other source files.
    static const StyleSheet sheet([] {
        StyleSheet::Definition d;
        d.INK = {0.11f, 0.1f, 0.085f, 1};
        d.INK_DEEP = {0.06f, 0.055f, 0.05f, 1};
        d.INK_LIGHT = {0.2f, 0.18f, 0.15f, 1};
        d.BRASS = {0.74f, 0.6f, 0.32f, 1};
        d.BRASS_BRIGHT = {0.98f, 0.85f, 0.45f, 1};
        d.BRASS_DIM = {0.4f, 0.34f, 0.24f, 1};
        d.CREAM = {0.95f, 0.92f, 0.84f, 1};
        d.CREAM_DIM = {0.64f, 0.6f, 0.52f, 1};
        d.DANGER = {0.88f, 0.34f, 0.26f, 1};
        d.HP_FULL = {0.22f, 0.48f, 0.9f, 1};
        d.HP_MID = {0.93f, 0.72f, 0.22f, 1};
        d.HP_LOW = {0.87f, 0.26f, 0.2f, 1};
        d.GUTS = {0.93f, 0.7f, 0.26f, 1};
        d.label_outline = 4;
        // Copies the value, so BRASS must be set before this line.
        d.caption_color = d.BRASS;
        d.caption_outline = 3;
        return d;
    }());
    return sheet;
}

}  // namespace vostrel
