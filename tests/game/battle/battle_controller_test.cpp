// The battle controller headless: start-up in its roles, rolls drawn in their order from a scripted source,
// an unstaged exchange, hit-stop and knock-out slow motion, the finish with its booking, time-up decisions
// and the developer hooks' faults.
#include "game/battle/battle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/platform/window.hpp"
#include "game/battle/battle_choreography.hpp"
#include "game/battle/battle_scene.hpp"
#include "tests/support/battle_fixture.hpp"
#include "tests/support/scripted_rng.hpp"

namespace {

using battle_test::BattleWorld;
using battle_test::LogLines;
using battle_test::STEP;
using vostrel::Battle;
using vostrel::Fighter;

// Builds the dictionary form of a move. The id also goes into the resolve log, so a move made with
// "zap" and missed by Pat reads "Pat zap miss 0" there.
engine::Dictionary move(const std::string& id, int range, double cost, double damage, int hit) {
    return engine::Dictionary{{"name", "Test " + id}, {"id", id}, {"range", range},
                              {"cost", cost},         {"damage", damage}, {"hit", hit}};
}

// Both fighters haunts, the fight under way at once, and each fighter with the given moves.
Battle* quick_fight(BattleWorld& world, std::vector<engine::Dictionary> moves = {move("zap", 3, 10, 30, 80)}) {
    // The hooks are set before world.start() because start-up reads them. Naming both species also
    // means that start-up draws no number for the enemy, so a test's dice script holds only the
    // rolls of its attacks.
    world.env.set("VOSTREL_SPECIES", "haunt");
    world.env.set("VOSTREL_ENEMY", "haunt");
    world.env.set("VOSTREL_NO_OPENING", "1");
    Battle* battle = world.start();
    // Moves and names go in after the start, replacing what start-up gave the fighters. Both get
    // the same list, so a move index means the same for either one. The tests expect "Pat" in the
    // resolve log, the announcer's call and the final text.
    battle->player()->set_moves(moves);
    battle->enemy()->set_moves(moves);
    battle->player()->set_monster_name("Pat");
    battle->enemy()->set_monster_name("Eve");
    return battle;
}

// With no enemy hook and no card, the species comes from one draw: the scripted 4 yields "haunt",
// and an empty script afterwards shows that the number was used.
TEST(BattleStartUp, NoCardDrawsTheEnemyFromTheDiceAndPlacesBandThree) {
    BattleWorld world;
    engine::ScriptedRng dice{4};
    world.options.dice = &dice;
    std::vector<int> bands;
    Battle* battle = world.start([&bands](Battle& b) {
        // Connected in the callback given to start(), so that the band announced during start-up
        // is caught too. Connecting after start() returned would leave the list empty.
        b.distance_changed.connect(nullptr, [&bands](int band) { bands.push_back(band); });
    });
    EXPECT_EQ(dice.remaining(), 0u);
    EXPECT_EQ(battle->enemy()->meta("species_id").to_string(), "haunt");
    EXPECT_EQ(battle->player()->name(), "Player");
    EXPECT_EQ(battle->enemy()->name(), "Enemy");
    EXPECT_EQ(battle->arena_id, "stone");
    EXPECT_EQ(battle->distance_, 3);
    EXPECT_NEAR(battle->gap_, battle->range_gap(3), 1e-9);
    EXPECT_EQ(bands, std::vector<int>{3});
    EXPECT_EQ(world.log.args_of("setup"), std::vector<std::string>{"Player,Enemy"});
    EXPECT_EQ(world.log.args_of("camera_setup"), std::vector<std::string>{"plain"});
    EXPECT_EQ(world.log.count("configure_battle"), 1);
    ASSERT_NE(battle->floor_ribbon(), nullptr);
    EXPECT_EQ(battle->floor_ribbon()->name(), "FloorRangeRibbon");
    EXPECT_FALSE(battle->battle_started_);
    // Players stand on either side of the centre, the player on the lower side.
    EXPECT_LT(battle->player()->position().x, battle->enemy()->position().x);
}

// The arena hook is trimmed and lower-cased before use, so "  BlackBox " becomes "blackbox". A
// distance hook that is no number still locks the distance, and the band falls to 1.
TEST(BattleStartUp, DeveloperArenaAndLockedDistance) {
    BattleWorld world;
    world.adopt("golem");
    world.env.set("VOSTREL_SPECIES", "");
    world.env.set("VOSTREL_ENEMY", "golem");
    world.env.set("VOSTREL_ARENA", "  BlackBox ");
    world.env.set("VOSTREL_DISTANCE", "nonsense");
    Battle* battle = world.start();
    EXPECT_EQ(battle->arena_id, "blackbox");
    EXPECT_TRUE(battle->locked_distance);
    EXPECT_EQ(battle->distance_, 1);
    EXPECT_EQ(battle->enemy()->meta("species_id").to_string(), "golem");
    EXPECT_EQ(battle->player()->meta("species_id").to_string(), "golem") << "an empty species hook is no hook";
}

TEST(BattleStartUp, BadHpOverrideKeepsTheFightersHpWithOneWarning) {
    // Zero, a negative number, plain text and "nan" must all be refused. The last can parse as a
    // floating-point value, yet it compares false with any bound, so a plain test for "zero or
    // less" would let it through.
    for (const char* bad : {"0", "-5", "lots", "nan"}) {
        SCOPED_TRACE(bad);
        BattleWorld world;
        // Created before the start so that it sees start-up's warnings. The count must be 1 for
        // the whole battle, not one for each fighter.
        LogLines lines;
        world.env.set("VOSTREL_ENEMY", "haunt");
        world.env.set("VOSTREL_HP", bad);
        Battle* battle = world.start();
        EXPECT_GT(battle->player()->max_hp(), 0.0);
        EXPECT_EQ(lines.count("[battle] VOSTREL_HP"), 1);
    }
    BattleWorld world;
    world.env.set("VOSTREL_ENEMY", "haunt");
    // A valid override replaces the maximum and fills the current HP as well, and it applies to
    // both sides.
    world.env.set("VOSTREL_HP", "100000");
    Battle* battle = world.start();
    EXPECT_EQ(battle->player()->max_hp(), 100000);
    EXPECT_EQ(battle->enemy()->hp(), 100000);
}

TEST(BattleDeveloperHooks, TheCupHookFightsTheMonthsLastCardWhateverTheEnemyHookSays) {
    BattleWorld world;
    world.adopt("golem");
    world.env.set("VOSTREL_CUP", "1");
    world.env.set("VOSTREL_ENEMY", "hare");
    // The cards are read with the career's own year and month before the start, so the last one
    // can be compared with the card that start-up leaves in pending_battle.
    const engine::Array cards = world.career.battle_cards_for(world.career.year, world.career.month, 4);
    ASSERT_FALSE(cards.empty());
    const engine::Dictionary last = cards.back().as_dictionary();
    Battle* battle = world.start();
    EXPECT_TRUE(world.career.from_ranch);
    EXPECT_EQ(world.career.pending_battle.get("name").to_string(), last.get("name").to_string());
    EXPECT_EQ(battle->enemy()->meta("species_id").to_string(), world.career.pending_battle.get("species").to_string());
    // The enemy hook asked for a hare, so this shows that the cup hook wins when both are set.
    EXPECT_NE(battle->enemy()->meta("species_id").to_string(), "hare");
}

TEST(BattleDeveloperHooks, TheStepTestWalksThePlayerOneBandEveryThreeSeconds) {
    BattleWorld world;
    engine::ScriptedRng dice{4};
    world.options.dice = &dice;
    world.env.set("VOSTREL_STEP_TEST", "1");
    world.env.set("VOSTREL_NO_OPENING", "1");
    world.env.set("VOSTREL_SPECIES", "haunt");
    Battle* battle = world.start();
    // Pushes the enemy's next decision and the drift far beyond the run, so the only footwork
    // target that can appear for the player is the step test's own.
    battle->enemy_think = 1e9;
    battle->drift_t = 1e9;
    // Stops one frame short of 1.5 s and then goes one frame past it. Bracketing the moment this
    // way pins the time without relying on the exact frame in which a sum of floating-point steps
    // crosses it.
    world.step(1.5 - STEP);
    EXPECT_FALSE(battle->footwork->has_target(battle->player()));
    world.step(2 * STEP);
    // From band 3 it starts away, toward band 4, at the band step's pace.
    ASSERT_TRUE(battle->footwork->has_target(battle->player()));
    EXPECT_NEAR(battle->footwork->targets[0], battle->range_gap(4), 1e-9);
    // The pace is a share of the fighter's own ground pace, capped at 1. With a slide pace of 1
    // and a ground pace of 2 it would be 0.5; with a ground pace of 0.8 the quotient is 1.25 and
    // the cap gives 1.
    EXPECT_NEAR(battle->footwork->target_paces[0],
                std::min(1.0, Battle::SLIDE_PACE / battle->player()->ground_pace()), 1e-9);
}

TEST(BattleDeveloperHooks, TheCupboardStagesRoundTwoOrTheResultWithItsFixedMarks) {
    for (const std::string mode : {"1", "result"}) {
        SCOPED_TRACE(mode);
        BattleWorld world;
        world.adopt("golem");
        world.env.set("VOSTREL_CUPBOARD", mode);
        world.env.set("VOSTREL_ENEMY", "haunt");
        world.start();
        // One frame short of 0.8 s neither board may be up; two frames later the one for the
        // chosen mode must be.
        world.step(0.8 - STEP);
        EXPECT_EQ(world.log.count("show_standings") + world.log.count("show_cup_result"), 0);
        world.step(2 * STEP);
        // Whether the last card is a cup depends on the career's month, so its absence skips the
        // test instead of failing it. The skip returns from the whole test body, so the remaining
        // mode is not run either.
        if (!world.career.cup_active()) GTEST_SKIP() << "this month's last card is no cup";
        if (mode == "result") {
            EXPECT_EQ(world.career.cup.get("round").to_int(), 3);
            EXPECT_EQ(world.log.count("show_cup_result"), 1);
            // rfind with start position 0 can match only at the front, so a result of 0 means that
            // the text begins with this prefix. What follows the place is left unchecked.
            EXPECT_EQ(world.log.first("show_cup_result")->args.rfind("3-0|place 1|", 0), 0u);
            EXPECT_EQ(world.log.last("win_shot")->args, "Player|podium");
            EXPECT_EQ(world.career.cup.get("marks").as_dictionary().size(), 5u);
        } else {
            EXPECT_EQ(world.career.cup.get("round").to_int(), 2);
            EXPECT_EQ(world.log.args_of("show_standings"), std::vector<std::string>{"2/3|4 entrants|4 marks"});
        }
    }
}

TEST(BattleRoles, RefereeShowsNothingAndFightsOneFifteenAfterTheMatchStart) {
    BattleWorld world;
    world.referee = true;
    world.env.set("VOSTREL_ENEMY", "haunt");
    // The second argument is -1 for the referee, where the tests of an online player pass 0. With
    // it there is no local fighter, and so no ribbon and no HUD or camera set-up.
    Battle* battle = world.start([](Battle& b) { b.configure(7, -1, {3, 4}, {}); });
    EXPECT_TRUE(battle->pvp());
    EXPECT_EQ(battle->name(), "Match_7");
    EXPECT_EQ(battle->local_mon(), nullptr);
    EXPECT_EQ(battle->floor_ribbon(), nullptr);
    EXPECT_EQ(world.log.count("setup"), 0);
    EXPECT_EQ(world.log.count("camera_setup"), 0);
    // Waiting longer than the 1.15 s opening before begin_match() shows that the delay is counted
    // from the match start and not from the scene's start.
    world.step(3.0);
    EXPECT_FALSE(battle->battle_started_);
    battle->begin_match();
    world.step(1.15 - STEP);
    EXPECT_FALSE(battle->battle_started_);
    world.step(2 * STEP);
    EXPECT_TRUE(battle->battle_started_);
    // Checks the whole call log and not single names, so any view call made on the referee's side
    // up to here fails the test.
    EXPECT_TRUE(world.log.calls.empty());
}

TEST(BattleRolls, RefusedAttacksDrawNothingAndFlashOnlyForTheLocalFighter) {
    BattleWorld world;
    // The script is empty because a refusal must come before any roll. The species are fixed by
    // quick_fight, so start-up needs no number either.
    engine::ScriptedRng dice{};
    world.options.dice = &dice;
    Battle* battle = quick_fight(world, {move("zap", 3, 10, 30, 80), move("far", 4, 10, 30, 80), move("big", 3, 90, 30, 80)});
    world.step(STEP);
    EXPECT_FALSE(battle->try_move(battle->player(), battle->enemy(), 1));  // wrong band
    EXPECT_FALSE(battle->try_move(battle->player(), battle->enemy(), 2));  // too few guts
    EXPECT_FALSE(battle->try_move(battle->player(), battle->enemy(), 7));  // no such move: silent
    // Three refusals but two flashes: the wrong band and the lack of guts are shown to the player,
    // while index 7 names no move and stays silent.
    EXPECT_EQ(world.log.count("deny_flash"), 2);
    // The enemy asks for the same out-of-band move that made the player's side flash, so the
    // unchanged count of 2 shows that only the local fighter gets the flash.
    EXPECT_FALSE(battle->try_move(battle->enemy(), battle->player(), 1));
    EXPECT_EQ(world.log.count("deny_flash"), 2);
    EXPECT_EQ(battle->exchange_phase_, "neutral");
}

TEST(BattleRolls, AMissDrawsOneNumberAndTheDefenderDodges) {
    BattleWorld world;
    // A roll of 100 misses a move with hit 80. The script holds nothing more, since a miss must
    // not go on to roll for a critical or for the damage spread.
    engine::ScriptedRng dice{100};
    world.options.dice = &dice;
    Battle* battle = quick_fight(world);
    world.step(STEP);
    const double guts = battle->player()->guts();
    ASSERT_TRUE(battle->try_move(battle->player(), battle->enemy(), 0));
    // Checked straight after try_move(), with no step between: the outcome is rolled and logged
    // when the attack starts, not at impact. The cost of 10 guts is paid then too, even though the
    // attack misses.
    EXPECT_EQ(dice.remaining(), 0u);
    EXPECT_EQ(battle->player()->guts(), guts - 10);
    EXPECT_EQ(battle->active_attacker_.get(), battle->player());
    EXPECT_TRUE(battle->exchange_busy());
    ASSERT_FALSE(battle->resolve_log.empty());
    EXPECT_EQ(battle->resolve_log.back(), "Pat zap miss 0");
    // A range-3 move is not walked in: the exchange ends after the miss read time with both fighters free.
    const bool ended = world.step_until([battle] { return !battle->exchange_running; }, 3.0);
    EXPECT_TRUE(ended);
    EXPECT_EQ(battle->enemy()->hp(), battle->enemy()->max_hp());
    EXPECT_EQ(world.log.count("show_damage_readout"), 0);
}

TEST(BattleRolls, ALandedCriticalDrawsHitCritSpreadAndHitStopsUnderADisplay) {
    // Time is slowed only when a display is present, so the test has to pretend that there is one
    // for as long as this object lives.
    engine::ScopedDisplayPresent display;
    BattleWorld world;
    // In drawing order: 1 hits, 1 makes it critical, and 1.0 is the damage spread.
    engine::ScriptedRng dice{1, 1, 1.0};
    world.options.dice = &dice;
    Battle* battle = quick_fight(world);
    world.step(STEP);
    ASSERT_TRUE(battle->try_move(battle->player(), battle->enemy(), 0));
    EXPECT_EQ(dice.remaining(), 0u);
    const double hp = battle->enemy()->hp();
    // The base fighter's impact comes 0.3 s after the attack starts.
    bool hit = world.step_until([&] { return battle->enemy()->hp() < hp; }, 1.0);
    ASSERT_TRUE(hit);
    EXPECT_DOUBLE_EQ(world.tree.time_scale(), 0.08);
    ASSERT_FALSE(world.camera->kicks.empty());
    // Searched for among all kicks, because an attack may shake the camera more than once and the
    // order is not what is tested.
    EXPECT_NE(std::find(world.camera->kicks.begin(), world.camera->kicks.end(), 0.46), world.camera->kicks.end());
    // The hold is measured in real time, as the tree's own time is slowed meanwhile. At a scale of
    // 0.08, 0.082 real seconds are only about 0.0066 seconds of game time.
    const double real0 = world.tree.real_time();
    world.step_until([&] { return world.tree.time_scale() == 1.0; }, 0.5);
    EXPECT_NEAR(world.tree.real_time() - real0, 0.082, 2 * STEP);
    // The number appears some time after the blow, so the test waits for the readout instead of
    // expecting it in the frame of the impact.
    world.step_until([&] { return world.log.count("show_damage_readout") > 0; }, 1.0);
    ASSERT_EQ(world.log.count("show_damage_readout"), 1);
    EXPECT_NE(world.log.first("show_damage_readout")->args.find("|crit"), std::string::npos);
}

TEST(BattleRolls, OnlineTheTimeScaleNeverChanges) {
    engine::ScopedDisplayPresent display;
    BattleWorld world;
    // The same rolls as in the critical hit above, which stops time offline under a display. Here
    // they must leave the scale alone.
    engine::ScriptedRng dice{1, 1, 1.0};
    world.options.dice = &dice;
    world.env.set("VOSTREL_SPECIES", "haunt");
    world.env.set("VOSTREL_ENEMY", "haunt");
    world.env.set("VOSTREL_NO_OPENING", "1");
    Battle* battle = world.start([](Battle& b) { b.configure(1, 0, {1, 2}, {}); });
    battle->player()->set_moves({move("zap", 3, 10, 30, 80)});
    battle->begin_match();
    world.step(STEP);
    ASSERT_TRUE(battle->try_move(battle->player(), battle->enemy(), 0));
    for (int i = 0; i < 200; ++i) {
        world.step(STEP);
        // Checked in every frame, since a short slow-down would be over again by the end of the
        // loop.
        ASSERT_EQ(world.tree.time_scale(), 1.0);
    }
}

TEST(BattleFinish, AKnockOutFinishesOnceBooksOnceAndPresentsTheWinner) {
    engine::ScopedDisplayPresent display;
    BattleWorld world;
    world.adopt("haunt");
    world.career.from_ranch = true;
    // 1 hits, 100 is no critical, and 1.0 is the spread. With the enemy at 1 HP the plain hit is
    // enough for a knock-out.
    engine::ScriptedRng dice{1, 100, 1.0};
    world.options.dice = &dice;
    Battle* battle = quick_fight(world);
    world.step(STEP);
    battle->enemy()->set_hp(1);
    const int saves = world.career.saves;
    std::vector<std::string> ended;
    battle->battle_ended.connect(nullptr, [&ended](const std::string& text) { ended.push_back(text); });
    ASSERT_TRUE(battle->try_move(battle->player(), battle->enemy(), 0));
    ASSERT_TRUE(world.step_until([&] { return battle->is_over_; }, 1.0));
    const double fall = world.now();
    EXPECT_TRUE(battle->enemy()->is_defeated());
    EXPECT_DOUBLE_EQ(world.tree.time_scale(), 0.14);
    EXPECT_NE(std::find(world.camera->kicks.begin(), world.camera->kicks.end(), 0.72), world.camera->kicks.end());
    EXPECT_EQ(world.log.count("announce_ko"), 1);
    const double real0 = world.tree.real_time();
    world.step_until([&] { return world.tree.time_scale() == 1.0; }, 1.0);
    // Only an upper bound is checked: the slow motion may last 0.42 s of real time, plus the one
    // frame in which its end is noticed.
    EXPECT_LE(world.tree.real_time() - real0, 0.42 + STEP);
    world.step(6.0);
    ASSERT_EQ(world.log.count("win_shot"), 1);
    // The shows after a knock-out form a chain: the win shot comes 1.6 s after the fall, and the
    // plate 2.2 s after the last announcer call. The wide step of 6 s lets the whole chain run
    // before it is checked against the logged times.
    EXPECT_NEAR(world.log.first("win_shot")->time - fall, 1.6, 0.02);
    const battle_test::Call* over = world.log.last("announcer_call");
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->args, "IT'S OVER!! Pat TAKES IT! WHAT a finish!|3.40|forced");
    ASSERT_EQ(world.log.count("show_result_plate"), 1);
    EXPECT_NEAR(world.log.first("show_result_plate")->time - over->time, 2.2, 0.02);
    EXPECT_EQ(world.log.first("show_result_plate")->args.rfind("VICTORY", 0), 0u);
    EXPECT_EQ(world.log.count("show_life_compare"), 0);
    EXPECT_EQ(ended, std::vector<std::string>{"Pat WINS"});
    EXPECT_EQ(world.career.saves, saves + 1);
    EXPECT_EQ(battle->go_home_calls(), 1);
    EXPECT_EQ(battle->left_for(), "scenes/ranch");
    EXPECT_FALSE(world.career.from_ranch);
    // A second finish() and a second go_home() must both be ignored. The extra 5 s give a wrongly
    // repeated booking, signal or departure time to show up in the counts.
    battle->finish("AGAIN", engine::Weak<Fighter>());
    battle->go_home();
    world.step(5.0);
    EXPECT_EQ(world.career.saves, saves + 1);
    EXPECT_EQ(battle->go_home_calls(), 1);
    EXPECT_EQ(ended.size(), 1u);
}

TEST(BattleFinish, WithoutADisplayAKnockOutHasNoSlowMotion) {
    BattleWorld world;
    engine::ScriptedRng dice{1, 100, 1.0};
    world.options.dice = &dice;
    Battle* battle = quick_fight(world);
    world.step(STEP);
    battle->enemy()->set_hp(1);
    ASSERT_TRUE(battle->try_move(battle->player(), battle->enemy(), 0));
    // The loop is bounded by the clock so that a blow that never lands cannot hang the test. The
    // check after it tells a real knock-out from a loop that ran out of time.
    while (!battle->is_over_ && world.now() < 1.0) {
        world.step(STEP);
        ASSERT_EQ(world.tree.time_scale(), 1.0);
    }
    EXPECT_TRUE(battle->is_over_);
}

TEST(BattleTimeUp, LifeSharesDecideOrDraw) {
    struct Case {
        double player_share, enemy_share;
        const char* text;
        const char* title;
    };
    // Life is compared as a share of the maximum, with a small tolerance. Out of 10000 HP, 5004
    // against 5000 is a share difference of 0.0004 and counts as a draw; 5020 against 5000 is
    // 0.002 and wins.
    const Case cases[] = {
        {0.5004, 0.5, "DRAW", "DRAW|Back to the ranch|2.80"},
        {0.502, 0.5, "Pat WINS", "VICTORY|Back to the ranch|2.80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BattleWorld world;
        world.adopt("haunt");
        world.career.from_ranch = true;
        world.career.money = 0;
        Battle* battle = quick_fight(world);
        battle->player()->set_max_hp(10000);
        battle->player()->set_hp(10000 * c.player_share);
        battle->enemy()->set_max_hp(10000);
        battle->enemy()->set_hp(10000 * c.enemy_share);
        battle->time_left_ = 0.5;
        std::vector<std::string> ended;
        battle->battle_ended.connect(nullptr, [&ended](const std::string& text) { ended.push_back(text); });
        const int64_t won = world.career.battles_won, lost = world.career.battles_lost;
        // Uses up the clock. The result is not decided at once: time-up is first only pending, and
        // the battle is over within the next 1.45 s.
        world.step(0.5);
        EXPECT_TRUE(battle->time_up_pending_);
        EXPECT_FALSE(battle->is_over_);
        world.step(1.45);
        EXPECT_TRUE(battle->is_over_);
        world.step(6.0);
        EXPECT_EQ(ended, std::vector<std::string>{c.text});
        EXPECT_EQ(world.log.count("show_life_compare"), 1);
        ASSERT_EQ(world.log.count("show_result_plate"), 1);
        const std::string plate = world.log.first("show_result_plate")->args;
        if (std::string(c.text) == "DRAW") {
            EXPECT_EQ(plate, c.title);
            // A draw is booked as a loss.
            EXPECT_EQ(world.career.battles_lost, lost + 1);
            EXPECT_EQ(world.career.battles_won, won);
        } else {
            EXPECT_EQ(plate.rfind("VICTORY", 0), 0u);
            EXPECT_EQ(world.career.battles_won, won + 1);
        }
    }
}

TEST(BattleTimeUp, AKnockOutDuringTheWaitEndsItWithItsOwnText) {
    BattleWorld world;
    Battle* battle = quick_fight(world);
    battle->time_left_ = 0.5;
    std::vector<std::string> ended;
    battle->battle_ended.connect(nullptr, [&ended](const std::string& text) { ended.push_back(text); });
    // Half a second empties the clock, and 0.7 s more lands inside the wait before the decision.
    world.step(0.5 + 0.7);
    ASSERT_TRUE(battle->time_up_pending_);
    ASSERT_FALSE(battle->is_over_);
    battle->enemy()->take_damage(100000);
    // No step is needed, because the fatal damage finishes the battle within the call itself.
    EXPECT_TRUE(battle->is_over_);
    world.step(8.0);
    EXPECT_EQ(ended, std::vector<std::string>{"Pat WINS"});
    // Counts the calls to finish() and not just the finishes that took effect, so the pending
    // decision must be dropped entirely, not merely ignored when it comes due.
    EXPECT_EQ(battle->finish_calls(), 1);
    EXPECT_EQ(world.log.count("show_life_compare"), 0);
}

TEST(BattleTimeUp, ClockStopsEverythingInTheFrameItHitsZero) {
    BattleWorld world;
    Battle* battle = quick_fight(world);
    battle->time_left_ = 3 * STEP;
    world.step(3 * STEP);
    // Exactly zero is expected. Taking a step off three times can leave a tiny rest or go below
    // zero, so the clock has to be clamped.
    EXPECT_EQ(battle->time_left_, 0.0);
    const double gap_ = battle->gap_;
    const double think = battle->enemy_think;
    // Gives the enemy somewhere to go after time has run out. Without this target an unchanged gap
    // would prove little, as nobody might have wanted to move.
    battle->footwork->aim(battle->enemy(), battle->max_gap());
    world.step(1.0);
    EXPECT_EQ(battle->gap_, gap_);
    EXPECT_EQ(battle->enemy_think, think);
}

TEST(BattleTimeUp, CountdownTicksOnceEachAndTheTenSecondCallIsDecidedOnce) {
    BattleWorld world;
    Battle* battle = quick_fight(world);
    // The enemy still fights during these seconds, so the large HP keeps stray hits from ending
    // the battle before the countdown is through.
    for (Fighter* f : {battle->player(), battle->enemy()}) {
        f->set_max_hp(10000);
        f->set_hp(10000);
    }
    // Starts above ten so that the crossing itself happens during the run; the 11.5 s step then
    // carries the clock to zero.
    battle->time_left_ = 11.0;
    world.step(11.5);
    // There is one tick for each whole second from 5 down to 1, although many frames show the same
    // second, and none for zero.
    EXPECT_EQ(world.log.args_of("countdown_tick"), (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    const std::vector<std::string> calls = world.log.args_of("announcer_call");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "TEN SECONDS! This one is going to the WIRE!|2.40|forced"), 1);
}

TEST(BattleCup, AnOnlineBoutIsNeverACupRound) {
    BattleWorld world;
    world.adopt("haunt");
    world.career.from_ranch = true;
    // A cup left open in the career must not claim the online bout, even with from_ranch set and a
    // round in progress.
    world.career.cup = engine::Dictionary{{"card", engine::Dictionary{{"name", "Old Cup"}}}, {"round", 1}};
    world.env.set("VOSTREL_ENEMY", "haunt");
    Battle* battle = world.start([](Battle& b) { b.configure(3, 0, {1, 2}, {}); });
    EXPECT_FALSE(battle->is_cup_round());
}

TEST(BattleEffects, EveryEffectFreesItselfAndTheReadoutShowsAtLeastOne) {
    BattleWorld world;
    Battle* battle = quick_fight(world);
    world.step(STEP);
    const size_t before = battle->child_count();
    const engine::Vector3 at(1.0f, 1.2f, 0.0f);
    for (const char* kind : {"punch", "slash", "slam", "bolt", "beam"}) {
        battle->spark(at, 1.0, 40.0, true, kind);
        battle->spark(at, -1.0, 5.0, false, kind);
    }
    battle->popup(battle->enemy(), "MISS", engine::Color{0.8f, 0.85f, 0.95f, 1.0f}, 0.6);
    // Five kinds sparked twice and one popup make 11 calls, so "more than 10" requires on average
    // at least one new child for each call.
    EXPECT_GT(battle->child_count(), before + 10);
    world.step(1.5);
    EXPECT_EQ(battle->child_count(), before);
    // A hit that rounds to nothing still reads 1; without a HUD nothing is shown and nothing fails.
    battle->delayed_number(engine::weak(battle->enemy()), 0.3, false, 0);
    // Two frames short of the delay nothing may show yet; three more frames end one past it, when
    // the number must be up.
    world.step(Battle::NUMBER_DELAY - 2 * STEP);
    EXPECT_EQ(world.log.count("show_damage_readout"), 0);
    world.step(3 * STEP);
    EXPECT_EQ(world.log.args_of("show_damage_readout"), std::vector<std::string>{"Enemy|1|0|plain"});
    battle->delayed_number(engine::weak(battle->enemy()), 12.0, true, 3);
    // remove_child() hands over ownership, so the reset destroys the HUD while the second number
    // is still waiting. That number must then be dropped without touching the HUD, and the count
    // stays at 1.
    engine::NodePtr hud = battle->remove_child(battle->ui());
    hud.reset();
    world.step(0.5);
    EXPECT_EQ(world.log.count("show_damage_readout"), 1);
}

TEST(BattleVenue, AnOnlineMatchAlwaysStandsInTheStoneColiseum) {
    for (const bool online : {false, true}) {
        SCOPED_TRACE(online);
        BattleWorld world;
        world.env.set("VOSTREL_ENEMY", "haunt");
        // The hook and the card both ask for the black box. Offline that is what stands there;
        // online neither is heeded, since both players must see the same place.
        world.env.set("VOSTREL_ARENA", "blackbox");
        world.career.pending_battle = engine::Dictionary{{"arena", "blackbox"}};
        vostrel::BattleViewFactories views;
        const auto venue_of = [](const char* kind) {
            return [kind]() -> std::unique_ptr<engine::Node3D> {
                auto made = std::make_unique<vostrel::NullBattleVenue>();
                made->set_meta("kind", kind);
                return made;
            };
        };
        views.stone_venue = venue_of("stone");
        views.blackbox_venue = venue_of("blackbox");
        views.online_match = [online] { return online; };
        // Goes through the scene builder instead of world.start(), because the choice between the
        // view factories is what is tested.
        std::unique_ptr<Battle> made = vostrel::build_battle_scene(vostrel::BattleServices{world.career, nullptr}, views);
        Battle* battle = made.get();
        world.battle = battle;
        // Adding the scene to the tree moves its ownership there. The plain pointer used from here
        // on was taken before the move.
        world.tree.root()->add_child(std::move(made));
        const std::string want = online ? "stone" : "blackbox";
        EXPECT_EQ(battle->arena_id, want);
        EXPECT_EQ(battle->find_child("Arena", engine::NameMatch::EXACT, false)->meta("kind").to_string(), want);
    }
}

TEST(FloorRibbon, HiddenDuringExchangesNarrowestUpCloseAndColouredByTheSelectedMove) {
    BattleWorld world;
    // One number, for the one attack made below: 100 is a miss, which ends the exchange without a
    // damage roll. The check at the end shows that selecting moves and drawing the ribbon use no
    // dice.
    engine::ScriptedRng dice{100};
    world.options.dice = &dice;
    Battle* battle = quick_fight(world, {move("zap", 3, 10, 30, 80), move("big", 3, 90, 30, 80), move("far", 4, 10, 30, 80)});
    battle->enemy_think = 1e9;
    battle->drift_t = 1e9;
    world.step(STEP);
    engine::Node3D* ribbon = battle->floor_ribbon();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_TRUE(ribbon->is_visible());
    struct Case {
        int selected;
        engine::Color want;
    };
    const Case cases[] = {
        {0, {0.84f, 0.9f, 0.68f, 0.34f}},   // of the band and affordable
        {1, {0.95f, 0.8f, 0.44f, 0.24f}},   // of the band, too dear
        {2, {0.9f, 0.86f, 0.78f, 0.14f}},   // another band
    };
    for (const Case& c : cases) {
        battle->select(c.selected);
        const engine::Color got = battle->ribbon_color();
        // Green and alpha together tell the three cases apart. Index 1, for example, costs 90 and
        // is too dear, so it must give 0.8 and 0.24.
        EXPECT_FLOAT_EQ(got.g, c.want.g) << c.selected;
        EXPECT_FLOAT_EQ(got.a, c.want.a) << c.selected;
    }
    battle->select(0);
    ASSERT_TRUE(battle->try_move(battle->player(), battle->enemy(), 0));
    world.step(STEP);
    EXPECT_FALSE(ribbon->is_visible());
    ASSERT_TRUE(world.step_until([battle] { return !battle->exchange_busy(); }, 4.0));
    world.step(STEP);
    EXPECT_TRUE(ribbon->is_visible());
    // Within 1.7 of each other the bar keeps its narrowest span, 0.35.
    battle->player()->set_position(engine::Vector3(-0.5f, 0.0f, 0.0f));
    battle->enemy()->set_position(engine::Vector3(0.6f, 0.0f, 0.0f));
    // Called directly, without a step, so that no footwork can shift the fighters first. They
    // stand 1.1 apart, under the 1.7 limit, and the bar is centred between them at (-0.5 + 0.6) /
    // 2 = 0.05.
    battle->update_floor_ribbon();
    const engine::Node3D* bar = dynamic_cast<const engine::Node3D*>(ribbon->find_child("Bar", engine::NameMatch::EXACT, false));
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->scale().x, 0.35, 1e-6);
    EXPECT_NEAR(bar->position().x, 0.05, 1e-6);
    EXPECT_EQ(dice.remaining(), 0u);
}

TEST(RangeBands, OutOfReachKeepsTheSelectionAndReadsTheFarEndOfTheGauge) {
    BattleWorld world;
    Battle* battle = quick_fight(world, {move("near", 1, 10, 30, 80), move("zap", 3, 10, 30, 80), move("far", 4, 10, 30, 80)});
    battle->enemy_think = 1e9;
    battle->drift_t = 1e9;
    world.step(STEP);
    battle->select(1);
    std::vector<int> bands;
    battle->distance_changed.connect(nullptr, [&bands](int band) { bands.push_back(band); });
    // Lies 1.5 beyond the gap of band 4, the farthest band with a move here, and so reads as band
    // 5, out of reach. The fighters are then placed to match with a time step of zero.
    battle->gap_ = battle->range_gap(4) + 1.5;
    battle->follow_gap(0.0);
    battle->update_range();
    EXPECT_EQ(battle->distance_, 5);
    EXPECT_EQ(bands, std::vector<int>{5});
    EXPECT_EQ(battle->selected_, 1);
    // Out of reach the gauge sits in its last stretch but never at the full 1.0.
    EXPECT_GT(battle->range_progress(), 0.9375);
    EXPECT_LT(battle->range_progress(), 1.0);
    // Back in band 4 the band's best move is selected.
    battle->gap_ = battle->range_gap(4);
    battle->update_range();
    // Index 2 is "far", the only move here with range 4. The selection changes on coming back into
    // a band, whereas leaving for band 5 kept index 1.
    EXPECT_EQ(battle->selected_, 2);
}

TEST(BattleLifetime, NothingOfTheBattleOutlivesIt) {
    {
        // What the process makes once on first use (shared resources) is not the battle's.
        BattleWorld warm;
        quick_fight(warm);
        warm.step(0.5);
    }
    // Counted after the warm-up world is gone, so that only objects which stay for the whole
    // process are in the number. The second world has its own block for the same reason: it must
    // be destroyed before the count is compared.
    const size_t before = engine::live_object_count();
    {
        BattleWorld world;
        Battle* battle = quick_fight(world);
        (void)battle;
        world.step(0.5);
    }
    EXPECT_EQ(engine::live_object_count(), before);
}

}  // namespace

namespace {

TEST(BattleCapture, WithoutADrawnFrameTheShotWarnsOnceAndQuitsWithOne) {
    battle_test::BattleWorld world;
    battle_test::LogLines lines;
    const std::string path = (std::filesystem::temp_directory_path() / "vostrel_battle_shot.png").string();
    // Removes a picture left by an earlier run, since the last check takes the file's absence as
    // proof that nothing was written.
    std::filesystem::remove(path);
    world.env.set("VOSTREL_ENEMY", "haunt");
    world.env.set("VOSTREL_SHOT", path);
    world.env.set("VOSTREL_SHOT_TIME", "0.25");
    world.start();
    // The shot is due at 0.25 s, so at 0.2 s the program must still run, and at 0.4 s it must have
    // asked to quit with code 1.
    world.step(0.2);
    EXPECT_FALSE(world.tree.is_quit_requested());
    world.step(0.2);
    EXPECT_TRUE(world.tree.is_quit_requested());
    EXPECT_EQ(world.tree.exit_code(), 1);
    // Result lines share the "[battle]" prefix, so they are subtracted. What is left is the single
    // warning about the shot.
    EXPECT_EQ(lines.count("[battle]") - lines.count("[battle] result"), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

namespace {

TEST(BattleRoles, TheRefereeLeavesAfterItsFinishWithNothingShownOrBooked) {
    struct Case {
        const char* how;
        double after;
    };
    // Seconds from the finish to the departure. The referee shows nothing, yet it waits a
    // different time for each kind of ending.
    const Case cases[] = {{"ko", 3.8}, {"decision", 2.7}, {"draw", 2.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        battle_test::BattleWorld world;
        world.referee = true;
        world.adopt("haunt");
        world.career.from_ranch = true;
        world.env.set("VOSTREL_ENEMY", "haunt");
        vostrel::Battle* battle = world.start([](vostrel::Battle& b) { b.configure(9, -1, {1, 2}, {}); });
        battle->begin_match();
        // Passes the 1.15 s opening, so the fight is under way before it is ended.
        world.step(1.25);
        ASSERT_TRUE(battle->battle_started_);
        const int saves = world.career.saves;
        const std::string how = c.how;
        // The knock-out goes through real damage, while the other two call finish() directly. A
        // winner makes it a decision, and an empty weak pointer makes it a draw.
        if (how == "ko") battle->enemy()->take_damage(100000);
        else if (how == "decision") battle->finish("Monster WINS", engine::Weak<vostrel::Fighter>(battle->player()));
        else battle->finish("DRAW", engine::Weak<vostrel::Fighter>());
        const double start = world.now();
        ASSERT_TRUE(world.step_until([battle] { return battle->go_home_calls() > 0; }, 6.0));
        EXPECT_NEAR(world.now() - start, c.after, 2 * battle_test::STEP);
        EXPECT_TRUE(world.log.calls.empty());
        EXPECT_EQ(world.career.saves, saves);
        // go_home() was called, but on the referee's side it must not lead to another scene.
        EXPECT_TRUE(battle->left_for().empty());
    }
}

}  // namespace
