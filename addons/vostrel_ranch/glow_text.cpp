/*
 * Paints one line of text in layers, back to front: halo outlines, the optional diamond, then the
 * letters. minimum_size and draw use the same font choice and the same marker width, so the room
 * asked for matches the room painted. The public fields are read afresh on each draw.
 */
#include "addons/vostrel_ranch/glow_text.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/canvas.hpp"
#include "engine/ui/font.hpp"
#include "game/kit/ui_style.hpp"

namespace vostrel {

namespace {

constexpr float MARKER_GAP = 8.0f;

// The diamond is about a third of the font size but at least 6 px: size 24 gives 7.68, rounded to
// 8, while size 16 gives 5 and is raised to 6.
float marker_size(int font_size) {
    return std::max(6.0f, std::round(static_cast<float>(font_size) * 0.32f));
}

}  // namespace

GlowText::GlowText(std::string name) : engine::Control(std::move(name)) {
    mouse_filter = engine::MouseFilter::IGNORE;
}

// Tries the label's own font, then the menus' face, then the engine default. The menus' face is
// looked up once and kept for the whole run. The pointer is borrowed, and callers must still
// handle null.
const engine::Font* GlowText::used_font() const {
    if (font != nullptr) return font.get();
    static const std::shared_ptr<const engine::Font> face = ui_style().font();
    if (face != nullptr) return face.get();
    return engine::Font::default_font().get();
}

// With the default glow, the lit colour is (0.785, 0.875, 0.95).
engine::Color GlowText::text_color() const {
    const engine::Color ivory{0.97f, 0.95f, 0.9f, 1.0f};
    if (!lit) return engine::Color{ivory.r, ivory.g, ivory.b, std::clamp(rest_alpha, 0.0f, 1.0f)};
    // Lit: the ivory pulled halfway toward the glow colour, fully opaque.
    return engine::Color{(ivory.r + glow.r) * 0.5f, (ivory.g + glow.g) * 0.5f, (ivory.b + glow.b) * 0.5f, 1.0f};
}

engine::Vector2 GlowText::minimum_size() const {
    const engine::Font* f = used_font();
    if (f == nullptr) return engine::Vector2(0.0f);
    float width = std::ceil(f->measure(text, font_size).x);
    if (marker) width += marker_size(font_size) + MARKER_GAP;
    return engine::Vector2(width, std::ceil(f->line_height(font_size)));
}

void GlowText::draw(engine::Canvas& canvas) {
    const engine::Font* f = used_font();
    if (f == nullptr) return;
    const float text_width = f->measure(text, font_size).x;
    const float mark = marker ? marker_size(font_size) + MARKER_GAP : 0.0f;
    const float total = text_width + mark;
    float x = 0.0f;
    if (align == engine::HorizontalAlignment::CENTER) x = std::floor((size().x - total) * 0.5f);
    // Marker and text are aligned as one block, so x is the block's left edge and the text starts
    // `mark` px further on.
    if (align == engine::HorizontalAlignment::RIGHT) x = size().x - total;
    const float line = f->line_height(font_size);
    const float top = std::floor((size().y - line) * 0.5f);
    const engine::Vector2 baseline(std::round(x + mark), std::round(top + f->ascent(font_size)));

    // At rest the halo is held well below the letters: the default rest_alpha of 0.75 gives 0.75 *
    // 0.45 = 0.3375.
    const float strength = lit ? 1.0f : std::clamp(rest_alpha, 0.0f, 1.0f) * 0.45f;
    // The halo: the glow colour drawn as widening soft outlines, faintest outside.
    if (!text.empty()) {
        const int rings = 4;
        // At size 24 the spread is 2, so the outlines are 8, 6, 4 and 2 px wide with alphas of
        // 0.13, 0.26, 0.39 and 0.52 when lit. The widest goes first so the brighter inner ones
        // land on top.
        const int spread = std::max(2, font_size / 12);
        for (int ring = rings; ring >= 1; --ring) {
            const float alpha = strength * 0.13f * static_cast<float>(rings - ring + 1);
            canvas.draw_string_outline(*f, baseline, text, font_size, ring * spread,
                                       engine::Color{glow.r, glow.g, glow.b, alpha});
        }
    }
    if (marker) {
        const float s = marker_size(font_size);
        const engine::Vector2 c(std::round(x + s * 0.5f), std::round(top + line * 0.5f));
        const std::vector<engine::Vector2> diamond = {
            {c.x, c.y - s * 0.5f}, {c.x + s * 0.5f, c.y}, {c.x, c.y + s * 0.5f}, {c.x - s * 0.5f, c.y}};
        // At rest the diamond has twice the halo's strength, which peaks at 0.9 because strength
        // cannot pass 0.45 there.
        canvas.draw_colored_polygon(diamond, engine::Color{glow.r, glow.g, glow.b, lit ? 1.0f : strength * 2.0f},
                                    true);
    }
    if (!text.empty()) canvas.draw_string(*f, baseline, text, font_size, text_color());
}

}  // namespace vostrel
