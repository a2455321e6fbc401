// The HUD's words: the status rule, the message line, the big calls (the knock-out in real time) and the
// event banner.
#include <gtest/gtest.h>

#include "engine/ui/label.hpp"
#include "tests/game/battle_view/hud_fixture.hpp"

namespace hud_test {
namespace {

// Every case builds its own HudWorld, so no status text carries over. The band and the move are
// set before setup(), the Guts after it, and one frame then refreshes the label.
TEST(BattleHudWords, StatusFollowsTheSelectedMove) {
    struct Case {
        const char* what;
        int distance, selected;
        double guts;
        const char* want;
    };
    // The shortfall in Guts is rounded up: 20 - 13.2 = 6.8 is shown as 7. The distance hints name
    // the band to reach, whichever side the fighter comes from.
    const Case cases[] = {
        {"range 2 from 3", 3, 1, 52, "Step in to 2"},
        {"range 2 from 1", 1, 1, 52, "Step back to 2"},
        {"range 2 out of reach", 5, 1, 52, "Step in to 2"},
        {"20 cost with 13.2 guts", 2, 1, 13.2, "Need 7 Guts"},
        {"ready", 2, 1, 52, "Ready · Space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HudWorld world;
        world.battle->band = c.distance;
        world.battle->chosen = c.selected;
        world.setup();
        world.local->set_guts_now(c.guts);
        world.frame();
        EXPECT_EQ(world.hud->status_label()->text(), c.want);
    }
}

// Walks one world through the phases without resetting it, so each step also shows which condition
// outranks those already set.
TEST(BattleHudWords, StatusThroughAnExchange) {
    HudWorld world;
    world.battle->band = 2;
    world.battle->chosen = 1;
    world.setup();
    engine::Label* status = world.hud->status_label();
    world.frame();
    EXPECT_EQ(status->text(), "Ready · Space");
    EXPECT_EQ(status->font_color, vostrel::SAGE);
    // A local staged attack.
    world.battle->busy = true;
    // True stands for a blow still to land. For the defender this decides the word: Defending
    // while it is true, Recovering once it is false, even though the phase stays "push".
    world.battle->impact = true;
    world.battle->attacker = world.local;
    world.battle->phase = "approach";
    world.frame();
    EXPECT_EQ(status->text(), "Closing");
    EXPECT_EQ(status->font_color, vostrel::with_alpha(vostrel::IVORY, 0.78f));
    for (const char* phase : {"windup", "strike"}) {
        world.battle->phase = phase;
        world.frame();
        EXPECT_EQ(status->text(), "Striking") << phase;
    }
    world.battle->phase = "reaction";
    world.frame();
    EXPECT_EQ(status->text(), "Recovering");
    // A remote push: defending until its impact, then recovering.
    world.battle->attacker = world.remote;
    world.battle->phase = "push";
    world.frame();
    EXPECT_EQ(status->text(), "Defending");
    world.battle->impact = false;
    world.frame();
    EXPECT_EQ(status->text(), "Recovering");
    // Time up overrides the exchange; the end empties it.
    world.battle->time_up = true;
    world.frame();
    EXPECT_EQ(status->text(), "Time Up");
    world.battle->over = true;
    world.frame();
    EXPECT_EQ(status->text(), "");
}

// The starting ivory has an alpha of 0.82, unlike the 0.78 used during an exchange, so the check
// tells an untouched colour from one set later.
TEST(BattleHudWords, TheStatusKeepsItsFirstColourUntilTheFirstReady) {
    HudWorld world;
    world.setup();
    world.frame();
    EXPECT_EQ(world.hud->status_label()->text(), "Step in to 1");
    EXPECT_EQ(world.hud->status_label()->font_color, vostrel::with_alpha(vostrel::IVORY, 0.82f));
}

// The second message comes 0.5 s after the first. At 0.85 s of its own time the first is 1.35 s
// old, past its own fade, so full opacity proves that the old fade was dropped.
TEST(BattleHudWords, ASecondMessageHoldsItsFullTime) {
    HudWorld world;
    world.setup();
    engine::Label* line = world.hud->message_label();
    world.battle->message.emit("Cinder is fooling around...");
    EXPECT_FLOAT_EQ(line->modulate.a, 1.0f);
    world.step(0.5);
    world.battle->message.emit("Waiting for the challenger...");
    world.step(0.85);
    EXPECT_EQ(line->text(), "Waiting for the challenger...");
    EXPECT_FLOAT_EQ(line->modulate.a, 1.0f);
    world.step(0.2);
    EXPECT_LT(line->modulate.a, 1.0f);
    world.step(0.3);
    EXPECT_FLOAT_EQ(line->modulate.a, 0.0f);
}

// A call lasts 0.2 s in, its hold, and 0.28 s out. Visibility is checked just before and just
// after that sum.
TEST(BattleHudWords, ABigCallHoldsItsTimeUnlessANewerOneTakesOver) {
    HudWorld world;
    world.setup();
    engine::Label* call = world.hud->announce_label();
    world.hud->announce("READY", vostrel::IVORY, 0.85);
    EXPECT_EQ(call->font_size, 74);
    EXPECT_FLOAT_EQ(call->scale.x, 1.48f);
    world.step(1.32);
    EXPECT_TRUE(call->is_visible());
    world.step(0.03);
    EXPECT_FALSE(call->is_visible());  // 0.2 + 0.85 + 0.28 = 1.33 s
    world.hud->announce("READY", vostrel::IVORY, 0.85);
    // 1.15 s is past 0.2 + 0.85 = 1.05, so the first call is already fading. The new one must
    // restore full opacity and must not be hidden by the old ending, due 0.18 s later.
    world.step(1.15);
    world.hud->announce("FIGHT!", vostrel::GOLD, 0.65);
    EXPECT_EQ(call->text(), "FIGHT!");
    EXPECT_FLOAT_EQ(call->modulate.a, 1.0f);
    // The new call lasts 0.2 + 0.65 + 0.28 = 1.13 s from its own start.
    world.step(1.12);
    EXPECT_TRUE(call->is_visible());
    world.step(0.03);
    EXPECT_FALSE(call->is_visible());
}

TEST(BattleHudWords, TheKnockOutCallRunsInRealTime) {
    HudWorld world;
    world.setup();
    engine::Label* call = world.hud->announce_label();
    // At this scale 1.58 s of real time is only about 0.22 s of game time, so a call that followed
    // game time would still be showing at the last step.
    world.tree.set_time_scale(0.14);
    world.hud->announce_ko();
    EXPECT_EQ(call->text(), "K.O.!");
    EXPECT_EQ(call->font_size, 98);
    EXPECT_EQ(call->font_color, vostrel::GOLD);
    EXPECT_NEAR(call->outline_color.r, 0.32f, 1e-6);
    world.step(1.55);
    EXPECT_TRUE(call->is_visible());
    world.step(0.03);  // 0.22 + 1.05 + 0.3 = 1.57 s of real time
    EXPECT_FALSE(call->is_visible());
    world.tree.set_time_scale(1.0);
    // The same label serves both kinds of call, so an ordinary one has to put back the outline
    // that the knock-out changed.
    world.hud->announce("TIME UP", vostrel::IVORY, 1.0);
    EXPECT_NEAR(call->outline_color.r, 0.03f, 1e-6);  // the ordinary outline again
}

// Checks the end of a banner just before and just after 2.05 s, then that a second banner replaces
// the first instead of joining it.
TEST(BattleHudWords, ABannerLastsItsHoldAndOneShowsAtATime) {
    HudWorld world;
    world.setup();
    world.hud->show_event_banner("STONE COLISEUM", "Exhibition Bout", "1-ON-1", 1.95);
    engine::Control* banner = world.hud->event_banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->name(), "EventBanner");
    EXPECT_EQ(banner->mouse_filter, engine::MouseFilter::IGNORE);
    world.step(2.04);
    EXPECT_NE(world.hud->event_banner(), nullptr);
    world.step(0.03);
    EXPECT_EQ(world.hud->event_banner(), nullptr);  // 0.3 + 1.4 + 0.35 = 2.05 s
    world.hud->show_event_banner("BLACK BOX THEATRE", "Belt Cup", "ROUND 1", 3.0);
    world.hud->show_event_banner("BLACK BOX THEATRE", "Belt Cup", "ROUND 1", 3.0);
    // One frame passes before counting, so a replaced banner has time to leave the tree.
    world.frame();
    int banners = 0;
    for (engine::Node* child : world.hud->root()->children()) banners += child->name() == "EventBanner" ? 1 : 0;
    EXPECT_EQ(banners, 1);
    world.hud->hide_event_banner();
    world.frame();
    EXPECT_EQ(world.hud->event_banner(), nullptr);
}

}  // namespace
}  // namespace hud_test
