/*
 * Drives the disc golf HUD on a bare scene tree and checks what its labels, fades, scorecard and
 * meter show. Each test builds its own HudStage, calls the HUD directly and reads the widgets
 * back, without playing a round. Texts can be read straight after a call, while fades and scales
 * need HudStage::run() to step the tree. The meter test lays out the interface first, because the
 * positions it checks are fractions of the bar's size.
 */
#include "game/discgolf/hud.hpp"

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "game/kit/ui_style.hpp"

namespace vostrel {
namespace {

constexpr double FRAME = 1.0 / 60.0;

// The tree must stay the first member: the interface is built on it and its root owns the HUD, and
// members are destroyed in reverse order. hud is a plain pointer, good for as long as the tree
// lives.
struct HudStage {
    engine::SceneTree tree;
    engine::Gui gui{tree};
    DiscGolfHud* hud = tree.root()->add_child(std::make_unique<DiscGolfHud>());
    void run(double secs) {
        // Adding 0.5 rounds to the nearest frame, so 2.3 s gives 138 frames even if the product
        // lands just under 138.
        for (int i = 0; i < static_cast<int>(secs * 60 + 0.5); ++i) tree.step(FRAME);
    }
};

TEST(DiscGolfHud, TheLinesOfThePlate) {
    HudStage s;
    HudView view;
    view.hole = 1;
    view.strokes = 0;
    view.total_strokes = 3;
    view.par_so_far = 6;
    view.disc_id = "fairway";
    view.to_basket = 29.97;
    view.phase = Phase::METER;
    s.hud->refresh(view);
    // The plate shows the hole index plus one and the stroke about to be played. The round figure
    // adds this hole's strokes to the total: 3 + 0 against par 6 is -3, and after the second
    // refresh 3 + 4 = 7 is +1. The distance drops its fraction, so 29.97 reads 29.
    EXPECT_EQ(s.hud->hole_line().text(), "HOLE 2   PAR 3");
    EXPECT_EQ(s.hud->names_line().text(), "The Gap  --  Casual Round");
    EXPECT_EQ(s.hud->strokes_line().text(), "STROKE 1      round 3 (-3)");
    EXPECT_EQ(s.hud->disc_line().text(), "DISC  Kestrel  FAIRWAY");
    EXPECT_EQ(s.hud->distance_line().text(), "TO BASKET  29 m");
    EXPECT_EQ(s.hud->hint().text(), HINT_METER);
    view.phase = Phase::FLYING;
    view.disc_id = "frisbee";
    view.event_name = "Longday Open";
    view.strokes = 4;
    s.hud->refresh(view);
    EXPECT_EQ(s.hud->hint().text(), "");
    EXPECT_EQ(s.hud->names_line().text(), "The Gap  --  Longday Open");
    EXPECT_EQ(s.hud->strokes_line().text(), "STROKE 5      round 7 (+1)");
    // An id with no disc name is shown as it is, with an empty class; the trailing blanks belong
    // to the expected text.
    EXPECT_EQ(s.hud->disc_line().text(), "DISC  frisbee  ");
}

TEST(DiscGolfHud, ANewFlashReplacesTheOneFading) {
    HudStage s;
    engine::Label& flash = s.hud->flash_label();
    s.hud->flash("BIRDIE!", 2.0);
    EXPECT_FLOAT_EQ(flash.modulate.a, 1.0f);
    EXPECT_FLOAT_EQ(flash.scale.x, 1.25f);
    // The fade starts after 0.18 s in and 2.0 s of hold, so 2.3 s stops 0.12 s into it.
    s.run(2.3);  // into the call's fade
    EXPECT_LT(flash.modulate.a, 1.0f);
    EXPECT_GT(flash.modulate.a, 0.0f);
    s.hud->flash("Hole 2  --  The Gap  --  Par 3", 1.8);
    EXPECT_FLOAT_EQ(flash.modulate.a, 1.0f);
    s.run(1.95);  // 0.18 in and its full 1.8 s hold, untouched by the old fade
    EXPECT_FLOAT_EQ(flash.modulate.a, 1.0f);
    EXPECT_FLOAT_EQ(flash.scale.x, 1.0f);
    EXPECT_EQ(flash.text(), "Hole 2  --  The Gap  --  Par 3");
    s.run(0.5);
    EXPECT_FLOAT_EQ(flash.modulate.a, 0.0f);
}

TEST(DiscGolfHud, TheTimingWord) {
    HudStage s;
    const StyleSheet& style = ui_style();
    struct Case {
        Timing timing;
        const char* text;
        engine::Color color;
    };
    // The four words follow each other without a frame between them, so each call has to reset
    // text, colour and scale by itself. The fade checked below is that of the last word.
    for (const Case& c : {Case{Timing::PERFECT, "PERFECT!", style.BRASS_BRIGHT}, {Timing::GOOD, "GOOD", style.CREAM},
                          {Timing::LATE, "LATE", style.CREAM_DIM}, {Timing::EARLY, "EARLY", style.CREAM_DIM}}) {
        s.hud->say_timing(c.timing);
        EXPECT_EQ(s.hud->timing_label().text(), c.text);
        EXPECT_EQ(s.hud->timing_label().font_color, c.color);
        EXPECT_FLOAT_EQ(s.hud->timing_label().scale.x, 1.3f);
    }
    s.run(1.0);
    EXPECT_FLOAT_EQ(s.hud->timing_label().modulate.a, 1.0f);
    s.run(0.4);
    EXPECT_FLOAT_EQ(s.hud->timing_label().modulate.a, 0.0f);
}

TEST(DiscGolfHud, TheScorecard) {
    HudStage s;
    const StyleSheet& style = ui_style();
    // A row is hole, par, strokes: {2, 3, 4} is 4 on par 3, hence "+1". The totals 11 and 10 give
    // "1 over".
    s.hud->show_scorecard("", {{1, 3, 1}, {2, 3, 4}, {3, 4, 6}}, 11, 10);
    ASSERT_NE(s.hud->scorecard(), nullptr);
    EXPECT_EQ(s.hud->scorecard_caption()->text(), "CASUAL ROUND");
    EXPECT_EQ(s.hud->scorecard_verdict()->text(), "1 over");
    const std::vector<engine::Label*> words = s.hud->scorecard_words();
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0]->text(), "ACE");
    EXPECT_EQ(words[0]->font_color, style.BRASS_BRIGHT);
    EXPECT_EQ(words[1]->text(), "+1");
    EXPECT_EQ(words[2]->text(), "+2");
    EXPECT_EQ(words[2]->font_color, style.CREAM_DIM);
    EXPECT_FLOAT_EQ(s.hud->scorecard()->modulate.a, 0.0f);
    s.run(0.2);
    EXPECT_GT(s.hud->scorecard()->modulate.a, 0.3f);
    s.run(0.25);
    EXPECT_FLOAT_EQ(s.hud->scorecard()->modulate.a, 1.0f);
    // Shown once.
    engine::Control* card = s.hud->scorecard();
    s.hud->show_scorecard("Other", {}, 0, 10);
    EXPECT_EQ(s.hud->scorecard(), card);
}

TEST(DiscGolfHud, TheMeterBar) {
    HudStage s;
    MeterBar& bar = s.hud->meter_bar();
    EXPECT_FALSE(bar.is_visible());
    s.hud->show_meter(true);
    s.hud->set_meter(0.854);
    s.gui.layout();
    EXPECT_EQ(bar.mouse_filter, engine::MouseFilter::STOP);
    EXPECT_NEAR(bar.needle_x(), 0.854f * bar.size().x, 1e-3f);
    EXPECT_NEAR(bar.band_rect(1).position.x, 0.58f * bar.size().x, 1e-3f);
    // Band 3 is the late window, from 0.92 to 1, so it is 0.08 of the bar wide.
    EXPECT_NEAR(bar.band_rect(3).size.x, 0.08f * bar.size().x, 1e-3f);
}

}  // namespace
}  // namespace vostrel
