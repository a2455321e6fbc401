/*
 * Setters store the band, selection and progress and mark the shapes as stale; draw then calls
 * rebuild, which refills the batch only if it is stale or the width has changed, flushes it and
 * writes the numbers on top. The shapes and the numbers both take their positions from cell_rect,
 * so they stay aligned at any width.
 */
#include "game/battle_view/ui_range_gauge.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/canvas.hpp"
#include "engine/ui/font.hpp"
#include "game/battle_view/battle_font.hpp"
#include "game/battle_view/hud_style.hpp"

namespace vostrel {
namespace {

constexpr float PAD = 10.0f;
constexpr float RAIL_Y = 8.0f;
constexpr float RAIL_H = 14.0f;

// The floor of 8 keeps the rail from vanishing or turning negative: a width of 20 would otherwise
// leave 0.
float rail_width(float width) { return std::max(8.0f, width - 2.0f * PAD); }

}  // namespace

UiRangeGauge::UiRangeGauge(std::string name) : engine::Control(std::move(name)) {
    mouse_filter = engine::MouseFilter::IGNORE;
}

void UiRangeGauge::set_distance(int band) {
    distance_ = std::clamp(band, 1, 5);
    changed();
}

void UiRangeGauge::set_spacing(double progress, int band, int selected_range) {
    // Clamped before the comparison, so a repeated band 7 is compared as 5 and counts as
    // unchanged.
    band = std::clamp(band, 1, 5);
    // Progress is compared with the last accepted value, so slow drift still gets through: with
    // steps of 0.0002 the third one, 0.0006 away, is accepted.
    if (std::abs(progress - progress_) < 0.0005 && band == distance_ && selected_range == selected_) return;
    progress_ = progress;
    distance_ = band;
    selected_ = selected_range;
    changed();
}

// For a width of 220 the rail is 200 and k is 50, so band 2 starts at 62 and is 46 wide, leaving a
// gap of 4 between neighbours.
engine::Rect2 UiRangeGauge::cell_rect(int band, float width) {
    const float k = rail_width(width) / 4.0f;
    return {PAD + static_cast<float>(band - 1) * k + 2.0f, RAIL_Y, k - 4.0f, RAIL_H};
}

void UiRangeGauge::rebuild() {
    const float width = size().x;
    if (!dirty_ && width == built_width_) return;
    dirty_ = false;
    built_width_ = width;
    ++redraws_;
    batch_.clear();
    for (int b = 1; b <= 4; ++b) {
        const engine::Rect2 cell = cell_rect(b, width);
        const bool current = b == distance_;
        const bool chosen = b == selected_;
        const engine::Color fill = current  ? engine::Color{0.14f, 0.22f, 0.17f, 0.88f}
                                   : chosen ? engine::Color{0.18f, 0.15f, 0.1f, 0.8f}
                                            : TRACK;
        batch_.add_rect(cell, fill);
        // The edge puts chosen first while the fill puts current first, so a band that is both
        // gets the green fill, a gold edge and the sage underline, but no diamond.
        const engine::Color edge = chosen ? GOLD : current ? with_alpha(SAGE, 0.8f) : with_alpha(IVORY, 0.2f);
        const engine::Vector2 a = cell.position, c = cell.end();
        batch_.add_stroke({a, {c.x, a.y}, c, {a.x, c.y}}, edge, chosen || current ? 1.5f : 1.0f, true);
        if (current) {
            const float y = c.y - 1.0f;
            batch_.add_stroke({{a.x + 2.0f, y}, {c.x - 2.0f, y}}, SAGE, 2.2f);
        } else if (chosen) {
            const float x = cell.center().x;
            batch_.add_poly({{x, 0.5f}, {x + 3.5f, 4.0f}, {x, 7.5f}, {x - 3.5f, 4.0f}}, GOLD);
        }
    }
    // On a rail of 200 the initial progress of 0.625 puts the pointer at x 135, inside the cell of
    // band 3.
    const float x = PAD + static_cast<float>(std::clamp(progress_, 0.0, 1.0)) * rail_width(width);
    const float y = RAIL_Y + RAIL_H + 2.0f;
    batch_.add_poly({{x, y - 4.5f}, {x + 4.5f, y}, {x, y + 4.5f}, {x - 4.5f, y}}, IVORY);
}

void UiRangeGauge::draw(engine::Canvas& canvas) {
    rebuild();
    batch_.flush(canvas);
    const std::shared_ptr<const engine::Font> font = BattleFont::table_font();
    // Without a font the shapes are already drawn and only the numbers are left out.
    if (font == nullptr) return;
    for (int b = 1; b <= 4; ++b) {
        const engine::Rect2 cell = cell_rect(b, size().x);
        const std::string text = std::to_string(b);
        const float w = font->measure(text, 11).x;
        const engine::Vector2 baseline{cell.center().x - w * 0.5f, 19.0f};
        const bool lit = b == distance_ || b == selected_;
        canvas.draw_string_outline(*font, baseline, text, 11, 2, {0.04f, 0.05f, 0.07f, 0.9f});
        canvas.draw_string(*font, baseline, text, 11, lit ? IVORY : with_alpha(IVORY, 0.48f));
    }
}

}  // namespace vostrel
