// The computer opponent under a scripted dice source: each case lists its draws in order and checks that
// all were used.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/battle/battle.hpp"
#include "tests/support/battle_fixture.hpp"
#include "tests/support/scripted_rng.hpp"

namespace {

using battle_test::BattleWorld;
using battle_test::STEP;
using vostrel::Battle;
using vostrel::Fighter;

// The range is the number of the distance band in which the move can be used, and the cost is paid
// in guts.
engine::Dictionary move(const std::string& id, int range, double cost, double damage, int hit) {
    return engine::Dictionary{{"name", "Test " + id}, {"id", id}, {"range", range},
                              {"cost", cost},         {"damage", damage}, {"hit", hit}};
}

// Starts a battle between two fighters of one species with the same moves, so a case is decided by
// its moves, style and dice. The environment is set before the start, and cases that script their
// dice put them into the world's options before calling this. Moves and style replace what the
// fighters started with.
Battle* fight(BattleWorld& world, std::vector<engine::Dictionary> moves, const std::string& style = "balanced") {
    world.env.set("VOSTREL_SPECIES", "haunt");
    world.env.set("VOSTREL_ENEMY", "haunt");
    world.env.set("VOSTREL_NO_OPENING", "1");
    Battle* battle = world.start();
    for (Fighter* f : {battle->player(), battle->enemy()}) f->set_moves(moves);
    battle->enemy()->set_ai_style(style);
    // Far beyond the length of a case, so the enemy does not begin to drift and upset the
    // distances unless a case sets this timer itself.
    battle->drift_t = 1e9;
    return battle;
}

TEST(EnemyAi, BrowseThenTelegraphWithCoilThenTheStrike) {
    BattleWorld world;
    // browse? yes; browsed move 1; think 0.4; telegraph think 0.6; fire think 1.0; the hit roll misses.
    engine::ScriptedRng dice{0.1, 1, 0.4, 0.6, 1.0, 100};
    world.options.dice = &dice;
    Battle* battle = fight(world, {move("zap", 3, 10, 30, 80), move("zop", 3, 10, 20, 80)});
    std::vector<std::pair<int, double>> shown;
    battle->enemy_move_used.connect(nullptr, [&](int index) { shown.emplace_back(index, world.now()); });
    // Zero makes the enemy's next decision due in the very next step.
    battle->enemy_think = 0.0;
    world.step(STEP);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, 1);
    // Browsing shows a move without committing to it: the signal fired for move 1, but the intent
    // is still unset.
    EXPECT_EQ(battle->enemy_intent_, -1);
    world.step_until([&] { return shown.size() == 2; }, 1.0);
    ASSERT_EQ(shown.size(), 2u);
    // At equal cost and hit chance, the move with 30 damage is chosen over the one with 20.
    EXPECT_EQ(shown[1].first, 0);
    EXPECT_EQ(battle->enemy_intent_, 0);
    // The waits are the scripted thinks, 0.4 and then 0.6. Time advances in whole steps, so each
    // may be off by a step or two.
    EXPECT_NEAR(shown[1].second - shown[0].second, 0.4, 2 * STEP);
    world.step_until([&] { return battle->active_attacker_.get() != nullptr; }, 2.0);
    EXPECT_EQ(battle->active_attacker_.get(), battle->enemy());
    EXPECT_NEAR(world.now() - shown[1].second, 0.6, 2 * STEP);
    EXPECT_EQ(dice.remaining(), 0u);
}

TEST(EnemyAi, ATelegraphOutOfBandIsDroppedAndDecidedAnewInTheSameStep) {
    BattleWorld world;
    // The same step: no browse (one move in band 4), telegraph think 0.7.
    engine::ScriptedRng dice{0.7};
    world.options.dice = &dice;
    Battle* battle = fight(world, {move("zap", 3, 10, 30, 80), move("far", 4, 10, 20, 80)});
    // Sets up a telegraph of the band-3 move, then moves the gap to band 4, so the intent is out
    // of band when the think ends.
    battle->enemy_intent_ = 0;
    battle->gap_ = battle->range_gap(4);
    battle->follow_gap(0);
    battle->enemy_think = 0.0;
    world.step(STEP);
    EXPECT_EQ(battle->distance_, 4);
    EXPECT_EQ(battle->enemy_intent_, 1);
    EXPECT_EQ(battle->active_attacker_.get(), nullptr);
    // The one scripted draw went to the new telegraph, which shows that dropping the old one costs
    // no dice.
    EXPECT_EQ(dice.remaining(), 0u);
}

TEST(EnemyAi, OnlyZonersAndPatientOnesPushAndOnlyInBandOne) {
    struct Case {
        const char* style;
        int band;
        std::vector<engine::ScriptedValue> draws;
        bool pushes;
    };
    // The first draw of a zoner or patient enemy in band 1 decides the push: 0.2 pushes and 0.5
    // does not. After a push the second value is the next think. The other rows hold a single draw
    // because there the push is not rolled for at all.
    const Case cases[] = {
        {"zoner", 1, {0.2, 1.2}, true},
        {"patient", 1, {0.2, 1.2}, true},
        {"zoner", 1, {0.5, 0.7}, false},  // no push; one move in band: no browse draw; telegraph think
        {"aggressive", 1, {0.7}, false},
        {"zoner", 2, {0.7}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " band " + std::to_string(c.band));
        BattleWorld world;
        engine::ScriptedRng dice(c.draws);
        world.options.dice = &dice;
        // The one move belongs to the band under test, so an enemy that does not push has
        // something to telegraph.
        Battle* battle = fight(world, {move("jab", c.band, 10, 10, 80)}, c.style);
        battle->distance_ = c.band;
        battle->apply_distance(false);
        battle->enemy_think = 0.0;
        world.step(STEP);
        EXPECT_EQ(world.log.count("commit_push") == 1, c.pushes);
        if (!c.pushes) {
            EXPECT_EQ(battle->enemy_intent_, 0);
        }
        // Leftover dice would mean that a roll expected for this style and band was not made.
        EXPECT_EQ(dice.remaining(), 0u);
    }
}

TEST(EnemyAi, AnExhaustedZonerAimsAtBandFourAndAnAggressiveOneBacksOffALittle) {
    for (const char* style : {"zoner", "aggressive"}) {
        SCOPED_TRACE(style);
        BattleWorld world;
        engine::ScriptedRng dice{};
        world.options.dice = &dice;
        Battle* battle = fight(world, {move("jab", 1, 50, 10, 80)}, style);
        // With no guts the move that costs 50 cannot be paid for, which makes the enemy exhausted.
        battle->enemy()->set_guts(0);
        const double gap_ = battle->gap_;
        // Called directly, without stepping the world, so the gap read above is still the one the
        // target was worked out from.
        battle->drift_step();
        ASSERT_TRUE(battle->footwork->has_target(battle->enemy()));
        // The aggressive enemy steps back 1.55 from where it stands, but not past the largest gap
        // allowed.
        const double want = std::string(style) == "zoner" ? battle->range_gap(4) : std::min(battle->max_gap(), gap_ + 1.55);
        // Index 1 is the enemy's target; index 0 is the player's.
        EXPECT_NEAR(battle->footwork->targets[1], want, 1e-9);
    }
}

TEST(EnemyAi, TheEnemyAnswersAHeldWalkAtThreeQuartersPaceAndNeverDriftsMeanwhile) {
    BattleWorld world;
    Battle* battle = fight(world, {move("zap", 3, 10, 30, 80)});
    // Puts off the enemy's decisions for the whole case, so its movement is a response to the walk
    // and not to a move it chose.
    battle->enemy_think = 1e9;
    world.step(STEP);
    // The drift falls due early in the half second of walking, so a missing target afterwards
    // shows that the held walk kept it from starting.
    battle->drift_t = 0.01;
    battle->hold_walk("key_1", 1, true);
    world.step(0.5);
    EXPECT_FALSE(battle->footwork->has_target(battle->enemy()));
    EXPECT_TRUE(std::isfinite(battle->footwork->response_velocity[1]));
    EXPECT_LE(std::fabs(battle->footwork->response_velocity[1]), 0.75 * battle->player()->ground_pace() + 1e-9);
}

TEST(SelfPlay, FiresTheBestUsableMoveOrAimsAtTheMostEfficientBand) {
    {
        BattleWorld world;
        world.env.set("VOSTREL_AUTOPLAY", "1");
        // The best usable move's hit roll (a miss), then the next think.
        engine::ScriptedRng dice{100, 2.0};
        world.options.dice = &dice;
        Battle* battle = fight(world, {move("zop", 3, 10, 20, 80), move("zap", 3, 10, 30, 80), move("far", 4, 10, 90, 80)});
        battle->enemy_think = 1e9;
        // Due after one step; the second step leaves room for the decision to be carried out.
        battle->player_think = STEP;
        world.step(2 * STEP);
        // "far" does the most damage but needs band 4 and cannot be used here. Of the two band-3
        // moves, index 1 does 30 against 20.
        EXPECT_EQ(battle->selected_, 1);
        ASSERT_EQ(battle->resolve_log.size(), 1u);
        EXPECT_NE(battle->resolve_log[0].find(" zap miss 0"), std::string::npos) << battle->resolve_log[0];
        EXPECT_DOUBLE_EQ(battle->player_think, 2.0);
        EXPECT_EQ(dice.remaining(), 0u);
    }
    {
        BattleWorld world;
        world.env.set("VOSTREL_AUTOPLAY", "1");
        engine::ScriptedRng dice{2.0};
        world.options.dice = &dice;
        // Nothing of band 1: the most damage per guts is the band-4 move, so self-play walks there.
        Battle* battle = fight(world, {move("zop", 3, 10, 20, 80), move("far", 4, 10, 90, 80)});
        // Neither move reaches band 1. Per point of guts they give 20 / 10 = 2 and 90 / 10 = 9, so
        // the second is selected and its band becomes the target.
        battle->distance_ = 1;
        battle->apply_distance(false);
        battle->enemy_think = 1e9;
        battle->player_think = STEP;
        world.step(2 * STEP);
        EXPECT_EQ(battle->selected_, 1);
        // Nothing was fired, so there is no hit roll, and the single scripted value is used up as
        // the next think.
        EXPECT_TRUE(battle->resolve_log.empty());
        EXPECT_TRUE(battle->footwork->has_target(battle->player()));
        EXPECT_NEAR(battle->footwork->targets[0], battle->range_gap(4), 1e-9);
        EXPECT_EQ(dice.remaining(), 0u);
    }
}

}  // namespace
