// The small drawn widgets: the hexagon plate, the glove cursor, the belt badge and the dot-matrix date.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/color.hpp"
#include "engine/render/draw_list_2d.hpp"
#include "engine/ui/canvas.hpp"
#include "game/kit/belt_badge.hpp"
#include "game/kit/dot_date.hpp"
#include "game/kit/ui_cursor.hpp"
#include "game/kit/ui_hex.hpp"

namespace vostrel {
namespace {

using engine::Color;
using engine::Vector2;

// Compares with a tolerance because the expected points are decimal fractions worked out by hand.
void expect_point(Vector2 got, Vector2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4);
    EXPECT_NEAR(got.y, want.y, 1e-4);
}

TEST(UiHex, FourNestedHexagonsFromBezelToFill) {
    UiHex hex;
    hex.set_size({100, 40});
    hex.refresh();
    const Batch2D& batch = hex.batch();
    // Four hexagons of 6 vertices and 4 triangles each. They are stored from the outside in, so
    // vertex 6 * k is the first corner of ring k, and corners run clockwise from the top left.
    ASSERT_EQ(batch.vertex_count(), 24u);
    ASSERT_EQ(batch.triangle_count(), 16u);
    // The corner cut is 0.22 of the width, 22 px of 100; the inset ring uses its own width, 0.22 x
    // 94 = 20.68.
    expect_point(batch.positions()[0], {22, 0});
    expect_point(batch.positions()[2], {100, 20});
    // Inset 3: w = 94, cut = 20.68.
    expect_point(batch.positions()[6], {3 + 20.68f, 3});
    expect_point(batch.positions()[6 + 4], {3 + 20.68f, 37});
    const Color fill{0.55f, 0.09f, 0.16f, 1};
    // One colour per ring, read at its first vertex: bezel, lighter fill, darker fill, then the
    // plain fill.
    EXPECT_EQ(batch.colors()[0], (Color{0.78f, 0.68f, 0.42f, 1}));
    EXPECT_EQ(batch.colors()[6], engine::lightened(fill, 0.12f));
    EXPECT_EQ(batch.colors()[12], engine::darkened(fill, 0.4f));
    EXPECT_EQ(batch.colors()[18], fill);

    hex.refresh();
    EXPECT_EQ(hex.rebuild_count(), 1);
    hex.set_bezel(engine::hex_color("f2d282"));
    hex.refresh();
    EXPECT_EQ(hex.batch().colors()[0], engine::hex_color("f2d282"));
    hex.set_size({74, 42});
    hex.refresh();
    // One build at first, one for the bezel and one for the size; the repeated refresh added none.
    EXPECT_EQ(hex.rebuild_count(), 3);
}

TEST(UiCursor, AGloveInUnitsOfTheShorterSide) {
    UiCursor cursor;
    cursor.set_size({100, 50});
    cursor.refresh();
    const Batch2D& batch = cursor.batch();
    // Three filled and outlined shapes (13 outline segments) and three knuckle lines.
    EXPECT_EQ(batch.triangle_count(), (3 + 2 + 2) + 2 * 13 + 2 * 3);
    // Both coordinates scale by 50, the shorter side, which gives (13, 24.5); the width of 100
    // plays no part.
    expect_point(batch.positions()[0], Vector2(0.18f, 0.44f) * 50.0f + Vector2(4, 2.5f));
    EXPECT_EQ(batch.colors()[0], (Color{0.98f, 0.98f, 0.96f, 1}));
}

TEST(BeltBadge, DrawsTheBeltColourWithSmoothedOutlines) {
    BeltBadge badge;
    EXPECT_EQ(badge.custom_minimum_size, Vector2(64, 42));
    EXPECT_EQ(badge.mouse_filter, engine::MouseFilter::PASS);
    EXPECT_EQ(badge.belt_color(), engine::hex_color("e8e3d7"));
    badge.refresh();
    EXPECT_EQ(badge.batch().colors()[0], engine::darkened(engine::hex_color("e8e3d7"), 0.12f));

    const Color red{0.8f, 0.1f, 0.1f, 1};
    badge.set_belt(red, "Red Belt");
    EXPECT_EQ(badge.tooltip_text, "Red Belt");
    engine::DrawList2D list;
    engine::Canvas canvas(list, engine::Transform2D(), Color{1, 1, 1, 1});
    badge.draw(canvas);
    // The second build came from draw() itself, which brings a changed badge up to date without a
    // call to refresh().
    EXPECT_EQ(badge.rebuild_count(), 2);
    EXPECT_EQ(badge.batch().colors()[0], engine::darkened(red, 0.12f));
    // The fills are one batch of 4 pieces; the outlines and lines come on top of them.
    EXPECT_EQ(badge.batch().triangle_count(), 6u + 2u + 2u + 3u);
    // The outlines go straight to the draw list and are not part of the batch, so the list holds
    // clearly more than the batch's 13 triangles.
    EXPECT_GT(list.triangle_count(), badge.batch().triangle_count() + 20);
    badge.set_size({200, 100});   // fixed pixels: a new size changes nothing
    badge.draw(canvas);
    EXPECT_EQ(badge.rebuild_count(), 2);
}

TEST(DotDate, TheReadoutOfADate) {
    struct Case {
        const char* month;
        int day;
        int year;
        const char* readout;
    };
    // Weeks are counted in sevens from day 1: 21 is still the third and 22 starts the fourth,
    // which also takes days 29 to 31. Day 0 falls in the first week. The year keeps two digits,
    // padded as in 05, and -1 wraps to 99.
    const Case cases[] = {
        {"Mar", 22, 2026, "4thWK MAR 26"}, {"Mar", 21, 2026, "3rdWK MAR 26"}, {"jan", 1, 2005, "1stWK JAN 05"},
        {"Feb", 8, 2000, "2ndWK FEB 00"},  {"Dec", 31, 1999, "4thWK DEC 99"}, {"Oct", 0, -1, "1stWK OCT 99"},
        {"Nov", 14, 2031, "2ndWK NOV 31"}, {"Sep", 15, 2024, "3rdWK SEP 24"},
    };
    for (const Case& c : cases) {
        DotDate date;
        date.set_date(c.month, c.day, c.year);
        EXPECT_EQ(date.readout(), c.readout) << c.month << " " << c.day;
    }
}

TEST(DotDate, RebuildsOnlyWhenTheReadoutChanges) {
    DotDate date;
    EXPECT_EQ(date.mouse_filter, engine::MouseFilter::IGNORE);
    EXPECT_EQ(date.custom_minimum_size, Vector2(234, 40));
    date.set_date("Mar", 22, 2026);
    date.refresh();
    date.set_date("Mar", 22, 2026);
    date.set_date("Mar", 29, 2126);   // the same readout
    date.refresh();
    // Three dates were set, but they share one readout, so the second refresh finds nothing to do.
    EXPECT_EQ(date.rebuild_count(), 1);
    date.set_date("Apr", 1, 2026);
    date.refresh();
    EXPECT_EQ(date.rebuild_count(), 2);
}

TEST(DotDate, EveryListedCharacterHasAFiveBySevenGlyph) {
    // The capitals spell the months and WK; the small letters are those of 1st, 2nd, 3rd and 4th.
    const std::string listed = "0123456789ABCDEFGJKLMNOPRSTUVWYdhnrst";
    for (char c : listed) {
        const char* rows = DotDate::glyph(c);
        ASSERT_NE(rows, nullptr) << c;
        const std::string text(rows);
        ASSERT_EQ(text.size(), 7u * 5 + 6) << c;
        // Every sixth character has to be the slash between rows, and each of the others a 1 or a
        // 0.
        for (size_t i = 0; i < text.size(); ++i)
            EXPECT_EQ(text[i], i % 6 == 5 ? '/' : text[i] == '1' ? '1' : '0') << c;
    }
    EXPECT_STREQ(DotDate::glyph('0'), "01110/10001/10001/10001/10001/10001/01110");
    // Case matters: there is an "h" but no "H". A blank has no glyph either.
    for (char c : std::string("HIQXZaz ")) EXPECT_EQ(DotDate::glyph(c), nullptr) << c;
}

TEST(DotDate, CellsSitOnTheirGrid) {
    DotDate date;
    date.set_date("Mar", 22, 2026);
    date.refresh();
    const Batch2D& batch = date.batch();
    // The plate, then per glyph cell a glow and a dot when lit, a faint dot when not; blanks draw nothing.
    int lit = 0, cells = 0;
    // The blanks of the readout are left out here, because their null glyph cannot be made into a
    // string.
    for (char c : std::string("4thWKMAR26")) {
        const std::string rows = DotDate::glyph(c);
        for (char cell : rows) {
            if (cell == '/') continue;
            ++cells;
            if (cell == '1') ++lit;
        }
    }
    // Each cell draws one circle and a lit cell a second one. A circle takes 19 vertices, the
    // first at its centre, and what is left over belongs to the plate.
    const size_t circles = static_cast<size_t>(cells + lit);
    const size_t plate = batch.vertex_count() - circles * 19;
    EXPECT_GT(plate, 4u);
    // "4": row 0 is "00010": the first cell is unlit at (10.4, 9.6), the fourth lit 3 cells on.
    expect_point(batch.positions()[plate], {10.4f, 9.6f});
    EXPECT_EQ(batch.colors()[plate], (Color{0.32f, 0.2f, 0.07f, 0.16f}));
    // Three unlit cells took one circle each, so the fourth cell's glow is circle 3 and its dot
    // circle 4.
    expect_point(batch.positions()[plate + 3 * 19], {10.4f + 3 * 2.88f, 9.6f});
    EXPECT_EQ(batch.colors()[plate + 3 * 19], (Color{1.0f, 0.5f, 0.06f, 0.1f}));
    EXPECT_EQ(batch.colors()[plate + 4 * 19], engine::hex_color("edb546"));
    // "M" of the month: after "4thWK" (5 glyphs) and a blank.
    const float m_x = 10.4f + 5 * 18.4f + 12.0f;
    bool found = false;
    // The number of circles before the "M" depends on how many cells are lit, so its first cell is
    // searched for by position, looking at centres only.
    for (size_t i = plate; i < batch.vertex_count(); i += 19)
        found = found || (std::abs(batch.positions()[i].x - m_x) < 1e-3f && std::abs(batch.positions()[i].y - 9.6f) < 1e-3f);
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace vostrel
