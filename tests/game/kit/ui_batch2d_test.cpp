/*
 * Pins down the 2D triangle batch by the geometry it stores and by what flush writes into a
 * canvas's draw list. Shapes are added first, then read back as positions, colours and indices, so
 * counts and corner order are compared as plain numbers. Strokes, arcs and outlines come out as
 * separate quads of four vertices, and the later tests index into the vertex list on that basis.
 * The panel frame is read the same way, since it is built into the same batch.
 */
#include "game/kit/ui_batch2d.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/draw_list_2d.hpp"
#include "engine/render/transform3d.hpp"
#include "engine/ui/canvas.hpp"
#include "game/kit/panel_skin.hpp"

namespace vostrel {
namespace {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

constexpr Color RED{1, 0, 0, 1};

TEST(Batch2D, WhatEachShapeAdds) {
    struct Case {
        const char* what;
        std::function<void(Batch2D&)> add;
        size_t vertices;
        size_t triangles;
    };
    // Four points make three segments when open and four when closed. A segment is its own quad,
    // so that is 3 * 4 = 12 vertices and 6 triangles against 16 and 8.
    const std::vector<Vector2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Input that makes no shape adds nothing at all, neither vertices nor colours: too few points,
    // a self-crossing outline, or three colours for four points. A simple polygon of n points
    // gives n - 2 triangles, so the concave one of five gives 3.
    const Case cases[] = {
        {"a stroke of one point", [](Batch2D& b) { b.add_stroke({{1, 1}}, RED, 2.0f); }, 0, 0},
        {"a polygon of two points", [](Batch2D& b) { b.add_poly({{0, 0}, {5, 5}}, RED); }, 0, 0},
        {"a segment of length 0", [](Batch2D& b) { b.add_stroke({{3, 3}, {3, 3}}, RED, 2.0f); }, 0, 0},
        {"an open stroke of four points", [&](Batch2D& b) { b.add_stroke(square, RED, 2.0f); }, 12, 6},
        {"a closed stroke of four points", [&](Batch2D& b) { b.add_stroke(square, RED, 2.0f, true); }, 16, 8},
        {"a rectangle outline", [](Batch2D& b) { b.add_rect_outline(Rect2(0, 0, 5, 5), RED); }, 16, 8},
        {"a rectangle", [](Batch2D& b) { b.add_rect(Rect2(1, 2, 3, 4), RED); }, 4, 2},
        {"a circle", [](Batch2D& b) { b.add_circle({5, 5}, 3.0f, RED); }, 19, 18},
        {"an arc of 6 steps", [](Batch2D& b) { b.add_arc({0, 0}, 5.0f, 0.0f, 1.0f, 6, RED, 1.0f); }, 24, 12},
        {"a concave polygon", [](Batch2D& b) { b.add_poly({{0, 0}, {10, 0}, {5, 3}, {10, 10}, {0, 10}}, RED); },
         5, 3},
        {"a self-crossing polygon", [](Batch2D& b) { b.add_poly({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, RED); }, 0,
         0},
        {"a gradient with a colour short",
         [&](Batch2D& b) { b.add_poly_grad(square, {RED, RED, RED}); }, 0, 0},
        {"a gradient polygon", [&](Batch2D& b) { b.add_poly_grad(square, {RED, RED, RED, RED}); }, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Batch2D batch;
        c.add(batch);
        EXPECT_EQ(batch.vertex_count(), c.vertices);
        EXPECT_EQ(batch.colors().size(), c.vertices);
        EXPECT_EQ(batch.triangle_count(), c.triangles);
        // An index equal to the vertex count would already read past the end of the vertex list.
        for (int32_t index : batch.indices()) EXPECT_LT(static_cast<size_t>(index), batch.vertex_count());
    }
}

TEST(Batch2D, ShapesFollowTheScreenConventions) {
    Batch2D batch;
    batch.add_rect(Rect2(1, 2, 3, 4), RED);
    // The corners run from the top left to the right and then down: x from 1 to 1 + 3, y from 2 to
    // 2 + 4.
    EXPECT_EQ(batch.positions(), (std::vector<Vector2>{{1, 2}, {4, 2}, {4, 6}, {1, 6}}));
    EXPECT_EQ(batch.indices(), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));

    // Each add's indices start after the vertices before it; a quarter turn points down the screen.
    batch.add_arc({10, 10}, 5.0f, 0.0f, engine::PI / 2, 1, RED, 1.0f);
    EXPECT_EQ(batch.indices()[6], 4);
    // The arc's single quad is vertices 4 to 7, and 5 and 6 are the two sides of its far end.
    // Their mean lies on the centre line, at radius 5 below (10, 10).
    const Vector2 end = (batch.positions()[5] + batch.positions()[6]) * 0.5f;
    EXPECT_NEAR(end.x, 10.0f, 1e-4);
    EXPECT_NEAR(end.y, 15.0f, 1e-4);

    // A hairline stroke is still 1 px wide; a wide one is its width.
    Batch2D thin;
    thin.add_stroke({{0, 0}, {10, 0}}, RED, 0.2f);
    EXPECT_EQ(thin.positions()[0], Vector2(0, -0.5f));
    EXPECT_EQ(thin.positions()[3], Vector2(0, 0.5f));
    Batch2D wide;
    wide.add_stroke({{0, 0}, {0, 10}}, RED, 4.0f);
    // The first vertex lies half the width to the side, at (d.y, -d.x) for direction d: up for a
    // stroke going right, right for one going down.
    EXPECT_EQ(wide.positions()[0], Vector2(2, 0));
}

TEST(Batch2D, FlushDrawsEveryTriangleInOneCallAndKeepsThem) {
    engine::DrawList2D list;
    engine::Canvas canvas(list, engine::Transform2D(), Color{1, 1, 1, 1});
    Batch2D batch;
    batch.flush(canvas);
    EXPECT_TRUE(list.empty());

    batch.add_circle({5, 5}, 3.0f, RED);
    batch.add_rect(Rect2(0, 0, 2, 2), Color{0, 0, 1, 0.5f});
    batch.flush(canvas);
    // 18 triangles of the circle and 2 of the rectangle.
    ASSERT_EQ(list.triangle_count(), 20u);
    EXPECT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.vertices().back().color, (Color{0, 0, 1, 0.5f}));
    batch.flush(canvas);
    EXPECT_EQ(list.triangle_count(), 40u);
    // The draw list holds three vertices a triangle, so 20 triangles fill 60 entries and the
    // second flush starts at entry 60.
    for (size_t i = 0; i < 60; ++i)
        EXPECT_EQ(list.vertices()[i].position, list.vertices()[i + 60].position);

    // Through a frame: the design space of a widget scaled onto its pixels.
    engine::DrawList2D mapped;
    engine::Canvas mapped_canvas(mapped, engine::Transform2D(), Color{1, 1, 1, 1});
    engine::Transform2D frame;
    frame.x = {0.5f, 0};
    frame.y = {0, 0.5f};
    frame.origin = {20, 0};
    Batch2D square;
    square.add_rect(Rect2(0, 0, 64, 64), RED);
    square.flush(mapped_canvas, frame);
    // Entry 2 is the corner (64, 64): 64 * 0.5 + 20 = 52 and 64 * 0.5 = 32.
    EXPECT_EQ(mapped.vertices()[2].position, Vector2(52, 32));
}

TEST(PanelSkin, FrameRailsAndBracketsScaleWithTheBox) {
    Batch2D batch;
    PanelSkin::build_frame(batch, {200, 36});
    // Two rails and eight brackets of four segments each.
    ASSERT_EQ(batch.triangle_count(), 2u * (2 + 8 * 4));
    // Scale 0.5: rails from x = 15 to 185, 1 px wide, at y = 5 and 31 (the inset is not scaled).
    const std::vector<Vector2>& p = batch.positions();
    // The rails are one quad each, vertices 0 to 3 and 4 to 7. The brackets follow from vertex 8
    // with 4 * 4 = 16 vertices apiece.
    EXPECT_EQ(p[0], Vector2(15, 4.5f));
    EXPECT_EQ(p[1], Vector2(185, 4.5f));
    EXPECT_EQ(p[2], Vector2(185, 5.5f));
    EXPECT_EQ(p[4], Vector2(15, 30.5f));
    EXPECT_EQ(p[5], Vector2(185, 30.5f));
    EXPECT_NEAR(batch.colors()[0].a, 0.38f, 1e-6);
    // The top-left bracket starts at (3, 30) * 0.5; the bottom-right one's second copy 5 px further in.
    const Vector2 first = (p[8] + p[11]) * 0.5f;
    EXPECT_NEAR(first.x, 1.5f, 1e-5);
    EXPECT_NEAR(first.y, 15.0f, 1e-5);
    const size_t last_bracket = 8 + 7 * 16;
    const Vector2 inner = (p[last_bracket] + p[last_bracket + 3]) * 0.5f;
    // The shift of 5 is scaled like the rest: (3 + 5) * 0.5 = 4 from the right and (30 + 5) * 0.5
    // = 17.5 from the bottom.
    EXPECT_NEAR(inner.x, 200 - 4.0f, 1e-4);
    EXPECT_NEAR(inner.y, 36 - 17.5f, 1e-4);

    // A box of 72 px or more keeps the design size.
    Batch2D big;
    PanelSkin::build_frame(big, {300, 100});
    EXPECT_EQ(big.positions()[0], Vector2(30, 4.5f));
}

}  // namespace
}  // namespace vostrel
