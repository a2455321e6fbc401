// PanelSkin: the base look of the interface's panels (a dark blue glass with a grey-green trim), the
// gradient highlight of a hovered button, the focus ring, and the corner-bracket frame drawn over the
// dialogue box. The style sheets map their palettes onto this one.
#pragma once

#include <memory>

#include "engine/core/color.hpp"
#include "engine/core/variant.hpp"

namespace engine {
class Canvas;
class Control;
class StyleBoxFlat;
class StyleBoxTexture;
}  // namespace engine

namespace vostrel {

class Batch2D;

class PanelSkin {
public:
    static constexpr engine::Color INK{0.009f, 0.026f, 0.039f, 1.0f};
    static constexpr engine::Color DEEP{0.006f, 0.017f, 0.026f, 1.0f};
    static constexpr engine::Color TRIM = engine::hex_color("909f9f");
    static constexpr engine::Color DIM = engine::hex_color("536771");
    static constexpr engine::Color BLUE = engine::hex_color("85c5e5");
    static constexpr engine::Color ACTIVE{0.09f, 0.3f, 0.46f, 1.0f};

    // A flat panel: fill's colour at `alpha`, a `width` px border in trim, the corner radius and the content
    // margin on every side.
    static std::shared_ptr<engine::StyleBoxFlat> panel(float alpha = 0.87f, float margin = 8.0f, int radius = 6,
                                                       engine::Color trim = TRIM, engine::Color fill = INK,
                                                       int width = 1);
    // A hovered button's face: a left-to-right blue gradient stretched over the rectangle.
    static std::shared_ptr<engine::StyleBoxTexture> highlight(float horizontal_margin = 8.0f,
                                                              float vertical_margin = 2.0f);
    // A 1 px BLUE ring with corner radius 6, no fill and no margin.
    static std::shared_ptr<engine::StyleBoxFlat> focus();
    // The corner-bracket frame over a box of `bounds`, drawn in one call.
    static void draw_frame(engine::Canvas& canvas, engine::Vector2 bounds);
    // The frame's shapes, as draw_frame draws them.
    static void build_frame(Batch2D& batch, engine::Vector2 bounds);
    // A menu that covers the window with its panel inset by a margin (8 px where the window's short side is
    // under 500 px, else 24). Lays both out only when the window's size (1280 x 720 outside a tree) differs
    // from `laid_out_for`, and answers whether it did.
    static bool cover_window(engine::Control& menu, engine::Control& panel, engine::Vector2& laid_out_for);
};

}  // namespace vostrel
