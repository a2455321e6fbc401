// Picture tests of the presentation kit: drawn by the GL back end into an offscreen window through Mesa's
// software OpenGL (SDL_VIDEODRIVER=offscreen), checked by pixel and saved under test_output/kit/ for a
// person to look at.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/color.hpp"
#include "engine/core/env.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/picture_rects.hpp"
#include "engine/ui/style_box.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/kit/move_icon.hpp"
#include "game/kit/panel_skin.hpp"
#include "game/kit/portrait_cutouts.hpp"
#include "tests/support/gltf_fixture.hpp"
#include "tests/support/picture_test.hpp"

namespace vostrel {
namespace {

using engine::Color;
using engine::Image;
using engine::Vector2;

constexpr int WIDTH = 640, HEIGHT = 360;
constexpr Color CLEAR{0.45f, 0.5f, 0.55f, 1};
// The fonts of the source tree (the pixel font and the interface's default).
const std::string ASSETS = std::string(VOSTREL_SOURCE_DIR) + "/assets";

// A panel in the skin's look with the corner-bracket frame over it.
class FramedPanel : public engine::Control {
public:
    std::shared_ptr<engine::StyleBoxFlat> style = PanelSkin::panel();
    void draw(engine::Canvas& canvas) override {
        style->draw(canvas, engine::Rect2(Vector2(0.0f), size()));
        PanelSkin::draw_frame(canvas, size());
    }
};

class KitPicture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fixture::open_offscreen_window(window_, WIDTH, HEIGHT)) {
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here (offscreen driver)";
        }
        renderer_ = engine::make_gl_renderer();
        if (!renderer_) GTEST_SKIP() << "the GL renderer does not start on this context";
        view_ = fixture::add_main_view(tree_, *renderer_, WIDTH, HEIGHT);
        view_->clear_color = CLEAR;
        gui_ = std::make_unique<engine::Gui>(tree_, Vector2(WIDTH, HEIGHT));
        view_->canvas = &gui_->draw_list();
        tree_.root()->add_child(std::make_unique<engine::Camera3D>());
    }

    void TearDown() override {
        if (view_ != nullptr) tree_.root()->remove_child(view_);
        gui_.reset();
        renderer_.reset();
        window_.close();
    }

    Image draw(const std::string& name) { return fixture::draw_picture(tree_, *view_, "kit", name + ".png"); }

    static void expect_near(Color got, Color want, float tolerance) {
        EXPECT_NEAR(got.r, want.r, tolerance);
        EXPECT_NEAR(got.g, want.g, tolerance);
        EXPECT_NEAR(got.b, want.b, tolerance);
    }

    static float brightness(Color c) { return c.r + c.g + c.b; }

    // Pixels of a region brighter than the dark panels: the ink of light text.
    static int ink(const Image& image, engine::Rect2 region) {
        int count = 0;
        for (int y = static_cast<int>(region.position.y); y < static_cast<int>(region.end().y); ++y)
            for (int x = static_cast<int>(region.position.x); x < static_cast<int>(region.end().x); ++x)
                if (image.pixel(x, y).r > 0.6f && image.pixel(x, y).g > 0.6f) ++count;
        return count;
    }

    engine::Window window_;
    std::unique_ptr<engine::Renderer> renderer_;
    engine::SceneTree tree_;
    engine::Viewport* view_ = nullptr;
    std::unique_ptr<engine::Gui> gui_;
};

TEST_F(KitPicture, PanelFrameAndMoveGlyphs) {
    auto* panel = tree_.root()->add_child(std::make_unique<FramedPanel>());
    panel->set_position({40, 40});
    panel->set_size({300, 140});
    const Color tint{0.9f, 0.35f, 0.2f, 1};
    MoveIcon* icons[2];
    for (int i = 0; i < 2; ++i) {
        icons[i] = tree_.root()->add_child(std::make_unique<MoveIcon>());
        icons[i]->setup("jab", tint);
        icons[i]->set_active(i == 0);
        icons[i]->set_position({400.0f + 90.0f * i, 60});
        icons[i]->set_size({64, 64});
    }
    // Every glyph in two rows underneath, for a person to look at.
    const char* ids[] = {"jab", "hook", "wispfist", "bolt", "shard", "beam", "hatrang", "kick", "slam", "bounce",
                         "roll", "paddycake", "slinkyboop", "rummage", "cosmicbowl", "banana", "?"};
    for (int i = 0; i < 17; ++i) {
        auto* icon = tree_.root()->add_child(std::make_unique<MoveIcon>());
        icon->setup(ids[i], i % 2 == 0 ? engine::hex_color("f2d282") : engine::hex_color("8be68b"));
        icon->set_active(i % 3 != 2);
        icon->set_position({8.0f + 70.0f * (i % 9), i < 9 ? 200.0f : 280.0f});
        icon->set_size({64, 64});
    }
    const Image image = draw("panel_and_glyphs");

    const Color fill = engine::mixed(CLEAR, PanelSkin::INK, 0.87f);
    expect_near(image.pixel(190, 110), fill, 0.03f);
    expect_near(image.pixel(40, 110), PanelSkin::TRIM, 0.08f);   // the 1 px border on the left edge
    EXPECT_GT(brightness(image.pixel(190, 45)), brightness(image.pixel(190, 110)) + 0.1f);   // the top rail
    expect_near(image.pixel(400 + 48, 60 + 28), tint, 0.03f);
    expect_near(image.pixel(490 + 48, 60 + 28), engine::mixed(tint, MoveIcon::GREY, MoveIcon::GREY_MIX), 0.03f);
}

TEST_F(KitPicture, PortraitCutoutsFadeTheEdgesAndKeepTheMiddle) {
    const Color picture_color{0.85f, 0.2f, 0.6f, 1};
    engine::Image solid(40, 48, engine::ImageFormat::RGBA8);
    solid.fill(picture_color);
    auto texture = engine::Texture::from_image(solid, false);
    const std::string_view programs[] = {sable_portrait(), tobin_portrait(), lisbet_portrait(), quimble_portrait(),
                                         fergus_portrait()};
    for (int i = 0; i < 5; ++i) {
        auto* rect = tree_.root()->add_child(std::make_unique<engine::TextureRect>());
        rect->texture = texture;
        rect->expand_mode = engine::ExpandMode::IGNORE_SIZE;
        rect->material = cutout_material(programs[i]);
        rect->set_position({20.0f + 120.0f * i, 40});
        rect->set_size({100, 120});
    }
    const Image image = draw("portrait_cutouts");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const int x = 20 + 120 * i;
        expect_near(image.pixel(x + 50, 100), picture_color, 0.02f);   // the middle, unchanged
        expect_near(image.pixel(x + 1, 41), CLEAR, 0.03f);             // a top corner, faded out
        expect_near(image.pixel(x + 50, 159), CLEAR, 0.06f);            // the bottom edge, faded out
    }
}

TEST_F(KitPicture, DialogueBoxWithAndWithoutItsPortrait) {
    engine::FakeEnv env{{"VOSTREL_ASSETS", ASSETS}};
    engine::ScopedEnv scoped(env);
    const std::string folder = fixture::fresh_folder("kit_picture_portraits");
    const Color sable_color{0.2f, 0.75f, 0.35f, 1};
    engine::Image sable(90, 100, engine::ImageFormat::RGBA8);
    sable.fill(sable_color);
    ASSERT_TRUE(sable.save_png(folder + "/sable.png"));

    auto* box = tree_.root()->add_child(std::make_unique<DialogueBox>(nullptr, folder));
    box->say({"The rain held off all week. Shall we train?"});
    box->advance_input();   // the whole line at once
    const Image with = draw("dialogue_box");

    // The box spans 16 % to 84 % of 640 px and stands 232 px to 106 px above the bottom of 360: the
    // portrait is 72 px high (0.2 of the screen) and 72 x 0.885 wide, 12 px in and 6 px above its floor.
    const engine::Rect2 portrait(102.4f + 12.0f, 128.0f + 126.0f - 6.0f - 72.0f, 72.0f * 0.885f, 72.0f);
    const engine::Rect2 placed = box->portrait().global_rect();
    for (float d : {placed.position.x - portrait.position.x, placed.position.y - portrait.position.y,
                    placed.size.x - portrait.size.x, placed.size.y - portrait.size.y})
        EXPECT_NEAR(d, 0.0f, 1e-3f);
    expect_near(with.pixel(static_cast<int>(portrait.center().x), static_cast<int>(portrait.center().y)), sable_color,
                0.03f);
    const engine::Rect2 line = box->line_label().global_rect();
    EXPECT_GT(ink(with, line), 50);

    // Without a portrait the slot shows the speaker's monogram.
    box->say({"Nobody is home today."}, "fergus");
    box->advance_input();
    const Image without = draw("dialogue_box_no_portrait");
    EXPECT_FALSE(box->portrait().is_visible());
    const engine::Rect2 slot = box->portrait_slot().global_rect();
    EXPECT_GT(ink(without, engine::Rect2(slot.center() - Vector2(12, 16), Vector2(24, 32))), 10);
    EXPECT_GT(ink(without, box->line_label().global_rect()), 50);
}

}  // namespace
}  // namespace vostrel
