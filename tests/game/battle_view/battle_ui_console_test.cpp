// The move console: the card flags and their looks, the technique plates, the remote preview, the range
// caption, the guts bars with their easing and tick marks, the command fade and the controls' calls.
#include <gtest/gtest.h>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "game/battle_view/battle_console_skin.hpp"
#include "game/battle_view/battle_font.hpp"
#include "game/battle_view/ui_range_gauge.hpp"
#include "game/kit/move_icon.hpp"
#include "tests/game/battle_view/hud_fixture.hpp"

namespace hud_test {
namespace {

using vostrel::BattleUi;

const BattleUi::CardView& card(const HudWorld& world, bool local, int index) {
    // A bad index throws instead of reading past the cards. This covers negative ones too, since
    // -1 becomes a huge size_t.
    return world.hud->side(local).cards.at(static_cast<size_t>(index));
}

std::string skin_state(const BattleUi::CardView& view) {
    // The cast gives null when the panel is absent or of another class, so the state is read only
    // after the check.
    const auto* skin = dynamic_cast<const vostrel::BattleConsoleSkin*>(view.card->panel.get());
    return skin != nullptr ? skin->state : "";
}

TEST(BattleHudConsole, CardFlagsGiveStateOpacityAndSignature) {
    struct Case {
        const char* what;
        int distance, selected;
        double guts;
        bool busy, started;
        int attack_index;  // the local fighter commits this move; -1 none
        int card;
        const char* state;
        float opacity;
        // A sum of flags, as the rows show: 1 chosen, 2 ready to use, 4 in range, 8 executing, 32
        // affordable. Ready needs range, guts, a started battle and no exchange in progress, so
        // the first row has 1 + 2 + 4 + 32 while the same card when busy loses only the 2.
        int signature;
    };
    // Card 3 shows the guts limit: at 52 it carries the 32, at 39.9 it does not. A disabled card
    // is drawn at 0.62 while the player is free and at 0.34 while busy. The chosen and the
    // executing card stay at 0.95 in a busy exchange.
    const Case cases[] = {
        {"chosen, in range, affordable", 1, 0, 52, false, true, -1, 0, "selected_ready", 1.0f, 1 + 2 + 4 + 32},
        {"chosen, out of range", 3, 0, 52, false, true, -1, 0, "selected", 1.0f, 1 + 32},
        {"chosen, in range, short of guts", 4, 3, 39.9, false, true, -1, 3, "selected", 1.0f, 1 + 4},
        {"usable, not chosen", 2, 0, 52, false, true, -1, 1, "ready", 1.0f, 2 + 4 + 32},
        {"in range, short of guts", 3, 0, 20, false, true, -1, 2, "in_range", 1.0f, 4},
        {"out of range", 3, 0, 52, false, true, -1, 3, "disabled", 0.62f, 32},
        {"in range before the start", 2, 0, 52, false, false, -1, 1, "in_range", 1.0f, 4 + 32},
        {"busy, chosen", 1, 0, 52, true, true, -1, 0, "selected", 0.95f, 1 + 4 + 32},
        {"busy, other", 1, 0, 52, true, true, -1, 1, "disabled", 0.34f, 32},
        {"committed", 2, 0, 52, true, true, 1, 1, "executing", 0.95f, 4 + 8 + 32},
        {"out of reach", 5, 0, 100, false, true, -1, 0, "selected", 1.0f, 1 + 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HudWorld world;
        world.battle->band = c.distance;
        world.battle->chosen = c.selected;
        world.battle->busy = c.busy;
        world.battle->started = c.started;
        // The attacker is set only for a row with a committed move. The busy rows without one
        // check the dimming that comes from busy alone.
        if (c.attack_index >= 0) {
            world.battle->attacker = world.local;
            world.battle->attack_index = c.attack_index;
        }
        world.setup();
        // Guts are set after setup so that they replace whatever the fighter started with, and the
        // frame that follows brings the cards up to date.
        world.local->set_guts_now(c.guts);
        world.frame();
        const BattleUi::CardView& view = card(world, true, c.card);
        EXPECT_EQ(view.state, c.state);
        // The view and the painted panel keep the state separately, so both are checked: a right
        // view with a stale skin would still look wrong to the player.
        EXPECT_EQ(skin_state(view), c.state);
        EXPECT_FLOAT_EQ(view.slot->modulate.a, c.opacity);
        EXPECT_EQ(view.signature, c.signature);
    }
}

TEST(BattleHudConsole, ARemoteTelegraphLightsItsCardAndPlateCrimson) {
    HudWorld world;
    world.battle->band = 2;
    world.battle->intent = 3;
    world.setup();
    // The signal is emitted after setup, once the HUD can be listening. It carries the move's
    // index, the same 3 as the intent set above.
    world.battle->enemy_move_used.emit(3);
    world.frame();
    EXPECT_EQ(card(world, false, 3).state, "executing");
    EXPECT_FLOAT_EQ(card(world, false, 3).slot->modulate.a, 1.0f);
    EXPECT_EQ(world.hud->side(false).name->font_color, vostrel::CRIMSON);
    EXPECT_EQ(world.hud->side(false).name->text(), "Beam");
    // Remote cards carry no cost tag and take no press.
    EXPECT_EQ(card(world, false, 0).cost_tag, nullptr);
    EXPECT_FALSE(card(world, false, 0).card->on_press);
}

TEST(BattleHudConsole, CardsLieWithMoveZeroNextToTheCentre) {
    HudWorld world;
    world.setup();
    // Rectangles are meaningful only after a layout pass, so a step runs before positions are
    // compared.
    world.step(0.05);
    auto* column = dynamic_cast<engine::Control*>(world.hud->console()->find_child("Centre"));
    ASSERT_NE(column, nullptr);
    const float centre = column->global_rect().center().x;
    for (int i = 0; i < 3; ++i) {
        // Locally x falls as the index rises, and on the remote side it rises, so card 0 is the
        // innermost of both rows. The two checks after the loop make sure its inner edge stays on
        // its own side of the centre.
        EXPECT_GT(card(world, true, i).card->global_rect().position.x, card(world, true, i + 1).card->global_rect().position.x);
        EXPECT_LT(card(world, false, i).card->global_rect().position.x, card(world, false, i + 1).card->global_rect().position.x);
    }
    EXPECT_LT(card(world, true, 0).card->global_rect().end().x, centre);
    EXPECT_GT(card(world, false, 0).card->global_rect().position.x, centre);
}

TEST(BattleHudConsole, APlateFollowsTheExchange) {
    HudWorld world;
    world.battle->band = 2;
    world.battle->chosen = 1;
    world.setup();
    world.frame();
    const BattleUi::SideView& mine = world.hud->side(true);
    EXPECT_EQ(mine.name->text(), "Bolt");
    EXPECT_EQ(mine.cost->text(), "20 G");
    EXPECT_EQ(mine.hit->text(), "75%");
    EXPECT_EQ(mine.name->font_color, vostrel::IVORY);
    // Only the front of the plaque state is compared, because the string may carry more after the
    // state's name.
    EXPECT_EQ(mine.plaque_state.substr(0, 5), "ready");
    // Committed: the active move and its chance, in gold.
    world.battle->attacker = world.local;
    world.battle->attack_index = 0;
    world.battle->attack_hit_chance = 64;
    world.frame();
    EXPECT_EQ(mine.name->text(), "Jab");
    EXPECT_EQ(mine.hit->text(), "64%");
    EXPECT_EQ(mine.name->font_color, vostrel::GOLD);
    EXPECT_EQ(mine.plaque_state.substr(0, 9), "executing");
    // A push (-1) keeps the technique shown.
    world.battle->attack_index = -1;
    world.frame();
    EXPECT_EQ(mine.name->text(), "Jab");
    EXPECT_EQ(mine.plaque_state.substr(0, 9), "executing");
    // Defending: the fighter's own name, dimmed, the cost hidden, the hit figure kept.
    const BattleUi::SideView& theirs = world.hud->side(false);
    const std::string their_hit = theirs.hit->text();
    EXPECT_FLOAT_EQ(theirs.name->modulate.a, 0.58f);
    EXPECT_EQ(theirs.name->text(), "Cinder");
    EXPECT_FLOAT_EQ(theirs.cost_group->modulate.a, 0.0f);
    EXPECT_EQ(theirs.hit->text(), their_hit);
    // The attacker clears: back to the look the rule gives.
    world.battle->attacker = engine::Weak<vostrel::Fighter>();
    world.frame();
    EXPECT_EQ(mine.name->text(), "Bolt");
    EXPECT_EQ(mine.plaque_state.substr(0, 5), "ready");
    EXPECT_FLOAT_EQ(theirs.cost_group->modulate.a, 1.0f);
    // An index outside the move list changes nothing.
    world.battle->chosen = 9;
    world.frame();
    EXPECT_EQ(mine.name->text(), "Bolt");
}

TEST(BattleHudConsole, TheRemotePreviewFollowsTheBand) {
    std::vector<engine::Dictionary> moves = {battle_test::stand_in_move("jab", "Jab", 1, 10),
                                             battle_test::stand_in_move("kick", "Kick", 3, 30),
                                             battle_test::stand_in_move("sweep", "Sweep", 3, 25)};
    HudWorld world({1280, 720}, four_moves(), moves);
    world.setup();
    // Kick and Sweep both have range 3, and the lower index wins.
    EXPECT_EQ(world.hud->enemy_selected(), 1);  // the first move of band 3
    world.battle->band = 4;
    world.battle->distance_changed.emit(4);
    EXPECT_EQ(world.hud->enemy_selected(), 0);  // none of band 4: move 0
    world.battle->band = 3;
    world.battle->intent = 2;
    world.battle->distance_changed.emit(3);
    // Without the telegraph, band 3 would bring back move 1 as it did at the start, so staying at
    // 0 shows that the intent blocks the update.
    EXPECT_EQ(world.hud->enemy_selected(), 0);  // a telegraph holds the preview
    world.battle->enemy_move_used.emit(2);
    EXPECT_EQ(world.hud->enemy_selected(), 2);
    world.frame();
    EXPECT_EQ(world.hud->side(false).name->text(), "Sweep");
}

TEST(BattleHudConsole, RangeCaptions) {
    const char* const want[] = {"Range 1 · Melee", "Range 2 · Close", "Range 3 · Mid", "Range 4 · Long", "Out of Reach"};
    // Bands count from 1 and the array from 0, hence d - 1. The fifth entry is the band beyond the
    // four ranges.
    for (int d = 1; d <= 5; ++d) EXPECT_EQ(BattleUi::range_caption(d), want[d - 1]);
    HudWorld world;
    world.setup();
    EXPECT_EQ(world.hud->range_caption_label()->text(), "Range 3 · Mid");
    world.battle->band = 5;
    world.battle->distance_changed.emit(5);
    EXPECT_EQ(world.hud->range_caption_label()->text(), "Out of Reach");
    EXPECT_EQ(world.hud->gauge()->distance(), 5);
    world.frame();
    // No move reaches band 5, so not even an affordable card may offer itself as ready.
    for (const BattleUi::CardView& view : world.hud->side(true).cards) EXPECT_NE(view.state, "ready");
}

TEST(BattleHudConsole, GutsShowSmallChangesAtOnceAndEaseLargeDrops) {
    HudWorld world;
    world.setup();
    const BattleUi::SideView& mine = world.hud->side(true);
    world.local->set_guts_now(60.0);
    // The bar is read without a frame in between, so the HUD must answer the guts change itself
    // and not wait for its next update.
    EXPECT_DOUBLE_EQ(mine.guts_bar->value(), 60.0);  // a gain: at once
    world.local->set_guts_now(59.6);
    EXPECT_DOUBLE_EQ(mine.guts_bar->value(), 59.6);  // 0.4 down: at once
    // The number is cut down, not rounded: 59.6 shows as 59, so the player never sees a point that
    // is not fully there.
    EXPECT_EQ(mine.guts_number->text(), "59");
    world.local->set_guts_now(53.6);                 // a push's 6
    // A drop this large starts an ease, so the bar still stands at the old value until time
    // passes.
    EXPECT_DOUBLE_EQ(mine.guts_bar->value(), 59.6);
    world.step(0.11);
    const double k = (0.11 / 0.22);
    // The ease takes 0.22 s and slows toward its end. Halfway, k = 0.5 and 1 - 0.5 * 0.5 = 0.75 of
    // the drop is done, so the bar is near 59.6 - 4.5 = 55.1.
    EXPECT_NEAR(mine.guts_bar->value(), 59.6 - 6.0 * (1 - (1 - k) * (1 - k)), 0.2);
    world.step(0.12);
    // The two steps add up to 0.23 s, just past the ease, so the bar must rest on the exact
    // target.
    EXPECT_DOUBLE_EQ(mine.guts_bar->value(), 53.6);
    // Gold at 85 guts, not below.
    world.local->set_guts_now(84.9);
    EXPECT_FALSE(mine.high_guts);
    world.local->set_guts_now(85.0);
    EXPECT_TRUE(mine.high_guts);
}

TEST(BattleHudConsole, TickMarksShowTheBandsMoves) {
    std::vector<engine::Dictionary> moves = {battle_test::stand_in_move("jab", "Jab", 2, 10),
                                             battle_test::stand_in_move("bolt", "Bolt", 2, 60),
                                             battle_test::stand_in_move("beam", "Beam", 4, 40)};
    HudWorld world({1280, 720}, moves);
    world.battle->band = 2;
    world.setup();
    world.local->set_guts_now(30.0);
    const vostrel::GutsTicks* ticks = world.hud->side(true).ticks;
    ASSERT_NE(ticks, nullptr);
    // Beam has range 4 and gets no mark in band 2. A mark stands at the move's cost as a share of
    // 100 guts, and it is bright when the guts suffice: at 30, the 10 of Jab is bright and the 60
    // of Bolt is not.
    ASSERT_EQ(ticks->marks().size(), 2u);
    EXPECT_DOUBLE_EQ(ticks->marks()[0].fraction, 0.1);
    EXPECT_TRUE(ticks->marks()[0].bright);
    EXPECT_DOUBLE_EQ(ticks->marks()[1].fraction, 0.6);
    EXPECT_FALSE(ticks->marks()[1].bright);
    const int redraws = ticks->redraws();
    world.local->set_guts_now(31.0);  // the same list: no redraw
    // Going from 30 to 31 crosses neither cost, so positions and brightness are unchanged and
    // there is nothing to draw again.
    EXPECT_EQ(ticks->redraws(), redraws);
    EXPECT_EQ(world.hud->side(false).ticks, nullptr);
}

TEST(BattleHudConsole, CommandsFadeDuringAnAttackAndGetTheirInputBack) {
    HudWorld world;
    world.setup();
    engine::Button* back = world.hud->walk_button(1);
    vostrel::MoveCard* first = card(world, true, 0).card;
    const engine::MouseFilter card_filter = first->mouse_filter;
    // The button gets a focus mode of the test's own choosing, so the check at the end can tell a
    // restored value from one merely reset to a fixed setting.
    back->focus_mode = engine::FocusMode::CLICK;
    world.frame();
    world.battle->attacker = world.remote;
    world.frame();
    EXPECT_FALSE(world.hud->commands_visible());
    EXPECT_FLOAT_EQ(world.hud->side(true).card_row->modulate.a, 0.0f);
    // A faded card is still in the layout, so it must also stop taking the mouse, or an invisible
    // card could be clicked.
    EXPECT_EQ(first->mouse_filter, engine::MouseFilter::IGNORE);
    EXPECT_EQ(back->focus_mode, engine::FocusMode::NONE);
    EXPECT_FLOAT_EQ(world.hud->side(true).guts_bar->modulate.a, 1.0f);  // stays
    world.battle->attacker = engine::Weak<vostrel::Fighter>();
    world.frame();
    EXPECT_TRUE(world.hud->commands_visible());
    EXPECT_EQ(first->mouse_filter, card_filter);
    EXPECT_EQ(back->focus_mode, engine::FocusMode::CLICK);
    EXPECT_FLOAT_EQ(world.hud->side(true).card_row->modulate.a, 1.0f);
}

TEST(BattleHudConsole, ControlsCallTheBattleOnlyWhenFree) {
    HudWorld world;
    world.setup();
    world.step(0.05);
    const engine::Vector2 on_card = card(world, true, 2).card->global_rect().center();
    // The pointer is moved onto the card before the click, as with a real mouse. Afterwards one
    // selection and one click are recorded, not two of either.
    world.router.dispatch(engine::InputEvent::mouse_motion_event(on_card, {0, 0}));
    world.click(on_card);
    EXPECT_EQ(world.battle->selects, std::vector<int>{2});
    EXPECT_EQ(world.battle->clicks, std::vector<int>{2});
    world.battle->busy = true;
    const engine::Vector2 other = card(world, true, 1).card->global_rect().center();
    world.router.dispatch(engine::InputEvent::mouse_motion_event(other, {0, 0}));
    world.click(other);
    // While the battle is busy, neither the pointer's arrival nor the click may reach it, so both
    // counts stay at 1.
    EXPECT_EQ(world.battle->selects.size(), 1u);
    EXPECT_EQ(world.battle->clicks.size(), 1u);
    world.battle->busy = false;
    // Walk buttons hold and release by their source names; push pushes.
    const engine::Vector2 back = world.hud->walk_button(1)->global_rect().center();
    world.router.dispatch(engine::InputEvent::mouse_motion_event(back, {0, 0}));
    world.click(back);
    const engine::Vector2 close = world.hud->walk_button(-1)->global_rect().center();
    world.router.dispatch(engine::InputEvent::mouse_motion_event(close, {0, 0}));
    world.click(close);
    // The size is asserted first because the lines below index into the list. Each button adds a
    // down and an up entry made of its source name, the direction and the action.
    ASSERT_GE(world.battle->walks.size(), 4u);
    EXPECT_EQ(world.battle->walks[0], "button_1|1|down");
    EXPECT_EQ(world.battle->walks[1], "button_1|1|up");
    EXPECT_NE(std::find(world.battle->walks.begin(), world.battle->walks.end(), "button_-1|-1|down"),
              world.battle->walks.end());
    world.hud->push_button()->press();
    EXPECT_EQ(world.battle->pushes, 1);
    EXPECT_EQ(world.hud->walk_button(1)->tooltip_text, "Hold A / Left or this button to step back");
    EXPECT_EQ(world.hud->walk_button(-1)->tooltip_text, "Hold D / Right or this button to close in");
    // The console's serif and sizes, not the style sheet's pixel font and its minimum.
    for (const engine::Button* button : {world.hud->walk_button(1), world.hud->walk_button(-1), world.hud->push_button()}) {
        EXPECT_EQ(button->font, vostrel::BattleFont::serif_medium());
        // The push button is set one size smaller than the two walk buttons.
        EXPECT_EQ(button->font_size, button == world.hud->push_button() ? 15 : 16);
        EXPECT_GE(button->size().y, 30.0f);
    }
}

TEST(BattleHudConsole, ADenyFlashTintsTheConsoleAndReturns) {
    HudWorld world;
    // The call must be harmless while the HUD has not yet built its console.
    world.hud->deny_flash();  // before setup: nothing
    world.setup();
    world.hud->deny_flash();
    world.step(0.0625);
    // The tint is sampled close to its peak, so a tolerance is allowed. After 0.2625 s in all, red
    // has to be back at exactly 1, or repeated flashes would leave the console tinted.
    EXPECT_NEAR(world.hud->console()->modulate.r, 1.18f, 0.03f);
    world.step(0.2);
    EXPECT_FLOAT_EQ(world.hud->console()->modulate.r, 1.0f);
}

TEST(BattleHudConsole, ACardThatJustBecameEligiblePulsesOnce) {
    HudWorld world;
    world.battle->band = 2;
    world.setup();
    world.local->set_guts_now(10.0);
    // This frame lets the HUD see the card as too expensive. Bolt costs 20, so the step from 10 to
    // 25 then counts as a change to eligible.
    world.frame();
    EXPECT_EQ(card(world, true, 1).pulses, 0);
    world.local->set_guts_now(25.0);
    world.frame();
    EXPECT_EQ(card(world, true, 1).pulses, 1);
    world.step(0.1);
    // The pulse answers the change and not the state, so a card that merely stays eligible does
    // not pulse again.
    EXPECT_EQ(card(world, true, 1).pulses, 1);
    // Eligible during a busy exchange: no pulse then, nor after.
    world.local->set_guts_now(10.0);
    world.frame();
    world.battle->busy = true;
    world.local->set_guts_now(25.0);
    world.frame();
    world.battle->busy = false;
    world.frame();
    // The change happened while the battle was busy and is not made up for later, so the count
    // from the first part still stands.
    EXPECT_EQ(card(world, true, 1).pulses, 1);
}

}  // namespace
}  // namespace hud_test
