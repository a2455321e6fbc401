/*
 * Plays imported walker models in a running scene tree and compares the vertices that get drawn
 * with positions worked out by hand. A Stage writes the model file and builds a world with a
 * viewport, a camera and a renderer that keeps its last frame; tests then place copies, change
 * something, step the tree and read that frame. The step matters, because a change shows in the
 * drawn vertices only after one. Copies placed from one Stage share their clips, while playback
 * and pose belong to the copy.
 */
#include "engine/assets/model.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/resource_loader.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/bone_attachment3d.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "tests/support/gltf_fixture.hpp"

namespace engine {
namespace {

// Seconds per step: 10 steps make half a second and 20 a full one, which the expected positions
// below rely on.
constexpr double FRAME = 0.05;

// Owns the whole scene for one test. The pointers it hands out belong to the tree, so they must
// not outlive the Stage.
struct Stage {
    SceneTree tree;
    NullRenderer renderer;
    // No worker threads: place() loads on the calling thread and has its model at once.
    ResourceLoader loader{0};
    Node3D* world = nullptr;
    std::string path;

    // The test name becomes the folder name, so two stages that may run side by side need
    // different names.
    explicit Stage(const std::string& test, fixture::WalkerOptions options = {}) {
        path = fixture::fresh_folder(test) + (options.binary ? "/walker.glb" : "/walker.gltf");
        fixture::write_walker(path, options);
        auto* view = tree.root()->add_child(std::make_unique<Viewport>("Main"));
        view->set_main(true);
        view->set_renderer(&renderer);
        world = tree.root()->add_child(std::make_unique<Node3D>("World"));
        world->add_child(std::make_unique<Camera3D>())->look_at_from_position(Vector3(0, 2, 8), Vector3(0));
    }

    // Loads through the loader's cache, so a second call gets the same model and makes another
    // copy of it. Returns null when loading failed, which callers check before they use the copy.
    Node3D* place(Vector3 at) {
        auto model = loader.load_model(path);
        if (!model) return nullptr;
        auto copy = model->instantiate();
        copy->set_position(at);
        return world->add_child(std::move(copy));
    }

    // The drawn world position of vertex `v` of the first item drawing `mesh_name`.
    Vector3 drawn(const std::string& mesh_name, size_t v, size_t skip = 0) const {
        const RenderFrame& frame = renderer.last_frame();
        for (size_t i = 0; i < frame.items.size(); ++i) {
            if (frame.items[i].mesh->resource_name != mesh_name) continue;
            // Only items with the right mesh count towards skip: with skip = 1 the first match is
            // passed over and the second returned. The wrap below zero on that last test has no
            // effect, since the function returns next.
            if (skip-- > 0) continue;
            // The recorded positions already include skinning and blend shapes; the item's
            // transform then takes them into the world.
            return frame.items[i].transform.xform(renderer.drawn_positions(i).at(v));
        }
        // Records the failure without ending the test, so the caller goes on with the origin as
        // its value.
        ADD_FAILURE() << "nothing drew " << mesh_name;
        return Vector3(0.0f);
    }
};

TEST(Model, CopiesShareClipsSoARekeyOnOneShowsOnTheOther) {
    Stage stage("model_shared_clips");
    Node3D* a = stage.place(Vector3(0, 0, 0));
    Node3D* b = stage.place(Vector3(5, 0, 0));
    ASSERT_TRUE(a != nullptr && b != nullptr);
    auto* player_a = a->get_node<AnimationPlayer>("AnimationPlayer");
    auto* player_b = b->get_node<AnimationPlayer>("AnimationPlayer");
    ASSERT_TRUE(player_a != nullptr && player_b != nullptr);
    // Compares the clip objects themselves, not their contents.
    EXPECT_EQ(player_a->animation("walk"), player_b->animation("walk"));
    EXPECT_EQ(player_a->animation_list(),
              (std::vector<std::string>{"RESET", "fold", "idle", "turn", "walk"}));

    // Re-key the end of walk's hips track through copy a; copy b plays the new key.
    auto walk = player_a->animation("walk");
    const int hips = walk->find_track("Armature/Skeleton3D:Hips", TrackType::POSITION);
    ASSERT_GE(hips, 0);
    walk->set_key_value(hips, 1, KeyValue(Vector3(0, 1, 2)));
    player_b->play("walk");
    // 10 steps reach 0.5 s, halfway between the keys at 0 s and 1 s. With z going from 0 to the
    // new 2, the hips must be at z = 1; the old key would give another value.
    for (int i = 0; i < 10; ++i) stage.tree.step(FRAME);
    auto* skeleton_b = b->get_node<Skeleton3D>("Armature/Skeleton3D");
    ASSERT_NE(skeleton_b, nullptr);
    EXPECT_NEAR(skeleton_b->bone_pose_position(skeleton_b->find_bone("Hips")).z, 1.0f, 1e-5f);
    // A clip added to one copy's library is there in the other's too.
    player_a->animation_library("")->add_animation("walk_copy", walk->duplicate());
    // The library itself is shared, not just the clips in it, so the new name is there without a
    // step.
    EXPECT_TRUE(player_b->has_animation("walk_copy"));
}

TEST(Model, SkinnedBodyFollowsTheClipAndTheHatFollowsTheHead) {
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "glb" : "gltf");
        Stage stage(binary ? "model_skinned_glb" : "model_skinned_gltf", {binary, binary});
        Node3D* walker = stage.place(Vector3(3, 0, 0));
        ASSERT_NE(walker, nullptr);
        stage.tree.step(FRAME);
        // At rest the body is drawn as modelled, moved with its copy.
        EXPECT_TRUE(is_equal_approx(stage.drawn("BodyMesh", 8), Vector3(3.2f, 2, 0.2f)));
        auto* player = walker->get_node<AnimationPlayer>("AnimationPlayer");
        player->play("turn");
        // One second, by which time the quarter turn is complete.
        for (int i = 0; i < 20; ++i) stage.tree.step(FRAME);
        // Spine turned 90 degrees about +y: the head ring (vertex 8 at +x+z) swings to +x-z.
        EXPECT_TRUE(is_equal_approx(stage.drawn("BodyMesh", 8), Vector3(3.2f, 2, -0.2f)));
        EXPECT_TRUE(is_equal_approx(stage.drawn("BodyMesh", 0), Vector3(3.2f, 1, 0.2f)));  // hips ring stays
        auto* hat_follower = walker->get_node<BoneAttachment3D>("Armature/Skeleton3D/Head");
        ASSERT_NE(hat_follower, nullptr);
        EXPECT_TRUE(is_equal_approx(hat_follower->global_position(), Vector3(3, 2, 0)));
        // Vertex 1 lies 1 along +x from the hat's origin. The turn swings it to -z, so x falls
        // back to the walker's 3, z becomes -1 and the height stays 2 + 0.3.
        EXPECT_TRUE(is_equal_approx(stage.drawn("HatMesh", 1), Vector3(3, 2.3f, -1)));
    }
}

TEST(Model, BlendShapeWeightsShowInTheDrawnVertices) {
    Stage stage("model_blend_shapes");
    Node3D* walker = stage.place(Vector3(0, 0, 0));
    ASSERT_NE(walker, nullptr);
    auto* hat = walker->get_node<MeshInstance3D>("Armature/Skeleton3D/Head/Hat");
    ASSERT_NE(hat, nullptr);
    stage.tree.step(FRAME);
    EXPECT_TRUE(is_equal_approx(stage.drawn("HatMesh", 2), Vector3(0, 3.3f, 0)));
    // Through the clip's value track: half folded half way through.
    walker->get_node<AnimationPlayer>("AnimationPlayer")->play("fold");
    for (int i = 0; i < 10; ++i) stage.tree.step(FRAME);
    EXPECT_NEAR(hat->blend_shape_value(hat->find_blend_shape_by_name("Fold")), 0.5f, 1e-5f);
    // Weight 0.5 times the offset of -1 lowers the tip from 3.3 to 2.8.
    EXPECT_TRUE(is_equal_approx(stage.drawn("HatMesh", 2), Vector3(0, 2.8f, 0)));
    EXPECT_TRUE(is_equal_approx(stage.drawn("HatMesh", 1), Vector3(1, 2.3f, 0)));  // a vertex it leaves alone
    // Stopped first, since a clip still playing would write its own weight over the zero set
    // below.
    walker->get_node<AnimationPlayer>("AnimationPlayer")->stop();
    hat->set_blend_shape_value(0, 0.0f);
    stage.tree.step(FRAME);
    EXPECT_TRUE(is_equal_approx(stage.drawn("HatMesh", 2), Vector3(0, 3.3f, 0)));
}

// Raises Head by one metre in the modifier stage while armed.
class Lift : public SkeletonModifier3D {
public:
    using SkeletonModifier3D::SkeletonModifier3D;
    // Works on the pose as it stands when the modifier stage runs, and disarms itself so that one
    // arming lifts the bone in one frame. A frame that finds it unarmed leaves the skeleton alone.
    void process_modification(Skeleton3D& skeleton, double) override {
        if (!armed) return;
        const int head = skeleton.find_bone("Head");
        skeleton.set_bone_pose_position(head, skeleton.bone_pose_position(head) + Vector3(0, 1, 0));
        armed = false;
    }
    bool armed = false;
};

TEST(Model, BoneSetInTheModifierStageIsSkinnedThatFrameOnly) {
    Stage stage("model_modifier");
    Node3D* walker = stage.place(Vector3(0, 0, 0));
    ASSERT_NE(walker, nullptr);
    auto* skeleton = walker->get_node<Skeleton3D>("Armature/Skeleton3D");
    // The modifier is a child of the skeleton it changes; the skeleton owns it and the test keeps
    // a plain pointer to arm it.
    auto* lift = skeleton->add_child(std::make_unique<Lift>("Lift"));
    // idle has to leave the head ring where it is, since positions from different moments of the
    // clip are compared below.
    walker->get_node<AnimationPlayer>("AnimationPlayer")->play("idle");
    stage.tree.step(FRAME);
    const Vector3 before = stage.drawn("BodyMesh", 8);
    lift->armed = true;
    stage.tree.step(FRAME);
    EXPECT_TRUE(is_equal_approx(stage.drawn("BodyMesh", 8), before + Vector3(0, 1, 0)));
    // Vertex 4 is in the ring bound to Spine, Head's parent: moving a bone carries its children
    // along, not its parent.
    EXPECT_TRUE(
        is_equal_approx(stage.drawn("BodyMesh", 4), Vector3(0.2f, 1.5f, 0.2f)));  // Spine's ring stays
    // Nothing is armed now, so the head must return: the lifted pose may not carry over into this
    // frame.
    stage.tree.step(FRAME);
    EXPECT_TRUE(is_equal_approx(stage.drawn("BodyMesh", 8), before));
}

TEST(Model, LoadHooksEditClipsOnceAndRigEachCopy) {
    Stage stage("model_hooks");
    int loads = 0;
    // Added before the first place(), because the first function runs when the file is loaded. The
    // second runs for each copy made.
    stage.loader.hooks().add(
        stage.path, ModelHook{[&](ModelData& data) {
                                  ++loads;
                                  auto walk = data.animations->animation("walk");
                                  walk->set_loop_mode(LoopMode::LINEAR);
                                  // Stores the same clip under a second name, not a duplicate, so
                                  // the loop mode set above holds for both names.
                                  data.animations->add_animation("stroll", walk);
                              },
                              [](Node3D& root) { root.add_child(std::make_unique<Node3D>("DoorRig")); }});
    Node3D* a = stage.place(Vector3(0.0f));
    Node3D* b = stage.place(Vector3(1.0f));
    // Two copies but one load: the second place() finds the edited model in the cache.
    EXPECT_EQ(loads, 1);
    for (Node3D* copy : {a, b}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy->get_node("DoorRig"), nullptr);
        auto* player = copy->get_node<AnimationPlayer>("AnimationPlayer");
        EXPECT_EQ(player->animation("stroll"), player->animation("walk"));
        EXPECT_EQ(player->animation("walk")->loop_mode(), LoopMode::LINEAR);
    }
}

TEST(Model, MeshBoundsIgnoreNodeTransforms) {
    Stage stage("model_bounds");
    auto model = stage.loader.load_model(stage.path);
    ASSERT_NE(model, nullptr);
    // The body spans y 1..2 and the hat's own triangle 0..1, though the hat hangs at y 2.3.
    EXPECT_TRUE(is_equal_approx(model->mesh_aabb().position, Vector3(-0.2f, 0, -0.2f)));
    // The hat's vertex 1 sets x = 1, while the body sets the top at 2 and z at 0.2. If node
    // transforms counted, the hat's tip would raise the top to 3.3.
    EXPECT_TRUE(is_equal_approx(model->mesh_aabb().end(), Vector3(1, 2, 0.2f)));
}

}  // namespace
}  // namespace engine
