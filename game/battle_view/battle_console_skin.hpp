// BattleConsoleSkin: the box style of the move console's plates, cards and buttons, drawn procedurally as a
// chamfered glass with strokes by kind and state, every shape of one box in one triangle batch and one draw
// call. The HUD swaps whole skins when a look changes instead of restyling one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/ui/style_box.hpp"

namespace engine {
class Button;
}

namespace vostrel {

class Batch2D;

class BattleConsoleSkin : public engine::StyleBox {
public:
    static constexpr engine::Color OBSIDIAN_HI{0.09f, 0.11f, 0.14f, 0.84f};
    static constexpr engine::Color OBSIDIAN_LO{0.05f, 0.06f, 0.09f, 0.88f};
    static constexpr engine::Color OBSIDIAN_DIM{0.06f, 0.07f, 0.1f, 0.5f};
    static constexpr engine::Color HAIRLINE{0.88f, 0.84f, 0.74f, 0.24f};

    // kind: "shell", "centre", "title", "tile", "button" (and "tray", "hit", "guts": margins only).
    std::string kind = "shell";
    std::string state = "idle";

    void draw(engine::Canvas& canvas, const engine::Rect2& rect) const override;
    // The shapes of the box for a rectangle, added to the batch.
    void build(Batch2D& batch, const engine::Rect2& rect) const;

    // The rectangle with each corner cut at 45 degrees by min(cut, 0.24 of the shorter side): eight points
    // clockwise from the top edge.
    static std::vector<engine::Vector2> chamfer(float x, float y, float w, float h, float cut);
    // The chamfered outline filled with a vertical gradient (each point coloured by its height in the
    // bounds), then stroked closed in the edge colour.
    static void glass(Batch2D& batch, const engine::Rect2& bounds, engine::Color top, engine::Color bottom,
                      engine::Color edge, float cut = 4.0f, float edge_width = 1.1f);
};

// A new skin of the kind and state, margin_x on the left and right, margin_y above and below.
std::shared_ptr<BattleConsoleSkin> console_skin(const std::string& kind, const std::string& state = "idle",
                                                float margin_x = 6, float margin_y = 3);
// The console's `button` skins on a button's states: normal idle, hover hover, pressed selected, disabled.
void apply_console_button_skins(engine::Button& button, float margin_x, float margin_y);

}  // namespace vostrel
