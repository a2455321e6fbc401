/*
 * Renders a 3D label's text into an RGBA image in memory. rasterize() splits the text at newlines,
 * sizes an image to hold the widest line and all the rows, then walks the shaped glyphs and has
 * stamp() blend each one's coverage from the font's atlas pages. Outlines are stamped in a first
 * pass and white fills in a second, so a neighbour's outline doesn't cover a letter.
 */
#include "engine/ui/label_rasterizer.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/font.hpp"
#include "engine/ui/label.hpp"

namespace engine {

namespace {

// Blends one glyph's coverage in `color` over the image, source-over.
void stamp(Image& image, const Font& font, const GlyphSprite& sprite, Vector2 at, Color color) {
    // A negative page means there is nothing to stamp, and it would be a bad index below.
    if (sprite.page < 0) return;
    const GlyphAtlasPage& page = font.atlas_pages()[static_cast<size_t>(sprite.page)];
    const int x0 = static_cast<int>(std::round(at.x)), y0 = static_cast<int>(std::round(at.y));
    for (int y = 0; y < static_cast<int>(sprite.size.y); ++y) {
        for (int x = 0; x < static_cast<int>(sprite.size.x); ++x) {
            const int px = x0 + x, py = y0 + y;
            // Pixels outside the image are dropped one by one, so a glyph that overhangs the edge
            // is cut, not written out of bounds.
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
            const uint8_t coverage = page.alpha[static_cast<size_t>((static_cast<int>(sprite.uv.position.y) + y) * page.width +
                                                                    static_cast<int>(sprite.uv.position.x) + x)];
            if (coverage == 0) continue;
            const float a = color.a * static_cast<float>(coverage) / 255.0f;
            uint8_t* p = &image.data()[static_cast<size_t>((py * image.width() + px) * 4)];
            const float dst_a = static_cast<float>(p[3]) / 255.0f;
            // Stored colours aren't multiplied by alpha, so mix() divides by the resulting alpha.
            // Coverage 51 in opaque white over an empty pixel gives a = 0.2, and the pixel becomes
            // white with alpha 51 instead of a darkened grey.
            const float out_a = a + dst_a * (1.0f - a);
            auto mix = [&](float src, uint8_t dst) {
                if (out_a <= 0.0f) return static_cast<uint8_t>(0);
                const float value = (src * a + static_cast<float>(dst) / 255.0f * dst_a * (1.0f - a)) / out_a;
                return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
            };
            p[0] = mix(color.r, p[0]);
            p[1] = mix(color.g, p[1]);
            p[2] = mix(color.b, p[2]);
            p[3] = static_cast<uint8_t>(std::lround(out_a * 255.0f));
        }
    }
}

}  // namespace

std::optional<Image> FontLabelRasterizer::rasterize(const Label3D& label) const {
    const std::shared_ptr<const Font> font = font_ != nullptr ? font_ : Font::default_font();
    if (font == nullptr || label.text.empty()) return std::nullopt;
    const int size = std::clamp(label.font_size, 1, 512);
    const int outline = std::clamp(label.outline_size, 0, MAX_OUTLINE_SIZE);
    // Width 0 turns wrapping off, leaving only the text's own newlines.
    const std::vector<std::string> lines = wrap_text(*font, label.text, size, 0.0f);
    const float line_height = font->line_height(size);
    // Half the outline size plus two spare pixels on each side: an outline of 8 gives 6, so the
    // image grows by 12 in both directions.
    const float pad = static_cast<float>(outline) * 0.5f + 2.0f;
    float width = 0.0f;
    for (const std::string& line : lines) width = std::max(width, font->measure(line, size).x);
    const int image_width = static_cast<int>(std::ceil(width + pad * 2));
    const int image_height = static_cast<int>(std::ceil(line_height * static_cast<float>(lines.size()) + pad * 2));
    // An image that would be empty or over 8192 pixels on a side is refused before it is
    // allocated.
    if (image_width <= 0 || image_height <= 0 || image_width > 8192 || image_height > 8192) return std::nullopt;
    Image image(image_width, image_height, ImageFormat::RGBA8);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0 && (outline == 0 || label.outline_modulate.a <= 0.0f)) continue;
        const Color color = pass == 0 ? label.outline_modulate : Color{1, 1, 1, 1};
        for (size_t i = 0; i < lines.size(); ++i) {
            const float line_width = font->measure(lines[i], size).x;
            float x = pad;
            if (label.horizontal_alignment == HorizontalAlignment::CENTER) x = pad + (width - line_width) * 0.5f;
            if (label.horizontal_alignment == HorizontalAlignment::RIGHT) x = pad + width - line_width;
            const Vector2 baseline(x, pad + font->ascent(size) + line_height * static_cast<float>(i));
            for (const PlacedGlyph& glyph : font->shape(lines[i], size).glyphs) {
                const GlyphSprite& sprite = font->glyph(glyph.glyph_id, size, pass == 0 ? outline : 0);
                stamp(image, *font, sprite, baseline + Vector2(glyph.x, glyph.y) + sprite.offset, color);
            }
        }
    }
    return image;
}

}  // namespace engine
