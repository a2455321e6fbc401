// Camera3D: the eye of a view. Perspective (vertical field of view) or orthographic (vertical size), with
// near and far planes and horizontal and vertical offsets that slide the eye along its own axes (a shake).
// Projection to the screen uses the size of the view the camera is in.
#pragma once

#include <memory>

#include <glm/mat4x4.hpp>

#include "engine/render/environment.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/node3d.hpp"

namespace engine {

enum class Projection { PERSPECTIVE, ORTHOGONAL };

class Camera3D : public Node3D {
public:
    const char* type_name() const override { return "Camera3D"; }
    explicit Camera3D(std::string name = "Camera3D") : Node3D(std::move(name)) {}

    // Settings, read every frame.
    Projection projection = Projection::PERSPECTIVE;
    float fov = 75.0f;                   // vertical, degrees
    float size = 1.0f;                   // orthographic: the visible height in metres
    float near = 0.05f;
    float far = 4000.0f;
    float h_offset = 0.0f;
    float v_offset = 0.0f;
    std::shared_ptr<Environment> environment;   // replaces the world's environment while this camera shows

    // The camera its view draws with; a camera made current before it enters a view becomes current then.
    void make_current();
    void clear_current();
    bool is_current() const;

    // The eye's world transform with the offsets applied.
    Transform3D camera_transform() const;
    glm::mat4 projection_matrix(float aspect) const;
    CameraData camera_data(float aspect) const;

    // The pixel (from the top left of the view) where a world point appears; meaningful only when the
    // point is not behind the camera.
    Vector2 project_to_screen(Vector3 world_point) const;
    bool is_position_behind(Vector3 world_point) const;
    bool is_position_in_frustum(Vector3 world_point) const;
    // The ray through a pixel of the view, in world space.
    Vector3 project_ray_origin(Vector2 screen_point) const;
    Vector3 project_ray_normal(Vector2 screen_point) const;
    // The world point at a distance along the ray through a pixel.
    Vector3 project_position(Vector2 screen_point, float depth) const;
    // The size in pixels of the view this camera draws in (1280 x 720 when it is in none).
    Vector2 view_size() const;

protected:
    void enter_tree() override;
    void exit_tree() override;

private:
    bool wants_current_ = false;
};

}  // namespace engine
