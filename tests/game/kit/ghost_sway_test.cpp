#include "game/kit/ghost_sway.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/scene_tree.hpp"

namespace vostrel {
namespace {

using engine::Quat;
using engine::Vector3;

constexpr double FRAME = 1.0 / 60.0;

Quat yaw(float radians) { return glm::angleAxis(radians, Vector3(0, 1, 0)); }

// A skeleton in a running tree with a sway stage on "head" (and whatever else a case names). The test
// plays the animation: it sets the animated pose before each frame, and records the pose as drawn.
struct Swaying {
    engine::SceneTree tree;
    engine::Skeleton3D* skeleton;
    SWAY* sway;
    Quat drawn{1, 0, 0, 0};

    explicit Swaying(std::vector<std::string> names = {"head"}) {
        skeleton = tree.root()->add_child(std::make_unique<engine::Skeleton3D>());
        skeleton->add_bone("hips");
        skeleton->add_bone("head");
        skeleton->set_bone_parent(1, 0);
        auto stage = std::make_unique<SWAY>();
        stage->bone_names = std::move(names);
        sway = skeleton->add_child(std::move(stage));
        tree.add_stage_hook(engine::FrameStage::DRAW, [this](double, double) {
            drawn = skeleton->bone_pose_rotation(1);
        });
    }

    // One frame with the head animated to `pose`; the offset's yaw after it.
    float frame(Quat pose, double dt = FRAME) {
        skeleton->set_bone_pose_rotation(1, pose);
        tree.step(dt);
        return sway->offset(0).y;
    }
};

TEST(Sway, ASuddenTurnLagsThenOvershootsAndSettles) {
    Swaying s;
    EXPECT_EQ(s.frame(yaw(0.0f)), 0.0f);   // binds; nothing has turned yet
    const Quat turned = yaw(0.5f);
    EXPECT_NEAR(s.frame(turned), -0.2635, 1e-3);
    float at_quarter = 0, at_half = 0;
    for (int i = 2; i <= 30; ++i) {
        const float o = s.frame(turned);
        if (i == 15) at_quarter = o;
        if (i == 30) at_half = o;
    }
    EXPECT_NEAR(at_quarter, 0.050, 0.005);
    EXPECT_LT(std::fabs(at_half), 0.01f);
    // Only yaw was disturbed, and the drawn bone is the animated pose turned by the offset.
    EXPECT_NEAR(s.sway->offset(0).x, 0.0f, 1e-5);
    EXPECT_NEAR(s.sway->offset(0).z, 0.0f, 1e-5);
    const Quat want = turned * engine::quat_from_euler(s.sway->offset(0));
    EXPECT_NEAR(std::fabs(glm::dot(s.drawn, want)), 1.0f, 1e-5);
    // The drawn offset is not fed back: the skeleton holds the plain animated pose again after drawing.
    EXPECT_NEAR(std::fabs(glm::dot(s.skeleton->bone_pose_rotation(1), turned)), 1.0f, 1e-6);
}

TEST(Sway, ClampsEachAngleAndKeepsAStillBoneAtRest) {
    Swaying wide;
    wide.frame(yaw(0.0f));
    EXPECT_FLOAT_EQ(wide.frame(yaw(0.65f)), -static_cast<float>(SWAY::MAX_OFF));
    Swaying narrow;
    narrow.frame(yaw(0.0f));
    EXPECT_GT(narrow.frame(yaw(0.58f)), -static_cast<float>(SWAY::MAX_OFF));

    Swaying still;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(still.frame(yaw(0.4f)), 0.0f);
    EXPECT_NEAR(std::fabs(glm::dot(still.drawn, yaw(0.4f))), 1.0f, 1e-6);
}

TEST(Sway, AZeroStepChangesNothingNotEvenThePreviousPose) {
    Swaying s;
    s.frame(yaw(0.0f));
    EXPECT_EQ(s.frame(yaw(0.5f), 0.0), 0.0f);
    // The turn is still news to the spring on the next real frame.
    EXPECT_NEAR(s.frame(yaw(0.5f)), -0.2635, 1e-3);
}

TEST(Sway, BindsOnlyTheBonesTheSkeletonHasAndOnlyOnce) {
    Swaying s({"hat", "head", "hips"});
    s.frame(yaw(0.0f));
    ASSERT_EQ(s.sway->bound_count(), 2);
    EXPECT_EQ(s.sway->bound_bone(0), 1);
    EXPECT_EQ(s.sway->bound_bone(1), 0);
    s.sway->bone_names = {"head"};
    s.frame(yaw(0.0f));
    EXPECT_EQ(s.sway->bound_count(), 2);

    Swaying none({"hat", "scarf"});
    none.frame(yaw(0.3f));
    EXPECT_EQ(none.sway->bound_count(), 0);
    EXPECT_NEAR(std::fabs(glm::dot(none.drawn, yaw(0.3f))), 1.0f, 1e-6);
}

TEST(Sway, LongFramesStayFiniteAndBounded) {
    // A turn back and forth on every frame of the main loop's longest step: without sub-steps the spring
    // gains energy each frame until the bone is NaN.
    Swaying s;
    for (int i = 0; i < 200; ++i) {
        const float o = s.frame(yaw(i % 2 == 0 ? 1.0f : -1.0f), 0.25);
        ASSERT_TRUE(std::isfinite(o)) << "frame " << i;
        ASSERT_LE(std::fabs(o), SWAY::MAX_OFF + 1e-6);
        ASSERT_TRUE(std::isfinite(s.drawn.w) && std::isfinite(s.drawn.y));
    }
    // A debugger pause of a minute is one frame too.
    EXPECT_TRUE(std::isfinite(s.frame(yaw(0.2f), 60.0)));
}

TEST(Sway, AtThirtyFramesASecondAFrameIsOneStep) {
    Swaying s;
    s.frame(yaw(0.0f), 1.0 / 30.0);
    const double dt = 1.0 / 30.0;
    double o = -0.5 * SWAY::LAG;
    const double v = (-SWAY::STIFF * o) * dt;
    o += v * dt;
    EXPECT_NEAR(s.frame(yaw(0.5f), dt), o, 1e-5);
}

}  // namespace
}  // namespace vostrel
