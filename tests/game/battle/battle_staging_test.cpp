// Exchange staging, pushes, knockback and the footwork solver on a headless battle with bodiless fighters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/input_event.hpp"
#include "engine/platform/window.hpp"
#include "game/battle/battle.hpp"
#include "game/battle/battle_choreography.hpp"
#include "tests/support/battle_fixture.hpp"
#include "tests/support/scripted_rng.hpp"

namespace {

using battle_test::BattleWorld;
using battle_test::STEP;
using vostrel::Battle;
using vostrel::Fighter;

// Drives two bodiless fighters with hand-written moves through exchanges, pushes, walks and key
// events, and reads the battle's own fields between steps. Most tests get their battle from
// fight(), which gives both seats the same moves and keeps the computer opponent and the drift out
// of the way. Where chance matters, scripted dice go into world.options before the battle starts.
// Time passes through world.step or direct Footwork ticks, so a moment is known to within a STEP
// or two. A test that writes distance_, gap_ or center itself calls apply_distance or follow_gap
// next, to bring the fighters in line with the new numbers.
engine::Dictionary move(const std::string& id, int range, double cost, double damage, int hit,
                        engine::Dictionary extra = {}) {
    engine::Dictionary m{{"name", "Test " + id}, {"id", id}, {"range", range},
                         {"cost", cost},         {"damage", damage}, {"hit", hit}};
    // Applied after the base keys, so a test can add nested data such as "motion" or replace a
    // base value by passing its key.
    for (const auto& [k, v] : extra) m.set(k, v);
    return m;
}

// Sets the environment before world.start(), which creates the fighters. Both seats share one move
// list, so a move index means the same for player and enemy, and equal footprints take the
// species' own sizes out of the gaps being compared.
Battle* fight(BattleWorld& world, std::vector<engine::Dictionary> moves) {
    world.env.set("VOSTREL_SPECIES", "haunt");
    world.env.set("VOSTREL_ENEMY", "haunt");
    world.env.set("VOSTREL_NO_OPENING", "1");
    Battle* battle = world.start();
    for (Fighter* f : {battle->player(), battle->enemy()}) {
        f->set_moves(moves);
        f->set_footprint(1.0);
    }
    battle->enemy_think = 1e9;  // the computer opponent stays out of these
    battle->drift_t = 1e9;
    return battle;
}

TEST(ExchangeStaging, ACloseMoveWalksInAndTheSettleLeavesTheGapNoNarrower) {
    BattleWorld world;
    // One scripted roll of 100 against the move's hit of 80 makes it miss. That the dice are used
    // up at the end shows the roll was really drawn.
    engine::ScriptedRng dice{100};
    world.options.dice = &dice;
    Battle* battle = fight(world, {move("jab", 1, 5, 10, 80)});
    battle->distance_ = 1;
    battle->apply_distance(false);
    world.step(STEP);
    const double gap_before = battle->gap_;
    const double x_before = battle->player()->position().x;
    std::vector<std::string> phases;
    ASSERT_TRUE(battle->try_move(battle->player(), battle->enemy(), 0));
    battle->drift_t = 1e9;
    double closest = x_before;
    bool dodged = false;
    double windup_at = -1, dodge_at = -1, reaction_start = -1;
    // The five-second limit ends the loop if the exchange hangs; the check on exchange_running
    // after it then fails instead of the test running forever.
    while (battle->exchange_running && world.now() < 5.0) {
        world.step(STEP);
        // Records a phase when it differs from the last one, so the list holds the order of phases
        // as sampled once per step.
        if (phases.empty() || phases.back() != battle->exchange_phase_) phases.push_back(battle->exchange_phase_);
        // Keeps the farthest point reached, because the attacker may have stepped back again by
        // the time the exchange ends.
        closest = std::max(closest, static_cast<double>(battle->player()->position().x));
        // Has to come before the line that sets dodged: the time is taken on the first busy step,
        // while dodged is still false. Swapped, dodge_at would stay at -1.
        if (battle->enemy()->is_busy() && !dodged) dodge_at = world.now();
        dodged = dodged || battle->enemy()->is_busy();
        if (battle->exchange_phase_ == "windup" && windup_at < 0) windup_at = world.now();
        if (battle->exchange_phase_ == "reaction" && reaction_start < 0) reaction_start = world.now();
    }
    EXPECT_FALSE(battle->exchange_running);
    // A bodiless attack lands at 0.3 s: the defender hops at 0.3 - min(0.16, 0.35 x 0.3) = 0.195 s.
    EXPECT_NEAR(dodge_at - windup_at, 0.195, 2 * STEP);
    // The start of the reaction is noted after the step that entered it, so the measured time can
    // fall short by up to one STEP.
    EXPECT_GE(world.now() - reaction_start, vostrel::Choreography::MISS_READ_TIME - STEP);
    EXPECT_EQ(dice.remaining(), 0u);
    EXPECT_GT(closest, x_before + 0.05);  // it walked in
    EXPECT_TRUE(dodged);                  // the defender hopped back on the miss
    // An ASSERT, since front() on an empty list would be undefined.
    ASSERT_GE(phases.size(), 3u);
    EXPECT_EQ(phases.front(), "approach");
    EXPECT_NE(std::find(phases.begin(), phases.end(), "strike"), phases.end());
    EXPECT_NE(std::find(phases.begin(), phases.end(), "settle"), phases.end());
    EXPECT_GE(battle->gap_, gap_before - 1e-6);
}

TEST(ExchangeStaging, AHeavyBlowShovesTheGapAfterPointFiveFive) {
    BattleWorld world;
    // The rolls in order: 1 hits against 80, and 100 is no critical. The flurry test has a 1 in
    // the second place and gets its critical from it.
    engine::ScriptedRng dice{1, 100, 1.0};
    world.options.dice = &dice;
    Battle* battle = fight(world, {move("hook", 3, 5, 10, 80)});  // "hook" reacts heavy
    world.step(STEP);
    const double gap_before = battle->gap_;
    const double hp = battle->enemy()->hp();
    ASSERT_TRUE(battle->try_move(battle->player(), battle->enemy(), 0));
    battle->drift_t = 1e9;
    ASSERT_TRUE(world.step_until([&] { return battle->enemy()->hp() < hp; }, 1.0));
    const double impact = world.now();
    // Half a second after the impact the shove has not begun, so the gap must be unchanged. After
    // the next 0.45 s, 0.95 s in all, it has opened by the full 0.65.
    world.step(0.5);
    EXPECT_NEAR(battle->gap_, gap_before, 1e-6);
    world.step(0.45);
    EXPECT_NEAR(battle->gap_, gap_before + 0.65, 1e-6);
    (void)impact;
}

TEST(ExchangeStaging, AStagedHeavyBlowSettlesOnlyOnceItsShoveIsDone) {
    BattleWorld world;
    engine::ScriptedRng dice{1, 100, 1.0};
    world.options.dice = &dice;
    Battle* battle = fight(world, {move("hook", 1, 5, 10, 80)});  // "hook" reacts heavy
    battle->distance_ = 1;
    battle->apply_distance(false);
    world.step(STEP);
    const double gap_before = battle->gap_;
    const double hp = battle->enemy()->hp();
    ASSERT_TRUE(battle->try_move(battle->player(), battle->enemy(), 0));
    battle->drift_t = 1e9;
    // A time of -1 means not seen yet. Each is set once, on the first step that shows the event,
    // and the gap is taken on the same step as the start of the settle.
    double impact = -1, reaction = -1, settle = -1, gap_at_settle = 0;
    while (battle->exchange_running && world.now() < 6.0) {
        world.step(STEP);
        if (impact < 0 && battle->enemy()->hp() < hp) impact = world.now();
        if (reaction < 0 && battle->exchange_phase_ == "reaction") reaction = world.now();
        if (settle < 0 && battle->exchange_phase_ == "settle") {
            settle = world.now();
            gap_at_settle = battle->gap_;
        }
    }
    ASSERT_GT(impact, 0);
    ASSERT_GT(settle, 0);
    // The reaction phase has to last long enough for the shove to finish. One STEP is allowed
    // because both times are sampled after a step.
    EXPECT_GE(settle - reaction, 0.86 - STEP);
    EXPECT_FALSE(battle->shove_running());
    // The shove came first and had opened the gap by 0.65; the settle walk then keeps the gap the
    // exchange began with, following the shoved defender.
    EXPECT_NEAR(gap_at_settle, gap_before + 0.65, 1e-6);
    // The looser tolerance of 1e-3 is for a gap reached by walking; the shove's own end is held to
    // 1e-6.
    EXPECT_NEAR(battle->gap_, gap_before, 1e-3);
    EXPECT_EQ(dice.remaining(), 0u);
}

TEST(ExchangeStaging, AFlurryLandsItsOutcomeAtTheLastContactWithTheCriticalKick) {
    engine::ScopedDisplayPresent display;
    BattleWorld world;
    engine::ScriptedRng dice{1, 1, 1.0};
    world.options.dice = &dice;
    // The contacts at 0.1 s and 0.2 s come before the move's landing at 0.3 s, which makes three
    // blows with a single outcome.
    const engine::Dictionary flurry =
        move("zap", 3, 5, 20, 80, {{"motion", engine::Dictionary{{"contacts", engine::Array{0.1, 0.2}}}}});
    Battle* battle = fight(world, {flurry});
    world.step(STEP);
    const double hp = battle->enemy()->hp();
    ASSERT_TRUE(battle->try_move(battle->player(), battle->enemy(), 0));
    const double windup = world.now();
    double hurt = -1;
    double kicked = -1;
    // Ends on the step that first shows the damage. The kick is looked for later in that same
    // pass, so a kick even one step late leaves kicked at -1 and fails the comparison with hurt.
    while (hurt < 0 && world.now() < windup + 1.0) {
        world.step(STEP);
        if (battle->enemy()->hp() < hp) hurt = world.now();
        if (kicked < 0 && !world.camera->kicks.empty()) kicked = world.now();
    }
    // The earlier contacts only show a hit; the damage, the critical's kick and its hit-stop come at 0.3 s.
    EXPECT_NEAR(hurt - windup, 0.3, 2 * STEP);
    EXPECT_NEAR(kicked, hurt, 1e-9);
    // The struck fighter's own impact kick may come too; the battle's is the critical's 0.46.
    EXPECT_NE(std::find(world.camera->kicks.begin(), world.camera->kicks.end(), 0.46), world.camera->kicks.end());
    // Read with no further step after the damage, while the hit-stop still holds the time scale
    // down.
    EXPECT_DOUBLE_EQ(world.tree.time_scale(), 0.08);
    EXPECT_EQ(dice.remaining(), 0u);
}

// Uses the display and the critical rolls with which the flurry test slows time to 0.08. Here the
// battle is a referee's, and the scale must stay at exactly 1.0 through the critical and the
// knockout.
TEST(BattleRoles, TheRefereeNeverChangesTheTimeScale) {
    engine::ScopedDisplayPresent display;
    BattleWorld world;
    world.referee = true;
    engine::ScriptedRng dice{1, 1, 1.0, 1, 1, 1.0};
    world.options.dice = &dice;
    world.env.set("VOSTREL_ENEMY", "haunt");
    world.env.set("VOSTREL_SPECIES", "haunt");
    Battle* battle = world.start([](Battle& b) { b.configure(5, -1, {1, 2}, {}); });
    for (Fighter* f : {battle->player(), battle->enemy()}) f->set_moves({move("zap", 3, 5, 30, 80)});
    // The referee's match is started by hand. The fight proper opens a little later, so the test
    // steps 1.25 s and checks battle_started_ before trying a move.
    battle->begin_match();
    world.step(1.25);
    ASSERT_TRUE(battle->battle_started_);
    battle->player()->set_hp(battle->player()->max_hp());
    // With 20 hit points left, the critical hit of a 30-damage move ends the battle, so the loop
    // below also covers the finish.
    battle->enemy()->set_hp(20);
    ASSERT_TRUE(battle->try_move(battle->player(), battle->enemy(), 0));
    // 400 steps are a little over three seconds. The scale is checked after every one, so even a
    // dip of a single step would be caught.
    for (int i = 0; i < 400; ++i) {
        world.step(STEP);
        ASSERT_EQ(world.tree.time_scale(), 1.0);
    }
    EXPECT_TRUE(battle->is_over_);
}

TEST(Pushes, OpenAtMostEdgeRoomAndTheSameSeatWaits) {
    BattleWorld world;
    Battle* battle = fight(world, {move("jab", 1, 5, 10, 80)});
    battle->distance_ = 1;
    battle->apply_distance(false);
    world.step(STEP);
    const double gap_before = battle->gap_;
    ASSERT_TRUE(battle->can_push(battle->player()));
    ASSERT_TRUE(battle->try_push(battle->player(), battle->enemy()));
    EXPECT_EQ(world.log.count("commit_push"), 1);
    // Refused because the first push is still under way; the cooldown is tested further down.
    EXPECT_FALSE(battle->try_push(battle->player(), battle->enemy()));
    world.step_until([battle] { return !battle->exchange_busy(); }, 3.0);
    EXPECT_NEAR(battle->gap_, std::min(gap_before + Battle::PUSH_DISTANCE, battle->max_gap()), 1e-6);
    // Still inside the cooldown: refused for the same seat, the other may push.
    battle->distance_ = 1;
    // Brings the pair back to the close band. The enemy may push from this same gap, which shows
    // that the player is held back by its own cooldown and not by the distance.
    battle->apply_distance(false);
    EXPECT_FALSE(battle->can_push(battle->player()));
    EXPECT_TRUE(battle->can_push(battle->enemy()));
    world.step(2.2);
    EXPECT_TRUE(battle->can_push(battle->player()));
    // Near the edge the shove opens only the room left plus 0.6.
    const double edge = battle->footwork->arena_edge(battle->enemy());
    // The enemy stands at center + gap / 2, so this puts it 0.3 short of its edge. The push may
    // then open 0.3 + 0.6 = 0.9.
    battle->center = edge - 0.3 - battle->gap_ / 2;
    // Moves the fighters to the center just written before the push measures its room.
    battle->follow_gap(0);
    const double before = battle->gap_;
    ASSERT_TRUE(battle->try_push(battle->player(), battle->enemy()));
    world.step_until([battle] { return !battle->exchange_busy(); }, 3.0);
    EXPECT_NEAR(battle->gap_ - before, 0.3 + 0.6, 1e-3);
}

TEST(Footwork, WalkStopsDeadAimsBrakeAndTheEdgeIsSeventeenFifteen) {
    BattleWorld world;
    Battle* battle = fight(world, {move("jab", 1, 5, 10, 80)});
    vostrel::Footwork& fw = *battle->footwork;
    EXPECT_NEAR(fw.arena_edge(battle->player()), 17.15, 1e-9);
    world.step(STEP);
    // Directions are relative to the opponent: 1 backs away and -1 closes in, for either seat. The
    // arrays velocity and directions hold the player at index 0 and the enemy at index 1.
    fw.command(battle->player(), 1);
    for (int i = 0; i < 32; ++i) fw.tick(STEP);
    EXPECT_GT(std::fabs(fw.velocity[0]), 0.0);
    fw.command(battle->player(), 0);
    const double gap_ = battle->gap_;
    // The gap is compared exactly, with no tolerance: a released walk may not coast for even one
    // tick.
    fw.tick(STEP);
    EXPECT_EQ(battle->gap_, gap_);
    // An aim during a walk is ignored.
    fw.command(battle->enemy(), -1);
    fw.aim(battle->enemy(), battle->max_gap());
    EXPECT_FALSE(fw.has_target(battle->enemy()));
    // The enemy has to stop first, because an aim given during its walk would be ignored like the
    // one above.
    fw.command(battle->enemy(), 0);
    // Both seats aiming at one gap meet it without overshoot.
    const double target = battle->range_gap(2);
    fw.aim(battle->player(), target);
    fw.aim(battle->enemy(), target);
    double lowest = battle->gap_;
    for (int i = 0; i < 128 * 4; ++i) {
        fw.tick(STEP);
        // Keeps the smallest gap on the way, so closing too far and then recovering still fails.
        lowest = std::min(lowest, battle->gap_);
    }
    EXPECT_NEAR(battle->gap_, target, 0.02);
    EXPECT_GE(lowest, target - 0.012);
    EXPECT_FALSE(fw.has_target(battle->player()));
    EXPECT_GE(battle->drift_t, 0.65);
}

TEST(Footwork, ARemoteLeaseStopsAfterItRunsOut) {
    BattleWorld world;
    Battle* battle = fight(world, {move("jab", 1, 5, 10, 80)});
    vostrel::Footwork& fw = *battle->footwork;
    // The third argument is the lease in seconds. A STEP is 1/128 s, so 0.75 s is 96 ticks: after
    // 95 the walk goes on, and the 96th ends it.
    fw.command(battle->enemy(), 1, 0.75);
    for (int i = 0; i < 95; ++i) fw.tick(STEP);
    EXPECT_EQ(fw.directions[1], 1);
    fw.tick(STEP);
    EXPECT_EQ(fw.directions[1], 0);
}

TEST(Footwork, AtTheLargestGapOnlyTheWalkerIsHeldBack) {
    BattleWorld world;
    Battle* battle = fight(world, {move("jab", 1, 5, 10, 80)});
    vostrel::Footwork& fw = *battle->footwork;
    // Leaves 0.001 of room, which the player's backing away uses up almost at once while the enemy
    // walks in.
    battle->gap_ = battle->max_gap() - 0.001;
    battle->follow_gap(0);
    fw.command(battle->player(), 1);
    fw.command(battle->enemy(), -1);
    // The enemy's place is worked out from center and gap_, the values that the solver moves, and
    // is compared with the same sum afterwards.
    const double enemy_x = battle->center + battle->gap_ / 2;
    for (int i = 0; i < 16; ++i) fw.tick(STEP);
    EXPECT_LE(battle->gap_, battle->max_gap() + 1e-6);
    EXPECT_LT(battle->center + battle->gap_ / 2, enemy_x);  // the enemy kept closing in
}

TEST(PlayerInput, OppositeWalkKeysCancelAndReleasingOneStartsTheOther) {
    BattleWorld world;
    Battle* battle = fight(world, {move("jab", 1, 5, 10, 80)});
    world.step(STEP);
    auto key = [battle](engine::Key k, bool pressed) {
        engine::InputEvent event = engine::InputEvent::key_event(k, pressed);
        battle->raw_input(event);
    };
    key(engine::Key::A, true);
    key(engine::Key::D, true);
    // A stands for 1 and D for -1, so holding both sends 0. Both stay recorded as sources, which
    // is why letting go of A starts D's walk without a new press.
    EXPECT_EQ(battle->walk_sent, 0);
    key(engine::Key::A, false);
    EXPECT_EQ(battle->walk_sent, -1);
    EXPECT_EQ(battle->footwork->directions[0], -1);
    // An echo never counts; focus loss drops every source.
    engine::InputEvent echo = engine::InputEvent::key_event(engine::Key::A, true, true);
    battle->raw_input(echo);
    // D is still held from before. Had the echo counted, there would be two sources and the walk
    // would cancel.
    EXPECT_EQ(battle->walk_sources.size(), 1u);
    engine::InputEvent focus;
    focus.type = engine::InputEventType::FOCUS_LOST;
    battle->raw_input(focus);
    // Keys let go while the window is out of focus send no release, so a source kept here could
    // leave the fighter walking.
    EXPECT_TRUE(battle->walk_sources.empty());
    EXPECT_EQ(battle->footwork->directions[0], 0);
}

TEST(PlayerInput, AWalkHeldThroughAnExchangeResumesAndAReleaseAnywhereFreesTheHudButtons) {
    BattleWorld world;
    engine::ScriptedRng dice{100};
    world.options.dice = &dice;
    Battle* battle = fight(world, {move("zap", 3, 5, 10, 80)});
    world.step(STEP);
    engine::InputEvent hold = engine::InputEvent::key_event(engine::Key::A, true);
    battle->raw_input(hold);
    EXPECT_EQ(battle->footwork->directions[0], 1);
    ASSERT_TRUE(battle->try_move(battle->player(), battle->enemy(), 0));
    EXPECT_EQ(battle->footwork->directions[0], 0) << "an exchange pauses the walk";
    // The direction drops to 0 but the source stays, and that is what lets the walk resume after
    // the exchange.
    EXPECT_EQ(battle->walk_sources.size(), 1u);
    ASSERT_TRUE(world.step_until([battle] { return !battle->exchange_busy(); }, 4.0));
    // One more step gives the battle a frame in which to send the held walk again.
    world.step(STEP);
    EXPECT_EQ(battle->footwork->directions[0], 1) << "and it resumes without a new press";
    engine::InputEvent release = engine::InputEvent::key_event(engine::Key::A, false);
    battle->raw_input(release);
    // The HUD's walk buttons: a left release anywhere lets go of both.
    battle->hold_walk("button_-1", -1, true);
    EXPECT_EQ(battle->footwork->directions[0], -1);
    engine::InputEvent up;
    up.type = engine::InputEventType::MOUSE_BUTTON;
    up.button = engine::MouseButton::LEFT;
    up.pressed = false;
    battle->raw_input(up);
    EXPECT_TRUE(battle->walk_sources.empty());
    EXPECT_EQ(battle->footwork->directions[0], 0);
}

TEST(PlayerInput, AClickOnAFarMoveWalksToItsBandKeepsItSelectedAndNeverFires) {
    BattleWorld world;
    engine::ScriptedRng dice{};
    // The dice are empty because no move may be rolled in this test.
    world.options.dice = &dice;
    Battle* battle = fight(world, {move("near", 1, 5, 10, 80), move("far", 4, 5, 10, 80)});
    battle->distance_ = 1;
    battle->apply_distance(false);
    battle->select(0);
    world.step(STEP);
    std::vector<int> bands;
    // Connected after the set-up, so the list holds the bands crossed by the walk and not the
    // change to band 1.
    battle->distance_changed.connect(nullptr, [&bands](int band) { bands.push_back(band); });
    battle->click_move(1);
    EXPECT_EQ(battle->player_move_goal, 1);
    ASSERT_TRUE(world.step_until([battle] { return battle->distance_ == 4; }, 8.0));
    EXPECT_EQ(bands, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(battle->selected_, 1);
    EXPECT_EQ(battle->player_move_goal, -1);
    // Waits on after the arrival, so a move fired late would show up in resolve_log.
    world.step(0.5);
    EXPECT_TRUE(battle->resolve_log.empty());
    EXPECT_FALSE(battle->exchange_running);
}

TEST(PlayerInput, AfterTheEndOnlyTheAcceptActionLeaves) {
    BattleWorld world;
    Battle* battle = fight(world, {move("zap", 3, 5, 10, 80)});
    world.step(STEP);
    // An empty Weak means that there is no winner, as a draw needs.
    battle->finish("DRAW", engine::Weak<Fighter>());
    world.step(0.1);
    for (engine::Key k : {engine::Key::NUM_1, engine::Key::E, engine::Key::W, engine::Key::ESCAPE}) {
        engine::InputEvent press = engine::InputEvent::key_event(k, true);
        battle->unhandled_input(press);
    }
    EXPECT_EQ(battle->go_home_calls(), 0);
    EXPECT_TRUE(battle->resolve_log.empty());
    engine::InputEvent repeat = engine::InputEvent::key_event(engine::Key::ENTER, true, true);
    battle->unhandled_input(repeat);
    EXPECT_EQ(battle->go_home_calls(), 0) << "a key repeat is no press";
    engine::InputEvent accept = engine::InputEvent::key_event(engine::Key::KP_ENTER, true);
    battle->unhandled_input(accept);
    EXPECT_EQ(battle->go_home_calls(), 1);
    EXPECT_TRUE(accept.is_handled());
}

TEST(PlayerInput, SelectionWrapsAndKeyFourOnThreeMovesSelectsTheFirst) {
    BattleWorld world;
    Battle* battle = fight(world, {move("a", 1, 5, 10, 80), move("b", 2, 5, 10, 80), move("c", 4, 5, 10, 80)});
    battle->locked_distance = true;
    world.step(STEP);
    // Indices wrap at both ends: with three moves, -1 becomes 2, and 3, the index behind key four,
    // becomes 0.
    battle->select(-1);
    EXPECT_EQ(battle->selected_, 2);
    battle->select(3);
    EXPECT_EQ(battle->selected_, 0);
    battle->click_move(1);  // another band with the band locked: only the refusal flash
    // The click still changes the selection. What the lock refuses is the walk, so no move goal is
    // set.
    EXPECT_EQ(battle->selected_, 1);
    EXPECT_EQ(world.log.count("deny_flash"), 1);
    EXPECT_EQ(battle->player_move_goal, -1);
}

}  // namespace
