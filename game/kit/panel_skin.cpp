/*
 * Builds the look shared by panels and buttons: flat and gradient style boxes, line geometry for a
 * bracketed frame, and the placing of a full-window menu. The style box makers hand back a fresh
 * object per call, so a caller may adjust its own without touching another's. The frame takes two
 * steps: strokes are gathered in a batch from the box's size, then flushed to the canvas. Nothing
 * is kept between calls; the window size last laid out lives with the caller.
 */
#include "game/kit/panel_skin.hpp"

#include <algorithm>
#include <vector>

#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/style_box.hpp"
#include "game/kit/ui_batch2d.hpp"

namespace vostrel {

namespace {

constexpr engine::Color RAIL_COLOR{0.76f, 0.82f, 0.81f, 0.38f};
constexpr engine::Color BRACKET_COLOR = engine::hex_color("b7c5c1");
constexpr float RAIL_INSET = 5.0f;        // not scaled
constexpr float RAIL_WIDTH = 1.0f;
constexpr float BRACKET_WIDTH = 1.1f;
// Brackets reach 30 + 5 = 35 px from their corner, so two facing ones take 70 px and still fit a
// side of 72.
constexpr float FRAME_DESIGN_SIZE = 72.0f;
// A bracket with a chamfered bend, in the top-left corner's frame; drawn again 5 px further in.
const engine::Vector2 BRACKET[] = {{3, 30}, {3, 18}, {12, 12}, {18, 3}, {30, 3}};
constexpr float BRACKET_OFFSETS[] = {0.0f, 5.0f};

}  // namespace

std::shared_ptr<engine::StyleBoxFlat> PanelSkin::panel(float alpha, float margin, int radius, engine::Color trim,
                                                       engine::Color fill, int width) {
    auto style = std::make_shared<engine::StyleBoxFlat>();
    // Only fill's red, green and blue are used: INK has alpha 1 but gives a 0.87 background by
    // default. The border keeps trim's own alpha.
    style->bg_color = engine::Color{fill.r, fill.g, fill.b, alpha};
    style->border_color = trim;
    style->set_border_width_all(width);
    style->set_corner_radius_all(radius);
    style->set_content_margin_all(margin);
    return style;
}

std::shared_ptr<engine::StyleBoxTexture> PanelSkin::highlight(float horizontal_margin, float vertical_margin) {
    engine::Gradient gradient;
    gradient.offsets = {0.0f, 0.18f, 0.65f, 1.0f};
    gradient.colors = {{0.1f, 0.32f, 0.48f, 0.58f},
                       {0.14f, 0.42f, 0.65f, 0.82f},
                       {0.09f, 0.3f, 0.48f, 0.72f},
                       {0.05f, 0.18f, 0.28f, 0.18f}};
    auto style = std::make_shared<engine::StyleBoxTexture>();
    // The gradient line runs level from the left edge's middle to the right edge's, so all 8 rows
    // are alike and only the 256 columns carry the change.
    style->texture = engine::Texture::from_image(
        engine::make_gradient_image(gradient, 256, 8, engine::GradientFill::LINEAR, engine::Vector2(0.0f, 0.5f),
                                    engine::Vector2(1.0f, 0.5f)),
        false);
    style->set_content_margin(engine::Side::LEFT, horizontal_margin);
    style->set_content_margin(engine::Side::RIGHT, horizontal_margin);
    style->set_content_margin(engine::Side::TOP, vertical_margin);
    style->set_content_margin(engine::Side::BOTTOM, vertical_margin);
    return style;
}

std::shared_ptr<engine::StyleBoxFlat> PanelSkin::focus() {
    auto style = panel(0.0f, 0.0f, 6, BLUE);
    style->draw_center = false;
    return style;
}

void PanelSkin::build_frame(Batch2D& batch, engine::Vector2 bounds) {
    const float w = bounds.x, h = bounds.y;
    // The frame shrinks for small boxes but never grows. A 200 x 100 box gives 100 / 72, capped to
    // 1; a 200 x 36 box gives 0.5, so its rails start 15 px in.
    const float scale = std::min(1.0f, std::min(w, h) / FRAME_DESIGN_SIZE);
    const float rail = 30.0f * scale;
    batch.add_stroke({{rail, RAIL_INSET}, {w - rail, RAIL_INSET}}, RAIL_COLOR, RAIL_WIDTH);
    batch.add_stroke({{rail, h - RAIL_INSET}, {w - rail, h - RAIL_INSET}}, RAIL_COLOR, RAIL_WIDTH);

    struct CornerFrame {
        engine::Vector2 corner;
        engine::Vector2 direction;   // pointing into the box
    };
    const CornerFrame corners[] = {
        {{0, 0}, {1, 1}}, {{w, 0}, {-1, 1}}, {{0, h}, {1, -1}}, {{w, h}, {-1, -1}}};
    std::vector<engine::Vector2> points;
    for (const CornerFrame& c : corners) {
        for (float offset : BRACKET_OFFSETS) {
            // The offset is added before the direction flips the point, so the second bracket
            // moves inward at each corner. With w = 200 and scale 1, point (3, 30) at the top
            // right lands on (197, 30), then on (192, 35).
            points.clear();
            for (engine::Vector2 p : BRACKET)
                points.push_back(c.corner + (p + engine::Vector2(offset)) * c.direction * scale);
            batch.add_stroke(points, BRACKET_COLOR, BRACKET_WIDTH);
        }
    }
}

void PanelSkin::draw_frame(engine::Canvas& canvas, engine::Vector2 bounds) {
    Batch2D batch;
    build_frame(batch, bounds);
    batch.flush(canvas);
}

bool PanelSkin::cover_window(engine::Control& menu, engine::Control& panel, engine::Vector2& laid_out_for) {
    const engine::Gui* interface = menu.gui();
    const engine::Vector2 window = interface != nullptr ? interface->viewport_size() : engine::Vector2(1280, 720);
    // The first call lays out only if the caller's value differs from the window, so it should
    // start at a size no window has.
    if (window == laid_out_for) return false;
    laid_out_for = window;
    menu.set_position(engine::Vector2(0, 0));
    menu.set_size(window);
    // 1280 x 720 gives a 1232 x 672 panel at (24, 24); 800 x 480 gives 784 x 464 at (8, 8).
    const float margin = std::min(window.x, window.y) < 500 ? 8.0f : 24.0f;
    panel.set_position(engine::Vector2(margin, margin));
    panel.set_size(window - engine::Vector2(2 * margin, 2 * margin));
    return true;
}

}  // namespace vostrel
