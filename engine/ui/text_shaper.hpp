// Turns one line of UTF-8 text into positioned glyphs of a FreeType face at its current size. Two
// implementations behind this one header: HarfBuzz (OpenType features, kerning through GPOS, ligatures)
// and a simple one (character map, advances and the old kerning table) for builds without HarfBuzz.
// Only font.cpp uses it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace engine {

// An OpenType feature switched on or off for the whole text: {"tnum", 1}.
struct FontFeature {
    std::string tag;
    int value = 1;
};

// Positions in pixels: x grows to the right, y upwards (FreeType's sense); cluster is the byte offset of
// the first character the glyph stands for.
struct ShapedGlyph {
    uint32_t glyph_id = 0;
    float x_advance = 0.0f;
    float x_offset = 0.0f;
    float y_offset = 0.0f;
    uint32_t cluster = 0;
};

class TextShaper {
public:
    virtual ~TextShaper() = default;
    // The face's size or variation coordinates changed since the last call.
    virtual void face_changed() = 0;
    virtual void shape(std::string_view utf8, std::vector<ShapedGlyph>& out) = 0;
};

// A shaper over `face`, which must outlive it; `features` apply to every run it shapes.
std::unique_ptr<TextShaper> make_text_shaper(FT_Face face, const std::vector<FontFeature>& features);
// "harfbuzz" or "simple": which implementation this build has.
const char* text_shaper_name();

// Decodes one code point at `at` and moves past it; an invalid byte reads as U+FFFD and moves by one.
uint32_t next_code_point(std::string_view utf8, size_t& at);

}  // namespace engine
