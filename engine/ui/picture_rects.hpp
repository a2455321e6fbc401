// Plain pictures: ColorRect fills its rectangle with a colour; TextureRect shows a texture stretched,
// tiled, kept at its size or aspect, or covering the rectangle with the overflow cropped, optionally
// through a 2D shader material with float uniforms.
#pragma once

#include <memory>
#include <string>

#include "engine/render/draw_list_2d.hpp"
#include "engine/ui/control.hpp"

namespace engine {

class Texture;

class ColorRect : public Control {
public:
    explicit ColorRect(Color color = {1, 1, 1, 1}, std::string name = "ColorRect")
        : Control(std::move(name)), color(color) {}

    Color color;
    void draw(Canvas& canvas) override;
};

enum class ExpandMode { KEEP_SIZE, IGNORE_SIZE };
enum class StretchMode { SCALE, TILE, KEEP, KEEP_CENTERED, KEEP_ASPECT, KEEP_ASPECT_CENTERED, KEEP_ASPECT_COVERED };

class TextureRect : public Control {
public:
    explicit TextureRect(std::string name = "TextureRect");

    std::shared_ptr<const Texture> texture;
    ExpandMode expand_mode = ExpandMode::KEEP_SIZE;
    StretchMode stretch_mode = StretchMode::SCALE;
    bool flip_h = false;
    bool flip_v = false;
    std::shared_ptr<ShaderMaterial2D> material;

    // Where the texture lands and which part of it shows, in this control's and the texture's pixels.
    void placement(Rect2& destination, Rect2& source) const;

    Vector2 minimum_size() const override;
    void draw(Canvas& canvas) override;
};

}  // namespace engine
