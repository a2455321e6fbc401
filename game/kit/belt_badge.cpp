/*
 * Draws the belt in two layers: build() puts the filled pieces in the batch and collects their
 * outlines and the crease lines in lines_, and draw() lays those lines over the flushed fills.
 * Every fill and highlight is a shade of the one belt colour, so set_belt() only has to store it
 * and mark the batch changed.
 */
#include "game/kit/belt_badge.hpp"

#include "engine/core/color.hpp"
#include "engine/ui/canvas.hpp"

namespace vostrel {

namespace {

constexpr engine::Color UNSET = engine::hex_color("e8e3d7");
constexpr engine::Color OUTLINE = engine::hex_color("141a1c");
constexpr float OUTLINE_WIDTH = 1.5f;

}  // namespace

BeltBadge::BeltBadge(std::string name) : BatchedControl(std::move(name)), color_(UNSET) {
    // The points span x 3 to 61 and y 8 to 39; with half the 1.5 outline added they reach 61.75
    // and 39.75, still inside the box.
    custom_minimum_size = engine::Vector2(64, 42);
    mouse_filter = engine::MouseFilter::PASS;
}

void BeltBadge::set_belt(engine::Color color, const std::string& title) {
    color_ = color;
    tooltip_text = title;
    mark_changed();
}

void BeltBadge::build(Batch2D& batch) {
    using engine::darkened;
    using engine::lightened;
    // refresh() empties the batch but not this list; without the clear, each rebuild would add a
    // second set of lines.
    lines_.clear();
    const engine::Color t = color_;
    const auto piece = [&](std::vector<engine::Vector2> points, engine::Color fill) {
        // The fill must come first, because the next line moves the points away.
        batch.add_poly(points, fill);
        lines_.push_back(Line{std::move(points), OUTLINE, OUTLINE_WIDTH, true});
    };
    const auto line = [&](engine::Vector2 a, engine::Vector2 b, engine::Color color, float width) {
        lines_.push_back(Line{{a, b}, color, width, false});
    };
    piece({{3, 9}, {25, 12}, {34, 11}, {61, 8}, {60, 19}, {35, 23}, {25, 22}, {4, 19}}, darkened(t, 0.12f));
    line({6, 12}, {24, 15}, lightened(t, 0.25f), 1.0f);
    line({39, 14}, {58, 11}, lightened(t, 0.25f), 1.0f);
    piece({{28, 18}, {36, 22}, {25, 39}, {16, 34}}, t);
    piece({{32, 19}, {41, 19}, {48, 34}, {39, 38}}, darkened(t, 0.06f));
    line({28, 26}, {22, 35}, lightened(t, 0.28f), 1.0f);
    line({40, 26}, {44, 34}, lightened(t, 0.2f), 1.0f);
    // The knot is added last so that its fill covers the inner ends of the band and tails.
    piece({{26, 12}, {37, 11}, {41, 20}, {31, 25}, {24, 20}}, lightened(t, 0.08f));
    line({28, 14}, {37, 20}, darkened(t, 0.28f), 1.5f);
    line({28, 13}, {36, 12}, lightened(t, 0.4f), 1.0f);
}

void BeltBadge::draw(engine::Canvas& canvas) {
    // Must run before the loop, since its refresh() may rebuild lines_. The lines do not pass
    // through frame(); they match the fills because frame() is left at its default here.
    BatchedControl::draw(canvas);
    for (const Line& l : lines_) canvas.draw_polyline(l.points, l.color, l.width, true, l.closed);
}

}  // namespace vostrel
