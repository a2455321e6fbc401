// The HarfBuzz shaper: features go to hb_shape, sizes and variations reach HarfBuzz through hb-ft.
#include "engine/ui/text_shaper.hpp"

#include <hb-ft.h>
#include <hb.h>

namespace engine {

namespace {

// Owns one HarfBuzz font over the face and one buffer that serves every call of shape, so a single
// shaper cannot shape two texts at once.
class HarfBuzzShaper : public TextShaper {
public:
    HarfBuzzShaper(FT_Face face, const std::vector<FontFeature>& features)
        : font_(hb_ft_font_create_referenced(face)), buffer_(hb_buffer_create()) {
        // Unhinted advances: widths scale smoothly with size and weight, and tabular figures stay equal.
        hb_ft_font_set_load_flags(font_, FT_LOAD_NO_HINTING);
        for (const FontFeature& feature : features) {
            // Only four-byte tags go on: "tnum" is kept, "kern2" is dropped here, because
            // hb_tag_from_string would cut it to "kern" and switch another feature.
            if (feature.tag.size() != 4) continue;
            hb_feature_t hb{};
            hb.tag = hb_tag_from_string(feature.tag.data(), 4);
            hb.value = static_cast<uint32_t>(feature.value);
            hb.start = HB_FEATURE_GLOBAL_START;
            hb.end = HB_FEATURE_GLOBAL_END;
            features_.push_back(hb);
        }
    }
    ~HarfBuzzShaper() override {
        // Gives back the buffer and the font, and with the font its reference on the face. Copying
        // is deleted because a copy would release both a second time.
        hb_buffer_destroy(buffer_);
        hb_font_destroy(font_);
    }
    HarfBuzzShaper(const HarfBuzzShaper&) = delete;
    HarfBuzzShaper& operator=(const HarfBuzzShaper&) = delete;

    void face_changed() override { hb_ft_font_changed(font_); }

    void shape(std::string_view utf8, std::vector<ShapedGlyph>& out) override {
        out.clear();
        // Clears the last text along with its direction and script, so the guess below depends on
        // this text alone.
        hb_buffer_reset(buffer_);
        hb_buffer_add_utf8(buffer_, utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
        hb_buffer_guess_segment_properties(buffer_);
        hb_shape(font_, buffer_, features_.data(), static_cast<unsigned>(features_.size()));
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
        out.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            ShapedGlyph glyph;
            // After hb_shape, codepoint holds a glyph index of the face, no longer a character.
            glyph.glyph_id = info[i].codepoint;
            glyph.cluster = info[i].cluster;
            // Positions come in 1/64 pixel: an x_advance of 672 becomes 10.5.
            glyph.x_advance = static_cast<float>(pos[i].x_advance) / 64.0f;
            glyph.x_offset = static_cast<float>(pos[i].x_offset) / 64.0f;
            glyph.y_offset = static_cast<float>(pos[i].y_offset) / 64.0f;
            out.push_back(glyph);
        }
    }

private:
    hb_font_t* font_;
    hb_buffer_t* buffer_;
    std::vector<hb_feature_t> features_;
};

}  // namespace

std::unique_ptr<TextShaper> make_text_shaper(FT_Face face, const std::vector<FontFeature>& features) {
    return std::make_unique<HarfBuzzShaper>(face, features);
}

const char* text_shaper_name() { return "harfbuzz"; }

}  // namespace engine
