// MoveIcon: the small drawn glyph of a move, chosen by its move id ("jab" a fist with a burst, "bolt" a
// lightning bolt, ...), in one colour, the tint, in three shades with dark outlines, and greyed when not
// active. Drawn in a 64 x 64 design square scaled to the control's shorter side and centred in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "game/kit/batched_control.hpp"

namespace vostrel {

class MoveIcon : public BatchedControl {
public:
    // ---- colour tokens: roles for polygons and lines, colours for arcs and circles ----
    static constexpr engine::Color INK = engine::hex_color("111610");     // outlines and dark parts
    static constexpr engine::Color IVORY = engine::hex_color("fff8a2");   // marks "light"
    static constexpr engine::Color SHADE = engine::hex_color("b7b447");   // marks "shade"
    static constexpr engine::Color GOLD = engine::hex_color("f8e763");    // a burst's default: plain tint
    static constexpr engine::Color BLUE = engine::hex_color("82e171");    // plain tint on polygons
    // Where the fills of an inactive icon lean to.
    static constexpr engine::Color GREY = engine::hex_color("87917a");
    static constexpr float GREY_MIX = 0.34f;
    static constexpr float DESIGN_SIZE = 64.0f;

    // One shape of a glyph in design coordinates. A polygon or line carries a mark (IVORY light, SHADE
    // shade, anything else the plain tint); an arc or circle carries its colour, where TINT and TINT_SHADE
    // stand for the tint and the tint darkened.
    enum class Kind { POLYGON, LINE, ARC, CIRCLE };
    enum class Paint { TINT, TINT_SHADE, INK, BLUE, IVORY };
    struct Shape {
        Kind kind = Kind::POLYGON;
        std::vector<engine::Vector2> points;   // a polygon's outline, a line's two ends
        engine::Color mark = GOLD;
        Paint paint = Paint::TINT;
        engine::Vector2 center{0.0f};
        float radius = 0.0f;
        float from = 0.0f, to = 0.0f;          // radians, clockwise on screen
        int steps = 18;
        float width = 2.0f;
    };
    // The shapes of a move's glyph in drawing order; any id outside the move table draws the default burst
    // and diamond.
    static std::vector<Shape> shapes(std::string_view glyph_id);

    explicit MoveIcon(std::string name = "MoveIcon") : BatchedControl(std::move(name)) {}

    // Sets the glyph and the tint, and draws them.
    void setup(const std::string& glyph_id, engine::Color color);
    // Lights the glyph (full tint) or dims it; drawn again only when the value changes.
    void set_active(bool value);
    const std::string& glyph() const { return glyph_; }
    engine::Color tint() const { return tint_; }
    bool is_active() const { return active_; }

    // The design square's place in the control: scaled by u / 64 with u the shorter side, centred.
    engine::Transform2D frame() const override;

protected:
    void build(Batch2D& batch) override;
    bool follows_size() const override { return false; }

private:
    std::string glyph_ = "jab";
    engine::Color tint_{1, 1, 1, 1};
    bool active_ = false;
};

}  // namespace vostrel
