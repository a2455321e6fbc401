// Custom 2D drawing: what a control's draw() (and a style box) calls. Shapes are given in the item's own
// coordinates; the canvas maps them through the item's transform, tints them with its modulate colour and
// appends triangles to the frame's draw list. Polygons are triangulated; one that cannot be (edges that
// cross) draws nothing and answers false.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/render/draw_list_2d.hpp"
#include "engine/ui/geometry2d.hpp"

namespace engine {

class Font;
class StyleBox;
class Texture;

class Canvas {
public:
    Canvas(DrawList2D& list, const Transform2D& transform, Color modulate);

    const Transform2D& transform() const { return transform_; }
    Color modulate() const { return modulate_; }
    DrawList2D& list() { return list_; }

    // ---- shapes ----
    // Filled, or the outline `width` pixels wide inside and outside the edge by half each.
    void draw_rect(const Rect2& rect, Color color, bool filled = true, float width = 1.0f);
    void draw_line(Vector2 from, Vector2 to, Color color, float width = 1.0f, bool antialiased = false);
    // Joined segments (mitred); closed adds the segment back to the first point.
    void draw_polyline(const std::vector<Vector2>& points, Color color, float width = 1.0f,
                       bool antialiased = false, bool closed = false);
    bool draw_colored_polygon(const std::vector<Vector2>& points, Color color, bool antialiased = false);
    // Per-vertex colours (one colour for all is allowed), optional UVs over a texture.
    bool draw_polygon(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                      const std::vector<Vector2>& uvs = {}, std::shared_ptr<const Texture> texture = nullptr);
    // A triangle array in one call: every three points are a triangle, each point with its colour.
    void draw_triangles(const std::vector<Vector2>& points, const std::vector<Color>& colors);
    // A convex polygon as a fan: no triangulation, no failure.
    void draw_convex_polygon(const std::vector<Vector2>& ring, Color color);
    // The band between two closed rings of equal length (point i of one facing point i of the other),
    // coloured from one to the other: borders, shadows and fringes.
    void draw_ring(const std::vector<Vector2>& inner, const std::vector<Vector2>& outer, Color inner_color,
                   Color outer_color);
    void draw_circle(Vector2 center, float radius, Color color, bool filled = true, float width = 1.0f,
                     bool antialiased = false);
    void draw_arc(Vector2 center, float radius, float start_angle, float end_angle, int segments, Color color,
                  float width = 1.0f, bool antialiased = false);

    // ---- pictures ----
    // `source` is in texture pixels; an empty one means the whole texture.
    void draw_texture_rect(std::shared_ptr<const Texture> texture, const Rect2& rect, Color modulate = {1, 1, 1, 1},
                           const Rect2& source = Rect2());
    void draw_style_box(const StyleBox& style, const Rect2& rect);

    // ---- text ----
    // One line with its baseline starting at `baseline`; returns the advance drawn.
    float draw_string(const Font& font, Vector2 baseline, std::string_view text, int size, Color color,
                      int max_characters = -1);
    // The halo of an outline `outline_size` pixels wide behind the same string.
    float draw_string_outline(const Font& font, Vector2 baseline, std::string_view text, int size,
                              int outline_size, Color color, int max_characters = -1);

    // ---- clipping ----
    // Clips what follows to the rectangle (its bounding box on screen when rotated).
    void push_clip(const Rect2& rect);
    void pop_clip();

private:
    Vertex2D vertex(Vector2 local, Color color, Vector2 uv = Vector2(0.0f)) const;
    void fan(const std::vector<Vector2>& ring, const std::vector<Color>& colors);
    float glyph_run(const Font& font, Vector2 baseline, std::string_view text, int size, int outline_size,
                    Color color, int max_characters);

    DrawList2D& list_;
    Transform2D transform_;
    Color modulate_;
};

// Points of a rectangle with rounded corners, clockwise on screen from the top-left corner; each corner
// gives `detail` + 1 points even when its radius is 0, so that rings of one rectangle line up.
// radii: top-left, top-right, bottom-right, bottom-left.
std::vector<Vector2> rounded_rect_ring(const Rect2& rect, const float radii[4], int detail);

}  // namespace engine
