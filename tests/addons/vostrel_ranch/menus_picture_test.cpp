// Picture tests of the add-on's menus: drawn by the GL back end into an offscreen window through Mesa's
// software OpenGL, checked by pixel and saved under test_output/addons/ for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "addons/vostrel_items/items_menu.hpp"
#include "addons/vostrel_ranch/glow_text.hpp"
#include "addons/vostrel_ranch/monster_status.hpp"
#include "addons/vostrel_ranch/moves_data_pane.hpp"
#include "addons/vostrel_ranch/today_board.hpp"
#include "addons/vostrel_ranch/training_board.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "tests/game/career/career_fixture.hpp"
#include "tests/support/picture_test.hpp"

namespace vostrel {
namespace {

using engine::Color;
using engine::Image;
using engine::Vector2;

// The window, the main view and the Gui all take this size, so the tests can use a control's
// global_rect() directly as pixel coordinates in the picture.
constexpr int WIDTH = 960, HEIGHT = 540;
constexpr Color CLEAR{0.55f, 0.62f, 0.5f, 1};   // a meadow-ish backdrop, lighter than every panel
const std::string ASSETS = std::string(VOSTREL_SOURCE_DIR) + "/assets";

// A plain sum, so it runs from 0 to 3 for channels within 0 to 1, and alpha is left out. The
// thresholds in the tests are on this scale.
float brightness(Color c) {
    return c.r + c.g + c.b;
}

// The share of pixels inside the rectangle that differ clearly from `from`.
float share_differing(const Image& image, const engine::Rect2& r, Color from) {
    int differ = 0, total = 0;
    // Both edges are cut down to whole pixels and the far one is left out: a rectangle from x 10.6
    // with width 5 covers columns 10 to 14.
    for (int y = static_cast<int>(r.position.y); y < static_cast<int>(r.position.y + r.size.y); ++y)
        for (int x = static_cast<int>(r.position.x); x < static_cast<int>(r.position.x + r.size.x); ++x) {
            const Color c = image.pixel(x, y);
            ++total;
            // Only the sums are compared, so a change of hue at equal brightness does not count.
            // For a grey pixel, 0.25 is a step of about 0.083 in each channel.
            if (std::abs(brightness(c) - brightness(from)) > 0.25f) ++differ;
        }
    // An empty rectangle gives 0, so a control that was laid out with no size fails the "greater
    // than" checks instead of dividing by zero.
    return total == 0 ? 0.0f : static_cast<float>(differ) / static_cast<float>(total);
}

class MenusPicture : public career_test::CareerTest {
protected:
    // The order matters: the renderer starts on the window's context, and the view needs the
    // renderer. A skip here stops the test body, but GoogleTest still calls TearDown().
    void SetUp() override {
        CareerTest::SetUp();
        env_.set("VOSTREL_ASSETS", ASSETS);
        if (!fixture::open_offscreen_window(window_, WIDTH, HEIGHT)) GTEST_SKIP() << "no offscreen OpenGL here";
        renderer_ = engine::make_gl_renderer();
        if (!renderer_) GTEST_SKIP() << "the GL renderer does not start on this context";
        view_ = fixture::add_main_view(tree_, *renderer_, WIDTH, HEIGHT);
        view_->clear_color = CLEAR;
        gui_ = std::make_unique<engine::Gui>(tree_, Vector2(WIDTH, HEIGHT));
        // The view only points at the draw list inside gui_, so gui_ must stay alive for as long
        // as the view may be drawn.
        view_->canvas = &gui_->draw_list();
        tree_.root()->add_child(std::make_unique<engine::Camera3D>());
        state_ = adopted("cairn");
        state_->nickname = "Pebbles";
    }
    void TearDown() override {
        // Null when SetUp() skipped early. The view goes first because it points into gui_ and was
        // made with renderer_; the renderer then goes while the window and its context are still
        // open.
        if (view_ != nullptr) tree_.root()->remove_child(view_);
        gui_.reset();
        renderer_.reset();
        window_.close();
        CareerTest::TearDown();
    }
    Image draw(const std::string& name) {
        // One 16 ms step runs before the drawing, so nodes added or changed just before the call
        // are processed by the time the picture is taken.
        tree_.step(0.016);
        return fixture::draw_picture(tree_, *view_, "addons", name + ".png");
    }

    engine::Window window_;
    std::unique_ptr<engine::Renderer> renderer_;
    engine::SceneTree tree_;
    // Borrowed: the node belongs to tree_, and is null until SetUp() has got past both skips.
    engine::Viewport* view_ = nullptr;
    std::unique_ptr<engine::Gui> gui_;
    std::unique_ptr<career_test::TestGameState> state_;
};

TEST_F(MenusPicture, TodayBoardWithTheCupPreviewSelected) {
    TodayBoard* board = tree_.root()->add_child(std::make_unique<TodayBoard>(*state_));
    // The wash check further down reads rows()[3], so the two indices must change together.
    board->select(3);
    tree_.step(0.016);
    const Image image = draw("today_board");
    // CLEAR sums to 1.67, so the pixel 6 in from the panel's lower left corner has to sum to less
    // than 0.87.
    const engine::Rect2 panel = board->panel()->global_rect();
    // The dark panel over the light backdrop, inside the window.
    EXPECT_LT(brightness(image.pixel(static_cast<int>(panel.position.x) + 6, static_cast<int>(panel.position.y + panel.size.y) - 6)),
              brightness(CLEAR) - 0.8f);
    EXPECT_GT(brightness(image.pixel(4, 4)), brightness(CLEAR) - 0.05f);
    // The selected row's blue wash, and letters in every row and in the detail.
    const engine::Rect2 row = board->rows()[3]->global_rect();
    // Taken near the row's right end at half height. The check is on hue, not brightness: blue
    // must lead red by 0.15, which the backdrop cannot pass, as its blue (0.50) is below its red
    // (0.55).
    const Color wash = image.pixel(static_cast<int>(row.position.x + row.size.x) - 4, static_cast<int>(row.position.y + row.size.y * 0.5f));
    EXPECT_GT(wash.b, wash.r + 0.15f);
    // Each row is measured against a pixel of its own corner, so the selected row and the plain
    // ones pass by the same rule although their backgrounds differ.
    for (engine::Button* r : board->rows())
        EXPECT_GT(share_differing(image, r->global_rect(), image.pixel(static_cast<int>(r->global_rect().position.x) + 2,
                                                                         static_cast<int>(r->global_rect().position.y) + 2)),
                  0.01f);
    // The reference sums to 0.12, so only pixels above 0.37 count as letters.
    EXPECT_GT(share_differing(image, board->body()->global_rect(), Color{0.02f, 0.04f, 0.06f, 1}), 0.02f);
}

TEST_F(MenusPicture, DataViewTechniquesPage) {
    MonsterStatus* view = tree_.root()->add_child(std::make_unique<MonsterStatus>(*state_));
    view->show_page(1);
    tree_.step(0.016);
    const Image image = draw("data_view_techniques");
    ASSERT_NE(view->techniques(), nullptr);
    ASSERT_FALSE(view->techniques()->tiles().empty());
    // The first tile is selected (the blue wash) and its glyph draws in the tile's left part.
    const engine::Rect2 tile = view->techniques()->tiles()[0]->global_rect();
    // The reference pixel comes from the tile's upper right, clear of this 46 by 46 square. Of its
    // 2116 pixels at least 318 must differ to exceed 0.15.
    const engine::Rect2 glyph(tile.position + Vector2(8, 12), Vector2(46, 46));
    EXPECT_GT(share_differing(image, glyph, image.pixel(static_cast<int>(tile.position.x + tile.size.x) - 4,
                                                        static_cast<int>(tile.position.y) + 4)),
              0.15f);
    const Color wash = image.pixel(static_cast<int>(tile.position.x + tile.size.x) - 6, static_cast<int>(tile.position.y + tile.size.y) - 6);
    EXPECT_GT(wash.b, wash.r + 0.1f);
}

TEST_F(MenusPicture, DrillBoardAndItemsMenuSideBySide) {
    state_->item_stock = engine::Dictionary{{"mint", 3}, {"oil", 1}};
    TrainingBoard* board = tree_.root()->add_child(std::make_unique<TrainingBoard>(*state_));
    board->select_preview("power");
    ItemsMenu* items = tree_.root()->add_child(std::make_unique<ItemsMenu>(*state_));
    // Both side anchors sit on the right edge, so the offsets put the menu from x 476 to 936.
    // Growing towards BEGIN sends any extra width to the left, which keeps the right margin but
    // narrows the gap to the board.
    items->set_anchors(1, 0.5f, 1, 0.5f);
    items->set_offsets(-484, 0, -24, 0);
    items->grow_horizontal = engine::GrowDirection::BEGIN;
    // Given before the step, so that the answer is laid out and drawn by the time its letters are
    // looked for.
    items->give("mint");
    tree_.step(0.016);
    const Image image = draw("drill_board_items_menu");
    const engine::Rect2 a = board->global_rect();
    const engine::Rect2 b = items->global_rect();
    EXPECT_LE(a.position.x + a.size.x, b.position.x);   // they do not overlap
    EXPECT_GT(share_differing(image, items->answer().global_rect(), Color{0.01f, 0.03f, 0.04f, 1}), 0.02f);
}

TEST_F(MenusPicture, GlowTextsAtRestAndLit) {
    // The boxes are 70 high and start 90 apart, so 20 pixels separate them and no line's letters
    // count towards its neighbour's share.
    const struct {
        const char* text;
        bool lit, marker;
        float y;
    } lines[] = {{"1:02:05", false, false, 60}, {"Wake up", true, true, 150}, {"Visit Town", false, true, 240}};
    // Must hold as many pointers as the table has lines, since i fills one for each. The tree owns
    // the nodes.
    GlowText* made[3];
    int i = 0;
    for (const auto& line : lines) {
        auto glow = std::make_unique<GlowText>();
        glow->text = line.text;
        glow->font_size = 46;
        glow->align = engine::HorizontalAlignment::RIGHT;
        glow->glow = engine::hex_color("9fc4ff");
        glow->rest_alpha = 0.9f;
        glow->lit = line.lit;
        glow->marker = line.marker;
        glow->set_position(Vector2(300, line.y));
        glow->set_size(Vector2(420, 70));
        made[i++] = tree_.root()->add_child(std::move(glow));
    }
    // This has to stay the same colour as the reference in the loop below, or the bare background
    // itself would count as text. It sums to 0.15, so a pixel counts above 0.40.
    view_->clear_color = Color{0.03f, 0.04f, 0.08f, 1};
    const Image image = draw("glow_texts");
    for (GlowText* glow : made)
        EXPECT_GT(share_differing(image, glow->global_rect(), Color{0.03f, 0.04f, 0.08f, 1}), 0.04f) << glow->text;
}

}  // namespace
}  // namespace vostrel
