// Picture tests of the interface: drawn by the GL back end into an offscreen window through Mesa's
// software OpenGL (SDL_VIDEODRIVER=offscreen), checked by pixel and saved as PNG for a person to look at.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/label_rasterizer.hpp"
#include "engine/ui/style_box.hpp"
#include "tests/support/picture_test.hpp"

namespace engine {
namespace {

constexpr int WIDTH = 320, HEIGHT = 240;
const std::string FONTS = std::string(VOSTREL_SOURCE_DIR) + "/assets/fonts/";

// Each case gets its own offscreen window, renderer, tree, view and Gui. The view draws the Gui's
// list over its clear colour, so a case adds controls to the tree, calls draw and examines the
// pixels.
class UiPicture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fixture::open_offscreen_window(window_, WIDTH, HEIGHT)) {
            // A skip leaves SetUp here and the test body does not run, but TearDown still does,
            // with the pointers below still null.
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here (offscreen driver)";
        }
        renderer_ = make_gl_renderer();
        if (!renderer_) GTEST_SKIP() << "the GL renderer does not start on this context";
        view_ = fixture::add_main_view(tree_, *renderer_, WIDTH, HEIGHT);
        view_->clear_color = Color{0.2f, 0.3f, 0.4f, 1};
        gui_ = std::make_unique<Gui>(tree_, Vector2(WIDTH, HEIGHT));
        // The view keeps a plain pointer into the Gui, which is why TearDown takes the view out
        // before it resets the Gui.
        view_->canvas = &gui_->draw_list();
        camera_ = tree_.root()->add_child(std::make_unique<Camera3D>());
    }

    void TearDown() override {
        // The order matters: the view points at the Gui's list and was made with the renderer, so
        // it goes first, and the renderer goes while the window and its context are still open.
        // The view is null if SetUp skipped before making it.
        if (view_ != nullptr) tree_.root()->remove_child(view_);
        gui_.reset();
        renderer_.reset();
        window_.close();
    }

    Image draw(const std::string& name) { return fixture::draw_picture(tree_, *view_, "ui", name + ".png"); }

    // Pixels of a region brighter than the background: the ink of light text.
    static int ink(const Image& image, Rect2 region) {
        int count = 0;
        // The far edges are left out: a region 320 wide from x = 0 ends with column 319, the last
        // one in the picture.
        for (int y = static_cast<int>(region.position.y); y < static_cast<int>(region.end().y); ++y)
            for (int x = static_cast<int>(region.position.x); x < static_cast<int>(region.end().x); ++x)
                if (image.pixel(x, y).r > 0.6f) ++count;
        return count;
    }

    // Compares red, green and blue; alpha is ignored.
    static void expect_near(Color got, Color want, float tolerance = 0.03f) {
        EXPECT_NEAR(got.r, want.r, tolerance);
        EXPECT_NEAR(got.g, want.g, tolerance);
        EXPECT_NEAR(got.b, want.b, tolerance);
    }

    Window window_;
    std::unique_ptr<Renderer> renderer_;
    SceneTree tree_;
    // The tree owns the view and the camera; these pointers are for access and do not delete them.
    Viewport* view_ = nullptr;
    std::unique_ptr<Gui> gui_;
    Camera3D* camera_ = nullptr;
};

TEST_F(UiPicture, FlatPanelWithRoundedCornersBorderAndDropShadow) {
    auto style = std::make_shared<StyleBoxFlat>();
    style->bg_color = {0.9f, 0.85f, 0.7f, 1};
    style->border_color = {0.6f, 0.1f, 0.1f, 1};
    style->set_border_width_all(2);
    style->set_corner_radius_all(8);
    style->shadow_color = {0, 0, 0, 0.6f};
    style->shadow_size = 8;
    style->shadow_offset = {4, 4};
    auto* panel = tree_.root()->add_child(std::make_unique<Panel>());
    panel->panel = style;
    panel->set_position({60, 50});
    // The panel covers x 60 to 260 and y 50 to 170, and the sampled pixels below are chosen from
    // those edges.
    panel->set_size({200, 120});
    const Image image = draw("flat_panel");

    expect_near(image.pixel(160, 110), style->bg_color);                       // centre
    // The border fills rows 50 and 51, so this is its inner row; row 54 is already background. The
    // wider tolerance allows for blending at the edge.
    expect_near(image.pixel(160, 51), style->border_color, 0.08f);             // top border, 2 px
    expect_near(image.pixel(60, 110), style->border_color, 0.08f);             // left border
    expect_near(image.pixel(160, 54), style->bg_color);                        // just inside it
    // The corner is cut round: the rectangle's own corner pixel shows what is behind.
    expect_near(image.pixel(60, 50), Color{0.2f, 0.3f, 0.4f, 1}, 0.05f);
    // The shadow darkens below and to the right, fading out within its size.
    const Color below = image.pixel(160, 172);
    EXPECT_LT(below.b, 0.4f - 0.1f);
    expect_near(image.pixel(160, 190), Color{0.2f, 0.3f, 0.4f, 1}, 0.02f);
    EXPECT_LT(image.pixel(262, 110).b, 0.35f);
    // Moved right by 4, the shadow starts at 60 + 4 = 64 and fades out by 64 - 8 = 56.
    expect_near(image.pixel(56, 110), Color{0.2f, 0.3f, 0.4f, 1}, 0.03f);      // nothing on the left beyond it
}

TEST_F(UiPicture, PixelFontAndSerifWeightsRender) {
    auto pixel = Font::load(FONTS + "VT323-Regular.ttf");
    auto serif = Font::load(FONTS + "eb-garamond/EBGaramond.ttf");
    ASSERT_TRUE(pixel && serif) << "run scripts/install-fonts.sh";
    auto book = serif->with_settings({{{"wght", 540}}, {}, 0.0f});
    auto heavy = serif->with_settings({{{"wght", 800}}, {}, 0.0f});
    const char* text = "Mossback 1988";
    struct Row {
        std::shared_ptr<const Font> font;
        float y;
    };
    // The rows are 70 pixels apart and each is measured in a band 60 high, so no band counts the
    // ink of another label.
    const Row rows[] = {{pixel, 10}, {book, 80}, {heavy, 150}};
    for (const Row& row : rows) {
        auto* label = tree_.root()->add_child(std::make_unique<Label>(text));
        label->font = row.font;
        label->font_size = 40;
        label->font_color = {1, 1, 1, 1};
        label->set_position({10, row.y});
    }
    const Image image = draw("fonts_pixel_and_serif_weights");
    const int pixel_ink = ink(image, Rect2(0, 10, WIDTH, 60));
    const int book_ink = ink(image, Rect2(0, 80, WIDTH, 60));
    const int heavy_ink = ink(image, Rect2(0, 150, WIDTH, 60));
    EXPECT_GT(pixel_ink, 500);
    EXPECT_GT(book_ink, 500);
    // More than a fifth above: 1000 bright pixels for the book weight ask for over 1200. The
    // product comes first because 6 / 5 alone would be 1 in integers.
    EXPECT_GT(heavy_ink, book_ink * 6 / 5);  // the heavier weight puts down clearly more ink
}

TEST_F(UiPicture, LabelOutlineAndShadowSitBehindTheText) {
    auto* label = tree_.root()->add_child(std::make_unique<Label>("HALO"));
    label->font = Font::load(FONTS + "VT323-Regular.ttf");
    ASSERT_NE(label->font, nullptr);
    label->font_size = 64;
    label->font_color = {1, 1, 1, 1};
    label->outline_size = 13;
    label->outline_color = {0, 0, 0, 1};
    label->shadow_color = {1, 0, 0, 1};
    label->shadow_offset = {6, 6};
    label->set_position({40, 60});
    const Image image = draw("label_outline_shadow");
    // Each pixel goes to one class at most. The background (0.2, 0.3, 0.4) fits none of them, nor
    // do many blended edge pixels, so the three counts do not add up to the region.
    int white = 0, black = 0, red = 0;
    for (int y = 50; y < 160; ++y)
        for (int x = 30; x < 300; ++x) {
            const Color c = image.pixel(x, y);
            // White is told from the red shadow by its green value, since both have full red.
            if (c.r > 0.9f && c.g > 0.9f) ++white;
            else if (c.r < 0.08f && c.g < 0.08f && c.b < 0.08f) ++black;
            else if (c.r > 0.8f && c.g < 0.2f) ++red;
        }
    EXPECT_GT(white, 400);
    EXPECT_GT(black, white / 2);         // the halo is wide
    EXPECT_GT(red, 50);                  // the shadow shows beyond the halo
}

TEST_F(UiPicture, TextLabel3DWithOutlineFacesTheCamera) {
    auto* label = tree_.root()->add_child(std::make_unique<Label3D>());
    label->text = "HELLO";
    label->font_size = 64;
    label->outline_size = 12;
    label->outline_modulate = {0, 0, 0, 1};
    label->pixel_size = 0.01f;
    label->billboard = BillboardMode::ENABLED;
    label->rasterizer = std::make_shared<FontLabelRasterizer>(Font::load(FONTS + "VT323-Regular.ttf"));
    // Both camera places are 2 units from the label: the second is at (1.732, 0, 1), and the root
    // of 3 + 1 is 2. A change in width can then come from the angle alone, not from the distance.
    camera_->look_at_from_position(Vector3(0, 0, 2), Vector3(0, 0, 0));
    const Image front = draw("label3d_front");
    // From 60 degrees to the side a flat quad would shrink to half its width; a billboard keeps it.
    camera_->look_at_from_position(Vector3(2 * 0.866f, 0, 2 * 0.5f), Vector3(0, 0, 0));
    const Image side = draw("label3d_side");
    // Counts white and black pixels and returns the distance between the leftmost and rightmost
    // white ones, which is the width of the letters without their outline.
    auto extent = [](const Image& image, int& white, int& black) {
        // Starting values outside the picture let the first white pixel replace both. With no
        // white at all the result is -1 - 320 = -321, which fails the width check instead of
        // passing as a narrow text.
        int left = WIDTH, right = -1;
        white = black = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                const Color c = image.pixel(x, y);
                if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) {
                    ++white;
                    left = std::min(left, x);
                    right = std::max(right, x);
                } else if (c.r < 0.08f && c.g < 0.08f && c.b < 0.08f) {
                    ++black;
                }
            }
        return right - left;
    };
    int front_white = 0, front_black = 0, side_white = 0, side_black = 0;
    const int front_width = extent(front, front_white, front_black);
    const int side_width = extent(side, side_white, side_black);
    EXPECT_GT(front_white, 300);
    EXPECT_GT(front_black, 300);         // the outline
    EXPECT_GT(front_width, 60);
    // The allowed difference is a tenth of the front width, rounded down: 8 pixels for a width of
    // 85. Halving would miss it by far.
    EXPECT_NEAR(side_width, front_width, front_width / 10);
    EXPECT_GT(side_black, 300);
}

}  // namespace
}  // namespace engine
