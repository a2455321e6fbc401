/*
 * Tests MoveIcon at three stages: the raw polygons that shapes() returns for a glyph id, the
 * coloured triangle batch held after refresh(), and the vertices that draw() puts on a canvas.
 * Glyph, tint and active flag go in through setup() and set_active(), and the colour tests then
 * look up the batch at known design points. Those points lie on a 64-unit square whatever the
 * icon's size, so only the fitting test deals with scale and offset. The remaining tests pin when
 * a rebuild happens and the exact extent of the drawn polygons.
 */
#include "game/kit/move_icon.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/draw_list_2d.hpp"
#include "engine/ui/canvas.hpp"

namespace vostrel {
namespace {

using engine::Color;
using engine::Vector2;

constexpr Color TINT{0.9f, 0.35f, 0.2f, 1.0f};

// Compares channel by channel, alpha included, with a small tolerance, because mixed, lightened
// and darkened colours carry rounding error.
bool same(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f &&
           std::abs(a.a - b.a) < 1e-5f;
}

// The colour of the fill vertex the batch holds exactly at a design point (outlines sit beside it).
Color fill_at(const Batch2D& batch, Vector2 point) {
    // Positions are compared exactly, which works for whole-number design points. INK is skipped
    // because an outline vertex may share the point, and the lowest matching index wins.
    for (size_t i = 0; i < batch.vertex_count(); ++i)
        if (batch.positions()[i] == point && !same(batch.colors()[i], MoveIcon::INK)) return batch.colors()[i];
    // ADD_FAILURE records the failure but does not leave the function, so a colour must still be
    // returned and the calling test carries on.
    ADD_FAILURE() << "no fill at (" << point.x << ", " << point.y << ")";
    return Color{};
}

bool has_color(const Batch2D& batch, Color color) {
    return std::any_of(batch.colors().begin(), batch.colors().end(), [&](Color c) { return same(c, color); });
}

// Refreshing first makes sure pending changes are in the batch before it is read. The batch is
// passed on by reference, so finish the checks on one result before changing the icon again.
const Batch2D& built(MoveIcon& icon) {
    icon.refresh();
    return icon.batch();
}

TEST(MoveIcon, AnInactiveGlyphGreysItsFillsButNotItsLines) {
    // The expected shades are worked out here from TINT, so a change to the icon's lightening or
    // darkening amounts needs the same change in this test.
    const Color light = engine::lightened(TINT, 0.28f);
    const Color shade = engine::darkened(TINT, 0.15f);
    const auto grey = [](Color c) { return engine::mixed(c, engine::hex_color("87917a"), 0.34f); };

    MoveIcon icon;
    icon.setup("jab", TINT);
    // No set_active() call comes before this, so the test also relies on a new icon starting
    // inactive.
    const Batch2D& dim = built(icon);
    EXPECT_TRUE(same(fill_at(dim, {17, 43}), grey(TINT)));   // the hand
    EXPECT_TRUE(same(fill_at(dim, {28, 28}), grey(TINT)));   // the thumb
    EXPECT_TRUE(same(fill_at(dim, {62, 23}), grey(TINT)));   // the burst's first point
    EXPECT_TRUE(same(fill_at(dim, {29, 42}), grey(shade)));  // the cuff
    // Creases and speed lines keep the light shade; nothing shows the plain tint or shade.
    EXPECT_TRUE(has_color(dim, light));
    // has_color() scans every vertex, so a single fill left ungreyed is enough to fail these two
    // checks.
    EXPECT_FALSE(has_color(dim, TINT));
    EXPECT_FALSE(has_color(dim, shade));
    EXPECT_TRUE(has_color(dim, MoveIcon::INK));

    icon.set_active(true);
    const Batch2D& lit = built(icon);
    EXPECT_TRUE(same(fill_at(lit, {17, 43}), TINT));
    EXPECT_TRUE(same(fill_at(lit, {29, 42}), shade));
    EXPECT_FALSE(has_color(lit, grey(TINT)));
}

TEST(MoveIcon, TwoGlyphsKeepTheirOwnGreenAndIvory) {
    // Each fixed colour is tried with two tints and both active states, four combinations in all,
    // since neither tinting nor greying may touch it.
    for (Color tint : {Color{1, 1, 1, 1}, TINT}) {
        for (bool active : {false, true}) {
            SCOPED_TRACE(active);
            MoveIcon coils;
            coils.setup("slinkyboop", tint);
            coils.set_active(active);
            EXPECT_TRUE(has_color(built(coils), MoveIcon::BLUE));
            EXPECT_TRUE(has_color(built(coils), MoveIcon::IVORY));
            MoveIcon bowl;
            bowl.setup("cosmicbowl", tint);
            bowl.set_active(active);
            EXPECT_TRUE(same(fill_at(built(bowl), {23, 37}), MoveIcon::BLUE));   // the ball's centre
        }
    }
}

TEST(MoveIcon, TheDesignSquareFitsTheShorterSideCentred) {
    struct Case {
        Vector2 size;
        float scale;
        Vector2 offset;
    };
    // The scale is the shorter side over 64, and the offset is half of what is left on the longer
    // side. For 100 by 60 the square is drawn 60 wide, leaving (100 - 60) / 2 = 20 on the left.
    const Case cases[] = {{{46, 46}, 46.0f / 64.0f, {0, 0}}, {{100, 60}, 60.0f / 64.0f, {20, 0}},
                          {{64, 80}, 1.0f, {0, 8}}};
    for (const Case& c : cases) {
        MoveIcon icon;
        icon.setup("bolt", TINT);
        icon.set_size(c.size);
        engine::DrawList2D list;
        // An identity transform and a white colour leave only the icon's own scale and offset to
        // be seen in the list.
        engine::Canvas canvas(list, engine::Transform2D(), Color{1, 1, 1, 1});
        icon.draw(canvas);
        const Batch2D& batch = icon.batch();
        ASSERT_EQ(list.triangle_count(), batch.triangle_count());
        // The list holds one vertex per batch index, so list vertex i is matched with the position
        // that indices()[i] names. The first and last index cover both ends of the batch.
        for (size_t i : {size_t{0}, batch.indices().size() - 1}) {
            const Vector2 want = batch.positions()[static_cast<size_t>(batch.indices()[i])] * c.scale + c.offset;
            EXPECT_NEAR(list.vertices()[i].position.x, want.x, 1e-4);
            EXPECT_NEAR(list.vertices()[i].position.y, want.y, 1e-4);
        }
    }
}

TEST(MoveIcon, RebuildsOnlyWhenSomethingShownChanges) {
    MoveIcon icon;
    icon.refresh();
    EXPECT_EQ(icon.rebuild_count(), 1);
    // Setting the flag to the value it already has must not count as a change.
    icon.set_active(false);
    icon.set_size({80, 80});   // the design square only moves
    icon.refresh();
    EXPECT_EQ(icon.rebuild_count(), 1);
    icon.set_active(true);
    icon.refresh();
    // The second refresh finds nothing new, so one change costs one rebuild.
    icon.refresh();
    EXPECT_EQ(icon.rebuild_count(), 2);
    icon.setup("hook", TINT);
    icon.refresh();
    EXPECT_EQ(icon.rebuild_count(), 3);
    EXPECT_EQ(icon.glyph(), "hook");
    // Choosing another glyph through setup() leaves the active flag as it was.
    EXPECT_TRUE(icon.is_active());
}

TEST(MoveIcon, AnUnknownMoveDrawsTheBurstAndDiamond) {
    // "JAB" is here because ids are matched with their case: only "jab" is known.
    for (const char* id : {"zap", "", "JAB"}) {
        const std::vector<MoveIcon::Shape> shapes = MoveIcon::shapes(id);
        ASSERT_EQ(shapes.size(), 2u) << id;
        EXPECT_EQ(shapes[0].points.size(), 16u);
        // The burst is centred on (32, 32) and starts at radius 24, so x is 32 + 24 = 56. The next
        // point lies at 0.36 * 24 = 8.64 from the centre.
        EXPECT_NEAR(shapes[0].points[0].x, 56.0f, 1e-4);
        const Vector2 d = shapes[0].points[1] - Vector2(32, 32);
        EXPECT_NEAR(std::hypot(d.x, d.y), 0.36f * 24, 1e-4);
        EXPECT_EQ(shapes[1].points, (std::vector<Vector2>{{32, 16}, {43, 32}, {32, 48}, {21, 32}}));
        EXPECT_EQ(shapes[1].mark, MoveIcon::IVORY);
    }
}

TEST(MoveIcon, EveryGlyphsPolygonsFillTheirBoxes) {
    const char* ids[] = {"jab", "hook", "wispfist", "bolt", "shard", "beam", "hatrang", "kick", "slam",
                         "bounce", "roll", "paddycake", "slinkyboop", "rummage", "cosmicbowl", "banana"};
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        // The fallback has two shapes, so a different count proves the id was recognised. A new
        // glyph made of exactly two shapes could not be listed here.
        EXPECT_NE(MoveIcon::shapes(id).size(), 2u);   // none is the default
        for (const MoveIcon::Shape& shape : MoveIcon::shapes(id)) {
            if (shape.kind != MoveIcon::Kind::POLYGON) continue;
            std::vector<int32_t> triangles;
            EXPECT_TRUE(engine::triangulate_polygon(shape.points, triangles));
        }
    }
    // The polygons drawn to a point count inside a box.
    struct Box {
        // The row for "beam" shape 0 reads: marked GOLD, 7 points, x from 13 to 61 and y from 9 to
        // 47. The shape number is a position in the returned list, so inserting a shape shifts the
        // rows after it.
        const char* id;
        size_t shape;
        Color mark;
        size_t points;
        float x0, x1, y0, y1;
    };
    const Color tint = MoveIcon::GOLD, light = MoveIcon::IVORY, shade = MoveIcon::SHADE;
    const Box boxes[] = {
        {"wispfist", 0, tint, 11, 8, 56, 6, 54},    {"bolt", 1, tint, 7, 19, 49, 5, 58},
        {"shard", 0, light, 9, 13, 49, 6, 54},      {"beam", 0, tint, 7, 13, 61, 9, 47},
        {"beam", 1, light, 5, 17, 55, 23, 44},      {"hatrang", 2, light, 9, 9, 55, 8, 44},
        {"hatrang", 3, shade, 4, 18, 43, 25, 36},   {"kick", 1, tint, 8, 12, 54, 10, 49},
        {"kick", 2, shade, 7, 21, 53, 33, 50},      {"slam", 1, shade, 6, 13, 49, 10, 42},
        {"slam", 2, tint, 5, 13, 46, 10, 32},       {"bounce", 1, tint, 12, 15, 45, 13, 51},
        {"bounce", 2, light, 7, 17, 39, 3, 21},     {"paddycake", 1, light, 8, 10, 30, 18, 50},
        {"paddycake", 2, tint, 8, 34, 54, 18, 50},  {"slinkyboop", 9, light, 4, 18, 42, 6, 25},
        {"rummage", 0, shade, 8, 10, 56, 10, 50},   {"rummage", 1, tint, 4, 12, 47, 33, 45},
        {"cosmicbowl", 0, light, 6, 43, 55, 14, 44}, {"cosmicbowl", 1, light, 6, 51, 61, 18, 46},
        {"banana", 0, tint, 12, 11, 51, 9, 55},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(std::string(b.id) + " shape " + std::to_string(b.shape));
        const std::vector<MoveIcon::Shape> shapes = MoveIcon::shapes(b.id);
        // Checked before indexing, because an index past the end would be undefined behaviour.
        ASSERT_LT(b.shape, shapes.size());
        const MoveIcon::Shape& s = shapes[b.shape];
        ASSERT_EQ(s.kind, MoveIcon::Kind::POLYGON);
        EXPECT_EQ(s.mark, b.mark);
        ASSERT_EQ(s.points.size(), b.points);
        // The starting values lie far outside the design square, so the first point replaces all
        // four.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (Vector2 p : s.points) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        // Exact comparison holds because the extreme corners are whole numbers, which a float
        // stores without rounding.
        EXPECT_EQ(x0, b.x0);
        EXPECT_EQ(x1, b.x1);
        EXPECT_EQ(y0, b.y0);
        EXPECT_EQ(y1, b.y1);
    }
}

}  // namespace
}  // namespace vostrel
