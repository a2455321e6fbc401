#include "engine/scene3d/camera3d.hpp"

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/viewport.hpp"

namespace engine {
namespace {

struct CameraScene {
    SceneTree tree;
    Viewport* view = nullptr;
    Camera3D* camera = nullptr;
    CameraScene() {
        view = tree.root()->add_child(std::make_unique<Viewport>());
        view->set_main(true);
        view->set_size(800, 600);
        camera = tree.root()->add_child(std::make_unique<Camera3D>());
        camera->look_at_from_position(Vector3(0, 0, 10), Vector3(0, 0, 0));
    }
};

TEST(Camera3D, ProjectsToPixelsFromTheTopLeft) {
    CameraScene s;
    s.camera->fov = 60;
    const Vector2 center = s.camera->project_to_screen(Vector3(0, 0, 0));
    EXPECT_NEAR(center.x, 400, 1e-3f);
    EXPECT_NEAR(center.y, 300, 1e-3f);
    // Half the vertical field at distance 10 is 10 * tan(30): the top edge of the view.
    const float top = 10 * std::tan(30 * DEG_TO_RAD);
    EXPECT_NEAR(s.camera->project_to_screen(Vector3(0, top, 0)).y, 0, 1e-2f);
    EXPECT_GT(s.camera->project_to_screen(Vector3(1, 0, 0)).x, 400);
    // A wider field shows the same point nearer the centre.
    const float x60 = s.camera->project_to_screen(Vector3(2, 0, 0)).x;
    s.camera->fov = 90;
    EXPECT_LT(s.camera->project_to_screen(Vector3(2, 0, 0)).x, x60);
    // Screen to world and back.
    const Vector3 p = s.camera->project_position(Vector2(123, 456), 7.5f);
    const Vector2 back = s.camera->project_to_screen(p);
    EXPECT_NEAR(back.x, 123, 1e-2f);
    EXPECT_NEAR(back.y, 456, 1e-2f);
    EXPECT_NEAR(-s.camera->camera_transform().affine_inverse().xform(p).z, 7.5f, 1e-3f);
}

TEST(Camera3D, BehindTheCameraAndInTheFrustum) {
    CameraScene s;
    EXPECT_FALSE(s.camera->is_position_behind(Vector3(0, 0, 0)));
    EXPECT_TRUE(s.camera->is_position_behind(Vector3(0, 0, 11)));
    EXPECT_TRUE(s.camera->is_position_behind(Vector3(3, 0, 10)));   // beside the eye, not ahead
    EXPECT_TRUE(s.camera->is_position_in_frustum(Vector3(0, 0, 0)));
    EXPECT_FALSE(s.camera->is_position_in_frustum(Vector3(100, 0, 0)));
    s.camera->far = 5;
    EXPECT_FALSE(s.camera->is_position_in_frustum(Vector3(0, 0, 0)));
    // Degenerate settings still project to finite pixels.
    s.camera->near = 0;
    s.camera->far = -1;
    s.camera->fov = 0;
    const Vector2 p = s.camera->project_to_screen(Vector3(0.1f, 0, 0));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(Camera3D, OffsetsSlideTheEyeAndOrthographicKeepsSizes) {
    CameraScene s;
    s.camera->h_offset = 1;
    s.camera->v_offset = -0.5f;
    EXPECT_TRUE(is_equal_approx(s.camera->camera_transform().origin, Vector3(1, -0.5f, 10)));
    EXPECT_NEAR(s.camera->project_to_screen(Vector3(1, -0.5f, 0)).x, 400, 1e-3f);
    s.camera->h_offset = s.camera->v_offset = 0;
    s.camera->projection = Projection::ORTHOGONAL;
    s.camera->size = 6;                  // 6 m tall, 8 m wide at 800 x 600
    EXPECT_NEAR(s.camera->project_to_screen(Vector3(4, 3, 0)).x, 800, 1e-2f);
    EXPECT_NEAR(s.camera->project_to_screen(Vector3(4, 3, -50)).y, 0, 1e-2f);   // no perspective
    EXPECT_TRUE(is_equal_approx(s.camera->project_ray_normal(Vector2(0, 0)), Vector3(0, 0, -1)));
}

TEST(Camera3D, CurrentCameraOfTheView) {
    CameraScene s;
    EXPECT_EQ(s.view->camera(), s.camera);           // the first camera when none is made current
    auto other = std::make_unique<Camera3D>("Other");
    Camera3D* second = other.get();
    second->make_current();                          // before it is in a view: it waits
    s.tree.root()->add_child(std::move(other));
    EXPECT_TRUE(second->is_current());
    EXPECT_FALSE(s.camera->is_current());
    second->clear_current();
    EXPECT_EQ(s.view->camera(), s.camera);
    s.camera->make_current();
    s.tree.root()->remove_child(s.camera);           // gone from the view: the other one is current
    EXPECT_EQ(s.view->camera(), second);
}

}  // namespace
}  // namespace engine
