// Style boxes: how a panel, a button state or a bar is painted inside a rectangle, and the margins its
// content keeps. Flat (fill, per-side borders, per-corner radii, drop shadow), texture (a nine-patch),
// empty, and custom (a function that draws).
#pragma once

#include <functional>
#include <memory>

#include "engine/core/variant.hpp"
#include "engine/ui/geometry2d.hpp"

namespace engine {

class Canvas;
class Texture;

class StyleBox {
public:
    virtual ~StyleBox() = default;
    virtual void draw(Canvas& canvas, const Rect2& rect) const = 0;

    // The space the content keeps from each side: the set margin, or the style's own default when it
    // is negative (a flat box's border width).
    float content_margin(Side side) const;
    void set_content_margin(Side side, float margin) { content_margins_[static_cast<int>(side)] = margin; }
    void set_content_margin_all(float margin);
    Vector2 minimum_size() const;
    // The rectangle left for the content.
    Rect2 content_rect(const Rect2& rect) const;

protected:
    virtual float default_margin(Side side) const;

private:
    float content_margins_[4] = {-1, -1, -1, -1};
};

class StyleBoxEmpty : public StyleBox {
public:
    void draw(Canvas&, const Rect2&) const override {}
};

class StyleBoxFlat : public StyleBox {
public:
    void draw(Canvas& canvas, const Rect2& rect) const override;

    void set_border_width_all(int width);
    void set_border_width(Side side, int width) { border_width[static_cast<int>(side)] = width; }
    void set_corner_radius_all(int radius);
    void set_corner_radius(Corner corner, int radius) { corner_radius[static_cast<int>(corner)] = radius; }

    Color bg_color{0.6f, 0.6f, 0.6f, 1.0f};
    bool draw_center = true;
    Color border_color{0.8f, 0.8f, 0.8f, 1.0f};
    int border_width[4] = {0, 0, 0, 0};          // left, top, right, bottom
    int corner_radius[4] = {0, 0, 0, 0};         // top-left, top-right, bottom-right, bottom-left
    int corner_detail = 8;
    Color shadow_color{0, 0, 0, 0.6f};
    int shadow_size = 0;
    Vector2 shadow_offset{0.0f};
    bool anti_aliasing = true;

protected:
    float default_margin(Side side) const override;
};

// A texture stretched over the rectangle, its borders (texture_margin) kept at their size.
class StyleBoxTexture : public StyleBox {
public:
    void draw(Canvas& canvas, const Rect2& rect) const override;

    std::shared_ptr<const Texture> texture;
    float texture_margin[4] = {0, 0, 0, 0};      // left, top, right, bottom, in texture pixels
    Color modulate_color{1, 1, 1, 1};
    bool draw_center = true;

protected:
    float default_margin(Side side) const override;
};

// Draws with a function, e.g. a skin made of one triangle array.
class StyleBoxCustom : public StyleBox {
public:
    using DrawFunction = std::function<void(Canvas&, const Rect2&)>;
    explicit StyleBoxCustom(DrawFunction draw_function = nullptr) : draw_function_(std::move(draw_function)) {}
    void draw(Canvas& canvas, const Rect2& rect) const override;

private:
    DrawFunction draw_function_;
};

}  // namespace engine
