// Ghost Armor and Vesper: the armor's ticket, forward attacks, approach pace, retried guard install and clip
// ends; the vesper's disaster bag and the life of its stage show.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "game/fighters/glow_dressing.hpp"
#include "game/fighters/monster_ghost_armor.hpp"
#include "game/fighters/monster_vesper.hpp"
#include "tests/game/fighters/performer_support.hpp"

namespace {

using engine::Vector3;
using fighter_test::arena_prop;
using fighter_test::ModelWorld;
using fighter_test::move_of;
using fighter_test::spawn;
using fighter_test::STEP;
using fighter_test::step_of;
using fighter_test::step_watching;
using vostrel::Fighter;
using vostrel::MonsterGhostArmor;
using vostrel::MonsterVesper;

// Plays the same bolt twice, once broken off by a hit and once left alone. The second run proves
// that the first stayed empty because of the hit and not because the spark cannot fly.
TEST(GhostArmor, AHitBeforeTheSparksReleaseThrowsNothingAndTheHitsEndFreesIt) {
    ModelWorld world("armor_spark");
    auto* armor = spawn<MonsterGhostArmor>(world, "ghost_armor", "Player", -2.0f);
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    EXPECT_NEAR(armor->play_attack(move_of(*armor, "bolt"), foe), 0.5 + 0.3, 1e-9);
    // A quarter of a second is half of the way to the release at 0.5 s, so the throw is still
    // pending when the hit comes.
    world.step(0.25);
    armor->play_hit();
    EXPECT_TRUE(armor->is_busy());
    bool seen = false;
    // The 1.0 s watched here covers both the moment at which the spark would have left, 0.25 s
    // from now, and the end of the hit clip.
    step_watching(world, 1.0, [&](int) { seen = seen || arena_prop(world, "GhostSpark") != nullptr; });
    EXPECT_FALSE(seen);
    EXPECT_FALSE(armor->is_busy());  // the fixture's "hit" lasts 0.5 s
    // Unhindered, the spark flies at the release.
    armor->play_attack(move_of(*armor, "bolt"), foe);
    // The watch counts its steps afresh from this attack, so the first sighting can be compared
    // directly with the step of the 0.5 s release.
    int made = -1;
    step_watching(world, 0.7, [&](int step) {
        if (made < 0 && arena_prop(world, "GhostSpark") != nullptr) made = step;
    });
    EXPECT_EQ(made, step_of(0.5));
}

TEST(GhostArmor, AttacksPlayForwardAtSpeedOneAndThePaceComesFromTheWalk) {
    ModelWorld world("armor_forward");
    fixture::SpeciesModelOptions options;
    options.sidecar_walk_speed = 1.0;
    // At this height the walk speed of 1.0 comes through unscaled, which keeps the pace numbers
    // below free of the model's size.
    options.sidecar_height = 1.8;  // the fixture's own height: a fitted scale of 1
    auto* armor = spawn<MonsterGhostArmor>(world, "ghost_armor", "Player", -2.0f, options);
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    // Puts the player into reverse, as a clip played backward would leave it. An attack that did
    // not set the speed itself would then run from its end to its start.
    armor->anim()->speed_scale = -1.0;
    armor->play_attack(move_of(*armor, "jab"), foe);
    EXPECT_DOUBLE_EQ(armor->anim()->speed_scale, 1.0);
    // The position is read before and after four frames. A growing value shows that the clip truly
    // moves forward, beyond the speed merely reading 1.0.
    const double before = armor->anim()->current_animation_position();
    world.frames(4);
    EXPECT_GT(armor->anim()->current_animation_position(), before);
    EXPECT_NEAR(armor->walk_speed(), 1.0, 1e-6);
    EXPECT_NEAR(armor->attack_approach_pace(), 2.8, 1e-9);
    armor->set_walk_speed(0.5);
    // The pace follows the walk speed but not in proportion: halving the speed from 1.0 to 0.5
    // lowers the pace from 2.8 to 1.9375, which is about 69 percent.
    EXPECT_NEAR(armor->attack_approach_pace(), 1.9375, 1e-9);
    // A negative speed stands for "unknown" and must not enter the calculation; the pace falls
    // back to 2.4.
    armor->set_walk_speed(-1.0);
    EXPECT_NEAR(armor->attack_approach_pace(), 2.4, 1e-9);
    // Without a walk speed the guard travel plays at rate 1.
    armor->set_battle_footwork(true);
    // The rate is compared when play_travel reports that it has started a clip.
    if (armor->play_travel(1.3, true)) {
        EXPECT_DOUBLE_EQ(armor->anim()->speed_scale, 1.0);
    }
}

// Installing the guard can fail when a clip is missing. The failure must not be remembered as
// final, so each start_idle with battle footwork on may try again.
TEST(GhostArmor, AFailedGuardInstallIsAskedAgainAndTheWinPlaysOnceTheKoHolds) {
    ModelWorld world("armor_guard");
    fixture::SpeciesModelOptions options;
    options.without = {"walk"};  // the guard needs "idle" and "walk"
    auto* armor = spawn<MonsterGhostArmor>(world, "ghost_armor", "Player", -2.0f, options);
    armor->set_battle_footwork(true);
    // With the guard refused, the call still has to leave the fighter in a sound pose, so plain
    // "idle" plays instead.
    armor->start_idle(0.12);
    EXPECT_FALSE(armor->guard_installed());
    EXPECT_EQ(armor->anim()->current_animation(), "idle");
    // The clip the bake lacked arrives: the next need installs the guard.
    auto walk = std::make_shared<engine::Animation>();
    walk->set_length(1.0);
    // The clip is added to the live player, with a length and no tracks. That is enough for the
    // next start_idle to find what it needs and install the guard.
    armor->anim()->animation_library("")->add_animation("walk", walk);
    armor->start_idle(0.12);
    EXPECT_TRUE(armor->guard_installed());
    armor->play_win();
    world.step(2.5);  // the fixture's win lasts 2 s
    EXPECT_FALSE(armor->is_busy());
    // Once the guard is installed, the end of a clip returns to the guard's idle and not to the
    // plain "idle" seen above.
    EXPECT_EQ(armor->anim()->current_animation(), "arena/ghost_ready_idle");
    armor->play_death();
    world.step(2.5);
    EXPECT_EQ(armor->anim()->assigned_animation(), "ko");
    EXPECT_TRUE(armor->is_busy());
}

TEST(Vesper, EachDisasterOnceInEveryFourAndANewOrderAfter) {
    ModelWorld world("vesper_bag");
    // Fixes the random order, so a failing draw can be repeated.
    engine::ScopedRng seeded(11);
    auto* vesper = spawn<MonsterVesper>(world, "vesper", "Player", 0.0f);
    std::vector<int> first, second;
    for (int i = 0; i < 4; ++i) first.push_back(vesper->next_disaster());
    for (int i = 0; i < 4; ++i) second.push_back(vesper->next_disaster());
    for (const std::vector<int>* run : {&first, &second}) {
        // Sorts a copy, because the test asks which numbers came up and not in which order. A
        // repeat such as 2, 0, 2, 1 would sort to 0, 1, 2, 2 and fail.
        std::vector<int> sorted = *run;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3}));
    }
}

// The show is a node in the arena, separate from the vesper's body, so each way of ending an
// attack has to remove it. The loop checks the natural end for each move, and the code after it
// checks the early ends.
TEST(Vesper, TheShowLivesItsLengthAndEndsOnANewAttackAHitOrLeaving) {
    struct Case {
        const char* move;
        double length;
        double impact;
    };
    for (const Case c : {Case{"paddycake", 2.57, 1.88}, Case{"slinkyboop", 2.97, 1.95},
                         Case{"rummage", 2.90, 2.1}, Case{"cosmicbowl", 3.45, 2.35}}) {
        SCOPED_TRACE(c.move);
        ModelWorld world(std::string("vesper_") + c.move);
        auto* vesper = spawn<MonsterVesper>(world, "vesper", "Player", -2.0f);
        Fighter* foe = fighter_test::still_foe(world, 2.0f);
        EXPECT_NEAR(vesper->play_attack(move_of(*vesper, c.move), foe), c.impact, 1e-9);
        EXPECT_EQ(vesper->anim()->current_animation(), MonsterVesper::clip_for_move(c.move));
        int gone = -1;
        // The watch of 3.6 s is just longer than the longest show, 3.45 s. A show that was missing
        // from the start would give step 1 here and fail the length check.
        step_watching(world, 3.6, [&](int step) {
            if (gone < 0 && arena_prop(world, "VesperStageShow") == nullptr) gone = step;
        });
        EXPECT_NEAR(gone * STEP, c.length, 2 * STEP);
    }
    ModelWorld world("vesper_ends");
    auto* vesper = spawn<MonsterVesper>(world, "vesper", "Player", -2.0f);
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    vesper->play_attack(move_of(*vesper, "paddycake"), foe);
    // Kept as an address to compare with. The node behind it is due to be removed by the next
    // attack, so it must not be read later.
    engine::Node3D* first = vesper->active_show();
    world.step(0.5);
    // The first show is 0.5 s into its 2.57 s, so its disappearance can only come from the new
    // attack. One show must remain, and it has to be the new one.
    vesper->play_attack(move_of(*vesper, "rummage"), foe);
    world.frames(1);
    EXPECT_EQ(world.count_named("VesperStageShow"), 1);
    EXPECT_NE(vesper->active_show(), first);
    vesper->play_hit();
    // A frame is run before each count to give the removal time to take effect.
    world.frames(1);
    EXPECT_EQ(world.count_named("VesperStageShow"), 0);
    vesper->play_attack(move_of(*vesper, "paddycake"), foe);
    // The vesper is out of the arena from here on and the test does not touch it again; what
    // counts is that its show does not stay behind without an owner.
    world.arena->remove_child(vesper);  // leaving the scene ends it
    world.frames(1);
    EXPECT_EQ(world.count_named("VesperStageShow"), 0);
    // No show without a target.
    ModelWorld lone("vesper_lone");
    auto* alone = spawn<MonsterVesper>(lone, "vesper", "Player", 0.0f);
    // The clip may play without a target, but the show is staged around a foe, so a null target
    // must lead to no show.
    alone->play_attack(move_of(*alone, "paddycake"), nullptr);
    EXPECT_EQ(lone.count_named("VesperStageShow"), 0);
}

TEST(Vesper, TheWinPlaysOnceAndTheDressingKeepsTheBattlesKeys) {
    ModelWorld world("vesper_win");
    auto* vesper = spawn<MonsterVesper>(world, "vesper", "Player", 0.0f);
    ASSERT_NE(vesper->dressing(), nullptr);
    EXPECT_FALSE(vesper->dressing()->antic_keys());  // under a battle
    vesper->play_win();
    EXPECT_EQ(vesper->anim()->current_animation(), "win");
    // The wait of 2.5 s outlasts the win clip. As the win does not loop, its end must both free
    // the body and bring back idle.
    world.step(2.5);
    EXPECT_EQ(vesper->anim()->current_animation(), "idle");
    EXPECT_FALSE(vesper->is_busy());
}

}  // namespace
