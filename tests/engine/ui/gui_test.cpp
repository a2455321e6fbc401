/*
 * Runs the interface the way a window does: events are pushed into the input router, the scene
 * tree is stepped, and the Gui's state or the controls are read afterwards. The cases cover layout
 * by anchors and containers, the order in which raw handlers, controls and the scene receive
 * input, tooltips and cursors, and the draw list. Layout is also worked out in a step, so sizes
 * and positions are read after one, and clicks are sent once the controls have been placed.
 */
#include "engine/ui/gui.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/picture_rects.hpp"

namespace engine {
namespace {

// A tree with an input router and a Gui, as a window has them.
struct GuiFixture : ::testing::Test {
    // Declared first because the router and the Gui are built from it; members are destroyed in
    // reverse order, so the tree also outlives both.
    SceneTree tree;
    InputRouter router{tree};
    Gui gui{tree, Vector2(1280, 720)};

    template <typename T>
    T* add(std::unique_ptr<T> node, Node* parent = nullptr) {
        // The tree takes ownership of the node, and the returned pointer is for use while it stays
        // there. Without a parent the node goes under the root.
        return (parent != nullptr ? parent : tree.root())->add_child(std::move(node));
    }
    // Press and release both go in before a single step, so one call is a complete click.
    void click(Vector2 at) {
        router.push_event(InputEvent::mouse_button_event(MouseButton::LEFT, true, at));
        router.push_event(InputEvent::mouse_button_event(MouseButton::LEFT, false, at));
        tree.step(1.0 / 60);
    }
};

// The scene's own handler of what the interface left.
class SceneKeys : public Node, public UnhandledInputHandler {
public:
    SceneKeys() : Node("SceneKeys") {}
    void unhandled_input(InputEvent& event) override {
        // Echoes are recorded too, since the test is on pressed alone; releases are left out.
        if (event.type == InputEventType::KEY && event.pressed) keys.push_back(event.key);
    }
    std::vector<Key> keys;
};

class FirstPress : public Node, public RawInputHandler {
public:
    FirstPress() : Node("FirstPress") {}
    void raw_input(InputEvent& event) override {
        // is_press leaves out auto-repeat: Enter, its echo and W count as 2.
        if (event.is_press()) ++presses;
    }
    int presses = 0;
};

TEST_F(GuiFixture, BottomAnchoredBoxFollowsTheWindowSize) {
    auto* box = add(std::make_unique<HBoxContainer>("Bottom"));
    // Anchors are fractions of the window and offsets are added in pixels. At 1280 x 720 the left
    // edge is 0.16 * 1280 = 204.8 and the right 0.84 * 1280 = 1075.2, a width of 870.4. Top and
    // bottom both hang from the lower edge, at 720 - 120 = 600 and 720 - 20 = 700, so the height
    // stays 100 in any window.
    box->set_anchors(0.16f, 1.0f, 0.84f, 1.0f);
    box->set_offsets(0, -120, 0, -20);
    struct Case {
        Vector2 window;
        Rect2 want;
    };
    const Case cases[] = {
        {{1280, 720}, Rect2(204.8f, 600, 870.4f, 100)},
        {{800, 600}, Rect2(128, 480, 544, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.x);
        gui.set_viewport_size(c.window);
        tree.step(1.0 / 60);
        const Rect2 got = box->global_rect();
        EXPECT_NEAR(got.position.x, c.want.position.x, 0.01f);
        EXPECT_NEAR(got.position.y, c.want.position.y, 0.01f);
        EXPECT_NEAR(got.size.x, c.want.size.x, 0.01f);
        EXPECT_NEAR(got.size.y, c.want.size.y, 0.01f);
    }
}

TEST_F(GuiFixture, VerticalBoxPlacesLabelsWithItsSeparation) {
    auto* box = add(std::make_unique<VBoxContainer>());
    box->separation = 14;
    box->set_position({40, 30});
    std::vector<Label*> labels;
    for (const char* text : {"Strength", "Speed", "Guts"}) {
        auto* label = add(std::make_unique<Label>(text), box);
        label->font_size = 20;
        labels.push_back(label);
    }
    int resized = 0;
    // Connected before the first step, so the change from the label's initial size to its laid-out
    // size is the one resize counted below.
    labels[1]->resized.connect(nullptr, [&] { ++resized; });
    tree.step(1.0 / 60);
    const float height = labels[0]->size().y;
    ASSERT_GT(height, 20.0f);
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(labels[i]->size().y, height);
        // Each label starts one height plus one separation after the last, counted from the box's
        // own y of 30.
        EXPECT_FLOAT_EQ(labels[i]->global_rect().position.y, 30.0f + static_cast<float>(i) * (height + 14.0f));
        EXPECT_FLOAT_EQ(labels[i]->global_rect().position.x, 40.0f);
        // Labels fill the box's width: the widest text sets it.
        EXPECT_FLOAT_EQ(labels[i]->size().x, box->size().x);
    }
    EXPECT_FLOAT_EQ(box->size().y, 3 * height + 2 * 14);
    EXPECT_EQ(resized, 1);
    tree.step(1.0 / 60);
    EXPECT_EQ(resized, 1);           // an unchanged layout does not announce a resize
}

TEST_F(GuiFixture, ExpandingChildrenShareTheRoomByRatio) {
    auto* box = add(std::make_unique<HBoxContainer>());
    box->separation = 10;
    box->set_size({300, 40});
    auto* fixed = add(std::make_unique<ColorRect>(), box);
    fixed->custom_minimum_size = {100, 0};
    auto* one = add(std::make_unique<ColorRect>(), box);
    one->size_flags_horizontal = SIZE_EXPAND_FILL;
    auto* two = add(std::make_unique<ColorRect>(), box);
    two->size_flags_horizontal = SIZE_EXPAND_FILL;
    two->size_flags_stretch_ratio = 2.0f;
    // Two gaps of 10 and the fixed 100 leave 300 - 20 - 100 = 180. Split 1 to 2, that is 60 and
    // 120, and the last child starts at 100 + 10 + 60 + 10 = 180.
    tree.step(1.0 / 60);
    EXPECT_FLOAT_EQ(fixed->size().x, 100);
    EXPECT_FLOAT_EQ(one->size().x, 60);
    EXPECT_FLOAT_EQ(two->size().x, 120);
    EXPECT_FLOAT_EQ(two->position().x, 180);
    // Across the row no minimum is set, so the child takes the full height of the box.
    EXPECT_FLOAT_EQ(one->size().y, 40);
}

TEST_F(GuiFixture, GridMarginAndCenterPlaceTheirChildren) {
    auto* margin = add(std::make_unique<MarginContainer>());
    margin->set_margin_all(8);
    auto* grid = add(std::make_unique<GridContainer>(), margin);
    grid->columns = 2;
    grid->h_separation = 6;
    grid->v_separation = 4;
    std::vector<ColorRect*> cells;
    for (int i = 0; i < 3; ++i) {
        auto* cell = add(std::make_unique<ColorRect>(), grid);
        // The cells are 20, 30 and 40 wide. With two columns the third wraps under the first and
        // widens that column to 40, while the second stays at 30.
        cell->custom_minimum_size = {20.0f + 10.0f * static_cast<float>(i), 10};
        cells.push_back(cell);
    }
    auto* center = add(std::make_unique<CenterContainer>());
    center->set_anchors_preset(LayoutPreset::FULL_RECT);
    auto* middle = add(std::make_unique<ColorRect>(), center);
    middle->custom_minimum_size = {100, 50};
    tree.step(1.0 / 60);
    // Margin, columns and gap add up to 8 + 40 + 6 + 30 + 8 = 92 across, and 8 + 10 + 4 + 10 + 8 =
    // 40 down.
    EXPECT_EQ(margin->size(), Vector2(8 + 40 + 6 + 30 + 8, 8 + 10 + 4 + 10 + 8));
    EXPECT_EQ(cells[1]->global_rect().position, Vector2(8 + 40 + 6, 8));
    EXPECT_EQ(cells[2]->global_rect().position, Vector2(8, 8 + 14));
    EXPECT_EQ(cells[2]->size(), Vector2(40, 10));   // the column's width: fill is the default
    // Centred in the window: (1280 - 100) / 2 = 590 and (720 - 50) / 2 = 335.
    EXPECT_EQ(middle->global_rect(), Rect2(590, 335, 100, 50));
}

TEST_F(GuiFixture, ButtonShortcutTakesEnterBeforeTheScene) {
    auto* scene = add(std::make_unique<SceneKeys>());
    auto* raw = add(std::make_unique<FirstPress>());
    auto* layer = add(std::make_unique<CanvasLayer>("Overlay", 5));
    auto* button = add(std::make_unique<Button>("Continue"), layer);
    button->shortcut = {Key::ENTER, Key::KP_ENTER, Key::SPACE};
    // Without focus, the button can be pressed from the keyboard through its shortcut alone.
    button->focus_mode = FocusMode::NONE;
    int presses = 0;
    button->pressed.connect(nullptr, [&] { ++presses; });
    tree.step(1.0 / 60);

    router.push_event(InputEvent::key_event(Key::ENTER, true));
    router.push_event(InputEvent::key_event(Key::ENTER, true, true));  // auto-repeat: not a new press
    router.push_event(InputEvent::key_event(Key::W, true));
    tree.step(1.0 / 60);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(scene->keys, (std::vector<Key>{Key::ENTER, Key::W}));  // the echo was left to the scene
    EXPECT_EQ(raw->presses, 2);      // raw input saw both presses first
    // The "just pressed" state is kept whoever handled the event.
    EXPECT_TRUE(router.input().is_action_pressed("accept"));

    // A hidden or disabled button no longer takes its keys.
    scene->keys.clear();
    // The button itself is not touched: hiding the layer above it must be enough to switch off its
    // shortcut.
    layer->hide();
    router.push_event(InputEvent::key_event(Key::SPACE, true));
    tree.step(1.0 / 60);
    // Shown again before the button is disabled, so that the second key tests the disabled state
    // by itself. Both keys belong to the shortcut, so their arrival at the scene proves that the
    // button did not take them.
    layer->show();
    button->set_disabled(true);
    router.push_event(InputEvent::key_event(Key::KP_ENTER, true));
    tree.step(1.0 / 60);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(scene->keys, (std::vector<Key>{Key::SPACE, Key::KP_ENTER}));
}

TEST_F(GuiFixture, ClicksFollowTheMouseFilters) {
    auto* scene = add(std::make_unique<SceneKeys>());
    (void)scene;
    struct SceneClicks : Node, UnhandledInputHandler {
        SceneClicks() : Node("SceneClicks") {}
        void unhandled_input(InputEvent& event) override {
            if (event.type == InputEventType::MOUSE_BUTTON && event.pressed) ++clicks;
        }
        int clicks = 0;
    };
    auto* clicks = add(std::make_unique<SceneClicks>());
    auto* panel = add(std::make_unique<ColorRect>());
    panel->set_size({200, 200});
    auto* button = add(std::make_unique<Button>("Go"), panel);
    button->set_position({10, 10});
    // Added after the button under the same parent, which puts it on top in drawing and in the
    // search for the control under the mouse.
    auto* shade = add(std::make_unique<ColorRect>(), panel);  // drawn over the button
    shade->set_size({200, 200});
    int presses = 0, entered = 0;
    button->pressed.connect(nullptr, [&] { ++presses; });
    button->mouse_entered.connect(nullptr, [&] { ++entered; });
    tree.step(1.0 / 60);

    // IGNORE takes the shade out of that search, so the click reaches the button below, which uses
    // it up and leaves the scene's count at 0.
    shade->mouse_filter = MouseFilter::IGNORE;
    click({15, 15});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(clicks->clicks, 0);
    shade->mouse_filter = MouseFilter::STOP;   // a stop control over the button takes the click, unused
    click({15, 15});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(clicks->clicks, 0);
    // The click climbs from the shade to the panel and then on to the scene, so both must pass it.
    // The button is a sibling of the shade, not a parent, and gets nothing; the final count of
    // presses confirms that.
    panel->mouse_filter = MouseFilter::PASS;
    shade->mouse_filter = MouseFilter::PASS;   // pass offers it to the parent, then the scene
    click({15, 15});
    EXPECT_EQ(clicks->clicks, 1);
    click({500, 500});                          // nothing there
    EXPECT_EQ(clicks->clicks, 2);

    // A press that leaves the button before the release is no click.
    shade->mouse_filter = MouseFilter::IGNORE;
    router.push_event(InputEvent::mouse_button_event(MouseButton::LEFT, true, {15, 15}));
    // The motion is 150 - 15 = 135 on both axes, with the left button still marked as held, as in
    // a real drag.
    router.push_event(InputEvent::mouse_motion_event({150, 150}, {135, 135}, mouse_button_bit(MouseButton::LEFT)));
    router.push_event(InputEvent::mouse_button_event(MouseButton::LEFT, false, {150, 150}));
    tree.step(1.0 / 60);
    // Still the one press from the first click.
    EXPECT_EQ(presses, 2 - 1);
}

TEST_F(GuiFixture, TooltipAndCursorOfTheHoveredControl) {
    auto* button = add(std::make_unique<Button>("Feed"));
    button->tooltip_text = "Feed the monster\nCosts 10 G";
    button->mouse_default_cursor_shape = CursorShape::POINTING_HAND;
    tree.step(1.0 / 60);
    router.push_event(InputEvent::mouse_motion_event({5, 5}, {5, 5}));
    // The cursor shape changes at once, but the tooltip waits for the mouse to rest: it is absent
    // after 0.1 s and must be there after 0.1 + 0.5 = 0.6 s.
    tree.step(0.1);
    EXPECT_EQ(gui.cursor_shape(), CursorShape::POINTING_HAND);
    EXPECT_EQ(gui.tooltip(), "");
    tree.step(0.5);
    EXPECT_EQ(gui.tooltip(), "Feed the monster\nCosts 10 G");
    button->queue_free();
    // The hovered control is gone after this step, so the Gui must have dropped its pointer to it
    // along with the tooltip and cursor taken from it.
    tree.step(0.1);
    EXPECT_EQ(gui.tooltip(), "");
    EXPECT_EQ(gui.hovered(), nullptr);
    EXPECT_EQ(gui.cursor_shape(), CursorShape::ARROW);
}

TEST_F(GuiFixture, LayersDrawInOrderAndModulateTheirSubtree) {
    // The higher layer is added first, so the drawing order checked below must come from the layer
    // number and not from the order in the tree.
    auto* top = add(std::make_unique<CanvasLayer>("Fade", 120));
    auto* bottom = add(std::make_unique<CanvasLayer>("Back", -1));
    auto* fade = add(std::make_unique<ColorRect>(Color{0, 0, 0, 1}), top);
    fade->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    fade->modulate = {1, 1, 1, 0.5f};
    auto* back = add(std::make_unique<ColorRect>(Color{1, 0, 0, 1}), bottom);
    back->set_size({10, 10});
    auto* flash = add(std::make_unique<ColorRect>(Color{0.5f, 0.5f, 0.5f, 1}), back);
    flash->set_size({4, 4});
    back->modulate = {2, 2, 2, 1};            // brighter than white
    tree.step(1.0 / 60);
    const DrawList2D& list = gui.draw_list();
    // Three rectangles of four vertices each, so indices 0, 4 and 8 are their first corners.
    ASSERT_EQ(list.vertices().size(), 12u);
    // Colours are multiplied without a limit at 1: red 1 x 2 stays 2.
    EXPECT_EQ(list.vertices()[0].color.r, 2.0f);               // back first: layer -1
    EXPECT_EQ(list.vertices()[4].color.r, 1.0f);               // its child, 0.5 x 2
    EXPECT_EQ(list.vertices()[8].color.a, 0.5f);               // the fade on layer 120 last
    // Index 10 is the third corner of the fade, the one opposite its first, and lies at the far
    // corner of the window.
    EXPECT_EQ(list.vertices()[10].position, Vector2(1280, 720));
    top->hide();
    tree.step(1.0 / 60);
    EXPECT_EQ(gui.draw_list().vertices().size(), 8u);
}

}  // namespace
}  // namespace engine
