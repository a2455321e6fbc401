/*
 * Fills a control's rectangle with a colour or a texture. For textures, placement() works out
 * where the picture lands and which part of it shows; draw() then applies the flips and the
 * optional material, so other callers of placement() get unflipped rectangles. Without a texture,
 * TextureRect draws nothing and asks for no minimum size.
 */
#include "engine/ui/picture_rects.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.hpp"
#include "engine/ui/canvas.hpp"

namespace engine {

void ColorRect::draw(Canvas& canvas) { canvas.draw_rect(Rect2(Vector2(0.0f), size()), color); }

TextureRect::TextureRect(std::string name) : Control(std::move(name)) { mouse_filter = MouseFilter::PASS; }

Vector2 TextureRect::minimum_size() const {
    if (texture == nullptr || expand_mode == ExpandMode::IGNORE_SIZE) return Vector2(0.0f);
    return Vector2(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
}

void TextureRect::placement(Rect2& destination, Rect2& source) const {
    const Vector2 tex(static_cast<float>(texture != nullptr ? texture->width() : 0),
                      static_cast<float>(texture != nullptr ? texture->height() : 0));
    const Vector2 area = size();
    destination = Rect2(Vector2(0.0f), area);
    source = Rect2(Vector2(0.0f), tex);
    // Leaves the whole rectangle and whole texture as set above, and keeps zero sizes out of the
    // divisions below.
    if (tex.x <= 0 || tex.y <= 0 || area.x <= 0 || area.y <= 0) return;
    switch (stretch_mode) {
        case StretchMode::SCALE:
        case StretchMode::TILE:
            break;
        case StretchMode::KEEP:
            destination = Rect2(Vector2(0.0f), tex);
            break;
        case StretchMode::KEEP_CENTERED:
            destination = Rect2(Vector2(std::floor((area.x - tex.x) * 0.5f), std::floor((area.y - tex.y) * 0.5f)), tex);
            break;
        case StretchMode::KEEP_ASPECT:
        case StretchMode::KEEP_ASPECT_CENTERED: {
            // The smaller ratio fits both axes: a 50x50 texture in 200x100 gets scale 2, is shown
            // at 100x100, and when centred starts at (50, 0).
            const float scale = std::min(area.x / tex.x, area.y / tex.y);
            const Vector2 shown = tex * scale;
            const Vector2 at = stretch_mode == StretchMode::KEEP_ASPECT ? Vector2(0.0f) : (area - shown) * 0.5f;
            destination = Rect2(at, shown);
            break;
        }
        case StretchMode::KEEP_ASPECT_COVERED: {
            // Fill the whole rectangle and crop the texture's overflow evenly on both sides.
            const float scale = std::max(area.x / tex.x, area.y / tex.y);
            // In texture pixels: a 50x50 texture in 200x100 gets scale 4, so 50x25 of it shows,
            // starting at (0, 12.5).
            const Vector2 visible = area / scale;
            source = Rect2((tex - visible) * 0.5f, visible);
            break;
        }
    }
}

void TextureRect::draw(Canvas& canvas) {
    if (texture == nullptr) return;
    Rect2 destination, source;
    placement(destination, source);
    if (flip_h) {
        // The origin moves to the far edge and the size is negated, so the same area is covered: x
        // 10 with width 100 becomes x 110 with width -100.
        destination.position.x += destination.size.x;
        destination.size.x = -destination.size.x;
    }
    if (flip_v) {
        destination.position.y += destination.size.y;
        destination.size.y = -destination.size.y;
    }
    if (material != nullptr) canvas.list().set_material(material);
    canvas.draw_texture_rect(texture, destination, Color{1, 1, 1, 1}, source);
    // Cleared so that later drawing in the list doesn't inherit this material.
    if (material != nullptr) canvas.list().set_material(nullptr);
}

}  // namespace engine
