#include "engine/scene3d/skeleton3d.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/tween.hpp"
#include "engine/scene3d/bone_attachment3d.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"

namespace engine {
namespace {

Quat about_z(float degrees) {
    return glm::angleAxis(degrees * DEG_TO_RAD, Vector3(0, 0, 1));
}

// Root (at 0,1,0) > Arm (0,1,0 from Root) > Hand (0,1,0 from Arm).
std::unique_ptr<Skeleton3D> make_arm() {
    auto skeleton = std::make_unique<Skeleton3D>();
    const int root = skeleton->add_bone("Root");
    const int arm = skeleton->add_bone("Arm");
    const int hand = skeleton->add_bone("Hand");
    skeleton->set_bone_parent(arm, root);
    skeleton->set_bone_parent(hand, arm);
    for (int bone : {root, arm, hand})
        skeleton->set_bone_rest(bone, Transform3D(Basis(1.0f), Vector3(0, 1, 0)));
    skeleton->reset_bone_poses();
    return skeleton;
}

TEST(Skeleton3D, GlobalPosesComposeDownTheChain) {
    auto skeleton = make_arm();
    EXPECT_EQ(skeleton->find_bone("Hand"), 2);
    EXPECT_EQ(skeleton->find_bone("hand"), -1);
    EXPECT_EQ(skeleton->add_bone("Arm"), -1);
    EXPECT_TRUE(is_equal_approx(skeleton->bone_global_pose(2).origin, Vector3(0, 3, 0)));
    // Turning the arm 90 degrees about z swings the hand over to -x.
    skeleton->set_bone_pose_rotation(1, about_z(90));
    EXPECT_TRUE(is_equal_approx(skeleton->bone_global_pose(2).origin, Vector3(-1, 2, 0)));
    EXPECT_TRUE(is_equal_approx(skeleton->bone_global_rest(2).origin, Vector3(0, 3, 0)));

    // Setting a global pose poses the bone locally so that its global pose is the one asked for.
    const Transform3D wanted(basis_from_quat(about_z(-30)), Vector3(0.5f, 2.5f, 1));
    skeleton->set_bone_global_pose(2, wanted);
    EXPECT_TRUE(is_equal_approx(skeleton->bone_global_pose(2), wanted));

    skeleton->reset_bone_poses();
    EXPECT_TRUE(is_equal_approx(skeleton->bone_global_pose(2).origin, Vector3(0, 3, 0)));
    EXPECT_FALSE(skeleton->set_bone_parent(0, 2));  // Root would become its own ancestor
    EXPECT_EQ(skeleton->bone_parent(0), -1);
}

// Turns Arm a quarter turn in the modifier stage, once.
class Nudge : public SkeletonModifier3D {
public:
    using SkeletonModifier3D::SkeletonModifier3D;
    void process_modification(Skeleton3D& skeleton, double) override {
        if (!armed) return;
        skeleton.set_bone_pose_rotation(skeleton.find_bone("Arm"), about_z(90));
        armed = false;
    }
    bool armed = false;
};

struct Scene {
    SceneTree tree;
    NullRenderer renderer;
    Skeleton3D* skeleton = nullptr;
    MeshInstance3D* body = nullptr;
    BoneAttachment3D* glove = nullptr;
    Nudge* nudge = nullptr;

    Scene() {
        auto* view = tree.root()->add_child(std::make_unique<Viewport>("Main"));
        view->set_main(true);
        view->set_renderer(&renderer);
        auto* world = tree.root()->add_child(std::make_unique<Node3D>("World"));
        world->add_child(std::make_unique<Camera3D>())->look_at_from_position(Vector3(0, 2, 8), Vector3(0));
        skeleton = world->add_child(make_arm());
        skeleton->set_position(Vector3(10, 0, 0));
        nudge = skeleton->add_child(std::make_unique<Nudge>("Nudge"));
        glove = skeleton->add_child(std::make_unique<BoneAttachment3D>("Glove", "Hand"));

        // One vertex at the hand, bound to Hand.
        auto mesh = std::make_shared<Mesh>();
        Surface surface;
        surface.positions = {Vector3(0, 3, 0), Vector3(0, 3.1f, 0), Vector3(0.1f, 3, 0)};
        surface.joints.assign(3, glm::u16vec4(0, 0, 0, 0));
        surface.weights.assign(3, Vector4(1, 0, 0, 0));
        mesh->add_surface(surface);
        auto skin = std::make_shared<Skin>();
        skin->binds.push_back(Skin::Bind{"Hand", skeleton->bone_global_rest(2).affine_inverse()});
        body = skeleton->add_child(std::make_unique<MeshInstance3D>("Body"));
        body->set_mesh(mesh);
        body->set_skin(skin);
        body->set_position(Vector3(100, 100, 100));  // a skinned mesh's own transform does not move it
    }

    Vector3 drawn_hand() const {
        const DrawItem& item = renderer.last_frame().items.at(0);
        return item.transform.xform(renderer.drawn_positions(0).at(0));
    }
};

TEST(Skeleton3D, ModifierStagePoseIsDrawnThatFrameAndGoneTheNext) {
    Scene s;
    s.tree.step(0.1);
    EXPECT_TRUE(is_equal_approx(s.drawn_hand(), Vector3(10, 3, 0)));
    s.nudge->armed = true;
    s.tree.step(0.1);
    EXPECT_TRUE(is_equal_approx(s.drawn_hand(), Vector3(9, 2, 0)));  // the modified pose was drawn
    EXPECT_TRUE(is_equal_approx(s.glove->global_position(), Vector3(9, 2, 0)));
    // ...and undone after drawing.
    EXPECT_TRUE(is_equal_approx(s.skeleton->bone_global_pose(2).origin, Vector3(0, 3, 0)));
    s.tree.step(0.1);
    EXPECT_TRUE(is_equal_approx(s.drawn_hand(), Vector3(10, 3, 0)));
    EXPECT_TRUE(is_equal_approx(s.glove->global_position(), Vector3(10, 3, 0)));
}

TEST(Skeleton3D, AnUnwatchedTreeRunsNoModifiersAndAttachmentsStillFollow) {
    Scene s;
    s.tree.set_unwatched(true);
    s.nudge->armed = true;
    s.skeleton->set_bone_pose_rotation(1, about_z(90));
    s.tree.step(0.1);
    EXPECT_TRUE(s.nudge->armed);
    EXPECT_TRUE(is_equal_approx(s.glove->global_position(), Vector3(9, 2, 0)));
    s.tree.set_unwatched(false);
    s.tree.step(0.1);
    EXPECT_FALSE(s.nudge->armed);
}

TEST(Skeleton3D, PosesSetOutsideTheModifierStageStay) {
    Scene s;
    // One set in process order (before the stage), one by a tween (after it).
    s.skeleton->set_bone_pose_rotation(1, about_z(90));
    s.tree.step(0.1);
    s.tree.step(0.1);
    EXPECT_TRUE(is_equal_approx(s.drawn_hand(), Vector3(9, 2, 0)));

    s.skeleton->reset_bone_poses();
    s.nudge->armed = true;
    Skeleton3D* skeleton = s.skeleton;
    // The modifier turns Arm; a later step of the same frame sets it again, and that later pose stays.
    s.tree.create_tween()->callback([skeleton] { skeleton->set_bone_pose_rotation(1, about_z(-90)); });
    s.tree.step(0.1);
    s.tree.step(0.1);
    EXPECT_TRUE(is_equal_approx(s.skeleton->bone_global_pose(2).origin, Vector3(1, 2, 0)));
    EXPECT_TRUE(is_equal_approx(s.drawn_hand(), Vector3(11, 2, 0)));
}

}  // namespace
}  // namespace engine
