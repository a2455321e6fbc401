// Fonts: a TTF, OTF or WOFF2 file read through FreeType, with per-font settings (OpenType variation axes
// such as "wght", OpenType features such as "tnum", synthetic emboldening), shaping, measurement, and
// glyphs rasterised on demand (filled or as an outline halo) into atlas pages that the renderer uploads.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/ui/geometry2d.hpp"
#include "engine/ui/text_shaper.hpp"

namespace engine {

constexpr int MAX_OUTLINE_SIZE = 64;
constexpr int GLYPH_ATLAS_SIZE = 1024;

// A variation axis at a set value: {"wght", 540}.
struct FontVariation {
    std::string tag;
    float value = 0.0f;
};

struct FontSettings {
    std::vector<FontVariation> variations;
    std::vector<FontFeature> features;
    // Extra stroke as a fraction of the size: 0.25 thickens lightly, 1 strongly; negative thins.
    float embolden = 0.0f;
};

// One page of the glyph atlas: white ink whose alpha is the coverage. `revision` grows with every glyph
// added, so that a renderer knows when to upload the page again.
struct GlyphAtlasPage {
    int width = GLYPH_ATLAS_SIZE;
    int height = GLYPH_ATLAS_SIZE;
    std::vector<uint8_t> alpha;
    uint64_t revision = 0;
};

// Where a rasterised glyph sits: `offset` is from the pen position on the baseline to the bitmap's
// top-left corner, in pixels with y down; `uv` is the bitmap's rectangle in its page, in pixels.
struct GlyphSprite {
    int page = -1;                       // -1: nothing to draw (a space)
    Rect2 uv;
    Vector2 offset{0.0f};
    Vector2 size{0.0f};
};

// A placed glyph of a shaped line: `x` is the pen position from the line's start, `y` the offset from
// the baseline (y down).
struct PlacedGlyph {
    uint32_t glyph_id = 0;
    float x = 0.0f;
    float y = 0.0f;
    uint32_t cluster = 0;
};

struct ShapedLine {
    std::vector<PlacedGlyph> glyphs;
    float width = 0.0f;
};

struct FontData;
class Texture;

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // nullptr, with one warning, when the file is missing or FreeType cannot read it.
    static std::shared_ptr<const Font> load(const std::string& path, FontSettings settings = {});
    static std::shared_ptr<const Font> from_bytes(std::string bytes, const std::string& name,
                                                  FontSettings settings = {});
    // The interface face (Inter): assets/fonts/Inter.ttf under the working folder or $VOSTREL_ASSETS, else
    // Debian's copy; never nullptr once found, nullptr (with a warning) when no copy exists.
    static std::shared_ptr<const Font> default_font();
    // Replaces the default font (nullptr goes back to searching for Inter).
    static void set_default_font(std::shared_ptr<const Font> font);

    // The same file with other settings; the bytes are shared.
    std::shared_ptr<const Font> with_settings(FontSettings settings) const;

    const std::string& name() const;
    const FontSettings& settings() const { return settings_; }
    // Whether the file has this variation axis, and its range.
    bool has_axis(std::string_view tag, float* min_value = nullptr, float* max_value = nullptr) const;
    bool has_glyph(uint32_t code_point) const;

    // Metrics at a pixel size: ascent above the baseline, descent below it (both positive).
    float ascent(int size) const;
    float descent(int size) const;
    float line_height(int size) const { return ascent(size) + descent(size); }

    // One line of text, shaped with this font's features; newlines are not line breaks here.
    ShapedLine shape(std::string_view text, int size) const;
    // Width of the shaped line and the line height.
    Vector2 measure(std::string_view text, int size) const;

    // The glyph's bitmap, rasterised on first use: filled when outline_size is 0, else the halo of that
    // width around the glyph (reaching outline_size / 2 beyond its edge), capped at MAX_OUTLINE_SIZE.
    const GlyphSprite& glyph(uint32_t glyph_id, int size, int outline_size = 0) const;
    const std::vector<GlyphAtlasPage>& atlas_pages() const { return pages_; }
    // The page as a texture (white, coverage in alpha), refreshed when glyphs were added since.
    std::shared_ptr<const Texture> page_texture(int page) const;

private:
    Font(std::shared_ptr<const FontData> data, FontSettings settings);
    bool open();
    void use_size(int size) const;
    GlyphSprite rasterise(uint32_t glyph_id, int size, int outline_size) const;
    const ShapedLine& shaped(std::string_view text, int size) const;
    static constexpr size_t MAX_SHAPED_LINES = 4096;
    bool place_in_atlas(int width, int height, int& page, int& x, int& y) const;

    struct Impl;
    std::shared_ptr<const FontData> data_;
    FontSettings settings_;
    std::unique_ptr<Impl> impl_;
    mutable std::vector<GlyphAtlasPage> pages_;
    mutable std::map<uint64_t, GlyphSprite> sprites_;
    mutable std::unordered_map<std::string, ShapedLine> shaped_;  // by size and text
    mutable std::vector<std::shared_ptr<Texture>> page_textures_;
    mutable std::vector<uint64_t> page_texture_revisions_;
};

// Upper-case letters of ASCII and Latin-1; other text is left as it is.
std::string to_upper_text(std::string_view text);

}  // namespace engine
