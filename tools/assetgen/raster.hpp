// Flat vector drawing for the stand-in pictures (portraits, labels): filled shapes on a canvas drawn at
// twice the size and box-filtered down, so edges come out smooth.
#pragma once

#include <vector>

#include "engine/render/image.hpp"

namespace assetgen {

using engine::Color;
using engine::Vector2;

class Canvas {
public:
    // Coordinates are in output pixels; y grows downward.
    Canvas(int width, int height, Color background);

    void rect(Vector2 min, Vector2 max, Color color);
    void ellipse(Vector2 center, Vector2 radii, Color color);
    void circle(Vector2 center, float radius, Color color) { ellipse(center, Vector2(radius, radius), color); }
    // Any simple polygon (even-odd fill).
    void polygon(const std::vector<Vector2>& points, Color color);
    // A thick line with round ends.
    void line(Vector2 a, Vector2 b, float width, Color color);

    // The finished picture at its output size, as PNG bytes.
    std::vector<uint8_t> png() const;
    engine::Image image() const;

private:
    void blend(int x, int y, Color color);

    int width_, height_;
    engine::Image big_;  // twice the size
};

}  // namespace assetgen
