/*
 * Checks the item frame by itself, then runs the items menu in a live scene tree with input sent
 * through the router. The fixture opens the menu on a career state, counts its `changed` and
 * `closed` signals and steps the tree once, so that the rows have their places before they are
 * clicked. The tests then give items by mouse, touch, keys or a direct call and compare the stock,
 * the answer line and the counters.
 */
#include "addons/vostrel_items/items_menu.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <functional>
#include <string>

#include "addons/vostrel_items/item_frame.hpp"
#include "engine/core/format.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"
#include "game/career/shops.hpp"
#include "tests/game/career/career_fixture.hpp"

namespace vostrel {
namespace {

using engine::InputEvent;
using engine::Key;
using engine::Vector2;

TEST(ItemFrame, DrawsItsOwnPanelUnlessGivenOne) {
    ItemFrame frame;
    ASSERT_NE(frame.panel, nullptr);
    EXPECT_EQ(frame.panel, ItemFrame::default_panel());
    // A margin of 10 on each side turns the 40 by 20 child into 60 by 40: 40 + 10 + 10 and 20 + 10
    // + 10.
    auto own = std::make_shared<engine::StyleBoxFlat>();
    own->set_content_margin_all(10);
    frame.panel = own;
    auto label = std::make_unique<engine::Label>("x");
    label->custom_minimum_size = Vector2(40, 20);
    frame.add_child(std::move(label));
    EXPECT_EQ(frame.combined_minimum_size(), Vector2(60, 40));  // the child inside the override's margins
}

TEST(ItemFrame, RowStyleAndLettering) {
    const auto lit = ItemFrame::row_style(true);
    const auto plain = ItemFrame::row_style(false);
    EXPECT_GT(lit->bg_color.a, 0.0f);
    EXPECT_FALSE(plain->draw_center);
    engine::Label label("Range");
    // The same label is restyled on each pass, so a call has to replace the size left by the one
    // before.
    for (int size : {18, 20, 22, 30, 38}) {
        ItemFrame::lettering(label, size, ItemFrame::BLUE);
        EXPECT_EQ(label.font_size, size);
        EXPECT_EQ(label.font_color, ItemFrame::BLUE);
        EXPECT_EQ(label.text(), "Range");  // the text is the caller's
    }
}

class ItemsMenuTest : public career_test::CareerTest {
protected:
    // The tree takes ownership of the menu and `menu` is only a pointer to it, good until the tree
    // frees it. The signals are connected before the first step so that no early one is missed.
    // The counters are not reset here.
    void open(career_test::TestGameState& state) {
        menu = tree.root()->add_child(std::make_unique<ItemsMenu>(state));
        menu->changed.connect(nullptr, [this] { ++changes; });
        menu->closed.connect(nullptr, [this] { ++closes; });
        tree.step(0.016);
    }
    // Sends the press without a release and returns the router's answer: false when nothing took
    // the key.
    bool key(Key k) { return router.dispatch(InputEvent::key_event(k, true)); }
    // The pointer is moved to the control's centre first, then pressed and released at that same
    // point, as a real mouse would do it.
    void click(const engine::Control& control) {
        const Vector2 at = control.global_rect().position + control.global_rect().size * 0.5f;
        router.dispatch(InputEvent::mouse_motion_event(at, Vector2(0.0f)));
        router.dispatch(InputEvent::mouse_button_event(engine::MouseButton::LEFT, true, at));
        router.dispatch(InputEvent::mouse_button_event(engine::MouseButton::LEFT, false, at));
    }
    // No motion comes before the touch, so a row has to respond without having been hovered.
    void tap(const engine::Control& control) {
        const Vector2 at = control.global_rect().position + control.global_rect().size * 0.5f;
        router.dispatch(InputEvent::touch_event(0, true, at));
        router.dispatch(InputEvent::touch_event(0, false, at));
    }
    // Gives -1 for an item that is not listed; callers that index `rows()` with the result must
    // ask for one that is.
    int row_of(const std::string& id) const {
        for (size_t i = 0; i < menu->row_ids().size(); ++i)
            if (menu->row_ids()[i] == id) return static_cast<int>(i);
        return -1;
    }

    // Declared ahead of the router and the interface because both are built on it; members are
    // destroyed in reverse, so the tree also outlasts them.
    engine::SceneTree tree;
    engine::InputRouter router{tree};
    engine::Gui gui{tree, Vector2(1280, 720)};
    ItemsMenu* menu = nullptr;
    int changes = 0;
    int closes = 0;
};

TEST_F(ItemsMenuTest, ListsTheShopItemsInOrderAndTheWhetstoneOnlyWhenHeld) {
    auto state = adopted("cairn");
    state->item_stock = engine::Dictionary{{"oil", 2}, {"mint", 1}};
    open(*state);
    // The rows follow the shop's order, not the stock's, where oil comes first. Items not held are
    // still listed, with "x0".
    ASSERT_EQ(menu->row_ids(), (std::vector<std::string>{"mint", "honey", "root", "whet", "oil"}));
    EXPECT_EQ(menu->count_text(0), "x1");
    EXPECT_EQ(menu->count_text(1), "x0");
    EXPECT_EQ(menu->count_text(4), "x2");

    // The stock is changed from outside the menu, so the new row is looked for after a `refresh`.
    // It joins at the end, making six.
    state->item_stock.set("champion_whetstone", 1);
    menu->refresh();
    EXPECT_EQ(menu->row_ids().back(), "champion_whetstone");
    EXPECT_EQ(menu->rows().size(), 6u);
}

TEST_F(ItemsMenuTest, GivingByClickTapAndKeysChangesOncePerMove) {
    auto state = adopted("cairn");
    state->item_stock = engine::Dictionary{{"mint", 3}, {"whet", 1}};
    state->stress = 60;
    open(*state);

    click(*menu->rows()[static_cast<size_t>(row_of("mint"))]);
    EXPECT_EQ(state->item_count("mint"), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(menu->answer().text(),
              engine::strf(ITEM_GIVEN, state->monster_display_name(), "Mint Leaf",
                           "One mint leaf. Watch the shoulders come down off the ears."));
    // One mint leaf takes 40 off the stress: 60 becomes 20.
    EXPECT_DOUBLE_EQ(state->stress, 20.0);
    EXPECT_EQ(menu->count_text(row_of("mint")), "x2");

    tap(*menu->rows()[static_cast<size_t>(row_of("mint"))]);
    EXPECT_EQ(state->item_count("mint"), 1);
    EXPECT_EQ(changes, 2);

    // Keys: Down from no highlight lands on the first row, wraps at the ends, accept gives.
    menu->set_highlighted(-1);
    EXPECT_TRUE(key(Key::DOWN));
    EXPECT_EQ(menu->highlighted(), 0);
    EXPECT_TRUE(key(Key::UP));
    // With five rows Up from index 0 wraps to 4, the oil; one more Up reaches whet at index 3.
    EXPECT_EQ(menu->highlighted(), 4);
    EXPECT_TRUE(key(Key::UP));  // whet
    EXPECT_TRUE(key(Key::ENTER));
    EXPECT_EQ(state->item_count("whet"), 0);  // the last one goes: 0, not a negative count
    EXPECT_EQ(menu->count_text(row_of("whet")), "x0");
    EXPECT_EQ(changes, 3);
}

TEST_F(ItemsMenuTest, RefusalsShowTheirLineAndChangeNothing) {
    struct Case {
        const char* what;
        // Runs after the stock is set and before the menu is opened, so the menu starts out in the
        // refused situation.
        std::function<void(career_test::TestGameState&)> prepare;
        std::string_view line;
    };
    const Case cases[] = {
        {"none left", [](career_test::TestGameState&) {}, ITEM_NONE_LEFT},
        {"no monster", [](career_test::TestGameState& s) { s.clear_monster(false); }, ITEM_NO_MONSTER},
        {"in a cup",
         [](career_test::TestGameState& s) { s.cup = engine::Dictionary{{"round", 0}}; }, ITEM_IN_CUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto state = adopted("cairn");
        // The other two cases hold 2 honey, so their refusal cannot come from an empty stock.
        state->item_stock = c.line == ITEM_NONE_LEFT ? engine::Dictionary{} : engine::Dictionary{{"honey", 2}};
        c.prepare(*state);
        changes = 0;
        open(*state);
        // Taken once the menu is open, so the comparison below covers `give` alone.
        const engine::Dictionary stock = state->item_stock;
        const double spoil = state->spoil;
        menu->give("honey");
        EXPECT_EQ(menu->answer().text(), c.line);
        EXPECT_EQ(state->item_stock, stock);
        EXPECT_DOUBLE_EQ(state->spoil, spoil);
        EXPECT_EQ(changes, 0);
        // The menu is freed, and the step carries it out, while this round's state still exists.
        menu->queue_free();
        tree.step(0.016);
    }
}

// The menu only signals `closed` and stays where it is; hiding it is left to the listener. That is
// why the back button can raise the count to 2 without a second `open`.
TEST_F(ItemsMenuTest, CancelAndBackClose) {
    auto state = adopted("cairn");
    open(*state);
    EXPECT_TRUE(key(Key::ESCAPE));
    EXPECT_EQ(closes, 1);
    click(*menu->back_button());
    EXPECT_EQ(closes, 2);
    // Hidden, it leaves the keys to others.
    menu->hide();
    EXPECT_FALSE(key(Key::ESCAPE));
    EXPECT_EQ(closes, 2);
}

}  // namespace
}  // namespace vostrel
