// The shaper for builds without HarfBuzz: one glyph per code point from the character map, FreeType's
// advances and the legacy kerning table. OpenType features are not applied (digits keep their default
// widths), which is the one visible difference.
#include "engine/ui/text_shaper.hpp"

namespace engine {

namespace {

class SimpleShaper : public TextShaper {
public:
    explicit SimpleShaper(FT_Face face) : face_(face) {}

    void face_changed() override {}

    void shape(std::string_view utf8, std::vector<ShapedGlyph>& out) override {
        out.clear();
        const bool kerning = FT_HAS_KERNING(face_);
        FT_UInt previous = 0;
        size_t at = 0;
        while (at < utf8.size()) {
            const auto cluster = static_cast<uint32_t>(at);
            const uint32_t code = next_code_point(utf8, at);
            ShapedGlyph glyph;
            glyph.glyph_id = FT_Get_Char_Index(face_, code);
            glyph.cluster = cluster;
            if (FT_Load_Glyph(face_, glyph.glyph_id, FT_LOAD_NO_HINTING) == 0)
                glyph.x_advance = static_cast<float>(face_->glyph->advance.x) / 64.0f;
            if (kerning && previous != 0 && !out.empty()) {
                FT_Vector delta{};
                if (FT_Get_Kerning(face_, previous, glyph.glyph_id, FT_KERNING_DEFAULT, &delta) == 0)
                    out.back().x_advance += static_cast<float>(delta.x) / 64.0f;
            }
            previous = glyph.glyph_id;
            out.push_back(glyph);
        }
    }

private:
    FT_Face face_;
};

}  // namespace

std::unique_ptr<TextShaper> make_text_shaper(FT_Face face, const std::vector<FontFeature>&) {
    return std::make_unique<SimpleShaper>(face);
}

const char* text_shaper_name() { return "simple"; }

}  // namespace engine
