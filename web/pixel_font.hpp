// A 5 x 7 bitmap font baked into the web demo (capitals, digits, a little punctuation), so that the demo
// can show a line of text before the engine has its own font layer.
#pragma once

#include <string_view>

namespace demo {

constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 7;
constexpr int GLYPH_ADVANCE = 6;          // one blank column between letters

// Whether the pixel (x, y) of the glyph for c is set, y counted from the top. Lower-case letters draw as
// capitals; characters the font lacks draw blank.
bool glyph_pixel(char c, int x, int y);

// Width in font pixels of one line of text, without the trailing blank column.
int text_width(std::string_view text);

}  // namespace demo
