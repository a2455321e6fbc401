#include "engine/app/application.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <SDL.h>

#include "engine/assets/resource_loader.hpp"
#include "engine/audio/audio_server.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"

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

TEST(Application, StartsInAWindowAndQuitsWhenTheWindowIsClosed) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::ApplicationSettings settings;
    settings.window.width = 320;
    settings.window.height = 180;
    settings.window.hidden = true;
    engine::Application app(settings);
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
