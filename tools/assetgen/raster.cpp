/*
 * Paints filled shapes onto an image SCALE times larger than the requested size in each direction,
 * then averages it down so edges come out smooth. Callers give coordinates in output pixels; each
 * shape clips itself to the large image and sends its samples through blend, so later shapes lie
 * over earlier ones. Reading the result leaves the large image untouched, so drawing can continue
 * afterwards.
 */
#include "tools/assetgen/raster.hpp"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
// At 2, each output pixel averages four samples, so an opaque edge over a clear background has
// alpha steps of a quarter.
constexpr int SCALE = 2;
}

Canvas::Canvas(int width, int height, Color background)
    : width_(width), height_(height), big_(width * SCALE, height * SCALE, engine::ImageFormat::RGBA8) {
    big_.fill(background);
}

void Canvas::blend(int x, int y, Color c) {
    if (c.a >= 1.0f) {
        big_.set_pixel(x, y, c);
        return;
    }
    // Colours are stored unmultiplied, so the weighted sum is divided by the combined alpha. White
    // at 0.5 over black at 0.5 gives alpha 0.75 and grey 0.5 / 0.75, about 0.67.
    const Color under = big_.pixel(x, y);
    const float a = c.a + under.a * (1 - c.a);
    auto mixc = [&](float top, float bottom) { return a > 0 ? (top * c.a + bottom * under.a * (1 - c.a)) / a : 0.0f; };
    big_.set_pixel(x, y, Color{mixc(c.r, under.r), mixc(c.g, under.g), mixc(c.b, under.b), a});
}

void Canvas::rect(Vector2 lo, Vector2 hi, Color color) {
    // Rounds outward to whole samples, with the upper bound exclusive: x from 1.2 to 1.6 becomes
    // 2.4 to 3.2 and fills samples 2 and 3.
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x * SCALE)));
    const int x1 = std::min(big_.width(), static_cast<int>(std::ceil(hi.x * SCALE)));
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y * SCALE)));
    const int y1 = std::min(big_.height(), static_cast<int>(std::ceil(hi.y * SCALE)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) blend(x, y, color);
    }
}

void Canvas::ellipse(Vector2 c, Vector2 r, Color color) {
    if (r.x <= 0 || r.y <= 0) return;
    const int x0 = std::max(0, static_cast<int>((c.x - r.x) * SCALE));
    const int x1 = std::min(big_.width() - 1, static_cast<int>((c.x + r.x) * SCALE) + 1);
    const int y0 = std::max(0, static_cast<int>((c.y - r.y) * SCALE));
    const int y1 = std::min(big_.height() - 1, static_cast<int>((c.y + r.y) * SCALE) + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // The loop bounds are only a loose box; this test at the sample's centre, in output
            // units, decides the shape.
            const float dx = ((static_cast<float>(x) + 0.5f) / SCALE - c.x) / r.x;
            const float dy = ((static_cast<float>(y) + 0.5f) / SCALE - c.y) / r.y;
            if (dx * dx + dy * dy <= 1.0f) blend(x, y, color);
        }
    }
}

void Canvas::polygon(const std::vector<Vector2>& pts, Color color) {
    if (pts.size() < 3) return;
    float ylo = pts[0].y, yhi = pts[0].y;
    for (const Vector2& p : pts) ylo = std::min(ylo, p.y), yhi = std::max(yhi, p.y);
    const int y0 = std::max(0, static_cast<int>(ylo * SCALE)), y1 = std::min(big_.height() - 1, static_cast<int>(yhi * SCALE) + 1);
    for (int y = y0; y <= y1; ++y) {
        const float sy = (static_cast<float>(y) + 0.5f) / SCALE;
        std::vector<float> xs;
        for (size_t i = 0; i < pts.size(); ++i) {
            const Vector2 a = pts[i], b = pts[(i + 1) % pts.size()];
            // Half-open comparison: a vertex shared by two edges isn't counted twice where the
            // outline passes through, and horizontal edges never match, so the division can't be
            // by zero.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up as enter and leave, so doubly covered areas of a self-crossing
        // outline stay empty.
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            const int x0 = std::max(0, static_cast<int>(std::ceil(xs[i] * SCALE - 0.5f)));
            const int x1 = std::min(big_.width() - 1, static_cast<int>(std::floor(xs[i + 1] * SCALE - 0.5f)));
            for (int x = x0; x <= x1; ++x) blend(x, y, color);
        }
    }
}

void Canvas::line(Vector2 a, Vector2 b, float width, Color color) {
    const Vector2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Without a direction there is no normal to divide out, so a point becomes a dot.
    if (len <= 0) {
        circle(a, width * 0.5f, color);
        return;
    }
    const Vector2 n(-d.y / len * width * 0.5f, d.x / len * width * 0.5f);
    polygon({a + n, b + n, b - n, a - n}, color);
    circle(a, width * 0.5f, color);
    circle(b, width * 0.5f, color);
}

engine::Image Canvas::image() const {
    // A box filter weighted by coverage, so a shape's edge over a clear background keeps its colour
    // instead of fading to the background's black.
    engine::Image out(width_, height_, engine::ImageFormat::RGBA8);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < SCALE; ++dy) {
                for (int dx = 0; dx < SCALE; ++dx) {
                    const Color c = big_.pixel(x * SCALE + dx, y * SCALE + dy);
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            }
            out.set_pixel(x, y, a > 0 ? Color{r / a, g / a, b / a, a / (SCALE * SCALE)} : Color{0, 0, 0, 0});
        }
    }
    return out;
}

std::vector<uint8_t> Canvas::png() const {
    return image().encode_png();
}

}  // namespace assetgen
