/*
 * Checks the steps that make a game figure of an imported, animated model: fitting it to a height,
 * finding its nodes, dulling its materials, naming clips, pinning root motion and measuring
 * walking speed. Small rigs built by hand give exact numbers for single steps, then a glTF walker
 * written to disk takes a model through calibrate. Clips are shared, both between alias names and
 * between instances of one model, so a change made through one is seen through the others.
 * LogCapture replaces the log sink while it lives, which is why the tests keep it as a local
 * variable.
 */
#include "game/kit/meshy_rig.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "tests/support/gltf_fixture.hpp"

namespace vostrel {
namespace {

using engine::Animation;
using engine::AnimationLibrary;
using engine::AnimationPlayer;
using engine::LoopMode;
using engine::Node3D;
using engine::Skeleton3D;
using engine::TrackType;
using engine::Vector3;

// Every line logged while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        // The sink holds a pointer to this object, so a capture must stay where it was made and
        // not be copied.
        engine::set_log_sink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    // Clears the sink instead of putting an earlier one back, so captures cannot be nested. It
    // runs before the lines are destroyed, and no later message can reach them.
    ~LogCapture() { engine::set_log_sink(nullptr); }
};

// A box mesh whose own bounds span y from `bottom` to `top`.
std::shared_ptr<engine::Mesh> box_spanning(float bottom, float top) {
    engine::Surface surface = engine::box_surface(Vector3(1.0f, top - bottom, 1.0f));
    // The box starts centred on the origin, so shifting it by the mean of both ends puts it in
    // place: -0.2 and 1.8 give a box 2 high, moved up by 0.8.
    for (Vector3& p : surface.positions) p.y += (top + bottom) / 2.0f;
    return engine::make_mesh(std::move(surface));
}

// The parent owns the new part, so the returned pointer lasts only as long as the parent keeps it.
// The mesh may be null, which the finder tests use.
engine::MeshInstance3D* add_mesh(engine::Node& parent, std::shared_ptr<engine::Mesh> mesh, Vector3 at = Vector3(0)) {
    auto* part = parent.add_child(std::make_unique<engine::MeshInstance3D>());
    part->set_mesh(std::move(mesh));
    part->set_position(at);
    return part;
}

TEST(RigFit, ScalesToHeightAndStandsOnTheFloorWhateverTheNodeOffsets) {
    Node3D model;
    // A position and scale from before must be replaced, not built upon: the old factor of 3 may
    // not show up in the result.
    model.set_position(Vector3(4, 5, 6));
    model.set_scale(Vector3(3.0f));
    add_mesh(model, box_spanning(-0.2f, 1.8f));
    // Node offsets are not part of the bounds: a part lifted or pushed aside changes nothing.
    auto* offset = model.add_child(std::make_unique<Node3D>("Offset"));
    offset->set_position(Vector3(2, 7, -3));
    add_mesh(*offset, box_spanning(0.0f, 1.0f), Vector3(0, 3, 0));
    model.add_child(std::make_unique<engine::MeshInstance3D>("NoMesh"));

    // The meshes span -0.2 to 1.8, a height of 2, so the scale is 3.5 / 2 = 1.75. The lowest point
    // then sits at -0.35, and the model is raised by the 0.35 that is also returned.
    const double base = RIG::fit(model, 3.5, 90.0);
    EXPECT_NEAR(base, 0.35, 1e-5);
    EXPECT_TRUE(engine::is_equal_approx(model.scale(), Vector3(1.75f)));
    EXPECT_TRUE(engine::is_equal_approx(model.position(), Vector3(0.0f, 0.35f, 0.0f)));
    EXPECT_NEAR(model.rotation().y, engine::PI / 2, 1e-5);
    // The model's +X axis of its own space now points along -Z of the parent (a quarter turn about Y).
    EXPECT_TRUE(engine::is_equal_approx(model.basis() * Vector3(1, 0, 0), Vector3(0, 0, -1.75f)));
    // The part without a mesh adds nothing to the bounds, but it is still found and gets the same
    // margin.
    for (engine::MeshInstance3D* part : RIG::meshes(&model)) EXPECT_EQ(part->extra_cull_margin, 2.0f);
    EXPECT_EQ(RIG::meshes(&model).size(), 3u);
}

TEST(RigFit, AModelWithoutBoundsWarnsAndKeepsOnlyItsYaw) {
    Node3D model;
    model.set_position(Vector3(1, 2, 3));
    model.set_scale(Vector3(4.0f));
    model.add_child(std::make_unique<engine::MeshInstance3D>());
    LogCapture log;
    // A result of 0 means there was nothing to fit. The old position and scale are still reset, so
    // the model ends at the origin with scale 1.
    EXPECT_EQ(RIG::fit(model, 3.5, 90.0), 0.0);
    // Must be a fatal check, because reading the first line of an empty list would be out of
    // range.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "meshy_rig: empty AABB -- model left unfitted");
    EXPECT_TRUE(engine::is_equal_approx(model.position(), Vector3(0.0f)));
    EXPECT_TRUE(engine::is_equal_approx(model.scale(), Vector3(1.0f)));
    EXPECT_NEAR(model.rotation().y, engine::PI / 2, 1e-5);
    EXPECT_EQ(RIG::mesh_aabb(model), engine::AABB());

    // A flat mesh (0.001 high) counts as empty too.
    Node3D flat;
    add_mesh(flat, box_spanning(0.0f, 0.001f));
    EXPECT_EQ(RIG::fit(flat, 2.0, 0.0), 0.0);
}

TEST(RigFinders, DepthFirstPreOrderWithTheNodeItselfFirst) {
    Node3D root;
    auto* a = root.add_child(std::make_unique<Node3D>("A"));
    auto* deep_skeleton = a->add_child(std::make_unique<Skeleton3D>("Deep"));
    auto* near_skeleton = root.add_child(std::make_unique<Skeleton3D>("Near"));
    auto* player = near_skeleton->add_child(std::make_unique<AnimationPlayer>());
    auto* m1 = add_mesh(*a, nullptr);
    auto* m2 = add_mesh(root, nullptr);
    EXPECT_EQ(RIG::skeleton(&root), deep_skeleton);   // A's subtree comes before the later sibling
    EXPECT_EQ(RIG::skeleton(near_skeleton), near_skeleton);
    EXPECT_EQ(RIG::player(&root), player);
    // The search covers the node and what lies below it. The player hangs under Near, a sibling of
    // A, and is not found from here.
    EXPECT_EQ(RIG::player(a), nullptr);
    // The first mesh sits under A, which was added to the root before the second mesh.
    EXPECT_EQ(RIG::meshes(&root), (std::vector<engine::MeshInstance3D*>{m1, m2}));
    EXPECT_EQ(RIG::skeleton(nullptr), nullptr);
    EXPECT_TRUE(RIG::meshes(nullptr).empty());
}

TEST(RigUncrome, OverridesACopyOfEachStandardMaterialAndLeavesTheMeshAlone) {
    auto shiny = std::make_shared<engine::StandardMaterial>();
    shiny->metallic = 1.0f;
    shiny->roughness = 0.2f;
    shiny->albedo_color = {0.5f, 0.25f, 0.1f, 1};
    auto rough = std::make_shared<engine::StandardMaterial>();
    rough->roughness = 0.95f;
    auto shader = std::make_shared<engine::ShaderMaterial>();
    auto mesh = std::make_shared<engine::Mesh>();
    // The order of this list gives the surface indices 0 to 3 that the checks use.
    for (auto material : std::vector<std::shared_ptr<engine::Material>>{shiny, rough, shader, nullptr}) {
        engine::Surface surface = engine::box_surface(Vector3(1.0f));
        surface.material = material;
        mesh->add_surface(std::move(surface));
    }
    Node3D root;
    auto* part = add_mesh(root, mesh);
    // An override already set is replaced, and the copy starts from the mesh's material, not from it.
    auto earlier = std::make_shared<engine::StandardMaterial>();
    // Green does not occur in the mesh's material, so it would give away a copy taken from the old
    // override.
    earlier->albedo_color = {0, 1, 0, 1};
    part->set_surface_override_material(0, earlier);

    RIG::uncrome(root);
    auto first = std::dynamic_pointer_cast<engine::StandardMaterial>(part->surface_override_material(0));
    ASSERT_TRUE(first);
    EXPECT_NE(first, shiny);
    EXPECT_EQ(first->metallic, 0.0f);
    EXPECT_EQ(first->metallic_specular, 0.15f);
    // Roughness has a lower limit of 0.85: the 0.2 is raised to it, while the 0.95 of the second
    // surface stays.
    EXPECT_EQ(first->roughness, 0.85f);
    EXPECT_EQ(first->albedo_color, (engine::Color{0.5f, 0.25f, 0.1f, 1}));
    auto second = std::dynamic_pointer_cast<engine::StandardMaterial>(part->surface_override_material(1));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->roughness, 0.95f);
    // Shader materials and missing ones get no override, so those surfaces keep what the mesh has.
    EXPECT_EQ(part->surface_override_material(2), nullptr);
    EXPECT_EQ(part->surface_override_material(3), nullptr);
    // The mesh may be shared with other parts, so its own material must come through with its old
    // values.
    EXPECT_EQ(mesh->surface_material(0), shiny);
    EXPECT_EQ(shiny->metallic, 1.0f);
    EXPECT_EQ(shiny->roughness, 0.2f);
}

// A player whose default library holds the named clips, each 1 s long and not looping.
struct Clips {
    Node3D holder;
    AnimationPlayer* player;
    // Kept here so that a test can still count the clips after an alias was tried.
    std::shared_ptr<AnimationLibrary> library = std::make_shared<AnimationLibrary>();

    explicit Clips(const std::vector<std::string>& names) {
        player = holder.add_child(std::make_unique<AnimationPlayer>());
        for (const std::string& name : names) library->add_animation(name, std::make_shared<Animation>());
        player->add_animation_library("", library);
    }
};

TEST(RigAlias, TheFirstNeedleWinsOverTheClipOrder) {
    Clips clips({"Casual_Walk_Long", "Walking"});
    // A needle has to occur somewhere within a clip's name. "Casual_Walk" is found in
    // "Casual_Walk_Long", so the needles after it are not needed.
    EXPECT_TRUE(RIG::alias(clips.player, "walk", {"Casual_Walk", "Walking", "walk"}));
    // The alias is a second name for the same animation, not a copy. The loop mode set through
    // "walk" therefore holds for "Casual_Walk_Long" too.
    EXPECT_EQ(clips.player->animation("walk"), clips.player->animation("Casual_Walk_Long"));
    EXPECT_EQ(clips.player->animation("walk")->loop_mode(), LoopMode::LINEAR);
    EXPECT_EQ(clips.player->animation("Walking")->loop_mode(), LoopMode::NONE);

    // Needles and names are compared in lower case; clips sort by character code, capitals first.
    Clips mixed({"walk_b", "Walk_A"});
    // Both clips match, and "W" sorts before "w", so Walk_A is taken although it was added last.
    EXPECT_TRUE(RIG::alias(mixed.player, "stride", {"WALK"}));
    EXPECT_EQ(mixed.player->animation("stride"), mixed.player->animation("Walk_A"));
}

TEST(RigAlias, AnExistingNameStaysAndNoMatchAddsNothing) {
    Clips clips({"walk", "Idle_4"});
    // True means that the name can be played, not that something was added. The clip already there
    // is not even set to loop.
    EXPECT_TRUE(RIG::alias(clips.player, "walk", {"Idle"}));
    EXPECT_EQ(clips.player->animation("walk")->loop_mode(), LoopMode::NONE);
    EXPECT_NE(clips.player->animation("walk"), clips.player->animation("Idle_4"));

    // Neither needle occurs in "walk" or "Idle_4", so the result is false and the library keeps
    // its two clips.
    EXPECT_FALSE(RIG::alias(clips.player, "run", {"Running", "run"}));
    EXPECT_FALSE(clips.player->has_animation("run"));
    EXPECT_EQ(clips.library->size(), 2u);
    EXPECT_FALSE(RIG::alias(nullptr, "walk", {"walk"}));
}

// A skeleton "Armature/Skeleton3D" under a model, with a player addressing it from the model.
struct Rigged {
    Node3D model{"Model"};
    Node3D* armature;
    Skeleton3D* skeleton;
    AnimationPlayer* player;
    std::shared_ptr<AnimationLibrary> library = std::make_shared<AnimationLibrary>();

    explicit Rigged(const std::vector<std::string>& bones) {
        armature = model.add_child(std::make_unique<Node3D>("Armature"));
        // No name is given, so the node keeps the default name of its type. The track paths below
        // rely on that name being Skeleton3D.
        skeleton = armature->add_child(std::make_unique<Skeleton3D>());
        for (const std::string& bone : bones) skeleton->add_bone(bone);
        player = model.add_child(std::make_unique<AnimationPlayer>());
        player->add_animation_library("", library);
    }

    std::shared_ptr<Animation> clip(const std::string& name, double length = 1.0) {
        auto made = std::make_shared<Animation>();
        made->set_length(length);
        library->add_animation(name, made);
        return made;
    }

    // Spreads the keys evenly over the length: three keys in 1 s fall at 0, 0.5 and 1. The clip's
    // own length is not read, so a caller with a longer clip has to pass it here.
    static int track(Animation& clip, const std::string& bone, const std::vector<Vector3>& keys,
                     TrackType type = TrackType::POSITION, double length = 1.0) {
        const int t = clip.add_track(type, "Armature/Skeleton3D:" + bone);
        for (size_t k = 0; k < keys.size(); ++k) {
            // A lone key goes to time 0; without this case the division would be by zero.
            const double time = keys.size() > 1 ? length * static_cast<double>(k) / (keys.size() - 1) : 0.0;
            clip.insert_key(t, time, keys[k]);
        }
        return t;
    }

    // std::get throws when the value has another type, so this suits position and scale tracks but
    // not rotation tracks.
    static std::vector<Vector3> keys(const Animation& clip, int track) {
        std::vector<Vector3> out;
        for (int k = 0; k < clip.key_count(track); ++k) out.push_back(std::get<Vector3>(clip.key_value(track, k)));
        return out;
    }
};

TEST(RigPlant, PinsRootTracksThatTravel) {
    struct Case {
        const char* what;
        std::vector<Vector3> keys;
        bool pinned;
    };
    // With the root at height 1, a drift from first to last key of 0.1 is tolerated and 0.2 is
    // not; a span of 0.5 is tolerated and 0.7 is not, even if the root comes back. With the root
    // at height 0 a drift of 0.01 is enough. Vertical movement alone does not count.
    const Case cases[] = {
        {"drift 0.1, span 0.5", {{0, 1, 0}, {0.5f, 1, 0}, {0.1f, 1, 0}}, false},
        {"drift 0.2", {{0, 1, 0}, {0.1f, 1, 0.1f}, {0, 1, 0.2f}}, true},
        {"out 0.7 and back", {{0, 1, 0}, {0.7f, 1, 0}, {0, 1, 0}}, true},
        {"root on the floor", {{0, 0, 0}, {0.01f, 0, 0}}, true},
        {"standing still", {{0.3f, 1, 0.3f}, {0.3f, 1.5f, 0.3f}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rigged rig({"Hips", "Spine"});
        rig.skeleton->set_bone_parent(1, 0);
        auto clip = rig.clip("move");
        const int root = Rigged::track(*clip, "Hips", c.keys);
        // Travels much further than the root does, yet must stay as it is, because only root
        // tracks are pinned.
        const int spine = Rigged::track(*clip, "Spine", {{0, 0, 0}, {5, 0, 5}});
        // A scale track on the root holds vectors too, so choosing tracks by bone alone would pick
        // up the wrong kind.
        const int turn = Rigged::track(*clip, "Hips", {{0, 0, 0}}, TrackType::SCALE);
        (void)turn;
        const std::vector<std::string> planted = RIG::plant(rig.player, rig.skeleton);
        EXPECT_EQ(planted, c.pinned ? std::vector<std::string>{"move"} : std::vector<std::string>{});
        // Pinning gives each key the x and z of the first one and leaves its y: (0.7, 1, 0)
        // becomes (0, 1, 0).
        std::vector<Vector3> want = c.keys;
        if (c.pinned)
            for (Vector3& k : want) k = Vector3(c.keys[0].x, k.y, c.keys[0].z);
        EXPECT_EQ(Rigged::keys(*clip, root), want);
        EXPECT_EQ(Rigged::keys(*clip, spine), (std::vector<Vector3>{{0, 0, 0}, {5, 0, 5}}));
    }
}

TEST(RigPlant, KeepsBobbingPinsOnceAndListsASharedClipOnce) {
    Rigged rig({"Spine", "Hips"});
    rig.skeleton->set_bone_parent(0, 1);   // the root is the first bone without a parent: Hips
    auto bob = rig.clip("Walking");
    // One animation under two names. Once it has been pinned it no longer travels, so there is
    // nothing left to do under the second name.
    rig.library->add_animation("walk", bob);
    const int track = Rigged::track(*bob, "Hips", {{0, 1, 0}, {0.3f, 1.2f, 0.1f}, {0.6f, 1, 0.2f}});
    // Moves the middle key off its even place at 0.5, to show that pinning rewrites values and
    // leaves times alone.
    bob->set_key_time(track, 1, 0.4);
    auto spine_only = rig.clip("lean");
    Rigged::track(*spine_only, "Spine", {{0, 1, 0}, {3, 1, 0}});

    EXPECT_EQ(RIG::plant(rig.player, rig.skeleton), std::vector<std::string>{"Walking"});
    // The rise to 1.2 in the middle survives, and only the sideways path is taken out.
    EXPECT_EQ(Rigged::keys(*bob, track), (std::vector<Vector3>{{0, 1, 0}, {0, 1.2f, 0}, {0, 1, 0}}));
    EXPECT_EQ(bob->key_time(track, 1), 0.4);
    // Planting twice is harmless: the second run finds no travel and reports nothing.
    EXPECT_TRUE(RIG::plant(rig.player, rig.skeleton).empty());

    // A clip with two travelling root tracks is listed once per track.
    auto twice = rig.clip("twice");
    Rigged::track(*twice, "Hips", {{0, 1, 0}, {1, 1, 0}});
    Rigged::track(*twice, "Hips", {{0, 1, 0}, {0, 1, 1}});
    EXPECT_EQ(RIG::plant(rig.player, rig.skeleton), (std::vector<std::string>{"twice", "twice"}));

    EXPECT_TRUE(RIG::plant(nullptr, rig.skeleton).empty());
    EXPECT_TRUE(RIG::plant(rig.player, nullptr).empty());
}

TEST(RigGroundSpeed, TheUpperMedianOfEveryFootsStanceSpeeds) {
    // Two feet under the hips, each planted (y = 0) for its first 13 samples of 41 and sliding back at
    // 1 and 2 units a second, then lifted: 12 speeds each. A bone that merely ends in "rest" is no foot.
    Rigged rig({"Hips", "LeftFoot", "Foot.R", "Footrest"});
    for (int bone = 1; bone < 4; ++bone) rig.skeleton->set_bone_parent(bone, 0);
    // The hips have no track, so their rest applies and carries both feet up by 1. A key at y = 0
    // is therefore not at height 0 in the skeleton's space.
    rig.skeleton->set_bone_rest(0, engine::Transform3D(engine::Basis(1.0f), Vector3(0, 1, 0)));
    auto walk = rig.clip("walk", 4.0);
    for (auto [bone, speed] : {std::pair<const char*, float>{"LeftFoot", 1.0f}, {"Foot.R", 2.0f}}) {
        const int t = walk->add_track(TrackType::POSITION, std::string("Armature/Skeleton3D:") + bone);
        walk->insert_key(t, 0.0, Vector3(0, 0, 0));
        // In a clip of 4 s, 41 samples lie 0.1 s apart, so samples 0 to 12 fall in the slide. A
        // foot that moves 1.2 * speed in 1.2 s gives 12 equal speeds.
        walk->insert_key(t, 1.2, Vector3(-1.2f * speed, 0, 0));
        // The lift takes exactly one sample step, so no sample catches the foot half raised. The
        // way back at y = 1 is not stance and must not be counted.
        walk->insert_key(t, 1.3, Vector3(-1.2f * speed, 1, 0));
        walk->insert_key(t, 4.0, Vector3(0, 1, 0));
    }
    const int rest = walk->add_track(TrackType::POSITION, "Armature/Skeleton3D:Footrest");
    // Slides at 100 units a second and never lifts. Taken for a foot, it would add 40 speeds of
    // 100 to the 24 real ones and make the median 100.
    walk->insert_key(rest, 0.0, Vector3(0, 0, 0));
    walk->insert_key(rest, 4.0, Vector3(0, 0, 400));
    // The pool holds twelve 1.0 and twelve 2.0: the element at index 12 is 2.0.
    EXPECT_NEAR(RIG::ground_speed(rig.player, "walk", rig.skeleton), 2.0, 1e-4);

    // A clip without length gives no time step to divide by, so it reports -1, as a missing clip
    // or player does.
    rig.clip("still", 0.0);
    EXPECT_EQ(RIG::ground_speed(rig.player, "still", rig.skeleton), -1.0);
    EXPECT_EQ(RIG::ground_speed(rig.player, "missing", rig.skeleton), -1.0);
    EXPECT_EQ(RIG::ground_speed(nullptr, "walk", rig.skeleton), -1.0);
    // The tracks are addressed from the player's root node. If that leads nowhere, the skeleton's
    // path cannot be worked out and there is nothing to measure.
    rig.player->root_node = "../Nowhere";
    EXPECT_EQ(RIG::ground_speed(rig.player, "walk", rig.skeleton), -1.0);

    Rigged footless({"Hips", "Spine"});
    auto clip = footless.clip("walk");
    // The spine moves at a steady 1 unit a second, but without a foot bone the pool of speeds
    // stays empty.
    Rigged::track(*clip, "Spine", {{0, 0, 0}, {0, 0, -1}});
    EXPECT_EQ(RIG::ground_speed(footless.player, "walk", footless.skeleton), -1.0);
}

TEST(RigPoseAt, TheRestWithTheClipsTracksOnTop) {
    Rigged rig({"Hips", "Arm"});
    const engine::Quat tilt = glm::angleAxis(0.3f, Vector3(1, 0, 0));
    // The rest has a tilt of its own, to show below that a rotation track replaces it and is not
    // added to it.
    rig.skeleton->set_bone_rest(1, engine::Transform3D(engine::basis_from_quat(tilt), Vector3(0, 2, 0)));
    auto clip = rig.clip("raise");
    const int turn = clip->add_track(TrackType::ROTATION, "Armature/Skeleton3D:Arm");
    // The quaternion takes w first, so this is no rotation at all.
    clip->insert_key(turn, 0.0, engine::Quat(1, 0, 0, 0));
    clip->insert_key(turn, 1.0, glm::angleAxis(engine::PI / 2, Vector3(0, 1, 0)));
    Rigged::track(*clip, "Arm", {{1, 1, 1}, {3, 3, 3}}, TrackType::SCALE);

    const engine::Transform3D half = RIG::pose_at(*clip, *rig.skeleton, "Armature/Skeleton3D", 1, 0.5);
    // Half way, the rotation is 45 degrees about Y and the scale lies between 1 and 3, at 2. There
    // is no position track, so the offset (0, 2, 0) comes from the rest.
    const engine::Basis want = engine::basis_from_quat(glm::angleAxis(engine::PI / 4, Vector3(0, 1, 0))) *
                               engine::Basis(glm::vec3(2, 0, 0), glm::vec3(0, 2, 0), glm::vec3(0, 0, 2));
    EXPECT_TRUE(engine::is_equal_approx(half, engine::Transform3D(want, Vector3(0, 2, 0))));
    // Without tracks (another path), the rest comes back.
    const engine::Transform3D rest = RIG::pose_at(*clip, *rig.skeleton, "Other", 1, 0.5);
    EXPECT_TRUE(engine::is_equal_approx(rest, rig.skeleton->bone_rest(1)));
}

TEST(RigSkelScale, MultipliesTheXScalesUpToTheModel) {
    Rigged rig({"Hips"});
    // The y and z of 9 must have no effect; only the x values count: 2 * 0.5 * 3 = 3.
    rig.model.set_scale(Vector3(2.0f, 9.0f, 9.0f));
    rig.armature->set_scale(Vector3(0.5f));
    rig.skeleton->set_scale(Vector3(3.0f));
    EXPECT_NEAR(RIG::skel_scale(rig.model, *rig.skeleton), 3.0, 1e-6);
}

// An owner that takes gait speeds, as a fighter does.
class Walker : public Node3D, public TakesGaitSpeeds {
public:
    Walker() : Node3D("Walker") {}
    std::string monster_name() const override { return "walker"; }
    double walk_speed() const override { return walk_; }
    void set_walk_speed(double value) override { walk_ = value; }
    double stride_speed() const override { return stride_; }
    void set_stride_speed(double value) override { stride_ = value; }
    // The start values differ from each other and from the -1 of a failed measurement, so a test
    // can tell whether calibrate has set a speed. They are public so that tests can read them
    // directly.
    double walk_ = 0.4;
    double stride_ = 0.7;
};

struct WalkerModel {
    engine::ResourceLoader loader{0};
    std::shared_ptr<const engine::Model> model;

    explicit WalkerModel(const std::string& test) {
        const std::string path = fixture::fresh_folder("kit_" + test) + "/walker.gltf";
        // A constructor cannot use the fatal assertions, so a failure is only recorded here and
        // each test checks the model before it goes on.
        EXPECT_TRUE(fixture::write_walker(path));
        model = loader.load_model(path);
    }

    // The owner takes over the new instance. Instances made from one model share its animations,
    // which the calibrate tests depend on.
    Node3D* place(Node3D& owner) { return owner.add_child(model->instantiate()); }
};

TEST(RigCalibrate, PinsTheWalkAndSetsTheOwnersSpeedInItsUnits) {
    WalkerModel walker("calibrate");
    ASSERT_TRUE(walker.model);
    Walker owner;
    Node3D* model = walker.place(owner);
    // Fitting first gives the model a scale of its own, so that the speed in the owner's units
    // differs from the one in the skeleton's.
    RIG::fit(*model, 2.0, 90.0);
    AnimationPlayer* anim = RIG::player(model);
    Skeleton3D* sk = RIG::skeleton(model);
    ASSERT_TRUE(anim && sk);
    // Measured in the skeleton's units, before calibrate has pinned anything. The fitted scale
    // plays no part yet.
    EXPECT_NEAR(RIG::ground_speed(anim, "walk", sk), fixture::WALK_FOOT_SPEED, 1e-4);

    engine::FakeEnv env{{"VOSTREL_TRACE", "1"}};
    engine::ScopedEnv scoped(env);
    // Starts after the fitting, so only what calibrate prints is counted.
    LogCapture log;
    RIG::calibrate(&owner, *model, anim);
    const double scale = RIG::skel_scale(*model, *sk);
    // The feet move in the skeleton's space, but the owner walks in its own. The scales between
    // the two have to be multiplied in, or the feet would slide on the ground.
    EXPECT_NEAR(owner.walk_, fixture::WALK_FOOT_SPEED * scale, 1e-4);
    // With a scale near zero the comparison above would hold for a speed of nothing, so this keeps
    // it meaningful.
    EXPECT_GT(scale, 0.1);
    EXPECT_EQ(owner.stride_, 0.7);   // no "stride" clip: the owner's own value stays
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], engine::strf("[rig] walker: planted [\"walk\"], walk %.2f u/s, stride 0.70 u/s",
                                         fixture::WALK_FOOT_SPEED * scale));

    // The pinned keys belong to the model: a copy made now shows them, and planting it pins nothing.
    Walker second_owner;
    Node3D* copy = walker.place(second_owner);
    AnimationPlayer* copy_anim = RIG::player(copy);
    const auto walk = copy_anim->animation("walk");
    const int hips = walk->find_track("Armature/Skeleton3D:Hips", TrackType::POSITION);
    // A track that is not found gives a negative index, which must not be used in the loop below.
    ASSERT_GE(hips, 0);
    for (int k = 0; k < walk->key_count(hips); ++k)
        EXPECT_EQ(std::get<Vector3>(walk->key_value(hips, k)), Vector3(0, 1, 0));
    EXPECT_TRUE(RIG::plant(copy_anim, RIG::skeleton(copy)).empty());
}

TEST(RigCalibrate, AStrideAliasedToTheWalkMeasuresTheSameAndOwnersWithoutSpeedsStayAlone) {
    WalkerModel walker("stride");
    ASSERT_TRUE(walker.model);
    Walker owner;
    Node3D* model = walker.place(owner);
    AnimationPlayer* anim = RIG::player(model);
    // The stride is now the walk clip itself under another name, so both measurements read the
    // same keys.
    ASSERT_TRUE(RIG::alias(anim, "stride", {"walk"}));
    RIG::calibrate(&owner, *model, anim);
    // This model was not fitted, so its scale is 1 and the speed is the skeleton's own.
    EXPECT_NEAR(owner.walk_, fixture::WALK_FOOT_SPEED, 1e-4);
    // The same clip goes through the same steps, so the two results agree exactly and need no
    // tolerance.
    EXPECT_EQ(owner.stride_, owner.walk_);

    // A plain holder has no gait speeds: the trace names it "?" and nothing is set.
    engine::FakeEnv env{{"VOSTREL_TRACE", "yes"}};
    engine::ScopedEnv scoped(env);
    LogCapture log;
    Node3D holder;
    Node3D* plain = walker.place(holder);
    // The walk was already pinned through the first instance, so the list of planted clips comes
    // out empty.
    RIG::calibrate(&holder, *plain, RIG::player(plain));
    ASSERT_EQ(log.lines.size(), 1u);
    // The walk clip exists here too, yet -1.00 is shown, because no speed is worked out for an
    // owner that cannot take one.
    EXPECT_EQ(log.lines[0], "[rig] ?: planted [], walk -1.00 u/s, stride -1.00 u/s");

    // No player, or no skeleton: nothing happens and nothing is printed.
    RIG::calibrate(&owner, *plain, nullptr);
    Node3D bare;
    // The player is valid here, but the model has no skeleton. Tracing is still on, so an
    // unchanged line count shows that the call left early.
    RIG::calibrate(&owner, bare, anim);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(RigCalibrate, NothingIsPrintedWithoutTheTraceSwitch) {
    WalkerModel walker("quiet");
    ASSERT_TRUE(walker.model);
    engine::FakeEnv env{{"VOSTREL_TRACE", ""}};
    engine::ScopedEnv scoped(env);
    LogCapture log;
    Walker owner;
    Node3D* model = walker.place(owner);
    // Owner, player and skeleton are all present, so the silence cannot come from one of the early
    // exits.
    RIG::calibrate(&owner, *model, RIG::player(model));
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace vostrel
