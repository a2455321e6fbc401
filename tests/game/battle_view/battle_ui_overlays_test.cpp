// The overlays: the tale of the tape, the life compare, the result line with its tap-to-leave layer, the
// result plate and the announcer booth.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/asset_paths.hpp"
#include "engine/render/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "tests/game/battle_view/hud_fixture.hpp"

namespace hud_test {
namespace {

using vostrel::BattleUi;

// Every label text under a node, in tree order.
void texts_under(const engine::Node& node, std::vector<std::string>& out) {
    // Labels alone are read here, so a button's caption is not found unless a label under it
    // carries the text.
    if (const auto* label = dynamic_cast<const engine::Label*>(&node)) out.push_back(label->text());
    for (const engine::Node* child : node.children()) texts_under(*child, out);
}

// Compares whole texts, spacing included. A null node gives false, so looking inside an overlay
// that never appeared fails the expectation instead of crashing.
bool has_text(const engine::Node* node, const std::string& text) {
    if (node == nullptr) return false;
    std::vector<std::string> all;
    texts_under(*node, all);
    return std::find(all.begin(), all.end(), text) != all.end();
}

// Null when the node is missing, when it has no child of that name, or when that child is not a
// label. Callers assert the result before reading it.
const engine::Label* label_named(const engine::Node* node, const std::string& name) {
    return node != nullptr ? dynamic_cast<const engine::Label*>(node->find_child(name)) : nullptr;
}

// The title decides the form. Empty gives the stock heading, even with a subtitle; "Exhibition
// Bout" in any case gives a fixed line that ignores the subtitle; any other title is put in
// capitals, with the subtitle appended if there is one.
TEST(BattleHudTape, Headers) {
    struct Case { const char* title; const char* subtitle; const char* want; };
    const Case cases[] = {{"", "", "TALE OF THE TAPE"},
                          {"", "EXHIBITION", "TALE OF THE TAPE"},
                          {"Exhibition Bout", "anything", "EXHIBITION BOUT   ·   1-ON-1"},
                          {"exhibition BOUT", "", "EXHIBITION BOUT   ·   1-ON-1"},
                          {"Warm-up Match", "EXHIBITION  ·  1-ON-1", "WARM-UP MATCH   ·   EXHIBITION  ·  1-ON-1"},
                          {"Belt Cup", "", "BELT CUP"}};
    for (const Case& c : cases) EXPECT_EQ(BattleUi::vs_header(c.title, c.subtitle), c.want) << c.title;
}

// The shares are kept within limits: the top is a full 1.0, while the low end expected here is
// 0.06 rather than 0, so a poor figure does not come out empty.
TEST(BattleHudTape, StatValuesAreClamped) {
    battle_test::StandInFighter big("Big", 2.0, {1, 1, 1, 1}, {});
    big.set_max_hp(400);
    big.set_guard_scale(1.2);
    big.set_damage_scale(0.8);
    big.set_hit_bonus(5);
    big.set_guts_rate(7);
    const std::vector<double> v = BattleUi::vs_stat_values(big);
    // Stops the test on a wrong count, because indexing a vector past its end is undefined.
    ASSERT_EQ(v.size(), 5u);
    EXPECT_DOUBLE_EQ(v[0], 1.0);
    EXPECT_DOUBLE_EQ(v[1], 0.5);
    EXPECT_DOUBLE_EQ(v[2], 0.06);
    EXPECT_DOUBLE_EQ(v[3], 0.5);
    EXPECT_DOUBLE_EQ(v[4], 0.5);
}

// The tape takes over the screen: showing it removes the event banner and the announcer's card,
// even though both still had seconds to run.
TEST(BattleHudTape, TheTapeClearsTheBannerAndTheBoothAndFadesOut) {
    HudWorld world;
    world.setup();
    world.hud->show_event_banner("STONE COLISEUM", "Exhibition Bout", "", 3.0);
    world.hud->announcer_call("Welcome to the coliseum!", 2.8, true);
    // Proves that the card was up, so that finding none later means the tape removed it.
    ASSERT_NE(world.hud->booth(), nullptr);
    // The species comes from the fighter's metadata and turns into "THE HAUNT". The other fighter
    // has none and falls back to "RIVAL".
    world.local->set_meta("species_id", "haunt");
    world.hud->show_vs(world.local, world.remote, "Exhibition Bout", "");
    world.frame();
    EXPECT_EQ(world.hud->event_banner(), nullptr);
    EXPECT_EQ(world.hud->booth(), nullptr);
    engine::Control* tape = world.hud->vs_card();
    ASSERT_NE(tape, nullptr);
    EXPECT_TRUE(has_text(tape, "EXHIBITION BOUT   ·   1-ON-1"));
    EXPECT_TRUE(has_text(tape, "THE HAUNT"));
    EXPECT_TRUE(has_text(tape, "RIVAL"));  // the second fighter has no species
    // The accessor is cleared at once, while the node may stay in the tree for its fade. That is
    // why the children are counted after 0.25 s as well.
    world.hud->hide_vs();
    EXPECT_EQ(world.hud->vs_card(), nullptr);
    world.step(0.25);
    int tapes = 0;
    // rfind with position 0 is a prefix test, so a tape whose name carries a suffix is counted
    // too. The comparison adds 1 or 0.
    for (engine::Node* child : world.hud->root()->children()) tapes += child->name().rfind("TaleOfTheTape", 0) == 0;
    EXPECT_EQ(tapes, 0);
}

TEST(BattleHudTape, TheLifeCompareLeadsByTheLargerShareAndEndsAfter24) {
    struct Case { double a, b; bool a_leads, b_leads; };
    const Case cases[] = {{0.5, 0.5, true, true}, {0.5, 0.50005, true, true}, {0.5, 0.51, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        HudWorld world;
        world.setup();
        // The call returns while the comparison is still on screen. The task is kept to watch when
        // it ends, which falls between 2.39 s and 2.41 s.
        engine::Task task = world.hud->show_life_compare("Bramble", c.a, "Cinder", c.b);
        // The comparison uses the same overlay slot as the cup screens, so the cup accessors find
        // it and report when it has gone.
        engine::Control* overlay = world.hud->cup_overlay_layer();
        ASSERT_NE(overlay, nullptr);
        EXPECT_TRUE(has_text(overlay, "TIME UP  ·  REMAINING LIFE DECISION"));
        EXPECT_FALSE(world.hud->top_bar()->is_visible());
        const engine::Node* row = overlay->find_child("Compare");
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->child_count(), 2u);
        // The leading side is recognised by the start of its node name. In a tie both names begin
        // with "Leader", and a suffix on either does not matter.
        EXPECT_EQ(row->child(0)->name().rfind("Leader", 0) == 0, c.a_leads);
        EXPECT_EQ(row->child(1)->name().rfind("Leader", 0) == 0, c.b_leads);
        const engine::Label* percent = label_named(row->child(1), "Percent");
        ASSERT_NE(percent, nullptr);
        EXPECT_EQ(percent->font_color, c.b_leads ? vostrel::GOLD : vostrel::with_alpha(vostrel::IVORY, 0.58f));
        world.step(2.39);
        EXPECT_TRUE(task.is_running());
        world.step(0.02);
        EXPECT_FALSE(task.is_running());
        // The task ends first; the overlay is checked one frame later.
        world.frame();
        EXPECT_FALSE(world.hud->has_cup_overlay());
    }
}

// A result arms a layer over the screen that asks to go home on a press of any kind. A second
// result changes nothing about it: the same node stays in use.
TEST(BattleHudResult, TheTapLayerLeavesOnAnyPressAndIsMadeOnce) {
    HudWorld world;
    world.setup();
    world.battle->battle_ended.emit("BRAMBLE WINS");
    world.frame();
    engine::Control* tap = world.hud->tap_layer();
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(world.hud->result_label()->text(), "BRAMBLE WINS");
    EXPECT_TRUE(world.hud->result_label()->is_visible());
    // Even the mouse wheel counts as a press. The release that follows must not, so the pair adds
    // one home and not two.
    world.router.dispatch(engine::InputEvent::mouse_button_event(engine::MouseButton::WHEEL_UP, true, {300, 300}));
    world.router.dispatch(engine::InputEvent::mouse_button_event(engine::MouseButton::WHEEL_UP, false, {300, 300}));
    EXPECT_EQ(world.battle->homes, 1);
    // The layer stays armed after its first use, so a touch raises the count again.
    world.router.dispatch(engine::InputEvent::touch_event(0, true, {600, 200}));
    EXPECT_EQ(world.battle->homes, 2);
    world.battle->battle_ended.emit("DRAW");
    world.frame();
    EXPECT_EQ(world.hud->tap_layer(), tap);
    int layers = 0;
    for (engine::Node* child : world.hud->root()->children()) layers += child->name() == "TapHome";
    EXPECT_EQ(layers, 1);
}

// In the third cup round the result line appears without the tap layer, so a stray click cannot
// leave the scene. The round is set before setup and the bout's end.
TEST(BattleHudResult, TheThirdCupRoundArmsNoTap) {
    HudWorld world;
    world.battle->cup_round = 3;
    world.setup();
    world.battle->battle_ended.emit("BRAMBLE WINS");
    world.frame();
    EXPECT_EQ(world.hud->tap_layer(), nullptr);
    EXPECT_TRUE(world.hud->result_label()->is_visible());
    world.click({300, 300});
    EXPECT_EQ(world.battle->homes, 0);
}

// The task covers the hold of 2.8 s alone. The plate outlives it briefly, and has faded out of the
// tree 0.3 s later if nobody removed it first.
TEST(BattleHudResult, ThePlateReturnsAfterItsHoldAndFadesIfStillThere) {
    HudWorld world;
    world.setup();
    engine::Task task = world.hud->show_result_plate("VICTORY", {"+120 G", "Rank wins 3"}, 2.8);
    engine::Control* plate = dynamic_cast<engine::Control*>(world.hud->root()->find_child("ResultPlate", engine::NameMatch::EXACT, false));
    ASSERT_NE(plate, nullptr);
    EXPECT_TRUE(has_text(plate, "BOUT RESULT"));
    EXPECT_TRUE(has_text(plate, "+120 G"));
    world.step(2.79);
    EXPECT_TRUE(task.is_running());
    world.step(0.02);
    EXPECT_FALSE(task.is_running());
    world.step(0.3);
    EXPECT_EQ(world.hud->root()->find_child("ResultPlate", engine::NameMatch::EXACT, false), nullptr);
    // A plate whose HUD is gone ends with it.
    engine::Task orphan = world.hud->show_result_plate("DEFEAT", {}, 2.8);
    // The HUD goes away long before this plate's 2.8 s are over. The task has to notice and
    // finish, or whoever waits on it would hang until the hold ran out.
    world.hud->queue_free();
    world.step(0.1);
    EXPECT_FALSE(orphan.is_running());
}

// An unforced call needs 7 s since the last one shown, and exactly 7.0 is enough. Force skips the
// limit, so a call half a second later still appears.
TEST(BattleHudBooth, TheRateLimitRunsOnTheRealClock) {
    struct Case { double after; bool force; bool shown; };
    const Case cases[] = {{6.9, false, false}, {7.0, false, true}, {0.5, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.after << (c.force ? " forced" : ""));
        HudWorld world;
        world.setup();
        world.hud->announcer_call("First!", 3.2, false);
        const double first = world.hud->last_call();
        world.tree.set_time_scale(0.25);  // game time would be four times slower
        world.step(c.after);
        world.hud->announcer_call("Second!", 2.6, c.force);
        world.frame();
        // The card of the first call may still be up, so its text decides and not merely its
        // presence.
        const bool second = world.hud->booth() != nullptr && has_text(world.hud->booth(), "Second!");
        EXPECT_EQ(second, c.shown);
        // The time of the last call moves only when a call is shown; a refused one leaves it
        // alone.
        EXPECT_EQ(world.hud->last_call() != first, c.shown);
    }
}

// A refused call must not restart the wait. "Two" comes 7.0 s after "One" but just 3.0 s after
// "Dropped", so it would be refused if the dropped call had counted.
TEST(BattleHudBooth, ADroppedCallKeepsTheWindow) {
    HudWorld world;
    world.setup();
    world.hud->announcer_call("One", 3.2, false);
    world.step(4.0);
    world.hud->announcer_call("Dropped", 3.2, false);
    world.step(3.0);  // 7.0 s after the first
    world.hud->announcer_call("Two", 3.2, false);
    world.frame();
    ASSERT_NE(world.hud->booth(), nullptr);
    EXPECT_TRUE(has_text(world.hud->booth(), "Two"));
}

// The new card must not inherit the old one's ending. "Old" is 3.0 s into a hold of 3.2 s when it
// is replaced, so its timeline would run out well before the 1.52 s at which "New" is still
// checked as visible.
TEST(BattleHudBooth, AForcedCallReplacesTheCardAndRunsItsWholeTimeline) {
    HudWorld world;
    world.setup();
    world.hud->announcer_call("Old", 3.2, true);
    world.step(3.0);
    world.hud->announcer_call("New", 1.0, true);
    world.frame();
    int cards = 0;
    for (engine::Node* child : world.hud->root()->children()) cards += child->name() == "Booth";
    EXPECT_EQ(cards, 1);
    // An entry of 0.22 s, the hold of 1.0 s, then most of the fade: the card is still faintly
    // there, and 0.1 s later it is gone.
    world.step(0.22 + 1.0 + 0.3);
    ASSERT_NE(world.hud->booth(), nullptr);
    EXPECT_GT(world.hud->booth()->modulate.a, 0.0f);
    world.step(0.1);
    EXPECT_EQ(world.hud->booth(), nullptr);
}

// The card's place depends on whether the console is showing. With it, the card's top lies 254
// above the bottom edge, at 466, which is 82 above the console's 172; with the HUD hidden it moves
// to 24 from the top.
TEST(BattleHudBooth, TheCardStandsAboveTheConsoleOrAtTheTop) {
    HudWorld world;
    world.setup();
    world.hud->announcer_call("During the fight", 3.2, true);
    // Waits out the 0.22 s entry, so the resting position is measured and not a point on the way.
    world.step(0.3);
    engine::Rect2 card = world.hud->booth()->global_rect();
    EXPECT_NEAR(card.position.x, 28.0f, 0.5f);
    EXPECT_NEAR(card.position.y, 720.0f - 254.0f, 0.5f);
    EXPECT_EQ(world.hud->booth()->find_child("AnnouncerPortrait"), nullptr);  // no portrait in the repository
    world.hud->set_hud_visible(false);
    // Forced, because it comes just 0.3 s after the previous call and the rate limit would refuse
    // it.
    world.hud->announcer_call("At the finish", 3.4, true);
    world.step(0.3);
    // Read again through booth(), since the forced call replaced the card and the earlier
    // rectangle belongs to the old one.
    card = world.hud->booth()->global_rect();
    EXPECT_NEAR(card.position.y, 24.0f, 0.5f);
}

}  // namespace
}  // namespace hud_test
