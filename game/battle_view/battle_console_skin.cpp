/*
 * Turns a skin's kind and state into the chamfered plates, rules and highlights of the move
 * console. A draw starts an empty batch, lets build fill it by branching on kind and then on
 * state, and flushes it to the canvas. Plates go through glass, which takes its outline from
 * chamfer; the strokes of the same branch are added after the plate so that they lie on top of it.
 * Nothing is kept between draws: a look depends on the kind, the state and the rectangle alone.
 */
#include "game/battle_view/battle_console_skin.hpp"

#include <algorithm>

#include "engine/ui/button.hpp"
#include "game/battle_view/hud_style.hpp"
#include "game/kit/ui_batch2d.hpp"

namespace vostrel {
namespace {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

// A stroke across the box `from_bottom` above its bottom edge, `inset` in from both sides.
void bar(Batch2D& batch, const Rect2& b, float from_bottom, float inset, Color color, float width) {
    // y grows downward, so the distance is taken off the bottom edge: a box at y 10 and 40 high
    // with from_bottom 2 has its stroke at y 48.
    const float y = b.position.y + b.size.y - from_bottom;
    batch.add_stroke({{b.position.x + inset, y}, {b.position.x + b.size.x - inset, y}}, color, width);
}

void highlight(Batch2D& batch, const Rect2& b, float inset, Color color, float width) {
    const float y = b.position.y + 1.5f;
    batch.add_stroke({{b.position.x + inset, y}, {b.position.x + b.size.x - inset, y}}, color, width);
}

// The state names are matched exactly, and an unlisted one, "idle" included, falls through to the
// dim plate of the last branch.
void tile(Batch2D& batch, const Rect2& b, const std::string& state) {
    if (state == "executing") {
        BattleConsoleSkin::glass(batch, b, {0.2f, 0.08f, 0.09f, 0.9f}, {0.11f, 0.05f, 0.06f, 0.94f}, CRIMSON, 5, 2.0f);
        bar(batch, b, 2, 6, CRIMSON, 3);
    } else if (state == "selected_ready") {
        BattleConsoleSkin::glass(batch, b, {0.13f, 0.17f, 0.16f, 0.9f}, {0.07f, 0.1f, 0.1f, 0.92f}, GOLD, 5, 1.9f);
        // At 1.2 wide the line covers 0.9 to 2.1 below the top, so it sits just inside the gold
        // edge, which reaches 0.95 inward.
        highlight(batch, b, 7, with_alpha(IVORY, 0.45f), 1.2f);
        bar(batch, b, 2, 6, SAGE, 3);
    } else if (state == "selected") {
        BattleConsoleSkin::glass(batch, b, {0.14f, 0.14f, 0.17f, 0.86f}, {0.08f, 0.08f, 0.11f, 0.9f}, GOLD, 5, 1.7f);
        bar(batch, b, 2, 6, GOLD, 2.6f);
    } else if (state == "ready") {
        BattleConsoleSkin::glass(batch, b, BattleConsoleSkin::OBSIDIAN_HI, BattleConsoleSkin::OBSIDIAN_LO,
                                 with_alpha(SAGE, 0.72f), 5, 1.3f);
        bar(batch, b, 2, 10, with_alpha(SAGE, 0.85f), 2.0f);
    } else if (state == "in_range") {
        BattleConsoleSkin::glass(batch, b, {0.09f, 0.11f, 0.14f, 0.74f}, {0.05f, 0.06f, 0.09f, 0.78f},
                                 with_alpha(GOLD, 0.42f), 5, 1.1f);
    } else {
        BattleConsoleSkin::glass(batch, b, BattleConsoleSkin::OBSIDIAN_DIM, {0.04f, 0.05f, 0.07f, 0.56f},
                                 with_alpha(IVORY, 0.14f), 5, 1.0f);
    }
}

}  // namespace

std::vector<Vector2> BattleConsoleSkin::chamfer(float x, float y, float w, float h, float cut) {
    // The 0.24 cap keeps two cuts on one side from meeting: a box of 100 by 10 with a cut of 5
    // gets k = 2.4, which leaves 5.2 of the short side straight.
    const float k = std::min(cut, 0.24f * std::min(w, h));
    return {{x + k, y},         {x + w - k, y}, {x + w, y + k}, {x + w, y + h - k},
            {x + w - k, y + h}, {x + k, y + h}, {x, y + h - k}, {x, y + k}};
}

void BattleConsoleSkin::glass(Batch2D& batch, const Rect2& bounds, Color top, Color bottom, Color edge, float cut,
                              float edge_width) {
    const std::vector<Vector2> outline =
        chamfer(bounds.position.x, bounds.position.y, bounds.size.x, bounds.size.y, cut);
    // At least 1, so a flat box cannot cause a division by zero below.
    const float height = std::max(1.0f, bounds.size.y);
    std::vector<Color> colors;
    colors.reserve(outline.size());
    // One colour per outline point, in the outline's order. With a height of 40 and a cut of 5 the
    // points lie at 0, 0.125, 0.875 and 1 of the way from top to bottom colour.
    for (const Vector2& p : outline)
        colors.push_back(engine::mixed(top, bottom, std::clamp((p.y - bounds.position.y) / height, 0.0f, 1.0f)));
    batch.add_poly_grad(outline, colors);
    batch.add_stroke(outline, edge, edge_width, true);
}

void BattleConsoleSkin::build(Batch2D& batch, const Rect2& rect) const {
    if (rect.size.x < 4.0f || rect.size.y < 4.0f) return;
    // Half a unit in on each side, so an edge stroke 1.0 wide ends exactly at the rectangle's
    // border; one of 2.0 reaches 0.5 beyond it.
    const Rect2 b(rect.position + Vector2(0.5f), rect.size - Vector2(1.0f));
    // These kinds paint nothing, but the skin still carries the content margins given by
    // console_skin.
    if (kind == "shell" || kind == "centre" || kind == "tray" || kind == "hit" || kind == "guts") return;
    if (kind == "title") {
        const Color color = state == "executing" ? CRIMSON : state == "ready" ? GOLD : with_alpha(IVORY, 0.22f);
        const float width = state == "executing" ? 2.0f : state == "ready" ? 1.5f : 1.0f;
        bar(batch, b, 1, 2, color, width);
        return;
    }
    if (kind == "tile") {
        tile(batch, b, state);
        return;
    }
    // Any kind not handled above is painted as a button. Hover, selected and executing share one
    // look, so a hovered button does not change when it is pressed.
    if (state == "disabled") {
        glass(batch, b, {0.06f, 0.07f, 0.09f, 0.36f}, {0.04f, 0.05f, 0.07f, 0.4f}, with_alpha(IVORY, 0.1f), 4, 1.0f);
    } else if (state == "hover" || state == "selected" || state == "executing") {
        glass(batch, b, {0.16f, 0.18f, 0.22f, 0.86f}, {0.1f, 0.12f, 0.16f, 0.9f}, GOLD, 4, 1.2f);
    } else {
        glass(batch, b, {0.08f, 0.1f, 0.13f, 0.72f}, {0.05f, 0.06f, 0.09f, 0.78f}, HAIRLINE, 4, 1.0f);
    }
}

void BattleConsoleSkin::draw(engine::Canvas& canvas, const Rect2& rect) const {
    Batch2D batch;
    build(batch, rect);
    batch.flush(canvas);
}

std::shared_ptr<BattleConsoleSkin> console_skin(const std::string& kind, const std::string& state, float margin_x,
                                                float margin_y) {
    auto skin = std::make_shared<BattleConsoleSkin>();
    skin->kind = kind;
    skin->state = state;
    skin->set_content_margin(engine::Side::LEFT, margin_x);
    skin->set_content_margin(engine::Side::RIGHT, margin_x);
    skin->set_content_margin(engine::Side::TOP, margin_y);
    skin->set_content_margin(engine::Side::BOTTOM, margin_y);
    return skin;
}

void apply_console_button_skins(engine::Button& button, float margin_x, float margin_y) {
    button.set_style(engine::ButtonState::NORMAL, console_skin("button", "idle", margin_x, margin_y));
    button.set_style(engine::ButtonState::HOVER, console_skin("button", "hover", margin_x, margin_y));
    button.set_style(engine::ButtonState::PRESSED, console_skin("button", "selected", margin_x, margin_y));
    button.set_style(engine::ButtonState::HOVER_PRESSED, console_skin("button", "selected", margin_x, margin_y));
    button.set_style(engine::ButtonState::DISABLED, console_skin("button", "disabled", margin_x, margin_y));
    // An empty box, so focus adds no frame of its own to the button.
    button.set_style(engine::ButtonState::FOCUS, std::make_shared<engine::StyleBoxEmpty>());
}

}  // namespace vostrel
