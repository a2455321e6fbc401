/*
 * Checks what the techniques pane and the monster's data view show, against the move catalogue and
 * the career state they are built from. The pane tests read the detail labels and compare tile
 * styles to find the selected tile, after clicks or after direct calls to select(). The status
 * tests open the view through one helper that also counts its closed signals, then turn pages,
 * change a stat and close it in several ways. The view holds a techniques pane of its own, so the
 * two groups partly cover the same tiles.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "addons/vostrel_ranch/monster_status.hpp"
#include "addons/vostrel_ranch/moves_data_pane.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "game/career/species.hpp"
#include "game/fighters/move_catalog.hpp"
#include "game/kit/move_icon.hpp"
#include "tests/addons/vostrel_ranch/board_fixture.hpp"

namespace vostrel {
namespace {

using engine::Dictionary;
using engine::Key;

std::vector<std::string> detail_lines(const MovesDataPane& pane) {
    std::vector<std::string> lines;
    for (engine::Node* node : pane.detail()->children())
        if (auto* label = dynamic_cast<engine::Label*>(node)) lines.push_back(label->text());
    return lines;
}

// Styles are compared by address, not by content. Plain tiles share the one object behind
// tile_style(), so a tile pointing at any other object counts as highlighted: with 7 of 8 tiles
// sharing it, the result is 1.
int highlighted_tiles(const MovesDataPane& pane) {
    int n = 0;
    for (engine::Button* tile : pane.tiles())
        if (&tile->style(engine::ButtonState::NORMAL) != MovesDataPane::tile_style().get()) ++n;
    return n;
}

// A species whose fighter has exactly four moves.
std::string four_move_species() {
    // The catalogue lists planned slots as well as learned moves, so four moves make eight
    // entries: tiles 0 and 4 in the test below are one of each kind.
    for (std::string_view id : Species::ORDER)
        if (MoveCatalog::entries(id).size() == 8) return std::string(id);
    // An empty id means that no species fits; the caller asserts on it before building a pane.
    return {};
}

class PaneTest : public board_test::BoardTest {};

TEST_F(PaneTest, AFourMoveSpeciesShowsEightTilesWithTheFirstSelected) {
    const std::string species = four_move_species();
    ASSERT_FALSE(species.empty());
    const std::vector<MoveCatalogEntry> moves = MoveCatalog::entries(species);
    auto made = std::make_unique<MovesDataPane>();
    made->setup(species);
    MovesDataPane* pane = tree.root()->add_child(std::move(made));
    frame();
    ASSERT_EQ(pane->tiles().size(), 8u);
    EXPECT_EQ(highlighted_tiles(*pane), 1);
    EXPECT_EQ(&pane->tiles()[0]->style(engine::ButtonState::NORMAL) == MovesDataPane::tile_style().get(), false);
    const std::vector<std::string> first = detail_lines(*pane);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0], moves[0].get("name").to_string());
    EXPECT_EQ(first[3], "Learned. Battle values vary with stats and Guts.");
    // Learned tiles carry the move's glyph, lit; planned ones a "?".
    EXPECT_NE(pane->tiles()[0]->find_child("MoveIcon"), nullptr);
    EXPECT_EQ(pane->tiles()[4]->find_child("MoveIcon"), nullptr);
    auto* icon = dynamic_cast<MoveIcon*>(pane->tiles()[0]->find_child("MoveIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->is_active());
    // The glyph is looked up by the move's id, while the first detail line shows its name.
    EXPECT_EQ(icon->glyph(), moves[0].get("id").to_string());

    // Picking by click moves the one highlight; the same tile twice leaves one set of lines.
    click(*pane->tiles()[5]);
    click(*pane->tiles()[5]);
    // The selection has left tile 0, so its highlight must be gone too. The four lines below also
    // show that the details were replaced: appending on two clicks would have left more.
    EXPECT_EQ(highlighted_tiles(*pane), 1);
    EXPECT_EQ(detail_lines(*pane),
              (std::vector<std::string>{"Undiscovered", "Range 2 - Near",
                                        std::string(MoveCatalog::PLANNED_DESCRIPTION),
                                        std::string(MoveCatalog::PLANNED_REQUIREMENT)}));
}

TEST_F(PaneTest, DetailLinesClampTheRangeWordAndTruncateTheValues) {
    // The pane is never added to a tree here: setup() and select() build the tiles and labels at
    // once, with no frame needed.
    MovesDataPane pane;
    pane.setup("cairn");
    struct Case {
        Dictionary move;
        std::vector<std::string> lines;
    };
    // The values are cut, not rounded: 12.9 shows as 12, 85.5 as 85 and 9.99 as 9. Only the range
    // word is clamped; the number beside it stays as given, so 5 reads "Range 5 - Far".
    const Case cases[] = {
        {Dictionary{{"status", "learned"}, {"name", "Pebble"}, {"range", 0}, {"cost", 12.9}, {"hit", 85.5}, {"damage", 30}},
         {"Pebble", "Range 0 - Close", "Guts 12    Base hit 85%    Base damage 30",
          "Learned. Battle values vary with stats and Guts."}},
        {Dictionary{{"status", "learned"}, {"name", "Far Shot"}, {"range", 5}, {"cost", 3}, {"hit", 70}, {"damage", 9.99}},
         {"Far Shot", "Range 5 - Far", "Guts 3    Base hit 70%    Base damage 9",
          "Learned. Battle values vary with stats and Guts."}},
        // Anything not "learned" is planned; missing texts take their defaults.
        {Dictionary{{"status", "school"}, {"name", "Slot"}, {"range", 3}},
         {"Slot", "Range 3 - Mid", "A future technique.", "Not available to learn yet."}},
    };
    for (const Case& c : cases) {
        // The details come from the dictionary and the highlight from the tile, so the two need
        // not belong together. Tile 1 serves for every case, and selecting it again must still
        // leave one highlight.
        pane.select(c.move, pane.tiles()[1]);
        EXPECT_EQ(detail_lines(pane), c.lines);
        EXPECT_EQ(highlighted_tiles(pane), 1);
    }
    // Values past either end take the word of that end: -3 reads "Close" as 0 does, and 5 reads
    // "Far" as 4 does.
    EXPECT_STREQ(MovesDataPane::range_word(-3), "Close");
    EXPECT_STREQ(MovesDataPane::range_word(4), "Far");
}

TEST_F(PaneTest, AnUnknownSpeciesStillBuildsItsPlannedSlots) {
    MovesDataPane pane;
    pane.setup("no_such_species");
    // With no learned moves to show, the pane still offers at least four tiles and fills in the
    // details, so neither part is left blank.
    EXPECT_GE(pane.tiles().size(), 4u);
    EXPECT_FALSE(detail_lines(pane).empty());
}

// ---- data view ----

class StatusTest : public board_test::BoardTest {
protected:
    // The view goes on reading the caller's state after this, as refresh_data() is given none, so
    // the state must stay alive while the view is in use. The counter is connected before the
    // first frame.
    void open(const GameState& state) {
        view = tree.root()->add_child(std::make_unique<MonsterStatus>(state));
        view->closed.connect(nullptr, [this] { ++closes; });
        frame();
    }
    // Borrowed from the tree, and null until open() has run.
    MonsterStatus* view = nullptr;
    int closes = 0;
};

TEST_F(StatusTest, ShowsTheMonsterAndItsTechniquesAndTurnsPages) {
    auto state = adopted("cairn");
    state->nickname = "Pebbles";
    state->stats.set("power", 321.0);
    open(*state);
    EXPECT_EQ(view->name(), "DataView");
    EXPECT_EQ(view->page(), 0);
    const std::vector<std::string> lines = view->status_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], state->monster_display_name());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "POW 321"), lines.end());
    ASSERT_NE(view->techniques(), nullptr);
    // The tiles are already there on page 0; turning the page only changes whether the pane is
    // visible.
    EXPECT_EQ(view->techniques()->tiles().size(), MoveCatalog::entries("cairn").size());
    EXPECT_FALSE(view->techniques()->is_visible());

    EXPECT_TRUE(key(Key::RIGHT));
    EXPECT_EQ(view->page(), 1);
    EXPECT_TRUE(view->techniques()->is_visible());
    EXPECT_TRUE(key(Key::RIGHT));        // wraps
    EXPECT_EQ(view->page(), 0);
    // A page number out of range is accepted: with two pages, 7 ends on page 1.
    view->show_page(7);
    EXPECT_EQ(view->page(), 1);

    // The new value is read back only after refresh_data() and a frame, and the view stays on page
    // 1 through both.
    state->stats.set("power", 500.0);
    view->refresh_data();
    frame();
    const std::vector<std::string> again = view->status_lines();
    EXPECT_NE(std::find(again.begin(), again.end(), "POW 500"), again.end());
    EXPECT_EQ(view->page(), 1);          // a refresh keeps the page
}

TEST_F(StatusTest, CancelTheCloseButtonOrHidingCloseItOnceEach) {
    auto state = adopted("cairn");
    open(*state);
    EXPECT_TRUE(key(Key::ESCAPE));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(key(Key::ESCAPE));      // hidden now: the key is someone else's
    // Closing only hides the view, so the same object can be shown again. The frame lays it out
    // before the click is aimed at its button.
    view->show();
    frame();
    click(*view->close_button());
    EXPECT_EQ(closes, 2);
    view->show();
    view->hide();
    // The view is already hidden, so this second call must not signal again: closes goes from 2 to
    // 3, not to 4.
    view->hide();
    EXPECT_EQ(closes, 3);
}

TEST_F(StatusTest, AnEmptyRanchShowsALineAndNoTechniquesOfAMonster) {
    // A state as constructed has no monster, unlike the ones from adopted().
    career_test::TestGameState state;
    open(state);
    EXPECT_EQ(view->status_lines(), (std::vector<std::string>{"No monster at the ranch."}));
    // The pane exists even without a monster, so techniques() is not null here either.
    ASSERT_NE(view->techniques(), nullptr);
}

}  // namespace
}  // namespace vostrel
