/*
 * Draws a move's glyph from a table of simple shapes written as code. setup() and set_active()
 * store what to show and mark the control as changed; build() then fetches the shape list for the
 * stored id, works out shades from the tint and hands each shape to the batch, while frame()
 * places the 64-unit design square in the control. Shapes are painted in list order, so whatever
 * is pushed later covers what came before. The table keeps no state: its list is made anew on each
 * call, and shapes() gives out the same list that build() draws.
 */
#include "game/kit/move_icon.hpp"

#include <algorithm>
#include <cmath>

namespace vostrel {

namespace {

using Shape = MoveIcon::Shape;
using Kind = MoveIcon::Kind;
using Paint = MoveIcon::Paint;
using engine::Color;
using engine::Vector2;
using Points = std::vector<Vector2>;

constexpr float PI = 3.14159265358979323846f;
constexpr float OUTLINE_WIDTH = 2.4f;
constexpr float LIGHTEN = 0.28f;
constexpr float DARKEN = 0.15f;
// A plain-tint mark for polygons and lines: neither light nor shade.
constexpr Color TINT_MARK = MoveIcon::GOLD;

// The default mark is neither IVORY nor SHADE, so build() fills such a polygon with the tint
// itself. The dark outline is added there too and needs no shape of its own.
Shape polygon(Points points, Color mark = TINT_MARK) {
    Shape s;
    s.kind = Kind::POLYGON;
    s.points = std::move(points);
    s.mark = mark;
    return s;
}

// Lines default to the IVORY mark, which build() turns into the lightened tint. The width is that
// of the coloured core; the dark edge comes on top of it.
Shape line(Vector2 a, Vector2 b, Color mark = MoveIcon::IVORY, float width = 2.0f) {
    Shape s;
    s.kind = Kind::LINE;
    s.points = {a, b};
    s.mark = mark;
    s.width = width;
    return s;
}

// Arcs carry a Paint, not a mark, and get no outline from build(). A glyph that wants one pushes a
// wider INK arc first: in "hook", width 8 under width 4 leaves a rim of 2 on each side.
Shape arc(Vector2 center, float radius, float from, float to, int steps, Paint paint, float width) {
    Shape s;
    s.kind = Kind::ARC;
    s.center = center;
    s.radius = radius;
    s.from = from;
    s.to = to;
    s.steps = steps;
    s.paint = paint;
    s.width = width;
    return s;
}

// Like arcs, circles are not outlined by build(); a rim is a larger INK circle pushed before the
// coloured one, as in "roll" with 20 under 17.
Shape circle(Vector2 center, float radius, Paint paint, int steps = 18) {
    Shape s;
    s.kind = Kind::CIRCLE;
    s.center = center;
    s.radius = radius;
    s.paint = paint;
    s.steps = steps;
    return s;
}

// Sixteen points alternating the full and 0.36 of the radius: an eight-pointed star.
Shape burst(Vector2 center, float radius, Color mark = MoveIcon::GOLD) {
    Points points;
    // Each step turns by 22.5 degrees, starting to the right of the centre. For a radius of 15 the
    // even points lie at 15 and the odd ones at 5.4.
    for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) * 2.0f * PI / 16.0f;
        const float r = i % 2 == 0 ? radius : 0.36f * radius;
        points.push_back(center + Vector2(std::cos(a), std::sin(a)) * r);
    }
    return polygon(std::move(points), mark);
}

// Appends to the list, so callers push what belongs behind the fist first. Its last polygon comes
// after the three short lines so that it lies over the larger shapes.
void fist(std::vector<Shape>& out) {
    out.push_back(polygon({{17, 43}, {18, 30}, {23, 27}, {22, 18}, {28, 15}, {32, 18}, {37, 15}, {42, 18},
                           {47, 17}, {51, 22}, {51, 35}, {45, 43}, {33, 46}, {30, 51}, {18, 49}}));
    out.push_back(polygon({{18, 40}, {29, 42}, {31, 51}, {17, 51}}, MoveIcon::SHADE));
    out.push_back(line({29, 20}, {29, 28}, MoveIcon::IVORY, 1.5f));
    out.push_back(line({37, 20}, {37, 28}, MoveIcon::IVORY, 1.5f));
    out.push_back(line({45, 22}, {45, 29}, MoveIcon::IVORY, 1.5f));
    out.push_back(polygon({{19, 31}, {28, 28}, {37, 32}, {35, 38}, {27, 37}, {24, 42}, {18, 40}}));
}

// The ids are compared exactly, case included, and whatever matches none of them falls to the last
// branch, so the list is never empty. Coordinates are design units with y growing downwards.
std::vector<Shape> glyph_shapes(std::string_view id) {
    const Color light = MoveIcon::IVORY;
    const Color shade = MoveIcon::SHADE;
    std::vector<Shape> s;
    if (id == "jab") {
        s.push_back(burst({47, 23}, 15));
        s.push_back(line({5, 27}, {15, 27}));
        s.push_back(line({3, 35}, {13, 35}));
        fist(s);
    } else if (id == "hook") {
        s.push_back(arc({31, 31}, 24, 1.0f, 4.3f, 18, Paint::INK, 8));
        s.push_back(arc({31, 31}, 24, 1.0f, 4.3f, 18, Paint::TINT, 4));
        // Sits at the far end of the sweep: 4.3 radians on a radius of 24 around (31, 31) ends
        // near (21, 9). Changing the arc's angles means moving this triangle as well.
        s.push_back(polygon({{12, 9}, {25, 11}, {15, 22}}, light));
        fist(s);
    } else if (id == "wispfist") {
        s.push_back(polygon({{32, 6}, {40, 14}, {50, 12}, {48, 22}, {56, 30}, {50, 40}, {52, 54}, {38, 48}, {24, 54},
                             {14, 44}, {8, 26}}));
        fist(s);
    } else if (id == "bolt") {
        s.push_back(burst({33, 34}, 23, TINT_MARK));
        s.push_back(polygon({{36, 5}, {49, 5}, {38, 26}, {47, 26}, {19, 58}, {29, 32}, {22, 32}}));
        s.push_back(line({36, 11}, {26, 28}));
    } else if (id == "shard") {
        s.push_back(polygon({{38, 6}, {49, 18}, {44, 34}, {32, 54}, {22, 46}, {13, 40}, {18, 26}, {26, 20}, {30, 10}},
                            light));
        s.push_back(line({27, 31}, {41, 16}));
        s.push_back(line({8, 14}, {16, 22}));
        s.push_back(line({11, 8}, {20, 17}));
    } else if (id == "beam") {
        s.push_back(polygon({{13, 30}, {40, 9}, {61, 14}, {58, 28}, {61, 42}, {40, 47}, {20, 40}}));
        s.push_back(polygon({{17, 34}, {40, 23}, {55, 28}, {52, 40}, {38, 44}}, light));
        s.push_back(burst({15, 41}, 13));
    } else if (id == "hatrang") {
        s.push_back(arc({31, 30}, 25, -0.4f, 2.7f, 18, Paint::TINT, 3));
        // Covers the end of the arc, which at 2.7 radians comes out near (8, 41).
        s.push_back(polygon({{6, 37}, {7, 50}, {20, 46}}));
        s.push_back(polygon({{9, 40}, {20, 36}, {22, 12}, {30, 8}, {42, 10}, {44, 34}, {55, 36}, {50, 44}, {14, 44}},
                            light));
        s.push_back(polygon({{20, 25}, {43, 27}, {42, 36}, {18, 34}}, shade));
        s.push_back(line({26, 14}, {23, 24}, TINT_MARK, 1.5f));
    } else if (id == "kick") {
        s.push_back(burst({49, 27}, 14));
        s.push_back(polygon({{12, 10}, {26, 12}, {30, 30}, {50, 34}, {54, 42}, {50, 49}, {24, 48}, {16, 30}}));
        s.push_back(polygon({{21, 36}, {34, 33}, {48, 35}, {53, 42}, {50, 50}, {30, 50}, {22, 46}}, shade));
        s.push_back(line({15, 17}, {22, 33}, light, 3));
        s.push_back(line({5, 40}, {14, 34}));
    } else if (id == "slam") {
        s.push_back(burst({32, 48}, 24));
        s.push_back(polygon({{13, 18}, {26, 10}, {49, 16}, {46, 36}, {30, 42}, {15, 36}}, shade));
        // Shares its left and top corners with the SHADE polygon before it but stops short on the
        // right and below, which leaves a darker edge showing there.
        s.push_back(polygon({{13, 18}, {26, 10}, {46, 16}, {40, 32}, {16, 28}}));
        s.push_back(line({23, 5}, {23, 10}));
        s.push_back(line({35, 3}, {35, 8}));
        s.push_back(line({7, 55}, {55, 55}));
    } else if (id == "bounce") {
        s.push_back(line({10, 53}, {54, 53}, TINT_MARK, 3));
        // Twelve points of an ellipse around (30, 32) with half-axes 15 and 19. A CIRCLE shape has
        // one radius and no outline, so this has to be a polygon.
        s.push_back(polygon({{45, 32}, {43, 41.5f}, {37.5f, 48.5f}, {30, 51}, {22.5f, 48.5f}, {17, 41.5f}, {15, 32},
                             {17, 22.5f}, {22.5f, 15.5f}, {30, 13}, {37.5f, 15.5f}, {43, 22.5f}}));
        s.push_back(polygon({{17, 14}, {28, 3}, {39, 14}, {33, 14}, {33, 21}, {23, 21}, {23, 14}}, light));
    } else if (id == "roll") {
        s.push_back(circle({35, 32}, 20, Paint::INK));
        s.push_back(circle({35, 32}, 17, Paint::TINT));
        s.push_back(arc({35, 32}, 11, 0.3f, 5.7f, 18, Paint::INK, 3));
        // The end angle goes past a full turn (about 6.28) on purpose of continuity: the sweep
        // runs from 2.7 through angle 0 to 7.6 in one piece, 4.9 radians long.
        s.push_back(arc({35, 32}, 6, 2.7f, 7.6f, 14, Paint::TINT_SHADE, 4));
        s.push_back(line({33, 17}, {42, 20}));
        for (float y : {22.0f, 32.0f, 42.0f}) s.push_back(line({3, y}, {14, y}));
    } else if (id == "paddycake") {
        s.push_back(burst({32, 26}, 20));
        const Points left = {{14, 18}, {22, 20}, {30, 28}, {30, 44}, {24, 50}, {12, 48}, {10, 36}, {12, 26}};
        Points right;
        // Mirrors the left half about x = 32, the middle of the square: (30, 28) becomes (34, 28).
        // Edits to the left points carry over to the right by themselves.
        for (Vector2 p : left) right.push_back(Vector2(64 - p.x, p.y));
        s.push_back(polygon(left, light));
        s.push_back(polygon(right));
        s.push_back(line({7, 16}, {15, 12}));
        s.push_back(line({57, 16}, {49, 12}));
    } else if (id == "slinkyboop") {
        // Four arcs from the bottom up, at y = 50, 42, 34 and 26. With y downwards, angles from
        // 0.2 to PI - 0.2 trace the lower half of each ring. Each INK arc is pushed just before
        // its coloured one, so a coil's edge also crosses the coil below it.
        for (int i = 0; i < 4; ++i) {
            const float y = 50.0f - 8.0f * static_cast<float>(i);
            s.push_back(arc({28, y}, 14, 0.2f, PI - 0.2f, 12, Paint::INK, 6));
            s.push_back(arc({28, y}, 14, 0.2f, PI - 0.2f, 12, i % 2 == 0 ? Paint::BLUE : Paint::IVORY, 3));
        }
        s.push_back(burst({44, 14}, 13));
        s.push_back(polygon({{18, 14}, {36, 6}, {42, 18}, {24, 25}}, light));
    } else if (id == "rummage") {
        s.push_back(polygon({{18, 18}, {26, 10}, {40, 10}, {48, 18}, {56, 34}, {50, 50}, {16, 50}, {10, 34}}, shade));
        s.push_back(polygon({{12, 33}, {47, 35}, {44, 45}, {15, 43}}));
        s.push_back(burst({44, 18}, 14));
        s.push_back(line({44, 11}, {44, 21}, TINT_MARK, 3));
        s.push_back(circle({44, 25}, 2.2f, Paint::INK, 10));
    } else if (id == "cosmicbowl") {
        s.push_back(polygon({{47, 14}, {51, 14}, {55, 28}, {53, 44}, {43, 44}, {45, 28}}, light));
        s.push_back(polygon({{55, 18}, {58, 18}, {61, 32}, {60, 46}, {51, 46}, {52, 32}}, light));
        s.push_back(circle({23, 37}, 16, Paint::INK));
        s.push_back(circle({23, 37}, 13.5f, Paint::BLUE));
        // Pushed after the BLUE disc, which would hide them otherwise. Ten steps are enough for a
        // circle this small.
        for (Vector2 hole : {Vector2(20, 32), Vector2(26, 31), Vector2(24, 37)})
            s.push_back(circle(hole, 2.2f, Paint::INK, 10));
        s.push_back(line({5, 49}, {40, 49}, TINT_MARK, 2.5f));
    } else if (id == "banana") {
        s.push_back(polygon({{44, 9}, {48, 11}, {47, 20}, {51, 32}, {44, 44}, {33, 53}, {20, 55}, {11, 52}, {22, 47},
                             {33, 39}, {39, 28}, {40, 16}}));
        // The two lines share the point (34, 45), so they read as one bent stroke.
        s.push_back(line({20, 47}, {34, 45}));
        s.push_back(line({34, 45}, {42, 34}));
    } else {
        s.push_back(burst({32, 32}, 24));
        s.push_back(polygon({{32, 16}, {43, 32}, {32, 48}, {21, 32}}, light));
    }
    return s;
}

}  // namespace

std::vector<MoveIcon::Shape> MoveIcon::shapes(std::string_view glyph_id) { return glyph_shapes(glyph_id); }

void MoveIcon::setup(const std::string& glyph_id, engine::Color color) {
    glyph_ = glyph_id;
    tint_ = color;
    mark_changed();
}

void MoveIcon::set_active(bool value) {
    // Lets a caller set the state every frame without causing a redraw each time; setup() has no
    // such check and marks the control on every call.
    if (value == active_) return;
    active_ = value;
    mark_changed();
}

engine::Transform2D MoveIcon::frame() const {
    // The shorter side decides, so the glyph is not stretched. A control of 100 x 80 gives u = 80,
    // a scale of 1.25 and an origin of (10, 0), which splits the spare width evenly.
    const float u = std::min(size().x, size().y);
    const float scale = u / DESIGN_SIZE;
    engine::Transform2D t;
    t.x = Vector2(scale, 0.0f);
    t.y = Vector2(0.0f, scale);
    t.origin = (size() - Vector2(u)) * 0.5f;
    return t;
}

void MoveIcon::build(Batch2D& batch) {
    const Color light = engine::lightened(tint_, LIGHTEN);
    const Color shade = engine::darkened(tint_, DARKEN);
    // The mark is a key compared by value, not a colour to paint: IVORY picks the light shade,
    // SHADE the dark one, and GOLD, BLUE or any other colour the plain tint. Giving IVORY and
    // SHADE the same value would merge the two roles.
    const auto fill_of = [&](Color mark) {
        const Color fill = mark == IVORY ? light : (mark == SHADE ? shade : tint_);
        // Greying comes last, on the shade already chosen, so light and dark parts stay apart in
        // an inactive icon.
        return active_ ? fill : engine::mixed(fill, GREY, GREY_MIX);
    };
    // Here INK, BLUE and IVORY are painted as they stand, whatever the tint: the coils of
    // "slinkyboop" keep their colours while the disc of "roll" follows the tint.
    const auto paint_of = [&](Paint paint) {
        switch (paint) {
            case Paint::TINT: return tint_;
            case Paint::TINT_SHADE: return shade;
            case Paint::INK: return INK;
            case Paint::BLUE: return BLUE;
            case Paint::IVORY: return IVORY;
        }
        // Reached just for a value outside the enum; it gives the lambda a result on every path.
        return tint_;
    };
    for (const Shape& s : glyph_shapes(glyph_)) {
        switch (s.kind) {
            case Kind::POLYGON:
                batch.add_poly(s.points, fill_of(s.mark));
                // Stroked after the fill, which would otherwise cover the inner part of the
                // outline.
                batch.add_stroke(s.points, INK, OUTLINE_WIDTH, true);
                break;
            case Kind::LINE:
                // The dark stroke goes underneath and is 2 wider, so a line of width 2 gets a dark
                // base of 4 with 1 showing on each side.
                batch.add_stroke(s.points, INK, s.width + 2.0f);
                batch.add_stroke(s.points, s.mark == IVORY ? light : tint_, s.width);
                break;
            case Kind::ARC:
                batch.add_arc(s.center, s.radius, s.from, s.to, s.steps, paint_of(s.paint), s.width);
                break;
            case Kind::CIRCLE:
                batch.add_circle(s.center, s.radius, paint_of(s.paint), s.steps);
                break;
        }
    }
}

}  // namespace vostrel
