/*
 * Sends keys, clicks and taps through an InputRouter into a small scene tree and checks which menu
 * operations run. The tests with a Stage add a control, run a frame so that it gets its rectangle,
 * and then aim events at that rectangle. The menu operations append words to a log owned by the
 * test, so one comparison shows both what ran and in which order. The last test needs no stage and
 * asks a GlowText directly for its colour and width.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "addons/vostrel_ranch/classic_menu.hpp"
#include "addons/vostrel_ranch/glow_text.hpp"
#include "addons/vostrel_ranch/type_menu.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"

namespace vostrel {
namespace {

using engine::InputEvent;
using engine::Key;
using engine::Vector2;

// The tree is declared first because the router and the Gui are both built on it; members are
// destroyed in reverse, so it also outlives them. No window or renderer is involved.
struct Stage {
    engine::SceneTree tree;
    engine::InputRouter router{tree};
    engine::Gui gui{tree, Vector2(1280, 720)};

    void frame() { tree.step(0.016); }
    // Sends the press alone, with no release. The result tells whether something took the key,
    // which is how the tests see that a menu left it alone.
    bool key(Key k) { return router.dispatch(InputEvent::key_event(k, true)); }
    static Vector2 centre(const engine::Control& c) { return c.global_rect().position + c.global_rect().size * 0.5f; }
    // The motion comes first because the pointer's arrival is what highlights an entry; press and
    // release then follow at the same spot.
    void click(Vector2 at) {
        router.dispatch(InputEvent::mouse_motion_event(at, Vector2(0.0f)));
        router.dispatch(InputEvent::mouse_button_event(engine::MouseButton::LEFT, true, at));
        router.dispatch(InputEvent::mouse_button_event(engine::MouseButton::LEFT, false, at));
    }
    // Finger 0 goes down and up with no motion event before it.
    void tap(Vector2 at) {
        router.dispatch(InputEvent::touch_event(0, true, at));
        router.dispatch(InputEvent::touch_event(0, false, at));
    }
};

// The callbacks hold a reference to the log, so they may run only while the caller's vector is
// alive.
std::vector<MenuAction> recording(std::vector<std::string>& log) {
    return {{"Train", [&log] { log.push_back("train"); }},
            {"Rest", [&log] { log.push_back("rest"); }},
            {"Town", [&log] { log.push_back("town"); }}};
}

TEST(TypeMenu, ChoosesByClickTapAndKeys) {
    Stage s;
    std::vector<std::string> log;
    auto made = std::make_unique<TypeMenu>();
    made->setup(recording(log), nullptr, 26, 260);
    TypeMenu* menu = s.tree.root()->add_child(std::move(made));
    s.frame();
    ASSERT_EQ(menu->entries().size(), 3u);
    EXPECT_EQ(menu->entries()[1]->text(), "Rest");
    EXPECT_GE(menu->size().x, 260.0f);

    s.click(Stage::centre(*menu->entries()[1]));
    EXPECT_EQ(menu->highlighted(), 1);  // the pointer highlighted it on its way
    s.tap(Stage::centre(*menu->entries()[2]));
    // The tap left the highlight on entry 1, so DOWN gives 2. Had the tap moved it to 2, this key
    // would have wrapped to 0.
    EXPECT_TRUE(s.key(Key::DOWN));      // from the pointer's highlight
    EXPECT_EQ(menu->highlighted(), 2);
    EXPECT_TRUE(s.key(Key::DOWN));      // wraps
    // The second DOWN went from 2 to 0, so this runs "Train", the last word in the log.
    EXPECT_TRUE(s.key(Key::ENTER));
    EXPECT_EQ(log, (std::vector<std::string>{"rest", "town", "train"}));
    // Exactly the highlighted entry wears the highlight.
    EXPECT_NE(&menu->entries()[0]->style(engine::ButtonState::NORMAL),
              &menu->entries()[1]->style(engine::ButtonState::NORMAL));
}

TEST(TypeMenu, HiddenOrEmptyItLeavesTheKeysAlone) {
    Stage s;
    TypeMenu* menu = s.tree.root()->add_child(std::make_unique<TypeMenu>());
    s.frame();
    EXPECT_FALSE(s.key(Key::DOWN));     // no entries
    std::vector<std::string> log;
    menu->setup(recording(log), nullptr, 26, 220);
    s.frame();
    EXPECT_FALSE(s.key(Key::ENTER));    // nothing highlighted yet: accept is someone else's
    menu->hide();
    EXPECT_FALSE(s.key(Key::DOWN));
    EXPECT_TRUE(log.empty());
}

TEST(TypeMenu, AnOperationMayRebuildOrFreeTheMenu) {
    Stage s;
    std::vector<std::string> log;
    TypeMenu* menu = s.tree.root()->add_child(std::make_unique<TypeMenu>());
    // "Again" calls setup() while the click on that very entry is still being dispatched, so the
    // menu has to survive replacing its own entries from inside one of them.
    menu->setup({{"Again", [&] { menu->setup(recording(log), nullptr, 22, 200); }},
                 {"Close", [&] { menu->queue_free(); }}},
                nullptr, 22, 200);
    s.frame();
    s.click(Stage::centre(*menu->entries()[0]));
    s.frame();
    ASSERT_EQ(menu->entries().size(), 3u);
    EXPECT_EQ(menu->entries()[0]->text(), "Train");
    menu->setup({{"Close", [&] { menu->queue_free(); }}}, nullptr, 22, 200);
    s.frame();
    s.click(Stage::centre(*menu->entries()[0]));
    s.frame();
    // The menu was the root's only child. After this frame it is gone, so the pointer must not be
    // used again.
    EXPECT_EQ(s.tree.root()->child_count(), 0u);
}

TEST(ClassicMenu, SitsAtTheTopRightByItsInsets) {
    Stage s;
    std::vector<std::string> log;
    auto made = std::make_unique<ClassicMenu>();
    made->right_inset = 18;
    made->top_inset = 20;
    made->setup(recording(log), nullptr, 22, 334);
    ClassicMenu* menu = s.tree.root()->add_child(std::move(made));
    s.frame();
    const engine::Rect2 r = menu->global_rect();
    // The right edge lands at 1262, and with the width of 334 the left edge is at 928.
    EXPECT_FLOAT_EQ(r.position.x + r.size.x, 1280.0f - 18.0f);
    EXPECT_FLOAT_EQ(r.position.y, 20.0f);
    EXPECT_FLOAT_EQ(r.size.x, 334.0f);
    // Nothing is highlighted yet, so UP starts from the end: entry 2, "Town". SPACE accepts just
    // as ENTER does.
    EXPECT_TRUE(s.key(Key::UP));
    EXPECT_TRUE(s.key(Key::SPACE));
    EXPECT_EQ(log, (std::vector<std::string>{"town"}));
}

TEST(GlowText, LetsTheClickThroughToTheButtonBeneath) {
    Stage s;
    auto button = std::make_unique<engine::Button>("");
    button->set_position(Vector2(100, 100));
    button->set_size(Vector2(300, 50));
    int presses = 0;
    button->pressed.connect(nullptr, [&] { ++presses; });
    engine::Button* under = s.tree.root()->add_child(std::move(button));
    auto glow = std::make_unique<GlowText>();
    glow->text = "Wake up";
    glow->marker = true;
    // The text covers the whole button as its child, so it lies on top at the point clicked, the
    // button's centre.
    glow->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
    under->add_child(std::move(glow));
    s.frame();
    s.click(Vector2(250, 125));
    EXPECT_EQ(presses, 1);
}

TEST(GlowText, LitBrightensTowardTheGlowAndRestAlphaDims) {
    GlowText text;
    text.glow = engine::Color{0.2f, 0.4f, 1.0f, 1.0f};
    text.rest_alpha = 0.9f;
    EXPECT_FLOAT_EQ(text.text_color().a, 0.9f);
    // Being lit overrides rest_alpha: the alpha goes from 0.9 to the full 1.
    text.lit = true;
    const engine::Color lit = text.text_color();
    EXPECT_FLOAT_EQ(lit.a, 1.0f);
    EXPECT_GT(lit.b, lit.r);            // leans to the glow colour
    text.text = "1:02:05";
    const float plain = text.minimum_size().x;
    // The marker takes up room of its own, so switching it on changes the minimum width of the
    // same text.
    text.marker = true;
    EXPECT_GT(text.minimum_size().x, plain);
}

}  // namespace
}  // namespace vostrel
