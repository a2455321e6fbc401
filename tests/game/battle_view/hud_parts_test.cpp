// The HUD's drawing vocabulary and small widgets: the console skin's shapes, the label makers, the fonts,
// the portrait frame's fallback, the HP loss slice, the range gauge and the damage readout.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/render/draw_list_2d.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "game/battle_view/battle_console_skin.hpp"
#include "game/battle_view/battle_font.hpp"
#include "game/battle_view/damage_readout.hpp"
#include "game/battle_view/hp_loss_slice.hpp"
#include "game/battle_view/hud_style.hpp"
#include "game/battle_view/ui_range_gauge.hpp"
#include "game/kit/ui_batch2d.hpp"
#include "tests/game/battle_view/hud_fixture.hpp"

namespace hud_test {
namespace {

using engine::Color;
using vostrel::BattleConsoleSkin;
using vostrel::Batch2D;

// Checks the HUD's pieces without rendering a picture: shapes are built into a batch, which is
// then asked for its colours and its triangle count, and has_color() looks for one colour within a
// small tolerance. Static helpers such as cell_rect() and placement() are compared with worked
// numbers, and the gauge and the loss slice are sized and driven by hand. The last two tests need
// HudWorld, because a damage readout is a child of the HUD and lives on stepped time.
bool has_color(const Batch2D& batch, Color want, float tolerance = 1e-4f) {
    for (const Color& c : batch.colors())
        if (std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
            std::abs(c.b - want.b) <= tolerance && std::abs(c.a - want.a) <= tolerance)
            return true;
    return false;
}

TEST(ConsoleSkin, ChamferCutsAtMostAQuarterOfTheShorterSide) {
    const std::vector<engine::Vector2> small = BattleConsoleSkin::chamfer(0, 0, 60, 20, 5);
    ASSERT_EQ(small.size(), 8u);
    // The requested cut of 5 comes back as 4.8, which is 0.24 of the 20 high side. The 66 x 74 box
    // below has room, so its cut stays at the full 5.
    EXPECT_FLOAT_EQ(small[0].x, 4.8f);
    EXPECT_FLOAT_EQ(small[2].y, 4.8f);
    const std::vector<engine::Vector2> big = BattleConsoleSkin::chamfer(10, 20, 66, 74, 5);
    // The points start on the top edge, just after the cut top left corner, and run clockwise on
    // screen with two to a corner. The box spans x 10 to 76 and y 20 to 94, so a cut of 5 gives 15
    // and 71 across, 25 and 89 down.
    const engine::Vector2 want[] = {{15, 20}, {71, 20}, {76, 25}, {76, 89}, {71, 94}, {15, 94}, {10, 89}, {10, 25}};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(big[i].x, want[i].x) << i;
        EXPECT_FLOAT_EQ(big[i].y, want[i].y) << i;
    }
}

TEST(ConsoleSkin, TinyBoxesAndSurroundsDrawNothing) {
    BattleConsoleSkin tile;
    tile.kind = "tile";
    Batch2D batch;
    tile.build(batch, {0, 0, 60, 3});
    EXPECT_EQ(batch.triangle_count(), 0u);
    // These kinds get an ordinary 100 x 40 box, so it is their kind and not a lack of room that
    // leaves the batch empty.
    for (const char* kind : {"shell", "centre", "tray", "hit", "guts"}) {
        BattleConsoleSkin skin;
        skin.kind = kind;
        Batch2D b;
        skin.build(b, {0, 0, 100, 40});
        EXPECT_EQ(b.triangle_count(), 0u) << kind;
    }
}

TEST(ConsoleSkin, EachTileStateDrawsItsTable) {
    // The strokes list holds just the lines a state adds beyond the eight edges; an empty list
    // means it adds none.
    struct Case { const char* state; Color top, edge; std::vector<Color> strokes; };
    const Case cases[] = {
        {"executing", {0.2f, 0.08f, 0.09f, 0.9f}, vostrel::CRIMSON, {vostrel::CRIMSON}},
        {"selected_ready", {0.13f, 0.17f, 0.16f, 0.9f}, vostrel::GOLD,
         {vostrel::with_alpha(vostrel::IVORY, 0.45f), vostrel::SAGE}},
        {"selected", {0.14f, 0.14f, 0.17f, 0.86f}, vostrel::GOLD, {vostrel::GOLD}},
        {"ready", BattleConsoleSkin::OBSIDIAN_HI, vostrel::with_alpha(vostrel::SAGE, 0.72f),
         {vostrel::with_alpha(vostrel::SAGE, 0.85f)}},
        {"in_range", {0.09f, 0.11f, 0.14f, 0.74f}, vostrel::with_alpha(vostrel::GOLD, 0.42f), {}},
        {"disabled", BattleConsoleSkin::OBSIDIAN_DIM, vostrel::with_alpha(vostrel::IVORY, 0.14f), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        BattleConsoleSkin skin;
        skin.kind = "tile";
        skin.state = c.state;
        Batch2D batch;
        skin.build(batch, {0, 0, 66, 74});
        EXPECT_TRUE(has_color(batch, c.top));
        EXPECT_TRUE(has_color(batch, c.edge));
        for (const Color& stroke : c.strokes) EXPECT_TRUE(has_color(batch, stroke));
        // The glass (six triangles of the octagon) and its eight edge strokes, then the extra strokes.
        EXPECT_EQ(batch.triangle_count(), 6u + 16u + 2u * c.strokes.size());
    }
}

TEST(ConsoleSkin, TitleUnderlinesByState) {
    struct Case { const char* state; Color color; };
    const Case cases[] = {{"executing", vostrel::CRIMSON}, {"ready", vostrel::GOLD},
                          {"idle", vostrel::with_alpha(vostrel::IVORY, 0.22f)}};
    for (const Case& c : cases) {
        BattleConsoleSkin skin;
        skin.kind = "title";
        skin.state = c.state;
        Batch2D batch;
        skin.build(batch, {0, 0, 200, 40});
        // One underline is a single quad of two triangles, so the colour found next must be the
        // line's own.
        EXPECT_EQ(batch.triangle_count(), 2u) << c.state;
        EXPECT_TRUE(has_color(batch, c.color)) << c.state;
    }
}

TEST(HudStyle, MakersAndFonts) {
    hud_test::SourceAssetsOnly assets;  // without the build's baked portraits every frame shows the initial
    EXPECT_EQ(vostrel::eyebrow("The Haunt")->text(), "THE HAUNT");
    // Two calls must give equal results, so the font is shared between its users and not made anew
    // for each label.
    EXPECT_EQ(vostrel::BattleFont::table_font(), vostrel::BattleFont::table_font());
    EXPECT_EQ(vostrel::BattleFont::damage_font(), vostrel::BattleFont::damage_font());
    ASSERT_NE(vostrel::BattleFont::serif_bold(), nullptr);
    EXPECT_NE(vostrel::BattleFont::serif_bold(), vostrel::BattleFont::serif_medium());
    vostrel::PortraitCache cache;
    // An empty species still gets a letter, M, whereas golem below is shown by its own first
    // letter in upper case.
    std::unique_ptr<engine::PanelContainer> frame = vostrel::portrait_frame(cache, "", 84);
    const auto* initial = dynamic_cast<const engine::Label*>(frame->find_child("Initial"));
    ASSERT_NE(initial, nullptr);
    EXPECT_EQ(initial->text(), "M");
    // 0.46 * 84 is 38.64, and the cast drops the fraction, so the size is 38.
    EXPECT_EQ(initial->font_size, static_cast<int>(0.46 * 84));
    std::unique_ptr<engine::PanelContainer> golem = vostrel::portrait_frame(cache, "golem", 44);
    EXPECT_EQ(dynamic_cast<const engine::Label*>(golem->find_child("Initial"))->text(), "G");
}

// The portrait the build bakes for a species covers its frame in place of the initial.
TEST(HudStyle, ABakedPortraitCoversTheFrame) {
    // SourceAssetsOnly is left out on purpose here: it hides the build's generated assets, and the
    // baked portrait is one of them.
    vostrel::PortraitCache cache;
    std::unique_ptr<engine::PanelContainer> golem = vostrel::portrait_frame(cache, "golem", 44);
    EXPECT_NE(golem->find_child("Portrait"), nullptr);
    EXPECT_EQ(golem->find_child("Initial"), nullptr);
}

TEST(HpLossSlice, DrawsTheLossBetweenItsFractions) {
    struct Case { double target, displayed; bool draws; double want_target, want_displayed; };
    // Both fractions are held within 0 to 1, and the displayed one is not allowed below the
    // target. So 0.3 against a target of 0.4 becomes 0.4 and leaves no width to draw, while -0.2
    // and 1.5 become 0 and 1, a loss across the whole bar.
    const Case cases[] = {{0.4, 0.3, false, 0.4, 0.4}, {-0.2, 1.5, true, 0.0, 1.0}, {0.5, 0.8, true, 0.5, 0.8}};
    for (const Case& c : cases) {
        vostrel::HpLossSlice slice;
        slice.set_loss(c.target, c.displayed);
        slice.layout_in({202, 12});
        slice.set_size({202, 12});
        slice.layout_in({202, 12});
        EXPECT_DOUBLE_EQ(slice.target_fraction(), c.want_target);
        EXPECT_DOUBLE_EQ(slice.displayed_fraction(), c.want_displayed);
        engine::DrawList2D list;
        engine::Canvas canvas(list, engine::Transform2D(), {1, 1, 1, 1});
        slice.draw(canvas);
        EXPECT_EQ(!list.empty(), c.draws) << c.target << " " << c.displayed;
    }
}

TEST(RangeGauge, CellsAndMarks) {
    const engine::Rect2 first = vostrel::UiRangeGauge::cell_rect(1, 278);
    EXPECT_FLOAT_EQ(first.position.x, 12.0f);
    // The rail keeps 10 free at both ends, so a cell takes (278 - 20) / 4 = 64.5. An inset of 2 on
    // either side then gives x 12 and a width of 60.5.
    EXPECT_FLOAT_EQ(first.size.x, 64.5f - 4.0f);
    EXPECT_FLOAT_EQ(vostrel::UiRangeGauge::cell_rect(4, 278).position.x, 10.0f + 3 * 64.5f + 2.0f);
    EXPECT_FLOAT_EQ(first.position.y, 8.0f);
    EXPECT_FLOAT_EQ(first.size.y, 14.0f);
    // A gauge narrower than 28 still has a rail of 8.
    EXPECT_FLOAT_EQ(vostrel::UiRangeGauge::cell_rect(2, 20).position.x, 10.0f + 2.0f + 2.0f);

    vostrel::UiRangeGauge gauge;
    gauge.set_size({278, 28});
    // The arguments are the position along the rail, the current band and the selected band, as
    // the later call with 5 and 2 shows: there the current cell goes and the selected one stays.
    gauge.set_spacing(0.5, 2, 2);  // selected = current
    gauge.rebuild();
    EXPECT_TRUE(has_color(gauge.batch(), vostrel::GOLD));
    EXPECT_TRUE(has_color(gauge.batch(), vostrel::SAGE));
    EXPECT_TRUE(has_color(gauge.batch(), {0.14f, 0.22f, 0.17f, 0.88f}));
    EXPECT_FALSE(has_color(gauge.batch(), {0.18f, 0.15f, 0.1f, 0.8f}));  // no selected-only cell, so no diamond
    const int redraws = gauge.redraws();
    // A move of 0.0004 is too small to redraw for, so the count holds; the change of band from 2
    // to 5 below does cost a redraw.
    gauge.set_spacing(0.5004, 2, 2);
    gauge.rebuild();
    EXPECT_EQ(gauge.redraws(), redraws);
    gauge.set_spacing(0.5004, 5, 2);
    gauge.rebuild();
    EXPECT_EQ(gauge.redraws(), redraws + 1);
    EXPECT_FALSE(has_color(gauge.batch(), {0.14f, 0.22f, 0.17f, 0.88f}));  // out of reach: no current cell
    EXPECT_TRUE(has_color(gauge.batch(), {0.18f, 0.15f, 0.1f, 0.8f}));
    // Distances stop at 5, one past the four cells, which stands for out of reach.
    gauge.set_distance(9);
    EXPECT_EQ(gauge.distance(), 5);
}

TEST(DamageReadout, CountSteps) {
    const auto steps = [](int total) {
        // Samples the count at the end of each of its six steps. The value is the total's share
        // rounded up: for 7 the first step is 7 / 6 = 1.17, shown as 2, and a total of 1 shows 1
        // throughout.
        std::vector<int> out;
        for (int i = 1; i <= 6; ++i) out.push_back(vostrel::DamageReadout::shown_at(total, i / 6.0));
        return out;
    };
    EXPECT_EQ(steps(1), (std::vector<int>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(steps(7), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(steps(100), (std::vector<int>{17, 34, 50, 67, 84, 100}));
    // Fraction zero already shows the first step, so a hit of 100 opens on 17 and not on 0.
    EXPECT_EQ(vostrel::DamageReadout::shown_at(100, 0.0), 17);
}

TEST(DamageReadout, SizeFactorAndPlacement) {
    EXPECT_EQ(vostrel::DamageReadout::number_size("42"), 84);
    const int wide = vostrel::DamageReadout::number_size("888888");
    EXPECT_LT(wide, 84);
    EXPECT_GE(wide, 42);
    EXPECT_EQ(vostrel::DamageReadout::number_size("88888888888888888888"), 42);
    // The factor is the view height over 720, held between 0.58 and 1.2: 360 would give 0.5 and is
    // raised, 1080 would give 1.5 and is lowered.
    EXPECT_DOUBLE_EQ(vostrel::DamageReadout::screen_factor(360), 0.58);
    EXPECT_DOUBLE_EQ(vostrel::DamageReadout::screen_factor(1080), 1.2);
    EXPECT_DOUBLE_EQ(vostrel::DamageReadout::screen_factor(720), 1.0);
    struct Case { engine::Vector2 projected; engine::Vector2 want; };
    // The card is 280 x 146, centred across the point and with 0.57 of its height above it, so 640
    // gives x 500. The sides keep 10 from the view's edges. The last two arguments bound it
    // vertically: its top stays at 80 or below, and its bottom at 500 or above, so y is at most
    // 354.
    const Case cases[] = {{{640, 300}, {500, 300 - 0.57f * 146}},
                          {{0, 300}, {10, 300 - 0.57f * 146}},
                          {{1280, 300}, {1280 - 280 - 10, 300 - 0.57f * 146}},
                          {{640, 0}, {500, 80}},
                          {{640, 720}, {500, 500 - 146}}};
    for (const Case& c : cases) {
        const engine::Vector2 got = vostrel::DamageReadout::placement(c.projected, {1280, 720}, 1.0, 80, 500);
        EXPECT_NEAR(got.x, c.want.x, 1e-3) << c.projected.x << "," << c.projected.y;
        EXPECT_NEAR(got.y, c.want.y, 1e-3) << c.projected.x << "," << c.projected.y;
    }
}

TEST(DamageReadout, FollowsItsFighterAndEndsWithIt) {
    HudWorld world;
    world.setup();
    auto camera = std::make_unique<engine::Camera3D>("Camera");
    engine::Camera3D* cam = world.battle->add_child(std::move(camera));
    cam->look_at_from_position({0, 2, 8}, {0, 1, 0});
    world.hud->add_damage_readout(*world.remote, 32, 5, true);
    vostrel::DamageReadout* card = nullptr;
    for (engine::Node* child : world.hud->children())
        if (auto* r = dynamic_cast<vostrel::DamageReadout*>(child)) card = r;
    ASSERT_NE(card, nullptr);
    // No frame has run yet, so this is the first counting step: 32 / 6 = 5.33, rounded up to 6.
    EXPECT_EQ(card->shown(), 6);
    ASSERT_NE(card->halo(), nullptr);
    ASSERT_NE(card->guts_line(), nullptr);
    EXPECT_EQ(card->guts_line()->text(), "Guts -5");
    world.step(0.25);
    EXPECT_EQ(card->number()->text(), "32");
    EXPECT_EQ(card->halo()->text(), "32");
    engine::Weak<vostrel::DamageReadout> weak = card;
    // The free is queued and not done at the call, so two frames run before the card is expected
    // to have followed its fighter. The weak handle makes the check possible, since card itself
    // would dangle by then.
    world.remote->queue_free();
    world.frame();
    world.frame();
    EXPECT_EQ(weak.get(), nullptr);
}

TEST(DamageReadout, FreesItselfAfterHalfASecond) {
    HudWorld world;
    world.setup();
    world.hud->add_damage_readout(*world.local, 12, 0, false);
    vostrel::DamageReadout* card = nullptr;
    for (engine::Node* child : world.hud->children())
        if (auto* r = dynamic_cast<vostrel::DamageReadout*>(child)) card = r;
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->guts_line(), nullptr);
    EXPECT_EQ(card->halo(), nullptr);
    engine::Weak<vostrel::DamageReadout> weak = card;
    // HudWorld rounds to whole steps of 1/128 s: 0.49 s becomes 63 steps, one short of the half
    // second at 64. The 0.03 s below adds 4 more, ending at 67 and past it.
    world.step(0.49);
    EXPECT_NE(weak.get(), nullptr);
    world.step(0.03);
    EXPECT_EQ(weak.get(), nullptr);
}

}  // namespace
}  // namespace hud_test
