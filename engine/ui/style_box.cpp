/*
 * Draws backgrounds and frames and works out the margins around their content. The base class
 * turns margins into a minimum size and a content rectangle, and a kind of box can supply its own
 * default margins. The flat box is built from nested outlines, painted in the order shadow,
 * centre, border, soft edge; the textured one stretches a picture in nine slices; the custom one
 * hands over to a function. Arrays of four sides run left, top, right, bottom and are also indexed
 * by Side, so the orders must agree.
 */
#include "engine/ui/style_box.hpp"

#include <algorithm>

#include "engine/render/texture.hpp"
#include "engine/ui/canvas.hpp"

namespace engine {

namespace {

constexpr float FRINGE = 1.0f;

Color transparent(Color c) { return {c.r, c.g, c.b, 0.0f}; }

}  // namespace

// ---- base ----

float StyleBox::content_margin(Side side) const {
    const float margin = content_margins_[static_cast<int>(side)];
    // A negative margin means unset and falls back to the box's own default; 0 is a real margin of
    // none.
    return margin >= 0.0f ? margin : default_margin(side);
}

void StyleBox::set_content_margin_all(float margin) {
    for (float& m : content_margins_) m = margin;
}

float StyleBox::default_margin(Side) const { return 0.0f; }

Vector2 StyleBox::minimum_size() const {
    return Vector2(content_margin(Side::LEFT) + content_margin(Side::RIGHT),
                   content_margin(Side::TOP) + content_margin(Side::BOTTOM));
}

Rect2 StyleBox::content_rect(const Rect2& rect) const {
    const float left = content_margin(Side::LEFT), top = content_margin(Side::TOP);
    // A rectangle smaller than its margins gives an empty size, not a negative one: 10 wide with 6
    // on each side gives 0.
    const Vector2 size(std::max(0.0f, rect.size.x - left - content_margin(Side::RIGHT)),
                       std::max(0.0f, rect.size.y - top - content_margin(Side::BOTTOM)));
    return Rect2(rect.position + Vector2(left, top), size);
}

// ---- flat ----

void StyleBoxFlat::set_border_width_all(int width) { std::fill(std::begin(border_width), std::end(border_width), width); }

void StyleBoxFlat::set_corner_radius_all(int radius) {
    std::fill(std::begin(corner_radius), std::end(corner_radius), radius);
}

float StyleBoxFlat::default_margin(Side side) const {
    return static_cast<float>(std::max(0, border_width[static_cast<int>(side)]));
}

void StyleBoxFlat::draw(Canvas& canvas, const Rect2& rect) const {
    if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
    const int detail = std::clamp(corner_detail, 1, 20);
    float radii[4];
    for (int i = 0; i < 4; ++i) radii[i] = static_cast<float>(std::max(0, corner_radius[i]));

    if (shadow_size > 0 && shadow_color.a > 0.0f) {
        // The shadow fades from its colour under the box to nothing `shadow_size` pixels further out.
        const Rect2 under(rect.position + shadow_offset, rect.size);
        float grown_radii[4];
        // Radii grow with the rectangle so the fade keeps an even width around the corners.
        for (int i = 0; i < 4; ++i) grown_radii[i] = radii[i] + static_cast<float>(shadow_size);
        const std::vector<Vector2> inner = rounded_rect_ring(under, radii, detail);
        const std::vector<Vector2> outer =
            rounded_rect_ring(under.grown(static_cast<float>(shadow_size)), grown_radii, detail);
        canvas.draw_convex_polygon(inner, shadow_color);
        canvas.draw_ring(inner, outer, shadow_color, transparent(shadow_color));
    }

    const float left = static_cast<float>(std::max(0, border_width[0]));
    const float top = static_cast<float>(std::max(0, border_width[1]));
    const float right = static_cast<float>(std::max(0, border_width[2]));
    const float bottom = static_cast<float>(std::max(0, border_width[3]));
    const bool has_border = (left + top + right + bottom) > 0.0f && border_color.a > 0.0f;

    const std::vector<Vector2> outer = rounded_rect_ring(rect, radii, detail);
    const Rect2 inside(rect.position + Vector2(left, top),
                       Vector2(std::max(0.0f, rect.size.x - left - right), std::max(0.0f, rect.size.y - top - bottom)));
    // Corners run clockwise from the top left. Each loses the wider of its two borders, so the
    // inside curve stays nested: radius 8 with left 2 and top 3 leaves 5, and a border wider than
    // the radius leaves a square corner.
    float inner_radii[4] = {
        std::max(0.0f, radii[0] - std::max(left, top)), std::max(0.0f, radii[1] - std::max(right, top)),
        std::max(0.0f, radii[2] - std::max(right, bottom)), std::max(0.0f, radii[3] - std::max(left, bottom))};
    const std::vector<Vector2> inner = has_border ? rounded_rect_ring(inside, inner_radii, detail) : outer;

    // The centre fills only the area inside the border, so a translucent border isn't tinted by
    // the background.
    if (draw_center && bg_color.a > 0.0f) canvas.draw_convex_polygon(inner, bg_color);
    if (has_border) canvas.draw_ring(inner, outer, border_color, border_color);

    if (anti_aliasing) {
        // The soft edge continues whatever colour lies outermost; with neither border nor centre
        // there is nothing to soften.
        const Color edge = has_border ? border_color : (draw_center ? bg_color : Color{0, 0, 0, 0});
        if (edge.a > 0.0f) {
            float fringe_radii[4];
            // A square corner keeps radius 0, so it stays sharp instead of becoming rounded.
            for (int i = 0; i < 4; ++i) fringe_radii[i] = radii[i] > 0.0f ? radii[i] + FRINGE : 0.0f;
            const std::vector<Vector2> fringe = rounded_rect_ring(rect.grown(FRINGE), fringe_radii, detail);
            canvas.draw_ring(outer, fringe, edge, transparent(edge));
        }
    }
}

// ---- texture ----

float StyleBoxTexture::default_margin(Side side) const { return texture_margin[static_cast<int>(side)]; }

void StyleBoxTexture::draw(Canvas& canvas, const Rect2& rect) const {
    if (texture == nullptr || texture->width() <= 0 || texture->height() <= 0) return;
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // Cuts for the nine slices. A 48-wide texture with margins of 16 is cut at 0, 16, 32, 48;
    // drawn at x 10 and 100 wide, the cuts land at 10, 26, 94, 110, so corners keep their size and
    // the middle stretches from 16 to 68.
    const float src_x[4] = {0, texture_margin[0], tw - texture_margin[2], tw};
    const float src_y[4] = {0, texture_margin[1], th - texture_margin[3], th};
    const float dst_x[4] = {rect.position.x, rect.position.x + texture_margin[0], rect.end().x - texture_margin[2],
                            rect.end().x};
    const float dst_y[4] = {rect.position.y, rect.position.y + texture_margin[1], rect.end().y - texture_margin[3],
                            rect.end().y};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1 && !draw_center) continue;
            const Rect2 src(src_x[column], src_y[row], src_x[column + 1] - src_x[column], src_y[row + 1] - src_y[row]);
            const Rect2 dst(dst_x[column], dst_y[row], dst_x[column + 1] - dst_x[column], dst_y[row + 1] - dst_y[row]);
            // Zero margins give empty slices, and a box narrower than its margins gives a negative
            // middle; both are skipped.
            if (src.size.x <= 0 || src.size.y <= 0 || dst.size.x <= 0 || dst.size.y <= 0) continue;
            canvas.draw_texture_rect(texture, dst, modulate_color, src);
        }
    }
}

// ---- custom ----

void StyleBoxCustom::draw(Canvas& canvas, const Rect2& rect) const {
    if (draw_function_) draw_function_(canvas, rect);
}

}  // namespace engine
