// Picture test of GPU skinning in the GL back end: a skinned quad drawn offscreen with Mesa's software
// OpenGL, on the desktop and the ES 3.0 context, must land where the null back end's CPU skinning puts it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/skin.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "tests/support/picture_test.hpp"

namespace engine {
namespace {

// Two bones drive one quad: the left edge follows Base and the right edge follows Mover, so moving
// Mover alone must stretch the quad rather than shift it. SetUp opens the context, starts the
// renderer and builds the scene, and the test then draws once at rest and once posed. Each picture
// is judged by projecting world points through the scene's camera and reading the pixels there.
// Log lines gathered along the way are checked at the end.
constexpr int WIDTH = 320, HEIGHT = 240;

class GlSkinning : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Installed before the window opens, so that messages from context and renderer start-up
        // are collected too.
        set_log_sink([this](LogLevel, const std::string& line) { logged_ += line + "\n"; });
        if (!fixture::open_offscreen_window(window_, WIDTH, HEIGHT, GetParam())) {
            GTEST_SKIP() << "no GL context can be made here";
        }
        renderer_ = make_gl_renderer();
        if (!renderer_) GTEST_SKIP() << "the GL renderer does not start on this context";
        view_ = fixture::add_main_view(tree_, *renderer_, window_.width(), window_.height());
        view_->clear_color = Color{0, 0, 0, 1};
        auto* scene = tree_.root()->add_child(std::make_unique<Node3D>("Scene"));
        camera_ = scene->add_child(std::make_unique<Camera3D>());
        camera_->look_at_from_position(Vector3(0, 0, 5), Vector3(0));
        // A shadowed sun makes the skinned shadow program compile too.
        auto* sun = scene->add_child(std::make_unique<DirectionalLight3D>("Sun"));
        sun->look_at_from_position(Vector3(0), glm::normalize(Vector3(0.2f, -1, -0.3f)));
        sun->shadow_enabled = true;

        skeleton_ = scene->add_child(std::make_unique<Skeleton3D>());
        skeleton_->add_bone("Base");
        mover_ = skeleton_->add_bone("Mover");
        // A red quad of two triangles (clockwise from the camera), its right half bound to Mover.
        Surface quad;
        quad.positions = {Vector3(-0.5f, -0.5f, 0), Vector3(-0.5f, 0.5f, 0), Vector3(0.5f, 0.5f, 0),
                          Vector3(0.5f, -0.5f, 0)};
        quad.normals.assign(4, Vector3(0, 0, 1));
        quad.indices = {0, 1, 2, 0, 2, 3};
        quad.joints.assign(4, glm::u16vec4(0, 0, 0, 0));
        // Vertices 2 and 3 are the two at x = 0.5. Joint 1 is Mover both in the skeleton and in
        // the skin's binds, so the two orders must stay in step.
        quad.joints[2] = quad.joints[3] = glm::u16vec4(1, 0, 0, 0);
        quad.weights.assign(4, Vector4(1, 0, 0, 0));
        auto mesh = std::make_shared<Mesh>();
        mesh->add_surface(quad);
        auto skin = std::make_shared<Skin>();
        skin->binds = {Skin::Bind{"Base", Transform3D()}, Skin::Bind{"Mover", Transform3D()}};
        auto* body = skeleton_->add_child(std::make_unique<MeshInstance3D>("Body"));
        body->set_mesh(mesh);
        body->set_skin(skin);
        auto red = std::make_shared<StandardMaterial>();
        red->albedo_color = Color{1, 0, 0, 1};
        // Unshaded keeps the red independent of the sun's angle and shadow, which the thresholds
        // in red_at rely on.
        red->shading_mode = ShadingMode::UNSHADED;
        red->cull_mode = CullMode::DISABLED;
        body->material_override = red;
    }

    // GoogleTest calls this even when SetUp skipped, and view_ is still null then, hence the early
    // return. The view goes before the renderer it was made with, and the renderer before the
    // window that holds its GL context.
    void TearDown() override {
        set_log_sink(nullptr);
        if (!renderer_) return;
        tree_.root()->remove_child(view_);
        renderer_.reset();
        window_.close();
    }

    Image draw(const std::string& name) {
        // The suffix keeps the two contexts' pictures under different names.
        return fixture::draw_picture(tree_, *view_, "render", name + (GetParam() ? "_es.png" : ".png"));
    }

    // The black background fails the red threshold, so false means the quad does not cover that
    // point. The point must project inside the image.
    bool red_at(const Image& image, Vector3 world) const {
        const Vector2 p = camera_->project_to_screen(world);
        const Color c = image.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
        return c.r > 0.8f && c.g < 0.2f;
    }

    Window window_;
    std::unique_ptr<Renderer> renderer_;
    SceneTree tree_;
    Viewport* view_ = nullptr;
    Camera3D* camera_ = nullptr;
    Skeleton3D* skeleton_ = nullptr;
    int mover_ = -1;
    std::string logged_;
};

TEST_P(GlSkinning, BonesMoveTheVerticesTheyAreBoundTo) {
    const Image rest = draw("skinned_quad_rest");
    EXPECT_TRUE(red_at(rest, Vector3(0.3f, 0.3f, 0)));
    EXPECT_FALSE(red_at(rest, Vector3(1.3f, 0.3f, 0)));

    // Mover carries the right edge one metre further right: the quad stretches to x = 1.5.
    skeleton_->set_bone_pose_position(mover_, Vector3(1, 0, 0));
    const Image stretched = draw("skinned_quad_stretched");
    // At rest x = 1.3 lay outside the quad, whose right edge was at 0.5; now it is inside. Red at
    // -0.4 shows that the left edge stayed at -0.5, since a quad moved as a whole would start at
    // 0.5. The point at 1.7 lies past the new edge.
    EXPECT_TRUE(red_at(stretched, Vector3(1.3f, 0.3f, 0)));
    EXPECT_TRUE(red_at(stretched, Vector3(-0.4f, 0.3f, 0)));
    EXPECT_FALSE(red_at(stretched, Vector3(1.7f, 0.3f, 0)));
    EXPECT_EQ(logged_.find("does not"), std::string::npos) << logged_;
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlSkinning, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // GoogleTest needs these suffixes to be unique and free of
                             // punctuation.
                             return info.param ? "Es3" : "Gl33";
                         });

}  // namespace
}  // namespace engine
