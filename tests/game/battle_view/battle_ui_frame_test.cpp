// The HUD frame: its scale and margins, the HP bars' delayed drain, the per-frame polling of a scripted
// bout (clock, time-up, flags) and that a frame with nothing changed writes nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene3d/viewport.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "game/battle_view/battle_font.hpp"
#include "game/battle_view/hp_loss_slice.hpp"
#include "game/kit/battle_style.hpp"
#include "game/kit/style_sheet.hpp"
#include "tests/game/battle_view/hud_fixture.hpp"

namespace hud_test {
namespace {

using vostrel::BattleUi;

// The cases fit the square root of height / 720, capped at 1.32 and at width / 1040, and never
// below 1. At 1280x1440 the root gives 1.414 and the cap 1.32, but the width allows only 1280 /
// 1040 = 1.231. At 1000x1440 the width would give 0.96, so the floor of 1 holds.
TEST(BattleHudFrame, ScaleFollowsTheHeightWithinTheWidth) {
    struct Case { float w, h; double want; };
    const Case cases[] = {{1040, 720, 1.0},     {1280, 720, 1.0},     {1620, 1080, std::sqrt(1.5)},
                          {2080, 1440, 1.32},   {3840, 2160, 1.32},   {1000, 720, 1.0},
                          {1000, 1440, 1.0},    {1280, 1440, 1280.0 / 1040.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_NEAR(BattleUi::hud_scale({c.w, c.h}), c.want, 1e-4);
    }
    EXPECT_NEAR(BattleUi::hud_scale({1620, 1080}), 1.2247, 1e-4);
}

// Margins go through three states: fixed defaults before setup, values measured from the laid-out
// bar and console while the HUD shows, and small fixed ones once it is hidden.
TEST(BattleHudFrame, MarginsComeFromTheMeasuredBarAndConsole) {
    HudWorld world;
    const vostrel::FrameMargins before = world.hud->frame_margins();
    EXPECT_DOUBLE_EQ(before.top, 0.2);
    EXPECT_DOUBLE_EQ(before.bottom, 0.3);
    world.setup();
    // The bar and console need a layout pass before their rectangles mean anything, so time passes
    // before measuring.
    world.step(0.1);
    const vostrel::FrameMargins shown = world.hud->frame_margins();
    const engine::Rect2 top = world.hud->top_bar()->global_rect();
    const engine::Rect2 console = world.hud->console()->global_rect();
    EXPECT_NEAR(console.position.y, 720 - 172, 0.5);
    // The factor 2 expresses the margin in half heights of the view. The console's 172 units plus
    // a gap of 14 give 2 * 186 / 720 = 0.517.
    EXPECT_NEAR(shown.bottom, 2.0 * (720 - console.position.y + 14) / 720, 1e-6);
    // The same margin from the design height instead of the measured one. The tolerance is wider
    // because the console may sit half a pixel off, which alone is worth 2 * 0.5 / 720 = 0.0014.
    EXPECT_NEAR(shown.bottom, 2.0 * (172 + 14) / 720.0, 0.002);
    EXPECT_NEAR(shown.top, std::clamp(2.0 * (top.end().y + 14) / 720, 0.1, 0.4), 1e-6);
    // Keeps the check above meaningful: a bar ending below 30 gives at least 2 * 44 / 720 = 0.122,
    // so the lower limit of 0.1 is not what decides.
    EXPECT_GT(top.end().y, 30.0f);
    world.hud->set_hud_visible(false);
    const vostrel::FrameMargins hidden = world.hud->frame_margins();
    EXPECT_DOUBLE_EQ(hidden.top, 0.1);
    EXPECT_DOUBLE_EQ(hidden.bottom, 0.16);
}

// The scale is taken from the main viewport and must be followed when that changes after setup.
// The root shrinks in design units as the scale grows: 1620 / 1.2247 is about 1323 wide, so that
// scaled up it fills the window again.
TEST(BattleHudFrame, AResizedViewLaysTheHudOutAgain) {
    HudWorld world;
    auto view = std::make_unique<engine::Viewport>("Main");
    view->set_main(true);
    view->set_size(1280, 720);
    // The tree takes ownership here; the raw pointer stays usable for the later resize.
    engine::Viewport* main = world.tree.root()->add_child(std::move(view));
    world.setup();
    EXPECT_DOUBLE_EQ(world.hud->scale(), 1.0);
    main->set_size(1620, 1080);
    // The viewport and the interface each hold a size of their own, so the test changes both
    // before the frame that lays the HUD out.
    world.gui.set_viewport_size({1620, 1080});
    world.frame();
    EXPECT_NEAR(world.hud->scale(), 1.2247, 1e-4);
    EXPECT_NEAR(world.hud->root()->size().x, 1620.0 / std::sqrt(1.5), 0.01);
    EXPECT_NEAR(world.hud->root()->size().y, 1080.0 / std::sqrt(1.5), 0.01);
    // The console stands 172 design units above the bottom edge, in window pixels scaled.
    EXPECT_NEAR(world.hud->console()->global_rect().position.y, 1080.0 - 172.0 * std::sqrt(1.5), 0.5);
}

// The colour blends between three stops: full from half health up, middle at a quarter, low at
// zero. For 0.1 the way from middle to low is (0.25 - 0.1) / 0.25 = 0.6, the weight used in the
// table.
TEST(BattleHudFrame, HpColourAndFigure) {
    const vostrel::StyleSheet& style = vostrel::battle_style();
    struct Case { double f; engine::Color want; };
    const Case cases[] = {{0.6, style.HP_FULL},
                          {0.375, engine::mixed(style.HP_FULL, style.HP_MID, 0.5f)},
                          {0.25, style.HP_MID},
                          {0.1, engine::mixed(style.HP_MID, style.HP_LOW, 0.6f)},
                          {0.0, style.HP_LOW}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const engine::Color got = BattleUi::hp_color(c.f);
        EXPECT_NEAR(got.r, c.want.r, 1e-5);
        EXPECT_NEAR(got.g, c.want.g, 1e-5);
        EXPECT_NEAR(got.b, c.want.b, 1e-5);
    }
    // Health is rounded up and the maximum is cut down to a whole number. Rounding up keeps a
    // fighter with 0.3 left from reading as 0.
    EXPECT_EQ(BattleUi::hp_figure(142.2, 200), "143 / 200");
    EXPECT_EQ(BattleUi::hp_figure(170, 200), "170 / 200");
    EXPECT_EQ(BattleUi::hp_figure(0.3, 200.9), "1 / 200");
}

// Walks one loss of 30 through its timeline: the slice appears at about 0.4 s, the bar still
// stands at 0.77 s, is on its way at 0.93 s, and has arrived between 1.09 s and 1.12 s. The figure
// changes with the end of the drain, not with the hit.
TEST(BattleHudFrame, ALossShowsItsSliceAtTheNumberAndDrainsAfterTheTally) {
    HudWorld world;
    world.setup();
    const BattleUi::HpView& bar = world.hud->hp_view(true);
    EXPECT_EQ(bar.figure->text(), "200 / 200");
    world.local->take_to(170);
    // The colour at once; the figure and the bar wait.
    EXPECT_EQ(bar.color, BattleUi::hp_color(0.85));
    EXPECT_EQ(bar.figure->text(), "200 / 200");
    EXPECT_FALSE(bar.slice->is_visible());
    world.step(0.39);
    EXPECT_FALSE(bar.slice->is_visible());
    world.step(0.02);
    ASSERT_TRUE(bar.slice->is_visible());
    // The slice spans the lost part: its target is the new share, and its displayed end stays at
    // the old one until the drain begins.
    EXPECT_NEAR(bar.slice->target_fraction(), 0.85, 1e-9);
    EXPECT_NEAR(bar.slice->displayed_fraction(), 1.0, 1e-9);
    world.step(0.36);  // 0.77 s
    EXPECT_DOUBLE_EQ(bar.bar->value(), 200.0);
    world.step(0.16);  // 0.93 s: halfway down the drain
    EXPECT_LT(bar.bar->value(), 195.0);
    EXPECT_GT(bar.bar->value(), 175.0);
    EXPECT_LT(bar.slice->displayed_fraction(), 1.0);
    world.step(0.16);  // 1.09 s
    EXPECT_GT(bar.bar->value(), 170.0);
    world.step(0.03);
    EXPECT_DOUBLE_EQ(bar.bar->value(), 170.0);
    EXPECT_EQ(bar.figure->text(), "170 / 200");
    EXPECT_FALSE(bar.slice->is_visible());
}

// A new loss before the drain replaces the waiting one and starts its own delay, keeping the value
// on show as its starting point. Both losses then drain together, from 200 to 150.
TEST(BattleHudFrame, ASecondLossBeforeTheDrainStartsFromTheShownValue) {
    HudWorld world;
    world.setup();
    const BattleUi::HpView& bar = world.hud->hp_view(false);
    world.remote->take_to(170);
    world.step(0.5);
    world.remote->take_to(150);  // the first drain never began
    EXPECT_DOUBLE_EQ(bar.bar->value(), 200.0);
    world.step(0.41);
    // By now 0.91 s have passed since the first loss, when its drain would already be moving. A
    // displayed share still at 1.0 shows that it was dropped.
    EXPECT_NEAR(bar.slice->displayed_fraction(), 1.0, 1e-9);
    EXPECT_NEAR(bar.slice->target_fraction(), 0.75, 1e-9);
    // 1.21 s after the second loss, past the end of its timeline.
    world.step(0.8);
    EXPECT_EQ(bar.figure->text(), "150 / 200");
    // A gain shows at once, without a slice; a drop to 1 drains like any loss.
    world.remote->take_to(190);
    EXPECT_EQ(bar.figure->text(), "190 / 200");
    EXPECT_DOUBLE_EQ(bar.bar->value(), 190.0);
    EXPECT_FALSE(bar.slice->is_visible());
    // The drop is measured from the gain's 190, so the figure holds that value until the drain
    // ends.
    world.remote->take_to(1);
    EXPECT_EQ(bar.figure->text(), "190 / 200");
    world.step(1.2);
    EXPECT_EQ(bar.figure->text(), "1 / 200");
}

// A maximum of 0 must give a ratio of 0 rather than a division by zero, even though the current
// value is 50. The wait outlasts a loss's timeline, so the bar is read after any drain.
TEST(BattleHudFrame, AMaximumOfZeroReadsAsAnEmptyBar) {
    HudWorld world;
    world.setup();
    world.local->hp_changed.emit(50.0, 0.0);
    world.local->guts_changed.emit(30.0, 0.0);
    world.step(1.2);
    const BattleUi::HpView& bar = world.hud->hp_view(true);
    EXPECT_DOUBLE_EQ(bar.bar->ratio(), 0.0);
    EXPECT_DOUBLE_EQ(world.hud->side(true).guts_bar->ratio(), 0.0);
}

// After a fighter is freed, the HUD must stop reading it and leave its side as last shown, while
// the clock and the other side keep updating.
TEST(BattleHudFrame, AFighterFreedMidBoutFreezesItsSide) {
    HudWorld world;
    world.battle->intent = 1;
    world.setup();
    world.step(0.2);
    world.remote->take_to(120);  // a drain under way when the fighter goes
    world.step(0.5);
    world.remote->queue_free();
    world.frame();
    ASSERT_EQ(world.battle->enemy(), nullptr);
    // Copied by value, so they still hold the old contents for comparison after the frames below.
    const std::string remote_state = world.hud->side(false).cards[1].state;
    const std::string remote_name = world.hud->side(false).name->text();
    world.battle->attacker = world.local;  // its seat may still be read; the freed one is never touched
    world.battle->attack_index = 0;
    // Long enough for the interrupted drain to have run out, had it gone on.
    world.step(1.0);
    EXPECT_EQ(world.hud->side(false).cards[1].state, remote_state);
    EXPECT_EQ(world.hud->side(false).name->text(), remote_name);
    // The local side and the frame go on.
    world.battle->clock = 33.2;
    world.frame();
    // The clock rounds up, so 33.2 reads as 34.
    EXPECT_EQ(world.hud->clock_label()->text(), "34");
    EXPECT_EQ(world.hud->side(true).cards[0].state, "executing");
}

// Runs the clock from 60 past zero in quarter seconds. These steps are exact in binary, so each
// whole second is hit precisely and the rounding can be checked at its edges.
TEST(BattleHudFrame, PollingCountsTheClockDownAndCallsTimeUpOnce) {
    HudWorld world;
    world.setup();
    engine::Label* clock = world.hud->clock_label();
    std::vector<std::string> texts;
    bool crimson_before_ten = false;
    int time_up_calls = 0;
    for (double t = 60.0; t >= -0.5; t -= 0.25) {
        world.battle->clock = t;
        world.frame();
        // Keeps a text only when it differs from the last, turning 243 frames into the sequence of
        // readings a player sees.
        if (texts.empty() || texts.back() != clock->text()) texts.push_back(clock->text());
        // The clock may turn crimson at 10 but not a quarter second sooner.
        if (t > 10.0 && clock->font_color == vostrel::CRIMSON) crimson_before_ten = true;
        if (world.hud->announce_label()->is_visible() && world.hud->announce_label()->text() == "TIME UP" &&
            time_up_calls == 0)
            ++time_up_calls;
    }
    // 60 down to 0 makes 61 readings. The frames below zero add none, so a negative clock still
    // reads as 0.
    ASSERT_EQ(texts.size(), 61u);
    EXPECT_EQ(texts.front(), "60");
    EXPECT_EQ(texts[1], "59");  // 59.75 rounds up to 60 until it reaches 59
    EXPECT_EQ(texts.back(), "0");
    EXPECT_FALSE(crimson_before_ten);
    EXPECT_EQ(clock->font_color, vostrel::CRIMSON);
    EXPECT_EQ(time_up_calls, 1);
    // A second bout end does not call it again.
    world.battle->clock = 0.0;
    // Two seconds at zero outlast the call, and the clock staying there does not raise it again.
    world.step(2.0);
    EXPECT_FALSE(world.hud->announce_label()->is_visible());
}

// The order matters: the result is announced first, and then the clock reaches zero. Without a
// result that same frame would call TIME UP, as the countdown test shows.
TEST(BattleHudFrame, NoTimeUpOverAShownResult) {
    HudWorld world;
    world.setup();
    world.battle->battle_ended.emit("CINDER WINS");
    world.battle->clock = 0.0;
    world.frame();
    EXPECT_FALSE(world.hud->announce_label()->is_visible());
    EXPECT_TRUE(world.hud->result_label()->is_visible());
}

// The buttons follow the battle's flags through per-frame polling, with no signal. The write
// counter shows that polling touches a widget only when its value has changed.
TEST(BattleHudFrame, ButtonFlagsMirrorTheBattleAndAQuietFrameWritesNothing) {
    HudWorld world;
    world.setup();
    world.step(0.2);
    EXPECT_FALSE(world.hud->walk_button(1)->is_disabled());
    world.battle->walk_back_ok = false;
    world.battle->push_ok = false;
    world.frame();
    EXPECT_TRUE(world.hud->walk_button(1)->is_disabled());
    // The two walk buttons are polled separately: blocking the way back disables 1 and leaves -1
    // usable.
    EXPECT_FALSE(world.hud->walk_button(-1)->is_disabled());
    EXPECT_TRUE(world.hud->push_button()->is_disabled());
    // Lets the changes above settle, so the count taken next is a steady baseline.
    world.step(0.2);
    const int writes = world.hud->writes();
    world.step(0.5);
    EXPECT_EQ(world.hud->writes(), writes);
    world.battle->clock = 40.3;
    world.frame();
    EXPECT_EQ(world.hud->writes(), writes + 1);  // the clock text alone
}

// The digits share one width, so a changing health figure does not shift sideways. "1" is the
// telling case, being narrower than the others in many fonts.
TEST(BattleHudFrame, TableFiguresHaveOneAdvance) {
    const std::shared_ptr<const engine::Font> font = vostrel::BattleFont::table_font();
    ASSERT_NE(font, nullptr);
    const float zero = font->measure("0", 19).x;
    for (char d = '1'; d <= '9'; ++d) EXPECT_FLOAT_EQ(font->measure(std::string(1, d), 19).x, zero) << d;
    // Whole figures are measured too, since equal digits alone would not show that pairs of
    // characters leave the width unchanged.
    const float a = font->measure("111 / 200", 19).x;
    EXPECT_FLOAT_EQ(font->measure("188 / 200", 19).x, a);
    EXPECT_FLOAT_EQ(font->measure("143 / 200", 19).x, a);
    // Repeated calls hand out the same font object, not a new one each time.
    EXPECT_EQ(vostrel::BattleFont::table_font(), font);
}

}  // namespace
}  // namespace hud_test
