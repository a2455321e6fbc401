/*
 * Opens fonts through FreeType, shapes lines of text and rasterises glyphs into atlas pages that
 * become textures. Each Font has its own face, shaper, caches and atlas, while variants made by
 * with_settings() share the file's bytes. The face holds one pixel size at a time, so the code
 * that measures, shapes or rasterises calls use_size() first. shaped() caches lines and glyph()
 * caches sprites, and a new sprite raises its page's revision, which tells page_texture() to
 * refresh that page's texture.
 */
#include "engine/ui/font.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include "engine/core/env.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {

constexpr int GLYPH_PADDING = 1;         // empty pixels around each bitmap so that filtering never bleeds
constexpr int MAX_FONT_SIZE = 1024;

FT_Library freetype() {
    // Started on the first call and shared by every Font. A failed start is kept as nullptr, so
    // later calls do not try again and open() fails.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) {
            log_error("[font] FreeType does not start");
            return static_cast<FT_Library>(nullptr);
        }
        return made;
    }();
    return library;
}

uint32_t tag_value(std::string_view tag) {
    // A tag of any other length becomes 0, which matches no ordinary axis, so a malformed
    // variation is simply passed over.
    if (tag.size() != 4) return 0;
    return FT_MAKE_TAG(tag[0], tag[1], tag[2], tag[3]);
}

std::shared_ptr<const Font>& default_font_slot() {
    static std::shared_ptr<const Font> font;
    return font;
}

}  // namespace

// Decodes the code point at `at` and moves `at` past it. `at` must be less than utf8.size(). Bad
// input gives U+FFFD, and `at` still advances by at least one byte, so a loop over the text comes
// to an end.
uint32_t next_code_point(std::string_view utf8, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(utf8[i]); };
    const uint8_t lead = byte(at);
    int extra = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xe0) == 0xc0) {
        extra = 1;
        code = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
        extra = 2;
        code = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
        extra = 3;
        code = lead & 0x07;
    } else {
        ++at;
        return 0xfffd;
    }
    // at + extra is the index of the last byte needed. A three-byte lead at 0 in a two-byte string
    // gives 2 >= 2, so only the lead is skipped.
    if (at + static_cast<size_t>(extra) >= utf8.size()) {  // cut short
        ++at;
        return 0xfffd;
    }
    for (int i = 1; i <= extra; ++i) {
        const uint8_t next = byte(at + static_cast<size_t>(i));
        if ((next & 0xc0) != 0x80) {
            ++at;
            return 0xfffd;
        }
        // Each continuation byte adds six bits: 0xc3 0xa9 starts with 3 and becomes 3 * 64 + 0x29
        // = 0xe9.
        code = (code << 6) | (next & 0x3f);
    }
    at += static_cast<size_t>(extra) + 1;
    const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, surrogates and values past the end of Unicode. 0xc0 0x80 decodes to
    // 0, below the two-byte minimum of 0x80. Here the whole sequence has already been skipped.
    if (code < smallest[extra] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0xfffd;
    return code;
}

// The file's bytes, shared by every Font made from it (FreeType reads them in place).
struct FontData {
    std::string name;
    std::string bytes;
};

struct Font::Impl {
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;
    std::unique_ptr<TextShaper> shaper;
    int size = 0;                        // the pixel size the face is set to
    // Boxes fill a shelf from left to right: x is the next free column, y the shelf's top edge and
    // height its tallest box so far.
    struct Shelf {
        int x = 0, y = 0, height = 0;
    };
    std::vector<Shelf> shelves;          // the open shelf of each page
    std::vector<ShapedGlyph> scratch;

    ~Impl() {
        // The shaper was made from the face, so it must go first. Left to its unique_ptr, it would
        // be destroyed after this body had already released the face.
        shaper.reset();
        if (stroker != nullptr) FT_Stroker_Done(stroker);
        if (face != nullptr) FT_Done_Face(face);
    }
};

Font::Font(std::shared_ptr<const FontData> data, FontSettings settings)
    : data_(std::move(data)), settings_(std::move(settings)), impl_(std::make_unique<Impl>()) {}

Font::~Font() = default;

// Has to succeed before the other methods are used, since they read the face and shaper without
// checking. The functions that create fonts return nullptr when it fails.
bool Font::open() {
    FT_Library library = freetype();
    if (library == nullptr) return false;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data_->bytes.data()),
                           static_cast<FT_Long>(data_->bytes.size()), 0, &impl_->face) != 0) {
        impl_->face = nullptr;
        return false;
    }
    if (!settings_.variations.empty() && FT_HAS_MULTIPLE_MASTERS(impl_->face)) {
        FT_MM_Var* axes = nullptr;
        if (FT_Get_MM_Var(impl_->face, &axes) == 0) {
            std::vector<FT_Fixed> coords(axes->num_axis);
            for (FT_UInt i = 0; i < axes->num_axis; ++i) {
                const FT_Var_Axis& axis = axes->axis[i];
                // An axis that no variation names keeps its default. If a tag is listed twice, the
                // last entry wins.
                coords[i] = axis.def;
                for (const FontVariation& variation : settings_.variations) {
                    if (tag_value(variation.tag) != axis.tag) continue;
                    // Axis values are 16.16 fixed point: 650 becomes 650 * 65536 = 42598400. The
                    // clamp then keeps it in the range the font declares.
                    const auto wanted = static_cast<FT_Fixed>(std::lround(variation.value * 65536.0));
                    coords[i] = std::clamp(wanted, axis.minimum, axis.maximum);
                }
            }
            FT_Set_Var_Design_Coordinates(impl_->face, axes->num_axis, coords.data());
            FT_Done_MM_Var(library, axes);
        }
    }
    // Made after the variations are applied, so the shaper starts from the chosen instance of the
    // face.
    impl_->shaper = make_text_shaper(impl_->face, settings_.features);
    return true;
}

std::shared_ptr<const Font> Font::from_bytes(std::string bytes, const std::string& name, FontSettings settings) {
    auto data = std::make_shared<FontData>();
    data->name = name;
    data->bytes = std::move(bytes);
    std::shared_ptr<Font> font(new Font(std::move(data), std::move(settings)));
    if (!font->open()) {
        log_warn("[font] {} is not a font FreeType can read", name);
        return nullptr;
    }
    return font;
}

std::shared_ptr<const Font> Font::load(const std::string& path, FontSettings settings) {
    std::string bytes;
    if (!read_file(path, bytes)) {
        log_warn("[font] {} is missing", path);
        return nullptr;
    }
    return from_bytes(std::move(bytes), path, std::move(settings));
}

std::shared_ptr<const Font> Font::default_font() {
    // The first font that opens is kept for later calls, as is one given to set_default_font(). A
    // failed search is not remembered, so the next call looks again.
    std::shared_ptr<const Font>& slot = default_font_slot();
    if (slot != nullptr) return slot;
    std::vector<std::string> candidates;
    if (auto assets = env().get("VOSTREL_ASSETS")) candidates.push_back(*assets + "/fonts/Inter.ttf");
    candidates.push_back("assets/fonts/Inter.ttf");
    candidates.push_back("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf");
    for (const std::string& path : candidates) {
        // Absent candidates are skipped quietly here, where load() would log a warning for each.
        if (!file_exists(path)) continue;
        slot = load(path);
        if (slot != nullptr) return slot;
    }
    log_warn("[font] no copy of the interface font (Inter) found; run scripts/install-fonts.sh");
    return nullptr;
}

// Passing nullptr empties the slot, which makes default_font() search again.
void Font::set_default_font(std::shared_ptr<const Font> font) { default_font_slot() = std::move(font); }

// Reuses the bytes already in memory but opens a new face with its own caches and atlas, so glyphs
// of different weights never mix.
std::shared_ptr<const Font> Font::with_settings(FontSettings settings) const {
    std::shared_ptr<Font> font(new Font(data_, std::move(settings)));
    if (!font->open()) return nullptr;
    return font;
}

const std::string& Font::name() const { return data_->name; }

bool Font::has_axis(std::string_view tag, float* min_value, float* max_value) const {
    FT_Face face = impl_->face;
    if (!FT_HAS_MULTIPLE_MASTERS(face)) return false;
    FT_MM_Var* axes = nullptr;
    if (FT_Get_MM_Var(face, &axes) != 0) return false;
    bool found = false;
    for (FT_UInt i = 0; i < axes->num_axis && !found; ++i) {
        if (axes->axis[i].tag != tag_value(tag)) continue;
        found = true;
        // Converts from 16.16 fixed point. Either pointer may be null, and neither output is
        // written when the axis is absent.
        if (min_value != nullptr) *min_value = static_cast<float>(axes->axis[i].minimum) / 65536.0f;
        if (max_value != nullptr) *max_value = static_cast<float>(axes->axis[i].maximum) / 65536.0f;
    }
    FT_Done_MM_Var(freetype(), axes);
    return found;
}

// Index 0 is the font's missing-glyph entry, so it means that the code point has no glyph.
bool Font::has_glyph(uint32_t code_point) const { return FT_Get_Char_Index(impl_->face, code_point) != 0; }

void Font::use_size(int size) const {
    size = std::clamp(size, 1, MAX_FONT_SIZE);
    if (impl_->size == size) return;
    FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(size));
    impl_->size = size;
    // Told after the face has its new size, so that the shaper works at that scale from here on.
    impl_->shaper->face_changed();
}

float Font::ascent(int size) const {
    use_size(size);
    // FreeType gives scaled metrics in 1/64 pixel: 1152 means 18 px.
    return static_cast<float>(impl_->face->size->metrics.ascender) / 64.0f;
}

float Font::descent(int size) const {
    use_size(size);
    // The descender is negative below the baseline; the sign is turned so that descent is a
    // positive distance.
    return static_cast<float>(-impl_->face->size->metrics.descender) / 64.0f;
}

// The reference points into the cache and dies when the cache is cleared, so callers should finish
// with it before shaping another line. shape() returns a copy for those who need to keep one.
const ShapedLine& Font::shaped(std::string_view text, int size) const {
    // Layout measures every label's words again each frame: a line is shaped once per size and text.
    std::string key = std::to_string(size);
    // The newline ends the digits: without it, size 1 with text "23" and size 12 with text "3"
    // would share a key.
    key += '\n';
    key += text;
    auto found = shaped_.find(key);
    if (found != shaped_.end()) return found->second;
    // Text that changes every frame (clocks, counters) would grow the memo without end: it starts over.
    if (shaped_.size() >= MAX_SHAPED_LINES) shaped_.clear();
    ShapedLine line;
    if (!text.empty()) {
        use_size(size);
        impl_->shaper->shape(text, impl_->scratch);
        // Emboldening widens every glyph by its stroke, as it would with a heavier cut.
        const float extra = settings_.embolden * static_cast<float>(impl_->size) / 24.0f;
        float pen = 0.0f;
        line.glyphs.reserve(impl_->scratch.size());
        for (const ShapedGlyph& shaped_glyph : impl_->scratch) {
            // Offsets shift this glyph alone, while advances move the pen for the ones after it.
            // The y offset changes sign because the shaper counts upwards and the screen
            // downwards.
            line.glyphs.push_back({shaped_glyph.glyph_id, pen + shaped_glyph.x_offset, -shaped_glyph.y_offset,
                                   shaped_glyph.cluster});
            pen += shaped_glyph.x_advance + extra;
        }
        line.width = pen;
    }
    return shaped_.emplace(std::move(key), std::move(line)).first->second;
}

ShapedLine Font::shape(std::string_view text, int size) const {
    if (text.empty()) return ShapedLine();
    return shaped(text, size);
}

Vector2 Font::measure(std::string_view text, int size) const {
    // Empty text has no width but keeps the height of a line.
    return Vector2(text.empty() ? 0.0f : shaped(text, size).width, line_height(size));
}

const GlyphSprite& Font::glyph(uint32_t glyph_id, int size, int outline_size) const {
    size = std::clamp(size, 1, MAX_FONT_SIZE);
    outline_size = std::clamp(outline_size, 0, MAX_OUTLINE_SIZE);
    // Packs all three values into one key, after clamping so that size stays within its 16 bits.
    // Glyph 5 at size 16 with outline 2 gives 0x5001002.
    const uint64_t key = (static_cast<uint64_t>(glyph_id) << 24) | (static_cast<uint64_t>(size) << 8) |
                         static_cast<uint64_t>(outline_size);
    auto found = sprites_.find(key);
    if (found != sprites_.end()) return found->second;
    // A glyph that fails to rasterise is cached as an empty sprite, so it is not tried again.
    return sprites_.emplace(key, rasterise(glyph_id, size, outline_size)).first->second;
}

GlyphSprite Font::rasterise(uint32_t glyph_id, int size, int outline_size) const {
    GlyphSprite sprite;
    use_size(size);
    FT_Face face = impl_->face;
    if (FT_Load_Glyph(face, glyph_id, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return sprite;
    // Emboldening and stroking work on outlines, so a glyph in any other format yields an empty
    // sprite.
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return sprite;
    if (settings_.embolden != 0.0f) {
        // The strength is in 1/64 pixel: embolden 1 at 48 px gives 128, the same 2 px that
        // shaped() adds to each advance.
        const auto strength = static_cast<FT_Pos>(std::lround(settings_.embolden * size / 24.0f * 64.0f));
        FT_Outline_Embolden(&face->glyph->outline, strength);
    }
    FT_Glyph glyph = nullptr;
    // This makes a separate copy that is owned here, so every return from now on must release it
    // with FT_Done_Glyph().
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) return sprite;
    if (outline_size > 0) {
        // The stroker is created for the first outlined glyph and then kept for the life of the
        // font.
        if (impl_->stroker == nullptr && FT_Stroker_New(freetype(), &impl_->stroker) != 0) {
            impl_->stroker = nullptr;
            FT_Done_Glyph(glyph);
            return sprite;
        }
        // The radius is in 1/64 pixel, so 32 per unit is half a pixel: outline_size 4 gives 128, a
        // border 2 px wide on each side.
        FT_Stroker_Set(impl_->stroker, static_cast<FT_Fixed>(outline_size) * 32, FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        // The outer border alone: the halo covers the glyph's own area too, so that the fill sits on it.
        FT_Glyph_StrokeBorder(&glyph, impl_->stroker, false, true);
    }
    // On success the bitmap replaces the outline, which is freed; on failure `glyph` still holds
    // the outline. Either way there is one glyph left to release.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) != 0) {
        FT_Done_Glyph(glyph);
        return sprite;
    }
    auto* bitmap_glyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmap_glyph->bitmap;
    const int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
    // A space has no pixels, so it takes no room in the atlas and its sprite keeps the default
    // fields.
    if (width > 0 && height > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        int page = 0, x = 0, y = 0;
        if (place_in_atlas(width, height, page, x, y)) {
            GlyphAtlasPage& target = pages_[static_cast<size_t>(page)];
            for (int row = 0; row < height; ++row) {
                // Rows are copied one at a time because pitch, the step between bitmap rows, can
                // differ from width.
                const uint8_t* from = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                std::memcpy(&target.alpha[static_cast<size_t>((y + row) * target.width + x)], from,
                            static_cast<size_t>(width));
            }
            ++target.revision;
            sprite.page = page;
            sprite.uv = Rect2(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                              static_cast<float>(height));
            // FreeType's top counts upwards from the baseline, so a glyph rising 12 px above it
            // gets a y offset of -12.
            sprite.offset = Vector2(static_cast<float>(bitmap_glyph->left), static_cast<float>(-bitmap_glyph->top));
            sprite.size = Vector2(static_cast<float>(width), static_cast<float>(height));
        } else {
            log_warn("[font] glyph {} at {} px does not fit an atlas page", glyph_id, size);
        }
    }
    FT_Done_Glyph(glyph);
    return sprite;
}

bool Font::place_in_atlas(int width, int height, int& page, int& x, int& y) const {
    const int w = width + GLYPH_PADDING * 2, h = height + GLYPH_PADDING * 2;
    if (w > GLYPH_ATLAS_SIZE || h > GLYPH_ATLAS_SIZE) return false;
    // Reserves a padded box on the shelf and reports where its bitmap goes. When the row is full
    // it opens a shelf below: one at y 0 with height 20 is followed by one at y 20.
    auto fits = [&](Impl::Shelf& shelf) {
        if (shelf.x + w > GLYPH_ATLAS_SIZE) {  // next shelf
            shelf.y += shelf.height;
            shelf.x = 0;
            shelf.height = 0;
        }
        if (shelf.y + h > GLYPH_ATLAS_SIZE) return false;
        x = shelf.x + GLYPH_PADDING;
        y = shelf.y + GLYPH_PADDING;
        shelf.x += w;
        shelf.height = std::max(shelf.height, h);
        return true;
    };
    // Only the newest page is tried; space left on earlier pages stays unused. Shelves and pages
    // are added together, so the last shelf belongs to the last page.
    if (!impl_->shelves.empty() && fits(impl_->shelves.back())) {
        page = static_cast<int>(pages_.size()) - 1;
        return true;
    }
    GlyphAtlasPage fresh;
    fresh.alpha.assign(static_cast<size_t>(fresh.width * fresh.height), 0);
    pages_.push_back(std::move(fresh));
    impl_->shelves.emplace_back();
    page = static_cast<int>(pages_.size()) - 1;
    // The box was checked against the page size above and the new shelf starts at 0, 0, so this
    // call succeeds.
    return fits(impl_->shelves.back());
}

std::shared_ptr<const Texture> Font::page_texture(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= pages_.size()) return nullptr;
    const auto index = static_cast<size_t>(page);
    // Pages may have been added since the last call. Their new entries hold no texture, so they
    // are built whatever their revision.
    if (page_textures_.size() < pages_.size()) {
        page_textures_.resize(pages_.size());
        page_texture_revisions_.resize(pages_.size(), 0);
    }
    const GlyphAtlasPage& source = pages_[index];
    if (page_textures_[index] != nullptr && page_texture_revisions_[index] == source.revision)
        return page_textures_[index];
    Image image(source.width, source.height, ImageFormat::RGBA8);
    std::vector<uint8_t>& pixels = image.data();
    for (size_t i = 0; i < source.alpha.size(); ++i) {
        // Colour is plain white and the glyph's coverage goes into alpha, so the shape is carried
        // by alpha alone.
        pixels[i * 4] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = 255;
        pixels[i * 4 + 3] = source.alpha[i];
    }
    if (page_textures_[index] == nullptr) {
        page_textures_[index] = Texture::from_image(std::move(image), false);
        page_textures_[index]->resource_name = name() + " glyphs";
    } else {
        // Refilling the same Texture keeps pointers returned earlier up to date.
        page_textures_[index]->set_image(std::move(image));
    }
    page_texture_revisions_[index] = source.revision;
    return page_textures_[index];
}

// Raises a to z and the accented Latin-1 letters and copies everything else, so the result has as
// many bytes as the input.
std::string to_upper_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = at;
        const uint32_t code = next_code_point(text, at);
        // In both ranges the capital lies 32 below. 0xf7 is left out as the division sign, and
        // 0xff because its capital is U+0178.
        if (code >= 'a' && code <= 'z') {
            out.push_back(static_cast<char>(code - 32));
        } else if (code >= 0xe0 && code <= 0xfe && code != 0xf7) {
            const uint32_t upper = code - 32;  // two bytes in UTF-8, as the lower case was
            // Encodes two bytes by hand: 0xe9 becomes 0xc9, written as 0xc0 | 3 = 0xc3 and 0x80 |
            // 9 = 0x89.
            out.push_back(static_cast<char>(0xc0 | (upper >> 6)));
            out.push_back(static_cast<char>(0x80 | (upper & 0x3f)));
        } else {
            // Copies the source bytes and not the decoded value, so malformed input passes through
            // unchanged.
            out.append(text.substr(start, at - start));
        }
    }
    return out;
}

}  // namespace engine
