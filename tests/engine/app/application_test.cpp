#include "engine/app/application.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <memory>

#include <SDL.h>

#include "engine/assets/resource_loader.hpp"
#include "engine/audio/audio_server.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/render/image.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/picture_rects.hpp"
#include "tests/support/picture_test.hpp"

namespace {

// Quits the tree with a code on its third frame.
class QuitOnThirdFrame : public engine::Node {
public:
    QuitOnThirdFrame() : Node("Quitter") {}
    int frames = 0;

protected:
    void process(double) override {
        if (++frames == 3) tree()->quit(7);
    }
};

void add_box_and_label(engine::SceneTree& tree) {
    auto box = std::make_unique<engine::MeshInstance3D>("Box");
    box->set_mesh(engine::make_box(engine::Vector3(1)));
    tree.root()->add_child(std::move(box));
    tree.root()->add_child(std::make_unique<engine::Camera3D>("Camera"))
        ->look_at_from_position(engine::Vector3(0, 2, 5), engine::Vector3(0));
    tree.root()->add_child(std::make_unique<engine::Label>("HELLO", "Text"));
}

TEST(Application, HeadlessRunsTheWholeFrameOnTheNullBackEnd) {
    engine::Application app;
    ASSERT_TRUE(app.start(engine::Display::HEADLESS));
    EXPECT_TRUE(app.is_headless());
    EXPECT_EQ(app.window(), nullptr);
    EXPECT_EQ(app.renderer().kind(), engine::RendererKind::NULL_RENDERER);
    EXPECT_TRUE(app.audio().is_silent());
    // The tree's services are the application's.
    engine::SceneTree& tree = app.tree();
    EXPECT_EQ(engine::InputRouter::of(&tree), &app.input_router());
    EXPECT_EQ(engine::Gui::of(&tree), &app.gui());
    ASSERT_NE(app.main_view(), nullptr);
    EXPECT_EQ(engine::Viewport::main_of(&tree), app.main_view());

    add_box_and_label(tree);
    auto* quitter = tree.root()->add_child(std::make_unique<QuitOnThirdFrame>());
    app.step(1.0 / 60);
    auto& null_renderer = static_cast<engine::NullRenderer&>(app.renderer());
    EXPECT_EQ(null_renderer.frames_rendered(), 1);
    EXPECT_FALSE(null_renderer.last_frame().items.empty());  // the box
    EXPECT_FALSE(app.gui().draw_list().empty());              // the label, laid out in the draw stage
    EXPECT_EQ(app.run(), 7);                                  // frames until the tree quits
    EXPECT_EQ(quitter->frames, 3);
}

// A hidden 320 x 180 window on the offscreen driver (the tests skip where it gives no GL context).
engine::ApplicationSettings small_offscreen_window() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::ApplicationSettings settings;
    settings.window.width = 320;
    settings.window.height = 180;
    settings.window.hidden = true;
    return settings;
}

TEST(Application, StartsInAWindowAndQuitsWhenTheWindowIsClosed) {
    engine::Application app(small_offscreen_window());
    if (!app.start()) GTEST_SKIP() << "no offscreen OpenGL context here";
    ASSERT_NE(app.window(), nullptr);
    EXPECT_NE(app.renderer().kind(), engine::RendererKind::NULL_RENDERER);
    ASSERT_NE(app.main_view(), nullptr);
    EXPECT_EQ(app.main_view()->width(), 320);
    add_box_and_label(app.tree());
    app.step(1.0 / 60);
    EXPECT_FALSE(app.tree().is_quit_requested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    app.step(1.0 / 60);
    EXPECT_TRUE(app.tree().is_quit_requested());
    EXPECT_EQ(app.run(), 0);
}

// After the window changes size, a frame fills the whole new window and a capture holds all of it: no band
// of the old size, no rows left blank, whether the window grew or shrank, wider or taller.
TEST(Application, AResizedWindowIsDrawnAndCapturedWhole) {
    engine::Application app(small_offscreen_window());
    if (!app.start()) GTEST_SKIP() << "no offscreen OpenGL context here";
    engine::Viewport* view = app.main_view();
    ASSERT_NE(view, nullptr);
    // The colour is the interface's, over a black clear: the canvas's programs and buffers, made in the
    // first frame, must still draw after the window changed.
    view->clear_color = engine::Color{0, 0, 0, 1};
    const engine::Color fill{0.2f, 0.6f, 0.4f, 1.0f};
    auto* cover = app.tree().root()->add_child(std::make_unique<engine::ColorRect>(fill, "Cover"));
    cover->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    app.step(1.0 / 60);
    const struct {
        int width, height;
    } sizes[] = {{275, 212}, {400, 300}, {160, 240}, {320, 180}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        app.window()->set_size(size.width, size.height);
        engine::Image image;
        bool captured = false;
        const engine::ConnectionId drawn =
            view->frame_drawn.connect(view, [&] { captured = view->capture(image); });
        app.step(1.0 / 60);
        view->frame_drawn.disconnect(drawn);
        ASSERT_TRUE(captured);
        ASSERT_EQ(image.width(), size.width);
        ASSERT_EQ(image.height(), size.height);
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const engine::Color c = image.pixel(x, y);
                if (std::abs(c.r - fill.r) > 0.02f || std::abs(c.g - fill.g) > 0.02f || std::abs(c.b - fill.b) > 0.02f)
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        image.save_png((fixture::picture_folder("app") /
                        ("resized-" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png"))
                           .string());
    }
}

TEST(Application, AFailedStartKeepsNothingAndMayGoHeadlessInstead) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    engine::Application app;
    if (app.start()) GTEST_SKIP() << "a window opened on a driver that does not exist";
    EXPECT_FALSE(app.is_started());
    EXPECT_EQ(engine::InputRouter::of(&app.tree()), nullptr);
    ASSERT_TRUE(app.start(engine::Display::HEADLESS));
    EXPECT_TRUE(app.is_headless());
    EXPECT_NE(engine::Gui::of(&app.tree()), nullptr);
}

}  // namespace
