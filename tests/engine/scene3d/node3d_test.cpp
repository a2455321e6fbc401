/*
 * Checks how a 3D node's own position, rotation and scale combine with its ancestors into a world
 * transform, and what happens to that transform when nodes are moved, reparented or detached from
 * their parent's space. The hierarchies hang under a plain root Node with no scene tree, so a
 * change has to show in the next read without any frame step. Visibility and reported type names
 * are checked on the same kind of small setups.
 */
#include "engine/scene3d/node3d.hpp"

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"

namespace engine {
namespace {

// The values pass through unchanged; the name only marks the unit. Where a function wants radians,
// the caller multiplies the result by DEG_TO_RAD.
Vector3 deg(float x, float y, float z) { return Vector3(x, y, z); }

TEST(Node3D, GlobalTransformComposesParentsAndSkipsPlainNodes) {
    Node root;
    auto* a = root.add_child(std::make_unique<Node3D>("A"));
    a->set_position(Vector3(10, 0, 0));
    a->set_rotation_degrees(deg(0, 90, 0));
    a->set_scale(Vector3(2, 2, 2));
    auto* b = a->add_child(std::make_unique<Node3D>("B"));
    b->set_position(Vector3(1, 0, 0));
    // A's yaw of 90 turns its +x to world -z; the scale doubles the offset.
    EXPECT_TRUE(is_equal_approx(b->global_position(), Vector3(10, 0, -2)));
    // Moving the parent moves the child: nothing is cached stale.
    a->set_position(Vector3(0, 5, 0));
    // The offset from A is still (0, 0, -2), now added to (0, 5, 0).
    EXPECT_TRUE(is_equal_approx(b->global_position(), Vector3(0, 5, -2)));
    // A plain node in between breaks the chain: below it, local is global.
    auto* plain = a->add_child(std::make_unique<Node>("Plain"));
    auto* c = plain->add_child(std::make_unique<Node3D>("C"));
    c->set_position(Vector3(1, 2, 3));
    // A sits at (0, 5, 0) with a yaw and a scale of 2, so any inheritance across the plain node
    // would show up here. The 3D parent is null as well, although A is further up.
    EXPECT_TRUE(is_equal_approx(c->global_position(), Vector3(1, 2, 3)));
    EXPECT_EQ(c->parent_node3d(), nullptr);
    EXPECT_TRUE(is_equal_approx(b->to_local(b->to_global(Vector3(0.5f, 1, 2))), Vector3(0.5f, 1, 2)));
}

TEST(Node3D, RotationReadsBackAsSetAndScaleStaysApart) {
    Node3D n;
    n.set_scale(Vector3(1, 3, 1));
    n.set_rotation_degrees(deg(-44, -32, 0));
    EXPECT_TRUE(is_equal_approx(n.rotation_degrees(), deg(-44, -32, 0)));
    EXPECT_TRUE(is_equal_approx(n.scale(), Vector3(1, 3, 1)));
    // Angles beyond the canonical range are kept exactly as given.
    n.set_rotation_degrees(deg(0, 270, 0));
    // 270 must not come back as the equivalent -90.
    EXPECT_TRUE(is_equal_approx(n.rotation_degrees(), deg(0, 270, 0)));
    // Set through the basis, the angles are read from it.
    n.set_basis(basis_from_euler(deg(10, 20, 30) * DEG_TO_RAD));
    EXPECT_TRUE(is_equal_approx(n.rotation_degrees(), deg(10, 20, 30), 1e-3f));
    // The basis passed in is a pure rotation, so it also replaces the earlier scale of (1, 3, 1).
    EXPECT_TRUE(is_equal_approx(n.scale(), Vector3(1, 1, 1)));
    n.rotate_y(90 * DEG_TO_RAD);
    // The quaternion replaces the rotation left by rotate_y instead of adding to it, so the yaw
    // reads 45.
    n.set_quaternion(quat_from_euler(deg(0, 45, 0) * DEG_TO_RAD));
    EXPECT_NEAR(n.rotation_degrees().y, 45.0f, 1e-3f);
}

TEST(Node3D, LookAtPointsMinusZAtTheTargetInWorldSpace) {
    Node root;
    auto* parent = root.add_child(std::make_unique<Node3D>());
    parent->set_rotation_degrees(deg(0, 60, 0));
    parent->set_position(Vector3(3, 0, 0));
    auto* eye = parent->add_child(std::make_unique<Node3D>());
    // Both arguments are world positions. The parent's yaw and offset make a mix-up with local
    // space visible in the global transform.
    eye->look_at_from_position(Vector3(0, 2, 5), Vector3(0, 0, 0));
    const Transform3D g = eye->global_transform();
    EXPECT_TRUE(is_equal_approx(g.origin, Vector3(0, 2, 5)));
    EXPECT_TRUE(is_equal_approx(g.xform_direction(Vector3(0, 0, -1)), glm::normalize(Vector3(0, -2, -5))));
    EXPECT_NEAR(glm::dot(g.basis[0], Vector3(0, 1, 0)), 0.0f, 1e-5f);   // no roll
    // Looking at its own position changes nothing instead of producing NaNs.
    eye->look_at(Vector3(0, 2, 5));
    EXPECT_TRUE(is_equal_approx(eye->global_transform(), g));
}

TEST(Node3D, ReparentKeepsTheGlobalTransformUnlessAsked) {
    Node root;
    auto* from = root.add_child(std::make_unique<Node3D>("From"));
    from->set_position(Vector3(1, 2, 3));
    auto* to = root.add_child(std::make_unique<Node3D>("To"));
    to->set_position(Vector3(-5, 0, 0));
    to->set_rotation_degrees(deg(0, 45, 0));
    auto* mover = from->add_child(std::make_unique<Node3D>("Mover"));
    mover->set_position(Vector3(0, 1, 0));
    const Transform3D before = mover->global_transform();
    // To has another position and a yaw of 45, so the mover's local transform has to change for
    // its world transform to stay the same.
    ASSERT_TRUE(mover->reparent(to));
    EXPECT_EQ(mover->parent(), to);
    EXPECT_TRUE(is_equal_approx(mover->global_transform(), before));
    ASSERT_TRUE(mover->reparent(from, false));
    // Passing false drops that compensation. From has an offset and no rotation or scale, so the
    // local position is simply the global one minus (1, 2, 3).
    EXPECT_TRUE(is_equal_approx(mover->position(), mover->global_position() - Vector3(1, 2, 3)));
    // A node cannot move under its own child.
    auto* child = mover->add_child(std::make_unique<Node3D>());
    EXPECT_FALSE(mover->reparent(child));
    EXPECT_FALSE(mover->reparent(nullptr));
}

TEST(Node3D, TopLevelIgnoresTheParentAndSwitchingKeepsItInPlace) {
    Node root;
    auto* parent = root.add_child(std::make_unique<Node3D>());
    parent->set_position(Vector3(0, 10, 0));
    auto* child = parent->add_child(std::make_unique<Node3D>());
    child->set_position(Vector3(1, 0, 0));
    child->set_top_level(true);
    EXPECT_TRUE(is_equal_approx(child->global_position(), Vector3(1, 10, 0)));
    parent->set_position(Vector3(0, 20, 0));
    EXPECT_TRUE(is_equal_approx(child->global_position(), Vector3(1, 10, 0)));
    child->set_top_level(false);
    EXPECT_TRUE(is_equal_approx(child->global_position(), Vector3(1, 10, 0)));
    // The parent is now at y = 20 and the child stays at y = 10, so its local y becomes 10 - 20 =
    // -10.
    EXPECT_TRUE(is_equal_approx(child->position(), Vector3(1, -10, 0)));
}

TEST(Node3D, VisibilityInTreeFollowsEveryAncestor) {
    Node root;
    auto* a = root.add_child(std::make_unique<Node3D>());
    // Unlike transforms, visibility passes through a plain node: hiding A hides B below it, while
    // B's own flag stays set.
    auto* plain = a->add_child(std::make_unique<Node>());
    auto* b = plain->add_child(std::make_unique<Node3D>());
    EXPECT_TRUE(b->is_visible_in_tree());
    a->hide();
    EXPECT_TRUE(b->is_visible());
    EXPECT_FALSE(b->is_visible_in_tree());
    a->show();
    b->set_visible(false);
    EXPECT_FALSE(b->is_visible_in_tree());
}

// The class name a node reports is its most derived engine class, through a base pointer too.
TEST(Node3D, TypeNamesAreTheEngineClassNames) {
    const std::unique_ptr<Node> nodes[] = {std::make_unique<Node>(), std::make_unique<Node3D>(),
                                           std::make_unique<MeshInstance3D>(), std::make_unique<Skeleton3D>(),
                                           std::make_unique<AnimationPlayer>(), std::make_unique<Camera3D>(),
                                           std::make_unique<OmniLight3D>()};
    const char* names[] = {"Node", "Node3D", "MeshInstance3D", "Skeleton3D", "AnimationPlayer", "Camera3D",
                           "OmniLight3D"};
    // The loop counts over names and uses the same index for nodes, so both arrays must keep the
    // same length and order.
    for (size_t i = 0; i < std::size(names); ++i) EXPECT_STREQ(nodes[i]->type_name(), names[i]);
}

}  // namespace
}  // namespace engine
