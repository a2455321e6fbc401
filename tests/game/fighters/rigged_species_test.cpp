// Door and Lamp Spirit on their rigs: the thrown boot's release, path and end, the flare's life, the attack
// ticket that a hit, the win or the knock-out makes stale, attacks that always play forward, the door's
// hinge staging toward the camera, and both without a rig.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "game/fighters/monster_door.hpp"
#include "game/fighters/monster_lamp_spirit.hpp"
#include "game/species_visuals/door_rig.hpp"
#include "game/species_visuals/model_import_hooks.hpp"
#include "tests/game/fighters/performer_support.hpp"

namespace {

using engine::Vector3;
using fighter_test::arena_prop;
using fighter_test::LogCapture;
using fighter_test::ModelWorld;
using fighter_test::move_of;
using fighter_test::spawn;
using fighter_test::STEP;
using fighter_test::step_of;
using fighter_test::step_watching;
using vostrel::Fighter;
using vostrel::MonsterDoor;

// A world whose loader carries the species' model hooks, as the program's does.
struct RigWorld : ModelWorld {
    // The base is built first, so its loader exists when the hooks are added. They have to be in
    // place before a spawn loads a model; a fighter spawned in a plain ModelWorld gets no rig,
    // which the tests without a rig rely on.
    explicit RigWorld(const std::string& name) : ModelWorld(name) { vostrel::register_species_import_hooks(loader); }
};

fixture::SpeciesModelOptions door_sidecar() {
    fixture::SpeciesModelOptions options;
    // The sidecar's contact time for the bolt is what the boot's release follows, 3.4 s here;
    // without it the door falls back on MonsterDoor::RELEASE.
    options.sidecar_contact = {{"bolt", 3.4}};
    return options;
}

TEST(Door, TheBootLeavesTheHandAtTheReleaseAndLandsWhereTheHitIs) {
    RigWorld world("door_boot");
    auto* door = spawn<MonsterDoor>(world, "door", "Player", -2.0f, door_sidecar());
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    ASSERT_NE(vostrel::DoorRig::of(door->model()), nullptr);
    const double release = 3.4, flight = MonsterDoor::FLIGHT;
    EXPECT_NEAR(door->play_attack(move_of(*door, "bolt"), foe), release + flight, 1e-9);
    int made = -1, gone = -1;
    // The huge starting gap makes the check below fail if no boot is ever seen.
    Vector3 start_gap(1e9f), centre_at_end(0.0f);
    step_watching(world, release + flight + 1.2, [&](int step) {
        engine::Node3D* boot = arena_prop(world, "ThrownBoot");
        // The gap is taken on the step the boot first appears, against the hand's place on that
        // same step, because the arm keeps moving through the clip.
        if (boot != nullptr && made < 0) {
            made = step;
            start_gap = boot->global_position() - door->boot_start().origin;
        }
        // Sampled one step after the landing, when the flight has surely reached its end.
        // BOOT_CENTRE is carried into world space, so the check holds for that point of the boot
        // and not for the node's origin.
        if (step == step_of(release + flight) + 1 && boot != nullptr)
            centre_at_end = boot->global_transform().xform(MonsterDoor::BOOT_CENTRE);
        if (boot == nullptr && made >= 0 && gone < 0) gone = step;
    });
    EXPECT_EQ(made, step_of(release));
    EXPECT_LT(glm::length(start_gap), 0.06f);
    // The end point works out at (1.75, 0.9, 0): 0.25 short of the foe at x = 2.
    EXPECT_LT(glm::length(centre_at_end - Vector3(2.0f - 0.25f, 0.45f * 2.0f, 0.0f)), 0.03f);
    // The landed boot stays for 0.95 s before it is removed; the watch runs 1.2 s past the landing
    // so that the removal falls inside it.
    EXPECT_NEAR(gone * STEP, release + flight + 0.95, 2 * STEP);
}

TEST(Door, AHitTheWinOrTheKnockOutBeforeTheReleaseMeansNoBoot) {
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        RigWorld world("door_ticket");
        auto* door = spawn<MonsterDoor>(world, "door", "Player", -2.0f, door_sidecar());
        Fighter* foe = fighter_test::still_foe(world, 2.0f);
        door->play_attack(move_of(*door, "bolt"), foe);
        // 0.2 s is long before the release at 3.4, so the throw is still pending when it is
        // interrupted. The watch then runs to 4.2 s in total, past the moment the boot would have
        // left.
        world.step(0.2);
        if (way == 0) door->play_hit();
        if (way == 1) door->play_win();
        if (way == 2) door->play_death();
        bool seen = false;
        step_watching(world, 4.0, [&](int) { seen = seen || arena_prop(world, "ThrownBoot") != nullptr; });
        EXPECT_FALSE(seen);
    }
}

TEST(Door, WithoutARigTheBootLeavesFromTheHandsPlaceAndWithoutABootNoneFlies) {
    ModelWorld world("door_bare");  // no model hooks: no rig on the door
    fixture::SpeciesModelOptions options;
    auto* door = spawn<MonsterDoor>(world, "door", "Player", -2.0f, options);
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    // The table gives the door no beam of its own. Asked for one, it plays its bolt clip and
    // throws the boot, and with no sidecar contact the impact is RELEASE + FLIGHT.
    EXPECT_NEAR(door->play_attack(move_of(*door, "beam"), foe), MonsterDoor::RELEASE + MonsterDoor::FLIGHT, 1e-9);
    EXPECT_EQ(door->anim()->current_animation(), "bolt");
    world.step(MonsterDoor::RELEASE);
    engine::Node3D* boot = arena_prop(world, "ThrownBoot");
    ASSERT_NE(boot, nullptr);
    EXPECT_LT(glm::length(boot->global_position() - door->to_global(MonsterDoor::HAND_FALLBACK)), 0.06f);

    ModelWorld bootless("door_bootless");
    fixture::SpeciesModelOptions without;
    without.without = {"door_boot"};
    auto* other = spawn<MonsterDoor>(bootless, "door", "Player", -2.0f, without);
    Fighter* target = fighter_test::still_foe(bootless, 2.0f);
    // Opened after the spawn, so that the single error counted below comes from the attack and not
    // from loading the model without its boot.
    LogCapture log;
    EXPECT_NEAR(other->play_attack(move_of(*other, "bolt"), target), 1.38, 1e-9);
    bootless.step(2.0);
    EXPECT_EQ(arena_prop(bootless, "ThrownBoot"), nullptr);
    EXPECT_EQ(log.at(engine::LogLevel::ERROR).size(), 1u);
}

TEST(Door, ItIsMirroredOnceWhenItsModelFacesAwayFromTheCamera) {
    RigWorld world("door_hinge");
    auto camera = std::make_unique<engine::Camera3D>();
    camera->set_position(Vector3(0.0f, 2.0f, 9.0f));
    // The arena takes ownership, and the local pointer is null from here on.
    world.arena->add_child(std::move(camera));
    auto* left = spawn<MonsterDoor>(world, "door", "Player", -2.0f);
    auto* right = spawn<MonsterDoor>(world, "door", "Enemy", 2.0f);
    // Taken before the first frame, because staging happens on a frame. A flip is then a change of
    // sign against this value, whatever sign the model started with.
    const float left_x = left->model()->scale().x, right_x = right->model()->scale().x;
    world.frames(1);
    EXPECT_TRUE(left->is_staged());
    // Which one faces away depends on the side: exactly one is mirrored, the other left alone.
    const bool left_flipped = left->model()->scale().x * left_x < 0.0f;
    const bool right_flipped = right->model()->scale().x * right_x < 0.0f;
    EXPECT_NE(left_flipped, right_flipped);
    for (MonsterDoor* door : {left, right}) {
        // Column 0 of the basis is the model's x axis in world space, with the mirroring included.
        // Its dot product with the way to the camera must be positive on both sides; for the left
        // door that way is (2, 2, 9).
        const Vector3 x_axis = door->model()->global_basis()[0];
        EXPECT_GT(glm::dot(x_axis, Vector3(0.0f, 2.0f, 9.0f) - door->global_position()), 0.0f);
    }
    // Once: staging again changes nothing; walk speed and reach stay positive.
    left->stage_hinge();
    world.frames(3);
    EXPECT_EQ(left->model()->scale().x * left_x < 0.0f, left_flipped);
    // Mirroring makes a scale negative, and a speed or reach derived from it without care would
    // change sign too.
    EXPECT_GT(left->walk_speed(), 0.0);
    EXPECT_GT(left->strike_reach(), 0.0);
}

TEST(LampSpirit, ImpactsAndTheFlaresLife) {
    struct Case {
        const char* move;
        double impact;
    };
    for (const Case c : {Case{"jab", 0.5}, Case{"hook", 0.78}, Case{"bolt", 0.93}, Case{"beam", 1.35}}) {
        SCOPED_TRACE(c.move);
        RigWorld world(std::string("lamp_") + c.move);
        Fighter* lamp = spawn(world, "lamp_spirit", "Player", -2.0f);
        ASSERT_NE(lamp->anim(), nullptr);
        Fighter* foe = fighter_test::still_foe(world, 2.0f);
        lamp->anim()->speed_scale = -1.0;  // as after a backward walk
        EXPECT_NEAR(lamp->play_attack(move_of(*lamp, c.move), foe), c.impact, 1e-9);
        // play_attack has to reset the speed scale, or the clip would run backwards while the
        // timed flare and impact went on as usual.
        EXPECT_DOUBLE_EQ(lamp->anim()->speed_scale, 1.0);
        EXPECT_EQ(lamp->anim()->current_animation(), c.move);
        int made = -1, gone = -1;
        step_watching(world, 2.5, [&](int step) {
            const bool flare = arena_prop(world, "LampFlare") != nullptr;
            if (flare && made < 0) made = step;
            if (!flare && made >= 0 && gone < 0) gone = step;
        });
        if (std::string(c.move) == "jab" || std::string(c.move) == "hook") {
            EXPECT_EQ(made, -1);
        } else {
            // The flare flies from release to impact, 0.93 - 0.65 = 0.28 s for the bolt and 1.35 -
            // 1.0 = 0.35 s for the beam. It lingers 0.1 s after that, so it should vanish near
            // 1.03 and 1.45.
            const double release = std::string(c.move) == "bolt" ? 0.65 : 1.0;
            EXPECT_EQ(made, step_of(release));
            EXPECT_NEAR(gone * STEP, c.impact + 0.1, 2 * STEP);
        }
        // Back to idle, free, when the clip ends.
        EXPECT_EQ(lamp->anim()->current_animation(), "idle");
        EXPECT_FALSE(lamp->is_busy());
    }
}

TEST(LampSpirit, AHitBeforeTheReleaseMeansNoFlareAndWithoutARigNoClips) {
    RigWorld world("lamp_hit");
    Fighter* lamp = spawn(world, "lamp_spirit", "Player", -2.0f);
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    lamp->play_attack(move_of(*lamp, "bolt"), foe);
    // Well before the bolt's release at 0.65, so the hit finds the flare still to come.
    world.step(0.1);
    lamp->play_hit();
    bool seen = false;
    step_watching(world, 1.5, [&](int) { seen = seen || arena_prop(world, "LampFlare") != nullptr; });
    EXPECT_FALSE(seen);
    lamp->play_death();
    world.step(3.0);
    EXPECT_EQ(lamp->anim()->assigned_animation(), "ko");

    ModelWorld bare("lamp_bare");
    // Opened before the spawn this time, because the one error expected is logged while the lamp
    // is set up without its rig.
    LogCapture log;
    Fighter* alone = spawn(bare, "lamp_spirit", "Player", 0.0f);
    EXPECT_NE(alone->model(), nullptr);
    EXPECT_EQ(alone->anim(), nullptr);
    EXPECT_EQ(log.at(engine::LogLevel::ERROR).size(), 1u);
    // With no clips to play, the attack accepts a null target, returns a short fixed time and
    // leaves the fighter free at once.
    EXPECT_DOUBLE_EQ(alone->play_attack(move_of(*alone, "beam"), nullptr), 0.3);
    EXPECT_FALSE(alone->is_busy());
}

}  // namespace
