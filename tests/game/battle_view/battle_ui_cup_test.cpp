// The cup overlays: the standings of the worked example and the lineup, the cup result cases, and the
// Continue button's keys, the click beside it, the automatic press and the single emission.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/asset_paths.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/picture_rects.hpp"
#include "game/battle_view/hud_style.hpp"
#include "game/career/game_state.hpp"
#include "tests/game/battle_view/hud_fixture.hpp"

namespace hud_test {
namespace {

// Depth-first walk that adds a node's own text before its children's. Buttons are read as well as
// labels, so captions such as "Enter Round 3" can be found. The texts are appended, so the caller
// starts with an empty list.
void texts_under(const engine::Node& node, std::vector<std::string>& out) {
    if (const auto* label = dynamic_cast<const engine::Label*>(&node)) out.push_back(label->text());
    if (const auto* button = dynamic_cast<const engine::Button*>(&node)) out.push_back(button->text());
    for (const engine::Node* child : node.children()) texts_under(*child, out);
}

// Matches a whole text, not a part of one: "M" is not found inside "MONSTER". A null node counts
// as lacking the text, so a check for absence says nothing unless the node is also known to exist.
bool has_text(const engine::Node* node, const std::string& text) {
    if (node == nullptr) return false;
    std::vector<std::string> all;
    texts_under(*node, all);
    return std::find(all.begin(), all.end(), text) != all.end();
}

// Joins the row's three round cells and its win count, each followed by a space, which is why the
// expected strings end in one. A missing row or cell reads as "?" instead of crashing, so the
// failure message shows which cell was absent.
std::string row_marks(const engine::Node* overlay, int entrant) {
    const engine::Node* row = overlay->find_child(engine::strf("Entrant%d", entrant));
    std::string out;
    for (const char* cell : {"R1", "R2", "R3", "Wins"}) {
        const auto* label = row != nullptr ? dynamic_cast<const engine::Label*>(row->find_child(cell)) : nullptr;
        out += (label != nullptr ? label->text() : std::string("?")) + " ";
    }
    return out;
}

// An entrant's position here is its number in the "a-b" mark keys and in the "Entrant%d" row
// names. The last two carry an empty species and one shaped like a path, for which portrait_path
// returns an empty path.
engine::Array entrants() {
    return {engine::Dictionary{{"name", "Bramble"}, {"species", "haunt"}},
            engine::Dictionary{{"name", "Cinder"}, {"species", "golem"}},
            engine::Dictionary{{"name", "Pip"}, {"species", ""}},
            engine::Dictionary{{"name", "Mossy"}, {"species", "../x"}}};
}

// HOME is set in the constructor, so it already points at the temporary folder when a test calls
// setup(). The career reaches the HUD only if a test passes it to setup(), as the result cases do.
struct CupWorld : HudWorld {
    vostrel::GameState career;
    CupWorld() {
        env.set("HOME", (std::filesystem::temp_directory_path() / "vostrel_hud_tests").string());
    }
    // Looks the button up afresh on each call, because a closed overlay takes its button with it
    // and the next one brings another. It is null while no overlay is up, so fetch it before the
    // press that closes the overlay.
    engine::Button* button() const {
        engine::Control* overlay = hud->cup_overlay_layer();
        return overlay != nullptr ? dynamic_cast<engine::Button*>(overlay->find_child("Continue")) : nullptr;
    }
};

TEST(BattleHudCup, StandingsAfterTheSecondRound) {
    CupWorld world;
    world.setup();
    int closed = 0;
    world.hud->standings_closed.connect(nullptr, [&closed] { ++closed; });
    // A key names the two entrants of a bout, the lower number first, and the value is the
    // winner's number. "0-2" with 0 means Bramble beat Pip, which gives row 0 a W and row 2 an L
    // in the second column. The pairs 0-3 and 1-2 are still to be fought.
    const engine::Dictionary marks{{"0-1", 0}, {"2-3", 2}, {"0-2", 0}, {"1-3", 3}};
    world.hud->show_standings(entrants(), marks, 2);
    world.frame();
    const engine::Control* overlay = world.hud->cup_overlay_layer();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->name(), "CupOverlay");
    EXPECT_TRUE(world.hud->has_cup_overlay());
    EXPECT_FALSE(world.hud->console()->is_visible());
    EXPECT_TRUE(has_text(overlay, "STANDINGS  ·  AFTER ROUND 2 OF 3"));
    EXPECT_TRUE(has_text(overlay, "Arena Cup"));
    EXPECT_EQ(row_marks(overlay, 0), "W W · 2 ");
    EXPECT_EQ(row_marks(overlay, 1), "L L · 0 ");
    EXPECT_EQ(row_marks(overlay, 2), "W L · 1 ");
    EXPECT_EQ(row_marks(overlay, 3), "L W · 1 ");
    // The colour of a mark follows the result: entrant 0 won its first bout and entrant 1 lost it,
    // so the same column shows both colours.
    const auto* w = dynamic_cast<const engine::Label*>(overlay->find_child("Entrant0")->find_child("R1"));
    const auto* l = dynamic_cast<const engine::Label*>(overlay->find_child("Entrant1")->find_child("R1"));
    EXPECT_EQ(w->font_color, vostrel::SAGE);
    EXPECT_EQ(l->font_color, vostrel::CRIMSON);
    // The recap names the bouts of the round just finished, 0-2 and 1-3, with the winner first
    // whatever the order in the key: "1-3" with 3 reads as Mossy beating Cinder.
    EXPECT_TRUE(has_text(overlay, "Bramble def. Pip   ·   Mossy def. Cinder"));
    EXPECT_TRUE(has_text(overlay, "ROUND 3"));
    // Entrant 0 has met 1 and 2, so 3 is the opponent left for the third round.
    const auto* foe = dynamic_cast<const engine::Label*>(overlay->find_child("NextBout")->find_child("Opponent"));
    EXPECT_EQ(foe->text(), "Mossy");
    EXPECT_TRUE(has_text(overlay, "Enter Round 3"));
    EXPECT_TRUE(has_text(overlay, "MONSTER"));  // Pip has no species
    EXPECT_TRUE(has_text(overlay, "M"));        // nor a portrait: the initial
    // Showing the overlay must not emit the signal by itself; it waits for Continue.
    EXPECT_EQ(closed, 0);
}

// With no rounds finished and no marks, the same call shows the lineup: a different heading, a dot
// in each round cell, no recap node, and entrant 1 as the first opponent.
TEST(BattleHudCup, TheLineup) {
    CupWorld world;
    world.setup();
    world.hud->show_standings(entrants(), {}, 0);
    const engine::Control* overlay = world.hud->cup_overlay_layer();
    EXPECT_TRUE(has_text(overlay, "TOURNAMENT LINEUP  ·  4-MONSTER ROUND ROBIN"));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(row_marks(overlay, i), "· · · 0 ");
    EXPECT_EQ(overlay->find_child("Recap"), nullptr);
    EXPECT_EQ(dynamic_cast<const engine::Label*>(overlay->find_child("Opponent"))->text(), "Cinder");
    EXPECT_TRUE(has_text(overlay, "Begin Round 1"));
}

// Each case builds its own world, so the career and overlay of one cannot leak into the next. The
// texts must match in full, which ties the spacing and dashes of the captions down too.
TEST(BattleHudCup, CupResults) {
    struct Case {
        const char* what;
        // Places outside 1 to 4 are pulled to the nearest end for the caption: 0 reads as 1ST and
        // 9 as 4TH. The champion's look still needs exactly 1, so place 0 gets the "FINAL
        // STANDING" line and the dimmed layer.
        int place;
        const char* kind;      // "" for no running cup
        std::vector<std::string> present, absent;
    };
    const Case cases[] = {
        {"official champion", 1, "official",
         {"TOURNAMENT CHAMPION", "1ST PLACE", "3W – 0L", "CHAMPION'S PURSE", "+500 G", "Promoted to Yellow Belt"},
         {"No champion's purse this time — train hard for the rematch."}},
        {"prize champion", 1, "prize",
         {"CHAMPION'S PURSE", "+500 G", "Champion's Whetstone: stored in Items; give for Power +8"},
         {"Promoted to Yellow Belt"}},
        {"fourth place", 4, "official",
         {"FINAL STANDING  ·  4TH PLACE", "No champion's purse this time — train hard for the rematch."},
         {"CHAMPION'S PURSE"}},
        {"place 0", 0, "official", {"FINAL STANDING  ·  1ST PLACE"}, {}},
        {"place 9", 9, "", {"FINAL STANDING  ·  4TH PLACE", "Return to Ranch"},
         {"No champion's purse this time — train hard for the rematch.", "CHAMPION'S PURSE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CupWorld world;
        // An empty kind leaves the career's cup as constructed. The result then shows neither the
        // purse nor the line about missing it, whatever the place.
        if (std::string(c.kind) != "") {
            world.career.cup = engine::Dictionary{
                {"card", engine::Dictionary{{"name", "Lantern Cup"}, {"prize", 500}, {"kind", c.kind},
                                            {"reward_item", "champion_whetstone"}}},
                {"round", 3}};
            // The promotion line depends on the kind of cup as well as the place: from this same
            // rank, the official champion is promoted to Yellow Belt and the prize champion is
            // not.
            world.career.rank = 0;
        }
        world.setup(&world.career);
        // The arguments are wins, losses, place and cup name. First place gets 3 and 0, which
        // produces "3W – 0L"; the other cases pass 0 and 3.
        world.hud->show_cup_result(c.place == 1 ? 3 : 0, c.place == 1 ? 0 : 3, c.place, "Lantern Cup");
        const engine::Control* overlay = world.hud->cup_overlay_layer();
        for (const std::string& text : c.present) EXPECT_TRUE(has_text(overlay, text)) << text;
        for (const std::string& text : c.absent) EXPECT_FALSE(has_text(overlay, text)) << text;
        const auto* layer = dynamic_cast<const engine::ColorRect*>(overlay);
        // This also backs the absence checks above, which would pass on a missing overlay.
        ASSERT_NE(layer, nullptr);
        // The layer is itself the colour rectangle: fully transparent behind a champion, dimmed to
        // 0.62 for any other place.
        EXPECT_FLOAT_EQ(layer->color.a, c.place == 1 ? 0.0f : 0.62f);
        if (std::string(c.what) == "official champion") {
            const auto* swatch = dynamic_cast<const engine::ColorRect*>(overlay->find_child("Swatch"));
            ASSERT_NE(swatch, nullptr);
            EXPECT_EQ(swatch->color, engine::hex_color("ebc954"));
        }
    }
}

// The key press must close the overlay, emit the signal once and stop there, without reaching
// nodes that listen for unhandled input.
TEST(BattleHudCup, EachContinueKeyClosesOnceAndIsConsumed) {
    for (engine::Key key : {engine::Key::ENTER, engine::Key::KP_ENTER, engine::Key::SPACE}) {
        SCOPED_TRACE(static_cast<int>(key));
        CupWorld world;
        // Stands in for a scene behind the HUD and counts the key presses nobody consumed. The
        // tree owns it after add_child, and the raw pointer is kept for reading the count.
        struct Sink : engine::Node, engine::UnhandledInputHandler {
            int keys = 0;
            void unhandled_input(engine::InputEvent& event) override { keys += event.is_press() ? 1 : 0; }
        };
        Sink* scene = world.tree.root()->add_child(std::make_unique<Sink>());
        world.setup();
        int closed = 0;
        world.hud->standings_closed.connect(nullptr, [&closed] { ++closed; });
        world.hud->show_standings(entrants(), {}, 0);
        world.step(0.3);
        // Fetched before the key goes out, because button() finds nothing once the overlay has
        // closed and the second press needs this same object.
        engine::Button* button = world.button();
        ASSERT_NE(button, nullptr);
        world.router.dispatch(engine::InputEvent::key_event(key, true));
        button->press();  // a second press in the same frame
        world.frame();
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(world.hud->has_cup_overlay());
        EXPECT_EQ(scene->keys, 0);
    }
}

// The result overlay has to hold back clicks that miss its button. Both stray clicks would
// otherwise reach the tap layer armed by the bout's end and raise the count of homes.
TEST(BattleHudCup, AClickBesideTheButtonDoesNothing) {
    CupWorld world;
    world.setup();
    int closed = 0;
    world.hud->standings_closed.connect(nullptr, [&closed] { ++closed; });
    world.battle->battle_ended.emit("BRAMBLE WINS");  // the tap layer lies below the overlay
    world.hud->show_cup_result(1, 2, 3, "Arena Cup");
    world.step(0.3);
    world.click({40, 40});
    world.click({640, 700});
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(world.battle->homes, 0);
    EXPECT_TRUE(world.hud->has_cup_overlay());
    world.click(world.button()->global_rect().center());
    EXPECT_EQ(closed, 1);
}

// The automatic press falls 1.4 s after an overlay is shown: nothing at 1.39 s, and for the second
// overlay nothing at 1.38 s but a press by 1.41 s.
TEST(BattleHudCup, AutoplayPressesAfter14AndOnlyOnce) {
    CupWorld world;
    world.env.set("VOSTREL_AUTOPLAY", "1");
    world.setup();
    int closed = 0;
    world.hud->standings_closed.connect(nullptr, [&closed] { ++closed; });
    world.hud->show_standings(entrants(), {}, 0);
    world.step(1.39);
    EXPECT_EQ(closed, 0);
    // Pressed by hand just before the automatic press is due. The next step runs to 1.44 s, past
    // that moment, and the count must stay at 1.
    world.button()->press();
    world.step(0.05);
    EXPECT_EQ(closed, 1);
    // The second overlay counts its own 1.4 s from here; time spent on the first is not carried
    // over.
    world.hud->show_standings(entrants(), {}, 1);
    world.step(1.38);
    EXPECT_EQ(closed, 1);
    world.step(0.03);
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(world.hud->has_cup_overlay());
}

TEST(BattleHudCup, PortraitsBuildPathsOnlyForKnownSpecies) {
    SourceAssetsOnly assets;  // the build's baked portraits stay out: every lookup misses
    EXPECT_EQ(vostrel::portrait_path("haunt"), "assets/cards/portraits/haunt.png");
    EXPECT_EQ(vostrel::portrait_path("../x"), "");
    // Starting with a known species is not enough: the whole id has to match before a path is
    // built from it.
    EXPECT_EQ(vostrel::portrait_path("haunt/../../etc"), "");
    EXPECT_EQ(vostrel::portrait_path(""), "");
    vostrel::PortraitCache cache;
    EXPECT_EQ(cache.portrait_for("../x"), nullptr);
    // The build bakes the portraits into the generated folder; a checkout without them has none.
    const auto haunt = cache.portrait_for("haunt");
    // Compared with what is on disk rather than with a fixed answer, so the check holds with or
    // without the picture.
    EXPECT_EQ(haunt != nullptr, engine::asset_exists(vostrel::portrait_path("haunt")));
    EXPECT_EQ(cache.portrait_for("haunt"), haunt);
    EXPECT_EQ(cache.portrait_for(""), nullptr);
    EXPECT_EQ(cache.lookups(), 2);  // one per id, misses too; the empty id looks nothing up
}

}  // namespace
}  // namespace hud_test
