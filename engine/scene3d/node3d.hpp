// Node3D: a node with a place in 3D space. Its transform is relative to its parent when the parent is a
// Node3D too (and it is not top-level); otherwise it is already global. Euler angles are in the order of
// engine/render/transform3d.hpp: yaw about Y, then pitch about the turned X, then roll about the turned Z.
#pragma once

#include <string>

#include "engine/core/node.hpp"
#include "engine/render/transform3d.hpp"

namespace engine {

class Viewport;

class Node3D : public Node {
public:
    const char* type_name() const override { return "Node3D"; }
    explicit Node3D(std::string name = "Node3D");

    // ---- local transform ----
    const Transform3D& transform() const { return local_; }
    void set_transform(const Transform3D& transform);
    Vector3 position() const { return local_.origin; }
    void set_position(Vector3 position);
    // Radians; reads back exactly what was set, else the angles of the current basis.
    Vector3 rotation() const;
    void set_rotation(Vector3 radians);
    Vector3 rotation_degrees() const { return rotation() * RAD_TO_DEG; }
    void set_rotation_degrees(Vector3 degrees) { set_rotation(degrees * DEG_TO_RAD); }
    Vector3 scale() const;
    void set_scale(Vector3 scale);
    const Basis& basis() const { return local_.basis; }
    void set_basis(const Basis& basis);
    Quat quaternion() const { return quat_from_basis(local_.basis); }
    void set_quaternion(const Quat& q);

    // ---- global transform ----
    Transform3D global_transform() const;
    void set_global_transform(const Transform3D& transform);
    Vector3 global_position() const { return global_transform().origin; }
    void set_global_position(Vector3 position);
    Basis global_basis() const { return global_transform().basis; }
    Vector3 to_global(Vector3 local_point) const { return global_transform().xform(local_point); }
    Vector3 to_local(Vector3 global_point) const { return global_transform().affine_inverse().xform(global_point); }

    // Turns the node in place so that its -Z points at the target with +Y toward up.
    void look_at(Vector3 target, Vector3 up = Vector3(0, 1, 0));
    void look_at_from_position(Vector3 position, Vector3 target, Vector3 up = Vector3(0, 1, 0));
    // Turns about an axis of the parent's space, or of the node's own space.
    void rotate(Vector3 axis, float radians);
    void rotate_object_local(Vector3 axis, float radians);
    void rotate_x(float radians) { rotate(Vector3(1, 0, 0), radians); }
    void rotate_y(float radians) { rotate(Vector3(0, 1, 0), radians); }
    void rotate_z(float radians) { rotate(Vector3(0, 0, 1), radians); }
    // Moves along the node's own axes.
    void translate_object_local(Vector3 offset);

    // Moves this node under new_parent; with keep_global the node stays where it is in the world.
    // False when new_parent is missing, this node has no parent, or new_parent lies inside this node.
    bool reparent(Node* new_parent, bool keep_global = true);

    // A top-level node ignores its parent's transform (its transform is global); switching keeps it in place.
    bool is_top_level() const { return top_level_; }
    void set_top_level(bool top_level);

    // ---- visibility ----
    bool is_visible() const { return visible_; }
    void set_visible(bool visible) { visible_ = visible; }
    void show() { visible_ = true; }
    void hide() { visible_ = false; }
    // Visible itself and through every Node3D above it, up to the view that holds it.
    bool is_visible_in_tree() const;

    // The parent, when it is a Node3D and this node is not top-level.
    Node3D* parent_node3d() const;
    // The view this node is drawn in: the nearest off-screen view above it, else the tree's main view.
    Viewport* viewport() const;

private:
    void refresh_euler() const;

    Transform3D local_;
    mutable Vector3 euler_{0.0f};
    mutable Vector3 scale_{1.0f};
    mutable bool euler_valid_ = true;
    bool top_level_ = false;
    bool visible_ = true;
};

}  // namespace engine
