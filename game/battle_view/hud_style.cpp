/*
 * Builds ready-styled pieces for the HUD: a maker allocates a new object, sets its look and
 * returns the owning pointer, so the caller can still adjust it before adding it to the tree. For
 * portraits, species_of reads an id from a fighter's meta, portrait_path turns the id into a file
 * path, and PortraitCache turns the path into a texture for portrait_frame, which falls back to a
 * letter when the cache answers null. The cache is handed in by the caller, so its lifetime
 * decides how long pictures and misses are remembered.
 */
#include "game/battle_view/hud_style.hpp"

#include "engine/assets/asset_paths.hpp"
#include "engine/core/format.hpp"
#include "engine/core/node.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/picture_rects.hpp"
#include "engine/ui/style_box.hpp"
#include "game/battle_view/battle_console_skin.hpp"
#include "game/battle_view/battle_font.hpp"
#include "game/career/species.hpp"

namespace vostrel {

std::unique_ptr<engine::Label> editorial_label(const std::string& text, int size, engine::HorizontalAlignment align,
                                               engine::Color color, bool italic, bool bold) {
    auto label = std::make_unique<engine::Label>(text);
    // Italic is tested first, so a request for both italic and bold gets the plain italic face.
    label->font = italic ? BattleFont::serif_italic() : bold ? BattleFont::serif_bold() : BattleFont::serif_medium();
    label->font_size = size;
    label->font_color = color;
    label->horizontal_alignment = align;
    label->vertical_alignment = engine::VerticalAlignment::CENTER;
    label->shadow_color = {0.02f, 0.03f, 0.04f, 0.9f};
    label->shadow_offset = {1.0f, 2.0f};
    return label;
}

std::unique_ptr<engine::Label> console_label(const std::string& text, int size, engine::HorizontalAlignment align,
                                             bool table) {
    auto label = std::make_unique<engine::Label>(text);
    label->font = table ? BattleFont::table_font() : BattleFont::serif_medium();
    label->font_size = size;
    label->font_color = IVORY;
    label->horizontal_alignment = align;
    label->vertical_alignment = engine::VerticalAlignment::CENTER;
    label->outline_size = 2;
    label->outline_color = {0.03f, 0.04f, 0.05f, 0.88f};
    label->shadow_color = {0.02f, 0.03f, 0.04f, 0.85f};
    label->shadow_offset = {1.0f, 1.0f};
    return label;
}

std::unique_ptr<engine::Label> eyebrow(const std::string& text, engine::HorizontalAlignment align, engine::Color color) {
    auto label = std::make_unique<engine::Label>(engine::to_upper_text(text));
    label->uppercase = true;
    label->font = BattleFont::table_font();
    label->font_size = 15;
    label->font_color = color;
    label->horizontal_alignment = align;
    label->vertical_alignment = engine::VerticalAlignment::CENTER;
    label->shadow_color = {0.0f, 0.0f, 0.0f, 0.75f};
    label->shadow_offset = {0.0f, 1.0f};
    return label;
}

// The opacity reaches only the background: the border keeps the alpha of its own colour and the
// shadow a fixed 0.48. Each call makes a new box, so changing a returned one leaves other panels
// as they are.
std::shared_ptr<engine::StyleBoxFlat> atelier_panel(float margin_x, float margin_y, engine::Color border, float opacity) {
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->bg_color = {0.052f, 0.064f, 0.088f, opacity};
    box->set_corner_radius_all(4);
    box->set_border_width_all(1);
    // This has to follow the call for all four sides, which would otherwise set the top edge back
    // to 1.
    box->set_border_width(engine::Side::TOP, 2);
    box->border_color = border;
    box->shadow_color = {0.0f, 0.0f, 0.0f, 0.48f};
    box->shadow_size = 14;
    box->shadow_offset = {0.0f, 6.0f};
    box->set_content_margin(engine::Side::LEFT, margin_x);
    box->set_content_margin(engine::Side::RIGHT, margin_x);
    box->set_content_margin(engine::Side::TOP, margin_y);
    box->set_content_margin(engine::Side::BOTTOM, margin_y);
    return box;
}

// Unlike atelier_panel it has no shadow and a fixed background alpha of 0.72, so some of the
// surface beneath shows through.
std::shared_ptr<engine::StyleBoxFlat> atelier_inset(float margin_x, float margin_y, engine::Color border) {
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->bg_color = {0.082f, 0.098f, 0.13f, 0.72f};
    box->set_corner_radius_all(3);
    box->set_border_width_all(1);
    box->border_color = border;
    box->set_content_margin(engine::Side::LEFT, margin_x);
    box->set_content_margin(engine::Side::RIGHT, margin_x);
    box->set_content_margin(engine::Side::TOP, margin_y);
    box->set_content_margin(engine::Side::BOTTOM, margin_y);
    return box;
}

std::unique_ptr<engine::Button> atelier_button(const std::string& text, float min_width, float min_height) {
    auto button = std::make_unique<engine::Button>(text);
    button->focus_mode = engine::FocusMode::NONE;
    button->mouse_default_cursor_shape = engine::CursorShape::POINTING_HAND;
    button->font = BattleFont::serif_bold();
    button->font_size = 20;
    button->custom_minimum_size = {min_width, min_height};
    apply_console_button_skins(*button, 18, 6);
    button->set_font_color(engine::ButtonState::NORMAL, IVORY);
    button->set_font_color(engine::ButtonState::HOVER, GOLD);
    button->set_font_color(engine::ButtonState::PRESSED, GOLD);
    // Set as well as HOVER and PRESSED, so the text stays gold when both states hold at once.
    button->set_font_color(engine::ButtonState::HOVER_PRESSED, GOLD);
    button->set_font_color(engine::ButtonState::DISABLED, with_alpha(IVORY, 0.3f));
    return button;
}

std::unique_ptr<engine::ColorRect> hairline(engine::Color color) {
    auto rule = std::make_unique<engine::ColorRect>(color, "Hairline");
    // Only the height is reserved here; the width comes from the parent container through the
    // expand flag below.
    rule->custom_minimum_size = {0.0f, 1.0f};
    rule->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    rule->mouse_filter = engine::MouseFilter::IGNORE;
    return rule;
}

// An id abc that the catalogue knows gives assets/cards/portraits/abc.png. The result says nothing
// about whether the file exists, so callers test for both an empty path and a missing asset.
std::string portrait_path(const std::string& species_id) {
    if (!Species::is_valid(species_id)) return "";
    return engine::strf(PORTRAIT_PATH_FORMAT, species_id);
}

// Each distinct non-empty id is resolved once, and lookups_ rises only then. A miss is stored as a
// null texture, so a picture added to the disk later is not seen by this cache.
std::shared_ptr<const engine::Texture> PortraitCache::portrait_for(const std::string& species_id) {
    if (species_id.empty()) return nullptr;
    // The test is on the iterator and not on the texture, because a stored null is a remembered
    // miss; testing the pointer would repeat the disk check on each call.
    if (auto found = entries_.find(species_id); found != entries_.end()) return found->second;
    ++lookups_;
    std::shared_ptr<const engine::Texture> picture;
    const std::string path = portrait_path(species_id);
    // Tested first, so that a species without a portrait logs nothing.
    if (!path.empty() && engine::asset_exists(path)) picture = engine::Texture::load_png(engine::resolve_asset(path), false);
    // The map holds its own reference, so the texture outlives the caller's copy for as long as
    // the cache exists.
    entries_.emplace(species_id, picture);
    return picture;
}

std::unique_ptr<engine::PanelContainer> portrait_frame(PortraitCache& cache, const std::string& species_id, float size,
                                                       engine::Color border) {
    auto frame = std::make_unique<engine::PanelContainer>("PortraitFrame");
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->bg_color = {0.08f, 0.095f, 0.125f, 0.95f};
    box->set_corner_radius_all(3);
    box->set_border_width_all(1);
    box->border_color = border;
    // Two units of margin against a border of one keep the content from covering the border.
    box->set_content_margin_all(2);
    frame->panel = box;
    frame->custom_minimum_size = {size, size};
    frame->size_flags_horizontal = engine::SIZE_SHRINK_CENTER;
    frame->size_flags_vertical = engine::SIZE_SHRINK_CENTER;
    frame->mouse_filter = engine::MouseFilter::IGNORE;
    if (std::shared_ptr<const engine::Texture> picture = cache.portrait_for(species_id)) {
        auto shown = std::make_unique<engine::TextureRect>("Portrait");
        shown->texture = picture;
        // With the texture's own size ignored, covering and clipping let a picture of any
        // proportions fill the square, the overflow being cut off.
        shown->expand_mode = engine::ExpandMode::IGNORE_SIZE;
        shown->stretch_mode = engine::StretchMode::KEEP_ASPECT_COVERED;
        shown->clip_contents = true;
        shown->mouse_filter = engine::MouseFilter::IGNORE;
        frame->add_child(std::move(shown));
    } else {
        // An empty display name is harmless here: substr from position 0 of an empty string gives
        // an empty string, and the frame then shows a blank label.
        const std::string name = Species::display_name(species_id);
        // The letter scales with the frame and the fraction is cut off: a size of 60 gives 27.6,
        // so font size 27.
        auto initial = editorial_label(name.substr(0, 1), static_cast<int>(0.46f * size),
                                       engine::HorizontalAlignment::CENTER, with_alpha(GOLD, 0.7f), false, true);
        initial->set_name("Initial");
        frame->add_child(std::move(initial));
    }
    return frame;
}

// A null fighter, an absent value and a value that is not a string all end as "", which
// portrait_for answers with null without counting a lookup.
std::string species_of(const engine::Node* fighter) {
    if (fighter == nullptr) return "";
    const engine::Variant id = fighter->meta("species_id", "");
    return id.is_string() ? id.as_string() : std::string();
}

BottomMist::BottomMist(std::string name) : engine::Control(std::move(name)) { mouse_filter = engine::MouseFilter::IGNORE; }

void BottomMist::draw(engine::Canvas& canvas) {
    const engine::Vector2 s = size();
    if (s.x <= 0.0f || s.y <= 0.0f) return;
    // The three stops share one colour and differ only in alpha, so the shade deepens without
    // changing hue.
    const engine::Color top{0.03f, 0.04f, 0.06f, 0.0f};
    const engine::Color middle{0.03f, 0.04f, 0.06f, 0.36f};
    const engine::Color bottom{0.03f, 0.04f, 0.06f, 0.64f};
    // The seam lies at 48 percent of the height, at y 48 for a height of 100. Both quads use the
    // middle colour there, so the alpha runs from 0 through 0.36 to 0.64 without a visible step.
    const float mid = s.y * 0.48f;
    canvas.draw_polygon({{0, 0}, {s.x, 0}, {s.x, mid}, {0, mid}}, {top, top, middle, middle});
    canvas.draw_polygon({{0, mid}, {s.x, mid}, {s.x, s.y}, {0, s.y}}, {middle, middle, bottom, bottom});
}

}  // namespace vostrel
