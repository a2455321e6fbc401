/*
 * Plays clips on a small scene and checks the poses, node properties and finished signals that
 * come out. Each test builds a fresh rig, adds clips to its library, starts one on the player and
 * steps the scene tree by a fixed frame time; the player advances within those steps, so expected
 * values follow from the number of frames. Clips move at constant speed from round numbers, so a
 * position on the z axis reads directly as clip time or blend weight. Playback state, seeking,
 * crossfades, library names and live edits are all checked through this one path.
 */
#include "engine/scene3d/animation_player.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"

namespace engine {
namespace {

// Seconds per step, so 20 frames play one second of a clip at normal speed.
constexpr double FRAME = 0.05;

// A rig: Skeleton3D (Hips at rest (0, 1, 0) > Spine), a plain node "Prop", and a player beside them.
struct Rig {
    SceneTree tree;
    // These pointers only borrow: the nodes belong to the tree once add_child has taken their
    // unique_ptr, and the pointers are valid no longer than it is.
    Node3D* root = nullptr;
    Skeleton3D* skeleton = nullptr;
    Node3D* prop = nullptr;
    AnimationPlayer* player = nullptr;
    std::shared_ptr<AnimationLibrary> library = std::make_shared<AnimationLibrary>();
    std::vector<std::string> finished;
    int hips = -1, spine = -1;

    Rig() {
        root = tree.root()->add_child(std::make_unique<Node3D>("Rig"));
        skeleton = root->add_child(std::make_unique<Skeleton3D>());
        hips = skeleton->add_bone("Hips");
        spine = skeleton->add_bone("Spine");
        skeleton->set_bone_parent(spine, hips);
        skeleton->set_bone_rest(hips, Transform3D(Basis(1.0f), Vector3(0, 1, 0)));
        skeleton->set_bone_rest(spine, Transform3D(Basis(1.0f), Vector3(0, 0.5f, 0)));
        // The rests have to be set before this, as the poses are reset from them.
        skeleton->reset_bone_poses();
        prop = root->add_child(std::make_unique<Node3D>("Prop"));
        player = root->add_child(std::make_unique<AnimationPlayer>());
        // The empty library name lets clips be played by their bare name. The library goes in
        // empty, and clips added later are found because the pointer is shared.
        player->add_animation_library("", library);
        // The handler captures this, so a Rig must stay at one address and not be copied or moved
        // while it is in use.
        player->animation_finished.connect(nullptr, [this](std::string name) { finished.push_back(name); });
    }

    // A clip moving Hips along +z from `from` to `to` over `seconds`.
    std::shared_ptr<Animation> slide(const std::string& name, float from, float to, double seconds = 1.0) {
        auto clip = std::make_shared<Animation>();
        clip->set_length(seconds);
        // The path starts at the player's parent, so siblings of the player are named directly,
        // with the bone after the colon.
        const int track = clip->add_track(TrackType::POSITION, "Skeleton3D:Hips");
        // Both keys hold y at the rest height, so z is the only thing that changes. Equal from and
        // to values give a clip that stands still.
        clip->insert_key(track, 0.0, Vector3(0, 1, from));
        clip->insert_key(track, seconds, Vector3(0, 1, to));
        library->add_animation(name, clip);
        return clip;
    }

    float hips_z() const { return skeleton->bone_pose_position(hips).z; }
    void frames(int count) {
        for (int i = 0; i < count; ++i) tree.step(FRAME);
    }
};

TEST(AnimationPlayer, PlaysForwardToTheEndAndFinishesOnce) {
    Rig rig;
    rig.slide("walk", 0, 1);
    rig.player->play("walk");
    rig.frames(10);
    EXPECT_NEAR(rig.hips_z(), 0.5f, 1e-5f);
    EXPECT_TRUE(rig.player->is_playing());
    EXPECT_EQ(rig.player->current_animation(), "walk");
    // By now 2 s have passed on a 1 s clip, so the end was reached long before the last frame and
    // the signal must not repeat.
    rig.frames(30);
    EXPECT_FLOAT_EQ(rig.hips_z(), 1.0f);
    EXPECT_FALSE(rig.player->is_playing());
    // The current name is cleared at the end, while the assigned name and the final position
    // remain.
    EXPECT_EQ(rig.player->current_animation(), "");
    EXPECT_EQ(rig.player->assigned_animation(), "walk");
    EXPECT_DOUBLE_EQ(rig.player->current_animation_position(), 1.0);
    EXPECT_EQ(rig.finished, (std::vector<std::string>{"walk"}));
}

TEST(AnimationPlayer, BackwardPlayEndsAtTheStartWithOneFinishedSignal) {
    struct Case {
        const char* how;
        double custom_speed;
        double speed_scale;
    };
    const Case cases[] = {{"custom speed", -1.0, 1.0}, {"speed scale", 1.0, -1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Rig rig;
        rig.slide("walk", 0, 1);
        rig.player->speed_scale = c.speed_scale;
        // The last argument starts the clip from its end, so one frame backwards lands on 1.0 -
        // 0.05 = 0.95. Custom speed and speed scale multiply, and either one being negative
        // reverses play.
        rig.player->play("walk", -1, c.custom_speed, true);
        rig.frames(1);
        EXPECT_NEAR(rig.hips_z(), 0.95f, 1e-5f);
        rig.frames(30);
        EXPECT_FLOAT_EQ(rig.hips_z(), 0.0f);
        EXPECT_DOUBLE_EQ(rig.player->current_animation_position(), 0.0);
        EXPECT_EQ(rig.finished, (std::vector<std::string>{"walk"}));
    }
}

TEST(AnimationPlayer, LoopingClipsWrapAndNeverFinish) {
    Rig rig;
    // The clip is already in the library; the change still reaches the player because both hold
    // the same object.
    rig.slide("walk", 0, 1)->set_loop_mode(LoopMode::LINEAR);
    rig.player->play("walk");
    rig.frames(25);  // 1.25 s
    EXPECT_NEAR(rig.player->current_animation_position(), 0.25, 1e-9);
    EXPECT_NEAR(rig.hips_z(), 0.25f, 1e-5f);
    rig.player->play_backwards("walk");  // the clip already playing: only its direction changes
    rig.frames(10);
    // Ten frames back from 0.25 is -0.25, which wraps to 0.75 in the 1 s clip.
    EXPECT_NEAR(rig.player->current_animation_position(), 0.75, 1e-9);
    EXPECT_TRUE(rig.finished.empty());
}

TEST(AnimationPlayer, CrossfadeBlendsBothPosesHalfwayThroughTheBlend) {
    Rig rig;
    rig.slide("stand", 2, 2);
    rig.slide("walk", 0, 1);
    // Spine only moves in "walk": blended against its rest.
    auto walk = rig.library->animation("walk");
    const int spine = walk->add_track(TrackType::POSITION, "Skeleton3D:Spine");
    // A single key gives a constant z of 4 for the whole clip.
    walk->insert_key(spine, 0.0, Vector3(0, 0.5f, 4));
    rig.player->play("stand");
    rig.frames(2);
    EXPECT_FLOAT_EQ(rig.hips_z(), 2.0f);
    rig.player->play("walk", 0.2);
    rig.frames(2);  // 0.1 s into a 0.2 s blend
    // At weight 0.5 the hips mix the 2.0 of "stand" with the 0.1 that "walk" has reached, which
    // gives 1.05.
    EXPECT_NEAR(rig.hips_z(), 0.5f * 2.0f + 0.5f * 0.1f, 1e-5f);
    // "stand" has no Spine track, so its half comes from the rest at z = 0: 0.5 * 0 + 0.5 * 4 = 2.
    EXPECT_NEAR(rig.skeleton->bone_pose_position(rig.spine).z, 2.0f, 1e-5f);
    rig.frames(2);  // blend over: walk alone
    // Time in "walk" ran on during the blend, so after four frames it stands at 0.2 s.
    EXPECT_NEAR(rig.hips_z(), 0.2f, 1e-5f);
    EXPECT_NEAR(rig.skeleton->bone_pose_position(rig.spine).z, 4.0f, 1e-5f);
}

TEST(AnimationPlayer, RotationsCrossfadeBySlerp) {
    Rig rig;
    for (const auto& [name, degrees] : {std::pair<const char*, float>{"left", 0.0f}, {"right", 160.0f}}) {
        auto clip = std::make_shared<Animation>();
        const int track = clip->add_track(TrackType::ROTATION, "Skeleton3D:Spine");
        clip->insert_key(track, 0.0, glm::angleAxis(degrees * DEG_TO_RAD, Vector3(0, 1, 0)));
        rig.library->add_animation(name, clip);
    }
    rig.player->play("left");
    rig.frames(1);
    rig.player->play("right", 0.2);
    rig.frames(2);
    const Quat q = rig.skeleton->bone_pose_rotation(rig.spine);
    const Vector3 x = q * Vector3(1, 0, 0);
    // A yaw turns +X towards -Z, hence the minus sign. Two frames are half of the 0.2 s blend, so
    // the angle is half of 160.
    EXPECT_NEAR(std::atan2(-x.z, x.x) * RAD_TO_DEG, 80.0f, 0.1f);
}

TEST(AnimationPlayer, SeekWithUpdateAppliesAtOnceAndPauseResumes) {
    Rig rig;
    rig.slide("walk", 0, 1);
    rig.player->play("walk");
    rig.player->seek(0.6, true);
    EXPECT_NEAR(rig.hips_z(), 0.6f, 1e-5f);  // before any frame
    rig.player->seek(0.2);
    EXPECT_NEAR(rig.hips_z(), 0.6f, 1e-5f);  // without update the pose waits for the next frame
    // The frame first moves on from the sought time, so the pose shows 0.2 + 0.05.
    rig.frames(1);
    EXPECT_NEAR(rig.hips_z(), 0.25f, 1e-5f);
    rig.player->pause();
    rig.frames(5);
    EXPECT_NEAR(rig.player->current_animation_position(), 0.25, 1e-9);
    // Without a name play carries on from the paused position; stop, further down, goes back to
    // zero.
    rig.player->play();
    rig.frames(1);
    EXPECT_NEAR(rig.player->current_animation_position(), 0.3, 1e-9);
    rig.player->stop();
    EXPECT_DOUBLE_EQ(rig.player->current_animation_position(), 0.0);
    EXPECT_FALSE(rig.player->is_playing());
}

TEST(AnimationPlayer, LibrariesNameClipsAndRunTimeEditsShowAtOnce) {
    Rig rig;
    auto walk = rig.slide("walk", 0, 1);
    rig.library->add_animation("Idle", std::make_shared<Animation>());
    auto arena = std::make_shared<AnimationLibrary>();
    auto kick = walk->duplicate();
    kick->set_meta("arena_source", Variant("walk"));
    arena->add_animation("kick", kick);
    arena->add_animation("stomp", kick);  // one clip, two names
    EXPECT_TRUE(rig.player->add_animation_library("arena", arena));
    // The name is taken, and the next one is refused because a slash divides library from clip in
    // a full name.
    EXPECT_FALSE(rig.player->add_animation_library("arena", arena));
    EXPECT_FALSE(rig.player->add_animation_library("a/b", arena));

    // The order is by bytes, so the capital in "Idle" comes first. Clips of the unnamed library
    // carry no prefix.
    EXPECT_EQ(rig.player->animation_list(),
              (std::vector<std::string>{"Idle", "arena/kick", "arena/stomp", "walk"}));
    EXPECT_EQ(rig.player->animation_library_list(), (std::vector<std::string>{"", "arena"}));
    EXPECT_EQ(rig.player->find_animation_library(kick.get()), std::optional<std::string>("arena"));
    EXPECT_EQ(rig.player->find_animation_library(walk.get()), std::optional<std::string>(""));
    // The clip has two names, and the first in order is returned.
    EXPECT_EQ(rig.player->find_animation(kick.get()), "arena/kick");
    EXPECT_EQ(rig.player->animation("arena/stomp"), kick);
    // A bare name is looked up only in the unnamed library.
    EXPECT_FALSE(rig.player->has_animation("kick"));

    // Re-keying the clip while it plays shows on the next frame.
    rig.player->play("arena/kick");
    rig.frames(2);
    EXPECT_NEAR(rig.hips_z(), 0.1f, 1e-5f);
    // This changes the end key from z = 1 to z = -1. Four frames into the clip the hips are then
    // at 0.2 * -1 = -0.2.
    kick->set_key_value(0, 1, KeyValue(Vector3(0, 1, -1)));
    rig.frames(2);
    EXPECT_NEAR(rig.hips_z(), -0.2f, 1e-5f);
    EXPECT_EQ(walk->sample_position(0, 1.0).z, 1.0f);  // the duplicate's edit stays its own

    EXPECT_TRUE(rig.player->replace_animation_library("arena", std::make_shared<AnimationLibrary>()));
    EXPECT_FALSE(rig.player->has_animation("arena/kick"));
    EXPECT_TRUE(rig.player->remove_animation_library("arena"));
    EXPECT_FALSE(rig.player->has_animation_library("arena"));
    rig.player->play("arena/kick");  // gone: logged, nothing changes
    // The assigned name outlives the library it came from.
    EXPECT_EQ(rig.player->assigned_animation(), "arena/kick");
}

// A node whose "glow" value tracks may set.
class Lamp : public Node3D, public AnimatedProperties {
public:
    using Node3D::Node3D;
    // Returning false reports that the property is not one of this node's; "glow" accepts what the
    // Variant converts to a real.
    bool set_animated_property(std::string_view property, const Variant& value) override {
        if (property != "glow") return false;
        glow = value.to_real();
        return true;
    }
    double glow = 0;
};

TEST(AnimationPlayer, NodeTransformValueAndBlendShapeTracks) {
    Rig rig;
    auto* lamp = rig.root->add_child(std::make_unique<Lamp>("Lamp"));
    auto* hat = rig.root->add_child(std::make_unique<MeshInstance3D>("Hat"));
    auto mesh = std::make_shared<Mesh>();
    Surface surface = box_surface(Vector3(1));
    // There is one offset per vertex. Their size does not matter, since only the weight of the
    // shape is read below.
    surface.blend_shapes.push_back(BlendShapeOffsets{std::vector<Vector3>(surface.positions.size()), {}});
    mesh->add_surface(surface);
    // The track path finds the shape by this name.
    mesh->set_blend_shape_names({"Fold"});
    hat->set_mesh(mesh);

    auto clip = std::make_shared<Animation>();
    clip->set_length(1.0);
    const int move = clip->add_track(TrackType::POSITION, "Prop");
    clip->insert_key(move, 0.0, Vector3(0, 0, 0));
    clip->insert_key(move, 1.0, Vector3(4, 0, 0));
    const int glow = clip->add_track(TrackType::VALUE, "Lamp:glow");
    clip->insert_key(glow, 0.0, Variant(0.0));
    clip->insert_key(glow, 1.0, Variant(10.0));
    // Prop is a plain Node3D without AnimatedProperties, so the player has to handle "visible"
    // itself.
    const int shown = clip->add_track(TrackType::VALUE, "Prop:visible");
    clip->set_track_interpolation(shown, Interpolation::NEAREST);
    clip->insert_key(shown, 0.0, Variant(true));
    clip->insert_key(shown, 0.5, Variant(false));
    const int fold = clip->add_track(TrackType::VALUE, "Hat:blend_shapes/Fold");
    clip->insert_key(fold, 0.0, Variant(0.0));
    clip->insert_key(fold, 1.0, Variant(1.0));
    rig.library->add_animation("show", clip);

    rig.player->play("show");
    rig.frames(5);
    // At 0.25 s each linear track is a quarter of the way: 4 gives 1, 10 gives 2.5 and the fold
    // gives 0.25.
    EXPECT_TRUE(is_equal_approx(rig.prop->position(), Vector3(1, 0, 0)));
    EXPECT_NEAR(lamp->glow, 2.5, 1e-9);
    EXPECT_TRUE(rig.prop->is_visible());
    EXPECT_NEAR(hat->blend_shape_value(hat->find_blend_shape_by_name("Fold")), 0.25f, 1e-6f);
    // This reaches 0.55 s, clear of the key at 0.5 s, where rounding in the summed steps could
    // fall on either side.
    rig.frames(6);
    EXPECT_FALSE(rig.prop->is_visible());
}

// Nobody sees an unwatched tree's skeletons: its bones keep their pose, while the clip's time, its node
// tracks and its finished signal run frame for frame as in a watched tree; watched again, bones move again.
TEST(AnimationPlayer, AnUnwatchedTreeLeavesBonesAloneAndRunsEverythingElse) {
    // Both rigs get the same clips: one moving a bone and a node together, and a shorter one that
    // moves the bone alone.
    auto walk_with_prop = [](Rig& rig) {
        std::shared_ptr<Animation> clip = rig.slide("walk", 0, 1);
        const int move = clip->add_track(TrackType::POSITION, "Prop");
        clip->insert_key(move, 0.0, Vector3(0, 0, 0));
        clip->insert_key(move, 1.0, Vector3(4, 0, 0));
        rig.slide("step", 2, 3, 0.5);
    };
    Rig watched, unwatched;
    // Set before the first play, so no bone is ever posed in this rig and its hips stay at the
    // rest z of 0.
    unwatched.tree.set_unwatched(true);
    for (Rig* rig : {&watched, &unwatched}) {
        walk_with_prop(*rig);
        // Later plays give no blend time of their own, so "step" crossfades from "walk" and the
        // comparison covers blending too.
        rig->player->default_blend_time = 0.2;
        rig->player->play("walk");
    }
    // Forty frames are 2 s: "walk" is cut off at 0.5 s and "step" ends half a second later, well
    // before the loop does.
    for (int frame = 0; frame < 40; ++frame) {
        if (frame == 10)
            for (Rig* rig : {&watched, &unwatched}) rig->player->play("step");
        watched.frames(1);
        unwatched.frames(1);
        SCOPED_TRACE(frame);
        EXPECT_EQ(unwatched.player->current_animation(), watched.player->current_animation());
        EXPECT_DOUBLE_EQ(unwatched.player->current_animation_position(), watched.player->current_animation_position());
        EXPECT_EQ(unwatched.prop->position(), watched.prop->position());
        EXPECT_EQ(unwatched.finished, watched.finished);
        // The watched hips travel towards z = 3 in the meantime.
        EXPECT_FLOAT_EQ(unwatched.hips_z(), 0.0f);
    }
    // "walk" was replaced before its end, so it sends no signal.
    EXPECT_EQ(unwatched.finished, (std::vector<std::string>{"step"}));
    EXPECT_GT(watched.hips_z(), 2.9f);

    unwatched.tree.set_unwatched(false);
    unwatched.player->play("walk");
    // Half a second is longer than the 0.2 s blend, so the pose is that of "walk" alone.
    unwatched.frames(10);
    EXPECT_NEAR(unwatched.hips_z(), 0.5f, 1e-5f);
}

}  // namespace
}  // namespace engine
