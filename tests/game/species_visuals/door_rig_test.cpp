// The door's rig on the generated door model (its skeleton with "root", "door" and the arm bones, the skinned
// "DoorGloves" and "DoorVoid" meshes, its clips opening the leaf at their contact frames), loaded through
// the species hooks, with and without the boot model beside it.
#include "game/species_visuals/door_rig.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/assets/gltf_import.hpp"
#include "engine/assets/model_hooks.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_library.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/kit/meshy_rig.hpp"
#include "tests/game/species_visuals/visuals_world.hpp"

namespace {

using engine::Transform3D;
using engine::Vector3;
using vostrel::DoorRig;
using namespace visuals_test;

// Sets up a door in two stages: the constructor puts the model files in place, then load() adds
// the model and finds its rig. model and rig are null until load() has run, so player(), show()
// and opening_shown(), which all go through rig, must come after it. The pointers own nothing; the
// nodes belong to the world's tree.
struct Door : AssetWorld {
    engine::Node3D* model = nullptr;
    DoorRig* rig = nullptr;

    // Passing false for with_boot leaves the boot's file out, so the rig has to cope with a model
    // it cannot load.
    explicit Door(const std::string& name, bool with_boot = true) : AssetWorld(name) {
        copy_stand_in(vostrel::DOOR_MODEL);
        if (with_boot) copy_stand_in(DoorRig::BOOT_MODEL);
    }
    // Kept apart from the constructor because gtest's fatal assertions need a function that
    // returns void.
    void load() {
        model = add_model(vostrel::DOOR_MODEL);
        ASSERT_NE(model, nullptr);
        rig = DoorRig::of(model);
        ASSERT_NE(rig, nullptr);
        tree.step(1.0 / 60);   // the boot is made at the end of the first frame
    }
    engine::AnimationPlayer& player() const { return *rig->player(); }
    // The clip paused at t, with the rig refreshed as a frame does. The stand-in's clips key only the bones
    // they move, so the skeleton starts from its rest each time.
    void show(const char* clip, double t) {
        // The order matters: refresh_pose() reads the bones, so it has to follow the seek that
        // poses them, and the reset has to precede the seek or it would wipe the new pose.
        rig->skeleton()->reset_bone_poses();
        player().play(clip, 0.0);
        player().pause();
        player().seek(t, true);
        rig->refresh_pose();
    }
    bool opening_shown() const { return rig->opening()->is_visible(); }
};

TEST(DoorRig, TheHookAddsABeamThatIsACopyOfTheBolt) {
    AssetWorld world("door_hook");
    world.copy_stand_in(vostrel::DOOR_MODEL);
    // The stand-in already has its "beam": take it out, as an exported model would come.
    engine::GltfImport imported = engine::import_gltf(vostrel::DOOR_MODEL);
    // The optional must hold a model before the next line moves out of it.
    ASSERT_TRUE(imported.model.has_value());
    engine::ModelData data = std::move(*imported.model);
    data.animations->remove_animation("beam");
    // Keeping this shared pointer lets the test go on inspecting "bolt" after the model data has
    // been moved into the hooks.
    std::shared_ptr<engine::Animation> bolt = data.animations->animation("bolt");
    // NONE differs from the LINEAR that "idle" and "walk" are expected to have, so a hook that
    // looped every clip would be caught below.
    bolt->set_loop_mode(engine::LoopMode::NONE);
    std::shared_ptr<const engine::Model> model = world.loader.hooks().make_model(std::move(data));
    const std::shared_ptr<engine::Animation> beam = model->animations()->animation("beam");
    ASSERT_NE(beam, nullptr);
    // A different pointer with equal contents is what makes it a copy; the same clip filed under a
    // second name would fail here.
    EXPECT_NE(beam, bolt);
    EXPECT_EQ(beam->length(), bolt->length());
    ASSERT_EQ(beam->track_count(), bolt->track_count());
    for (int t = 0; t < bolt->track_count(); ++t) {
        EXPECT_EQ(beam->track_path(t), bolt->track_path(t));
        EXPECT_EQ(beam->key_count(t), bolt->key_count(t));
    }
    EXPECT_EQ(model->animations()->animation("idle")->loop_mode(), engine::LoopMode::LINEAR);
    EXPECT_EQ(model->animations()->animation("walk")->loop_mode(), engine::LoopMode::LINEAR);
    // "bolt" and "beam" keep their own loop setting and their own keys.
    EXPECT_EQ(beam->loop_mode(), engine::LoopMode::NONE);
    // Changing one clip and reading the other shows that the two share no loop setting.
    beam->set_loop_mode(engine::LoopMode::LINEAR);
    EXPECT_EQ(bolt->loop_mode(), engine::LoopMode::NONE);

    // Every copy gets its own rig.
    auto first = model->instantiate(), second = model->instantiate();
    EXPECT_NE(DoorRig::of(first.get()), nullptr);
    // A rig holds the state of one placed door, so two instances sharing one would show each
    // other's pose.
    EXPECT_NE(DoorRig::of(second.get()), DoorRig::of(first.get()));
}

TEST(DoorRig, TheHingeShowsTheOpeningGlovesTubesAndTheHeldBoot) {
    Door door("door_clips");
    door.load();
    ASSERT_FALSE(door.rig->is_inert());
    // The frame stepped in load() has already made the boot, and the loop below dereferences it in
    // each case.
    ASSERT_NE(door.rig->boot(), nullptr);
    EXPECT_EQ(door.rig->boot()->name(), "HeldBoot");
    for (engine::MeshInstance3D* tube : door.rig->tubes()) {
        ASSERT_NE(tube, nullptr);
        EXPECT_EQ(tube->parent(), door.rig->skeleton());
        EXPECT_EQ(tube->extra_cull_margin, 4.0f);
    }
    EXPECT_EQ(door.rig->tubes()[0]->name(), "FlexibleArmL");

    // open covers the hinge, the opening, the gloves and the tubes, which must agree; boot stands
    // alone because an open door may hold none.
    struct Case {
        const char* clip;
        double t;
        bool open, boot;
    };
    // Times written as n / 30 are frames at thirty a second. For "bolt" they bracket the boot:
    // hidden at 1.40 s (frame 42), shown at frames 43 and 67, hidden again at frame 102 with the
    // door still open. "jab" and "hook" open the door and never show a boot in these cases.
    const Case cases[] = {
        {"idle", 0.0, false, false},        {"jab", 33.0 / 30, true, false},   {"hook", 63.0 / 30, true, false},
        {"bolt", 67.0 / 30, true, true},    {"beam", 67.0 / 30, true, true},   {"bolt", 43.0 / 30, true, true},
        {"bolt", 1.40, true, false},        {"bolt", 102.0 / 30, true, false}, {"ko", 1.6, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " " + std::to_string(c.t));
        door.show(c.clip, c.t);
        EXPECT_EQ(door.rig->is_open(), c.open);
        EXPECT_EQ(door.opening_shown(), c.open);
        EXPECT_EQ(door.rig->gloves()->is_visible(), c.open);
        for (engine::MeshInstance3D* tube : door.rig->tubes()) {
            EXPECT_EQ(tube->is_visible(), c.open);
            // The tube's mesh is checked just where the tube is shown; for a closed door its
            // contents are left open.
            if (!c.open) continue;
            ASSERT_EQ(tube->mesh()->surface_count(), 1);
            // 29 rings of 12 vertices make 348 vertices. The 28 gaps between the rings have 12
            // quads each, at 6 indices a quad, so 2016 indices.
            EXPECT_EQ(tube->mesh()->surface(0).vertex_count(), 29u * 12u);
            EXPECT_EQ(tube->mesh()->surface(0).index_count(), 28u * 12u * 6u);
        }
        EXPECT_EQ(door.rig->boot()->is_visible(), c.boot);
        // While the boot is held, its transform and the release transform are the same, so a
        // change to one has to be made to the other.
        if (c.boot) {
            EXPECT_TRUE(engine::is_equal_approx(door.rig->boot()->global_transform(),
                                                door.rig->boot_release_transform()));
        }
        // Every clipped material carries the inverse of the portal's transform.
        const glm::mat4 want = door.rig->portal_transform().affine_inverse().to_mat4();
        // The matrices are compared exactly, not approximately, so the rig has to invert and
        // convert in the same way as the expected value above; another route to the inverse could
        // differ by rounding.
        for (const auto& material : door.rig->clipped()) {
            const engine::ShaderValue* value = material->param("world_to_portal");
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(std::get<glm::mat4>(*value), want);
        }
    }
    // The gloves, the boot and the tubes are clipped.
    EXPECT_GE(door.rig->clipped().size(), 2u + door.rig->gloves()->mesh()->surface_count());
}

TEST(DoorRig, TheReleasePointIsAtTheRightWrist) {
    Door door("door_release");
    door.load();
    // Moving the model off the origin separates skeleton space from world space, so a missing
    // global transform would show in the checks below.
    door.model->set_position(Vector3(2, 0, 1));
    door.show("bolt", 2.5);
    engine::Skeleton3D& sk = *door.rig->skeleton();
    const Vector3 wrist = sk.bone_global_pose(sk.find_bone("hand.R")).origin;
    const Transform3D release = door.rig->boot_release_transform();
    // The offset is added in skeleton space before the transform to world space, so it turns with
    // the door but not with the hand.
    EXPECT_TRUE(engine::is_equal_approx(release.origin, sk.global_transform().xform(wrist + Vector3(-0.143f, 0, 0.05f))));
    // The release takes its first axis from the skeleton, whatever the hand's own rotation is.
    EXPECT_TRUE(engine::is_equal_approx(release.basis[0], sk.global_transform().basis[0]));
    // The portal follows the root bone's displacement.
    const Transform3D delta = sk.bone_global_pose(door.rig->root_bone()) *
                              sk.bone_global_rest(door.rig->root_bone()).affine_inverse();
    // The delta is the root's pose times the inverse of its rest. With the root at rest it is the
    // identity, and the portal sits exactly on the skeleton.
    EXPECT_TRUE(engine::is_equal_approx(door.rig->portal_transform(), sk.global_transform() * delta));
}

TEST(DoorRig, NoCurrentClipHidesTheBootWhateverTheHinge) {
    Door door("door_no_clip");
    door.load();
    ASSERT_EQ(door.player().assigned_animation(), "");   // a fresh copy has played nothing
    engine::Skeleton3D& sk = *door.rig->skeleton();
    // Turns the hinge by hand to 1.5 radians, about 86 degrees, so that the door is open with no
    // clip behind it.
    sk.set_bone_pose_rotation(door.rig->door_bone(), glm::angleAxis(1.5f, Vector3(0, 1, 0)));
    door.rig->refresh_pose();
    // Openness comes from the bone's pose and needs no clip, whereas the boot needs both.
    EXPECT_TRUE(door.rig->is_open());
    ASSERT_NE(door.rig->boot(), nullptr);
    EXPECT_FALSE(door.rig->boot()->is_visible());
}

TEST(DoorRig, WithoutTheBootModelOneWarningAndNoBoot) {
    // The capture has to exist before the door is loaded, or a warning from the first frame would
    // be missed.
    LogCapture log;
    Door door("door_no_boot", false);
    door.load();
    // Ten more frames, with the count still at one afterwards, show that the warning is not
    // repeated per frame.
    for (int i = 0; i < 10; ++i) door.tree.step(1.0 / 60);
    EXPECT_EQ(door.rig->boot(), nullptr);
    EXPECT_EQ(log.count("door_boot.glb"), 1);
    door.show("bolt", 2.5);   // a refresh copes without it
    const Vector3 at = door.rig->boot_release_transform().origin;
    // The release transform must stay usable when there is no boot to place.
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
}

TEST(DoorRig, WithoutItsSkeletonOrRequiredPartsTheRigStaysInert) {
    {
        LogCapture log;
        AssetWorld world("door_bare");
        auto* bare = world.scene()->add_child(std::make_unique<engine::Node3D>("Door"));
        // The rig is built directly under a plain node, with no skeleton or clips for it to find.
        auto* rig = bare->add_child(std::make_unique<DoorRig>(&world.loader));
        for (int i = 0; i < 3; ++i) world.tree.step(1.0 / 60);
        EXPECT_EQ(log.count("Door needs its exported skeleton and animations"), 1);
        EXPECT_TRUE(rig->is_inert());
        rig->refresh_pose();
        // An inert rig still answers, with its parent's transform.
        EXPECT_TRUE(engine::is_equal_approx(rig->boot_release_transform(), bare->global_transform()));
    }
    {
        // The opening is required: without it one error names it.
        LogCapture log;
        // load() is not called here: the copy has to be altered between its instantiation and its
        // entry into the tree. Just the copied files, the loader and the tree are used.
        Door door("door_no_void");
        std::shared_ptr<const engine::Model> model = door.loader.load_model(vostrel::DOOR_MODEL);
        std::unique_ptr<engine::Node3D> copy = model->instantiate();
        // rfind with position 0 tests for a prefix, so each mesh whose name starts with "DoorVoid"
        // is renamed. This has to come before add_child(), while the rig has not yet looked for
        // its parts.
        for (engine::MeshInstance3D* mesh : vostrel::RIG::meshes(copy.get()))
            if (mesh->name().rfind("DoorVoid", 0) == 0) mesh->set_name("Elsewhere");
        engine::Node3D* placed = door.scene()->add_child(std::move(copy));
        door.tree.step(1.0 / 60);
        EXPECT_EQ(log.count("DoorVoid"), 1);
        EXPECT_TRUE(DoorRig::of(placed)->is_inert());
        // The boot's file is present in this world, so the missing boot is due to the rig being
        // inert.
        EXPECT_EQ(DoorRig::of(placed)->boot(), nullptr);
    }
}

}  // namespace
