/*
 * Keeps a node's place as one local transform and derives the rest from it. euler_ and scale_ are
 * a cache decoded from the basis: code that replaces the basis directly clears euler_valid_, while
 * set_rotation() and set_scale() write cache and basis together. Changes to the origin alone leave
 * the cache valid. Global values are worked out by walking up parent_node3d(), and global setters
 * convert back through the parent's inverse.
 */
#include "engine/scene3d/node3d.hpp"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene3d/viewport.hpp"

namespace engine {

namespace {

// Scales the columns, so the scale acts along the node's own axes, before the rotation.
Basis scaled(const Basis& rotation, Vector3 scale) {
    return Basis(rotation[0] * scale.x, rotation[1] * scale.y, rotation[2] * scale.z);
}

// The axis may have any length but zero, since normalizing divides by it.
Basis axis_rotation(Vector3 axis, float radians) {
    return Basis(glm::rotate(glm::mat4(1.0f), radians, glm::normalize(axis)));
}

}  // namespace

Node3D::Node3D(std::string name) : Node(std::move(name)) {}

void Node3D::set_transform(const Transform3D& transform) {
    local_ = transform;
    euler_valid_ = false;
}

void Node3D::set_position(Vector3 position) { local_.origin = position; }

void Node3D::refresh_euler() const {
    if (euler_valid_) return;
    scale_ = basis_scale(local_.basis);
    // A mirrored basis keeps its mirror in the scale, so the angles stay those of a rotation.
    if (glm::determinant(local_.basis) < 0) scale_ = -scale_;
    euler_ = euler_from_basis(local_.basis);
    euler_valid_ = true;
}

Vector3 Node3D::rotation() const {
    refresh_euler();
    return euler_;
}

void Node3D::set_rotation(Vector3 radians) {
    // Decodes the current scale before the basis is overwritten; without this a scale given
    // through set_transform() would be lost.
    refresh_euler();
    euler_ = radians;
    local_.basis = scaled(basis_from_euler(radians), scale_);
}

Vector3 Node3D::scale() const {
    refresh_euler();
    return scale_;
}

void Node3D::set_scale(Vector3 scale) {
    // Brings euler_ up to date first, as the new basis is built from it.
    refresh_euler();
    scale_ = scale;
    local_.basis = scaled(basis_from_euler(euler_), scale);
}

void Node3D::set_basis(const Basis& basis) {
    local_.basis = basis;
    euler_valid_ = false;
}

void Node3D::set_quaternion(const Quat& q) {
    // The scale has to be read before the basis is replaced. Only the rotation changes.
    const Vector3 s = scale();
    local_.basis = scaled(basis_from_quat(q), s);
    euler_valid_ = false;
}

Node3D* Node3D::parent_node3d() const {
    if (top_level_) return nullptr;
    return node_cast<Node3D>(parent());
}

Transform3D Node3D::global_transform() const {
    // Computed on demand: trees are shallow, and nothing can go stale when a parent moves or changes.
    Transform3D global = local_;
    // Each parent multiplies from the left: with no rotation or scale, a child at x = 1 under a
    // parent at x = 10 comes out at x = 11. The walk ends at a top-level node or at a parent that
    // is not a Node3D.
    for (const Node3D* p = parent_node3d(); p != nullptr; p = p->parent_node3d()) global = p->local_ * global;
    return global;
}

void Node3D::set_global_transform(const Transform3D& transform) {
    const Node3D* p = parent_node3d();
    set_transform(p != nullptr ? p->global_transform().affine_inverse() * transform : transform);
}

void Node3D::set_global_position(Vector3 position) {
    const Node3D* p = parent_node3d();
    local_.origin = p != nullptr ? p->global_transform().affine_inverse().xform(position) : position;
}

void Node3D::look_at(Vector3 target, Vector3 up) {
    const Transform3D global = global_transform();
    if (glm::length(target - global.origin) < 1e-6f) return;   // no direction to look along
    set_global_transform(global.looking_at(target, up));
}

void Node3D::look_at_from_position(Vector3 position, Vector3 target, Vector3 up) {
    set_global_position(position);
    look_at(target, up);
}

// Multiplying on the left turns about the parent's axes, on the right (below) about the node's
// own. The origin is untouched, so the node turns in place.
void Node3D::rotate(Vector3 axis, float radians) {
    set_basis(axis_rotation(axis, radians) * local_.basis);
}

void Node3D::rotate_object_local(Vector3 axis, float radians) {
    set_basis(local_.basis * axis_rotation(axis, radians));
}

void Node3D::translate_object_local(Vector3 offset) { local_.origin += local_.basis * offset; }

bool Node3D::reparent(Node* new_parent, bool keep_global) {
    Node* old_parent = parent();
    if (new_parent == nullptr || old_parent == nullptr) return false;
    // Moving a node under itself or its own descendant would make a loop in the tree.
    if (new_parent == this || is_ancestor_of(new_parent)) return false;
    if (new_parent == old_parent) return true;
    // Taken while the old parent is still attached, because the global transform depends on it.
    const Transform3D global = global_transform();
    NodePtr self = old_parent->remove_child(this);
    if (!self) return false;
    if (new_parent->add_child(std::move(self)) == nullptr) return false;
    if (keep_global) set_global_transform(global);
    return true;
}

void Node3D::set_top_level(bool top_level) {
    if (top_level == top_level_) return;
    // Read before the flag flips, since parent_node3d() depends on the flag.
    const Transform3D global = global_transform();
    top_level_ = top_level;
    set_global_transform(global);
}

bool Node3D::is_visible_in_tree() const {
    // Walks every ancestor, so a hidden Node3D still hides nodes below a plain Node, where the
    // transform chain would have stopped.
    for (const Node* n = this; n != nullptr; n = n->parent()) {
        if (node_cast<Viewport>(n) != nullptr) break;
        if (auto* n3 = node_cast<Node3D>(n); n3 != nullptr && !n3->visible_) return false;
    }
    return true;
}

Viewport* Node3D::viewport() const { return Viewport::of(this); }

}  // namespace engine
