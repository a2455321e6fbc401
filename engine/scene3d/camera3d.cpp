/*
 * Turns the camera's settings and world transform into the data a renderer needs, and converts
 * between pixels and world points. The conversions start from camera_transform(), so the offsets
 * shift picking along with the picture, and they take pixel dimensions from view_size(). The
 * Viewport holds which camera is current; wants_current_ keeps the request so that enter_tree()
 * can repeat it.
 */
#include "engine/scene3d/camera3d.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene3d/viewport.hpp"

namespace engine {

void Camera3D::make_current() {
    wants_current_ = true;
    if (Viewport* view = is_inside_tree() ? viewport() : nullptr) view->set_camera(this);
}

void Camera3D::clear_current() {
    wants_current_ = false;
    // The view is emptied only when it holds this camera, so clearing a camera that is not current
    // leaves the current one in place.
    if (Viewport* view = is_inside_tree() ? viewport() : nullptr; view && view->camera() == this) {
        view->set_camera(nullptr);
    }
}

bool Camera3D::is_current() const {
    const Viewport* view = is_inside_tree() ? viewport() : nullptr;
    return view != nullptr && view->camera() == this;
}

void Camera3D::enter_tree() {
    if (wants_current_) {
        if (Viewport* view = viewport()) view->set_camera(this);
    }
}

void Camera3D::exit_tree() {
    // The view falls back to another camera; this one asks again if it comes back.
    wants_current_ = wants_current_ || is_current();
}

Transform3D Camera3D::camera_transform() const {
    Transform3D t = global_transform();
    // Removes scale inherited from parents, so that the offsets are in world units and the axes
    // serve as unit directions in the ray and depth calculations.
    t.basis = orthonormalized(t.basis);
    t.origin += t.basis[0] * h_offset + t.basis[1] * v_offset;
    return t;
}

glm::mat4 Camera3D::projection_matrix(float aspect) const {
    aspect = aspect > 0 ? aspect : 1.0f;
    // Settings that cannot make a projection are pulled into range rather than giving infinities.
    const float z_near = std::max(near, 0.001f);
    // With near 0.05 and far 0.01 the far plane becomes 0.051, so the depth range is neither empty
    // nor reversed.
    const float z_far = std::max(far, z_near + 0.001f);
    if (projection == Projection::ORTHOGONAL) {
        const float half_h = std::max(size, 0.001f) * 0.5f, half_w = half_h * aspect;
        return glm::ortho(-half_w, half_w, -half_h, half_h, z_near, z_far);
    }
    return glm::perspective(std::clamp(fov, 0.1f, 179.0f) * DEG_TO_RAD, aspect, z_near, z_far);
}

CameraData Camera3D::camera_data(float aspect) const {
    CameraData data;
    data.transform = camera_transform();
    data.projection = projection_matrix(aspect);
    data.orthographic = projection == Projection::ORTHOGONAL;
    data.near = near;
    data.far = far;
    return data;
}

Vector2 Camera3D::view_size() const {
    const Viewport* view = is_inside_tree() ? viewport() : nullptr;
    // A view without area gets the fallback too, because callers divide by these dimensions.
    if (view == nullptr || view->width() <= 0 || view->height() <= 0) return Vector2(1280, 720);
    return Vector2(view->width(), view->height());
}

Vector2 Camera3D::project_to_screen(Vector3 world_point) const {
    const Vector2 size_px = view_size();
    const glm::mat4 view = camera_transform().affine_inverse().to_mat4();
    const glm::vec4 clip = projection_matrix(size_px.x / size_px.y) * view * glm::vec4(world_point, 1.0f);
    // A point level with the eye has w = 0 in perspective; the tiny divisor gives huge coordinates
    // instead of a division by zero.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const Vector2 ndc(clip.x / w, clip.y / w);
    // Normalised y points up but pixel y points down, hence the minus. In a 1280 x 720 view, (0.5,
    // 0.5) lands on pixel (960, 180).
    return Vector2((ndc.x * 0.5f + 0.5f) * size_px.x, (0.5f - ndc.y * 0.5f) * size_px.y);
}

bool Camera3D::is_position_behind(Vector3 world_point) const {
    const Transform3D t = camera_transform();
    // In front means along -Z, beyond the near plane.
    return glm::dot(world_point - t.origin, -t.basis[2]) < near;
}

bool Camera3D::is_position_in_frustum(Vector3 world_point) const {
    const Vector2 size_px = view_size();
    const glm::mat4 view = camera_transform().affine_inverse().to_mat4();
    const glm::vec4 clip = projection_matrix(size_px.x / size_px.y) * view * glm::vec4(world_point, 1.0f);
    // Comparing with w avoids the divide, and a point exactly on a side plane counts as inside.
    return clip.w > 0 && std::abs(clip.x) <= clip.w && std::abs(clip.y) <= clip.w && std::abs(clip.z) <= clip.w;
}

Vector3 Camera3D::project_ray_origin(Vector2 screen_point) const {
    const Transform3D t = camera_transform();
    // Perspective rays all leave from the eye; orthographic ones are parallel, so each pixel has
    // its own origin on the near plane.
    if (projection == Projection::PERSPECTIVE) return t.origin;
    const Vector2 size_px = view_size();
    const float half_h = size * 0.5f, half_w = half_h * size_px.x / size_px.y;
    const float x = (screen_point.x / size_px.x * 2 - 1) * half_w;
    const float y = (1 - screen_point.y / size_px.y * 2) * half_h;
    return t.origin + t.basis[0] * x + t.basis[1] * y - t.basis[2] * near;
}

Vector3 Camera3D::project_ray_normal(Vector2 screen_point) const {
    const Transform3D t = camera_transform();
    if (projection == Projection::ORTHOGONAL) return -t.basis[2];
    const Vector2 size_px = view_size();
    const float tan_half = std::tan(fov * DEG_TO_RAD * 0.5f);
    // x and y are measured on a plane one unit ahead of the eye. With fov 90, tan_half is 1, so
    // the middle of the top edge gives a ray 45 degrees upwards.
    const float x = (screen_point.x / size_px.x * 2 - 1) * tan_half * size_px.x / size_px.y;
    const float y = (1 - screen_point.y / size_px.y * 2) * tan_half;
    return glm::normalize(t.basis[0] * x + t.basis[1] * y - t.basis[2]);
}

Vector3 Camera3D::project_position(Vector2 screen_point, float depth) const {
    const Transform3D t = camera_transform();
    const Vector3 dir = project_ray_normal(screen_point);
    // The orthographic origin already lies near units ahead, so that part is taken off to count
    // depth from the eye.
    if (projection == Projection::ORTHOGONAL) return project_ray_origin(screen_point) + dir * (depth - near);
    // depth is measured along the view axis, as the projection does.
    return t.origin + dir * (depth / glm::dot(dir, -t.basis[2]));
}

}  // namespace engine
