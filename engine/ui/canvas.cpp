/*
 * Turns shapes, textured rectangles and text in an item's own coordinates into indexed triangles
 * on a shared draw list. Each vertex goes through vertex(), which applies the transform and the
 * tint. Lines, arcs and outlines meet in draw_polyline, which gets its edges from offset_path;
 * text ends as one draw_texture_rect per visible glyph. The current texture is state on the list:
 * plain shapes set it to null before adding vertices, and textured calls put it back to null
 * afterwards.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/style_box.hpp"

namespace engine {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float FEATHER = 1.0f;          // the width of an antialiasing fringe, in pixels

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Keeps the rgb and clears only alpha, so a fringe fades out in its own colour instead of
// darkening.
Color transparent(Color c) { return {c.r, c.g, c.b, 0.0f}; }

Vector2 perp(Vector2 d) { return Vector2(-d.y, d.x); }

Vector2 normalized(Vector2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? v / length : Vector2(0.0f);
}

// Offsets of the points of a path sideways by `half` (miters limited to four times that).
void offset_path(const std::vector<Vector2>& points, bool closed, float half, std::vector<Vector2>& left,
                 std::vector<Vector2>& right) {
    const size_t n = points.size();
    left.resize(n);
    right.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const bool has_prev = closed || i > 0;
        const bool has_next = closed || i + 1 < n;
        // Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0. An open
        // path also reads a point from its other end here, but has_prev and has_next keep it out
        // of the directions.
        const Vector2 prev = points[(i + n - 1) % n], next = points[(i + 1) % n];
        const Vector2 d_in = has_prev ? normalized(points[i] - prev) : Vector2(0.0f);
        const Vector2 d_out = has_next ? normalized(next - points[i]) : Vector2(0.0f);
        // The sum of the two unit directions lies along the bisector of the turn, so its
        // perpendicular is the mitre direction. At an open end one term is zero and the normal is
        // square to the only segment.
        Vector2 normal = normalized(perp(d_in + d_out));
        float scale = half;
        const Vector2 reference = perp(has_next ? d_out : d_in);
        // A path that doubles straight back has directions that cancel, which leaves no bisector
        // to use.
        if (normal == Vector2(0.0f)) normal = reference;
        const float cosine = normal.x * reference.x + normal.y * reference.y;
        // Dividing by the cosine keeps the edges `half` away from both segments: a right-angle
        // turn has cosine 0.707, so half = 2 moves the corner by 2.83. At 0.25 and below the plain
        // `half` is used, as the quotient grows without bound for sharp turns.
        if (cosine > 0.25f) scale = half / cosine;
        left[i] = points[i] + normal * scale;
        right[i] = points[i] - normal * scale;
    }
}

}  // namespace

std::vector<Vector2> rounded_rect_ring(const Rect2& rect, const float radii[4], int detail) {
    detail = std::max(1, detail);
    float r[4];
    // A radius over half the shorter side would make arcs overlap: in a 100 x 20 rectangle a
    // radius of 30 becomes 10. The inner max below keeps the clamp bounds in order when a size is
    // negative.
    const float limit = std::min(rect.size.x, rect.size.y) * 0.5f;
    for (int i = 0; i < 4; ++i) r[i] = std::clamp(radii[i], 0.0f, std::max(0.0f, limit));
    const Vector2 centers[4] = {
        rect.position + Vector2(r[0], r[0]),
        Vector2(rect.end().x - r[1], rect.position.y + r[1]),
        rect.end() - Vector2(r[2], r[2]),
        Vector2(rect.position.x + r[3], rect.end().y - r[3]),
    };
    std::vector<Vector2> ring;
    ring.reserve(static_cast<size_t>(4 * (detail + 1)));
    for (int corner = 0; corner < 4; ++corner) {
        const float start = PI + corner * PI * 0.5f;  // top-left corner sweeps from the left (180°) to the top
        // Both ends of the quarter turn are included, and the straight sides come from joining one
        // corner's last point to the next one's first. With detail = 4 the angle steps by 22.5°
        // and the ring has 20 points.
        for (int k = 0; k <= detail; ++k) {
            const float angle = start + PI * 0.5f * static_cast<float>(k) / static_cast<float>(detail);
            ring.push_back(centers[corner] + Vector2(std::cos(angle), std::sin(angle)) * r[corner]);
        }
    }
    return ring;
}

Canvas::Canvas(DrawList2D& list, const Transform2D& transform, Color modulate)
    : list_(list), transform_(transform), modulate_(modulate) {}

Vertex2D Canvas::vertex(Vector2 local, Color color, Vector2 uv) const {
    return {transform_.xform(local), uv, times(color, modulate_)};
}

// Joins point 0 to each later edge, so four points give triangles 0-1-2 and 0-2-3; this covers the
// right area only for a convex ring. `colors` holds one entry for the whole ring or one per point.
void Canvas::fan(const std::vector<Vector2>& ring, const std::vector<Color>& colors) {
    if (ring.size() < 3) return;
    list_.set_texture(nullptr);
    std::vector<Vertex2D> vertices;
    vertices.reserve(ring.size());
    for (size_t i = 0; i < ring.size(); ++i) vertices.push_back(vertex(ring[i], colors[colors.size() == 1 ? 0 : i]));
    const uint32_t first = list_.add_vertices(vertices.data(), vertices.size());
    for (uint32_t i = 1; i + 1 < ring.size(); ++i) list_.add_triangle(first, first + i, first + i + 1);
}

// ---- shapes ----

void Canvas::draw_rect(const Rect2& rect, Color color, bool filled, float width) {
    if (filled) {
        fan({rect.position, {rect.end().x, rect.position.y}, rect.end(), {rect.position.x, rect.end().y}}, {color});
        return;
    }
    draw_polyline({rect.position, {rect.end().x, rect.position.y}, rect.end(), {rect.position.x, rect.end().y}},
                  color, width, false, true);
}

void Canvas::draw_line(Vector2 from, Vector2 to, Color color, float width, bool antialiased) {
    draw_polyline({from, to}, color, width, antialiased, false);
}

void Canvas::draw_polyline(const std::vector<Vector2>& points, Color color, float width, bool antialiased,
                           bool closed) {
    // Written as !(width > 0) so that a NaN width is turned away too.
    if (points.size() < 2 || !(width > 0.0f)) return;
    list_.set_texture(nullptr);
    const float half = width * 0.5f;
    std::vector<Vector2> left, right, left_fringe, right_fringe;
    offset_path(points, closed, half, left, right);
    if (antialiased) offset_path(points, closed, half + FEATHER, left_fringe, right_fringe);
    const size_t n = points.size();
    const size_t segments = closed ? n : n - 1;
    std::vector<Vertex2D> vertices;
    const Color clear = transparent(color);
    // Each point owns `stride` vertices in a fixed order: left, right, left fringe, right fringe.
    // The offsets +1, +2 and +3 in the index loop depend on it.
    for (size_t i = 0; i < n; ++i) {
        vertices.push_back(vertex(left[i], color));
        vertices.push_back(vertex(right[i], color));
        if (antialiased) {
            vertices.push_back(vertex(left_fringe[i], clear));
            vertices.push_back(vertex(right_fringe[i], clear));
        }
    }
    const uint32_t stride = antialiased ? 4 : 2;
    const uint32_t first = list_.add_vertices(vertices.data(), vertices.size());
    for (size_t s = 0; s < segments; ++s) {
        const uint32_t a = first + static_cast<uint32_t>(s) * stride;
        // The modulo acts only on a closed path, whose last segment ends at point 0 again.
        const uint32_t b = first + static_cast<uint32_t>((s + 1) % n) * stride;
        list_.add_triangle(a, a + 1, b + 1);
        list_.add_triangle(a, b + 1, b);
        if (antialiased) {
            list_.add_triangle(a + 2, a, b);
            list_.add_triangle(a + 2, b, b + 2);
            list_.add_triangle(a + 1, a + 3, b + 3);
            list_.add_triangle(a + 1, b + 3, b + 1);
        }
    }
}

bool Canvas::draw_colored_polygon(const std::vector<Vector2>& points, Color color, bool antialiased) {
    // The fill does the checking: if it fails, nothing was added and no fringe follows. It also
    // leaves the texture null, which the fringe needs.
    if (!draw_polygon(points, {color})) return false;
    if (antialiased) {
        // A fringe on the outside of the edge: +perp of the direction points inwards when the area is
        // positive (clockwise on screen).
        std::vector<Vector2> left, right;
        offset_path(points, true, FEATHER, left, right);
        // For the square (0,0), (1,0), (1,1), (0,1) the area is positive and the first edge's perp
        // is (0, 1), towards the inside, so the outer ring is `right`.
        const std::vector<Vector2>& ring_out = polygon_signed_area2(points) > 0 ? right : left;
        std::vector<Vertex2D> vertices;
        for (size_t i = 0; i < points.size(); ++i) {
            vertices.push_back(vertex(points[i], color));
            vertices.push_back(vertex(ring_out[i], transparent(color)));
        }
        const uint32_t first = list_.add_vertices(vertices.data(), vertices.size());
        const auto n = static_cast<uint32_t>(points.size());
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t a = first + i * 2, b = first + ((i + 1) % n) * 2;
            list_.add_triangle(a, a + 1, b + 1);
            list_.add_triangle(a, b + 1, b);
        }
    }
    return true;
}

bool Canvas::draw_polygon(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                          const std::vector<Vector2>& uvs, std::shared_ptr<const Texture> texture) {
    // The checks and the triangulation come before the first call on the list, so a refused
    // polygon leaves it unchanged.
    if (colors.empty() || (colors.size() != 1 && colors.size() != points.size())) return false;
    if (!uvs.empty() && uvs.size() != points.size()) return false;
    std::vector<int32_t> indices;
    if (!triangulate_polygon(points, indices)) return false;
    list_.set_texture(std::move(texture));
    std::vector<Vertex2D> vertices;
    vertices.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        vertices.push_back(vertex(points[i], colors[colors.size() == 1 ? 0 : i], uvs.empty() ? Vector2(0.0f) : uvs[i]));
    const uint32_t first = list_.add_vertices(vertices.data(), vertices.size());
    // The indices count from the polygon's own first point, so `first` moves them to where its
    // vertices landed in the list.
    for (size_t i = 0; i < indices.size(); i += 3)
        list_.add_triangle(first + static_cast<uint32_t>(indices[i]), first + static_cast<uint32_t>(indices[i + 1]),
                           first + static_cast<uint32_t>(indices[i + 2]));
    list_.set_texture(nullptr);
    return true;
}

void Canvas::draw_triangles(const std::vector<Vector2>& points, const std::vector<Color>& colors) {
    if (colors.empty() || (colors.size() != 1 && colors.size() != points.size())) return;
    list_.set_texture(nullptr);
    // Whole triangles only: 8 points give a count of 6 and the last two are left out. The colour
    // check above still compares with the full number of points.
    const size_t count = points.size() / 3 * 3;
    std::vector<Vertex2D> vertices;
    vertices.reserve(count);
    for (size_t i = 0; i < count; ++i) vertices.push_back(vertex(points[i], colors[colors.size() == 1 ? 0 : i]));
    const uint32_t first = list_.add_vertices(vertices.data(), vertices.size());
    for (uint32_t i = 0; i < count; i += 3) list_.add_triangle(first + i, first + i + 1, first + i + 2);
}

void Canvas::draw_convex_polygon(const std::vector<Vector2>& ring, Color color) { fan(ring, {color}); }

void Canvas::draw_ring(const std::vector<Vector2>& inner, const std::vector<Vector2>& outer, Color inner_color,
                       Color outer_color) {
    if (inner.size() != outer.size() || inner.size() < 2) return;
    list_.set_texture(nullptr);
    std::vector<Vertex2D> vertices;
    vertices.reserve(inner.size() * 2);
    for (size_t i = 0; i < inner.size(); ++i) {
        vertices.push_back(vertex(inner[i], inner_color));
        vertices.push_back(vertex(outer[i], outer_color));
    }
    const uint32_t first = list_.add_vertices(vertices.data(), vertices.size());
    const auto n = static_cast<uint32_t>(inner.size());
    // The modulo joins the last pair to the first, so neither ring should repeat its first point
    // at the end.
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t a = first + i * 2, b = first + ((i + 1) % n) * 2;
        list_.add_triangle(a, a + 1, b + 1);
        list_.add_triangle(a, b + 1, b);
    }
}

void Canvas::draw_circle(Vector2 center, float radius, Color color, bool filled, float width, bool antialiased) {
    if (!(radius > 0.0f)) return;
    if (!filled) {
        draw_arc(center, radius, 0.0f, 2.0f * PI, 64, color, width, antialiased);
        return;
    }
    // The segment count grows with the radius within fixed bounds: radius 5 gives 16, 20 gives 30
    // and 100 gives 128.
    const int segments = std::clamp(static_cast<int>(radius * 1.5f), 16, 128);
    std::vector<Vector2> ring;
    ring.reserve(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
        ring.push_back(center + Vector2(std::cos(angle), std::sin(angle)) * radius);
    }
    if (antialiased) {
        draw_colored_polygon(ring, color, true);
        return;
    }
    fan(ring, {color});
}

void Canvas::draw_arc(Vector2 center, float radius, float start_angle, float end_angle, int segments, Color color,
                      float width, bool antialiased) {
    segments = std::clamp(segments, 1, 512);
    std::vector<Vector2> points;
    // A full turn, within a rounding tolerance, becomes a closed loop without a repeated end
    // point: 64 segments give 64 points, while a quarter arc of 4 segments gives 5. Left open, the
    // seam would have two square ends instead of a mitre.
    const bool full = std::fabs(end_angle - start_angle) >= 2.0f * PI - 1e-4f;
    const int count = full ? segments : segments + 1;
    for (int i = 0; i < count; ++i) {
        const float angle = start_angle + (end_angle - start_angle) * static_cast<float>(i) / static_cast<float>(segments);
        points.push_back(center + Vector2(std::cos(angle), std::sin(angle)) * radius);
    }
    draw_polyline(points, color, width, antialiased, full);
}

// ---- pictures ----

void Canvas::draw_texture_rect(std::shared_ptr<const Texture> texture, const Rect2& rect, Color modulate,
                               const Rect2& source) {
    if (texture == nullptr || texture->width() <= 0 || texture->height() <= 0) return;
    const Vector2 size(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    const Rect2 src = source.area() > 0.0f ? source : Rect2(Vector2(0.0f), size);
    // Pixels become fractions of the texture: a 16 x 16 source at (16, 0) in a 64 x 32 texture
    // gives uv0 = (0.25, 0) and uv1 = (0.5, 0.5).
    const Vector2 uv0 = src.position / size, uv1 = src.end() / size;
    list_.set_texture(std::move(texture));
    const Vertex2D vertices[4] = {
        vertex(rect.position, modulate, uv0),
        vertex({rect.end().x, rect.position.y}, modulate, {uv1.x, uv0.y}),
        vertex(rect.end(), modulate, uv1),
        vertex({rect.position.x, rect.end().y}, modulate, {uv0.x, uv1.y}),
    };
    const uint32_t first = list_.add_vertices(vertices, 4);
    list_.add_triangle(first, first + 1, first + 2);
    list_.add_triangle(first, first + 2, first + 3);
    list_.set_texture(nullptr);
}

void Canvas::draw_style_box(const StyleBox& style, const Rect2& rect) { style.draw(*this, rect); }

// ---- text ----

float Canvas::glyph_run(const Font& font, Vector2 baseline, std::string_view text, int size, int outline_size,
                        Color color, int max_characters) {
    // The whole text is shaped even when only part is shown, so glyphs keep their places as
    // max_characters grows.
    const ShapedLine line = font.shape(text, size);
    size_t cut = text.size();
    if (max_characters >= 0) {  // the byte where the allowed characters end
        size_t at = 0;
        int count = 0;
        // Counts code points but advances in bytes, to compare with the glyphs' clusters: with a
        // limit of 1 and a two-byte first character, cut is 2 and glyphs from cluster 2 on are
        // skipped. A limit of zero draws nothing.
        while (at < text.size() && count < max_characters) {
            next_code_point(text, at);
            ++count;
        }
        cut = at;
    }
    // Rasterise first, so that each atlas page is turned into a texture once per run, not once per glyph.
    for (const PlacedGlyph& placed : line.glyphs)
        if (placed.cluster < cut) font.glyph(placed.glyph_id, size, outline_size);
    for (const PlacedGlyph& placed : line.glyphs) {
        if (placed.cluster >= cut) continue;
        const GlyphSprite& sprite = font.glyph(placed.glyph_id, size, outline_size);
        if (sprite.page < 0) continue;
        std::shared_ptr<const Texture> page = font.page_texture(sprite.page);
        if (page == nullptr) continue;
        const Vector2 at = baseline + Vector2(placed.x, placed.y) + sprite.offset;
        // sprite.uv goes in as the source rectangle, so it is read in page pixels, not fractions.
        draw_texture_rect(std::move(page), Rect2(at, sprite.size), color, sprite.uv);
    }
    // The advance of the full line, including characters that max_characters left out.
    return line.width;
}

float Canvas::draw_string(const Font& font, Vector2 baseline, std::string_view text, int size, Color color,
                          int max_characters) {
    return glyph_run(font, baseline, text, size, 0, color, max_characters);
}

float Canvas::draw_string_outline(const Font& font, Vector2 baseline, std::string_view text, int size,
                                  int outline_size, Color color, int max_characters) {
    // Draws no halo, but the caller still gets the line's advance.
    if (outline_size <= 0) return font.shape(text, size).width;
    return glyph_run(font, baseline, text, size, outline_size, color, max_characters);
}

// ---- clipping ----

void Canvas::push_clip(const Rect2& rect) {
    // The list takes clips in the same transformed space as the vertices. Each push needs its own
    // pop_clip, as the canvas keeps no count.
    const Rect2 screen = transform_.xform_rect(rect);
    list_.push_clip({screen.position.x, screen.position.y, screen.size.x, screen.size.y});
}

void Canvas::pop_clip() { list_.pop_clip(); }

}  // namespace engine
