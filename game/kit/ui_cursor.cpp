/*
 * Describes the glove as outlines in fractions of the shorter side, maps them to pixels and adds
 * them to the batch from back to front.
 */
#include "game/kit/ui_cursor.hpp"

#include <algorithm>
#include <vector>

namespace vostrel {

namespace {

constexpr engine::Color GLOVE{0.98f, 0.98f, 0.96f, 1.0f};
constexpr engine::Color OUTLINE{0.12f, 0.12f, 0.14f, 1.0f};

}  // namespace

void UiCursor::build(Batch2D& batch) {
    const float u = std::min(size().x, size().y);
    // For a control of 100 by 60, u is 60 and the offset (4.8, 3), so the point (0.3, 0.1) lands
    // on (22.8, 9).
    const engine::Vector2 o(0.08f * u, 0.05f * u);
    const auto place = [&](std::vector<engine::Vector2> points) {
        for (engine::Vector2& p : points) p = p * u + o;
        return points;
    };
    const std::vector<engine::Vector2> shapes[] = {
        place({{0.18f, 0.44f}, {0.6f, 0.44f}, {0.72f, 0.58f}, {0.72f, 0.86f}, {0.2f, 0.86f}}),
        place({{0.3f, 0.44f}, {0.3f, 0.1f}, {0.46f, 0.1f}, {0.46f, 0.44f}}),
        place({{0.18f, 0.84f}, {0.74f, 0.84f}, {0.74f, 0.98f}, {0.18f, 0.98f}}),
    };
    // The order matters: the cuff comes last and covers the palm's lower edge.
    for (const std::vector<engine::Vector2>& shape : shapes) {
        batch.add_poly(shape, GLOVE);
        batch.add_stroke(shape, OUTLINE, 1.6f, true);
    }
    for (float x : {0.44f, 0.54f, 0.64f}) batch.add_stroke(place({{x, 0.5f}, {x, 0.62f}}), OUTLINE, 1.2f);
}

}  // namespace vostrel
