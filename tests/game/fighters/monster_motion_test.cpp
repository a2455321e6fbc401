// The fighter's motion: knock-backs by height, the return walk and the slide home, the dodge, the gait and
// its alternates, the approach tickets, the sway and the reach and height of a body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/tween.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "game/fighters/monster.hpp"
#include "game/species_visuals/battle_performance.hpp"
#include "tests/game/fighters/fighter_world.hpp"

namespace {

using engine::Vector3;
using fighter_test::box_fighter;
using fighter_test::BoxFighter;
using fighter_test::STEP;
using fighter_test::World;
using vostrel::Fighter;

// What a knock-back did, frame by frame.
struct Trace {
    // Starts at 0, so a fighter that is never pushed back reads as 0.
    double farthest_back = 0.0;  // along the facing, from home
    double highest = 0.0;
    // Keeps its sign: the value with the largest size wins, whether the roll went one way or the
    // other.
    double roll_peak = 0.0;
    double first_home_step = -1.0;  // seconds until x is home again
    // The huge start value lets the first sample replace it, and stays in place when the fighter
    // never leaves home.
    double min_stun_on_the_way = 1e9;
    bool overshot = false;
};

// Steps the world itself, one frame at a time, so peaks between two longer steps are not missed.
// The blow must be dealt before the call, because home and facing are read once at the start.
Trace watch(World& world, Fighter& fighter, double seconds) {
    Trace trace;
    const double facing = fighter.facing_sign();
    const double home = fighter.home_position().x;
    double elapsed = 0.0;
    bool left_home = false;
    for (int i = 0; i < static_cast<int>(seconds / STEP); ++i) {
        world.frames(1);
        elapsed += STEP;
        // The facing turns the offset so that backwards is positive on both sides: with home 0,
        // facing 1 and x at -0.92 this gives 0.92. A negative value therefore means the fighter
        // went past home.
        const double back = (home - fighter.position().x) * facing;
        trace.farthest_back = std::max(trace.farthest_back, back);
        trace.highest = std::max(trace.highest, static_cast<double>(fighter.position().y));
        trace.roll_peak = std::fabs(fighter.rotation().z) > std::fabs(trace.roll_peak) ? fighter.rotation().z
                                                                                       : trace.roll_peak;
        // The fighter starts at home, so without this mark the first frame would already count as
        // the return.
        if (back > 0.01) left_home = true;
        if (back < -1e-6) trace.overshot = true;
        if (left_home && trace.first_home_step < 0.0) {
            if (std::fabs(fighter.position().x - home) < 1e-6)
                trace.first_home_step = elapsed;
            else
                trace.min_stun_on_the_way = std::min(trace.min_stun_on_the_way, fighter.stunned());
        }
    }
    return trace;
}

// A taller body is pushed less far: a heavy hit moves 0.92 at height 2.0 but 0.44 at 6.8, and a
// stagger 0.437 at 2.0 but 0.38 at 3.4. The lift is 0.04 for stagger and heavy at each height
// tried; the launch goes up 1.15.
TEST(FighterKnockBack, DistancesFollowTheBodysHeight) {
    struct Case {
        double height;
        const char* reaction;
        double back, apex;
    };
    const Case cases[] = {
        {2.0, "stagger", 0.437, 0.04}, {2.0, "heavy", 0.92, 0.04},   {2.0, "launch", 1.4375, 1.15},
        {6.8, "heavy", 0.44, 0.04},    {3.4, "stagger", 0.38, 0.04},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.reaction);
        World world;
        Fighter* fighter = world.add(box_fighter(c.height), "Enemy");
        // The damage stays small so that the fighter survives and the reaction, not the defeat,
        // moves the body.
        fighter->take_damage(5, std::nullopt, "punch", c.reaction);
        const Trace trace = watch(world, *fighter, 3.0);
        EXPECT_NEAR(trace.farthest_back, c.back, 1e-4);
        EXPECT_NEAR(trace.highest, c.apex, 1e-3);
    }
}

// The fighter stands at 3 facing -X, so the knock-back runs to larger x and the roll turns
// negative. Footwork and a walk clip are set up so that it walks home instead of sliding.
TEST(FighterKnockBack, ALaunchRollsOnceLandsInDustAndWalksHomeWithoutOvershoot) {
    World world;
    BoxFighter* fighter =
        world.add(box_fighter(2.0, true, {{"idle", 2.0}, {"walk", 1.0}}), "Enemy", Vector3(3.0f, 0.0f, 0.0f));
    fighter->square_to(Vector3(-3.0f, 0.0f, 0.0f));
    fighter->set_battle_footwork(true);
    fighter->set_walk_speed(1.2);
    ASSERT_EQ(fighter->facing_sign(), -1.0);
    fighter->take_damage(12, std::nullopt, "punch", "launch");
    // No authored hit clip: the default hold 0.34 is below the launch's minimum.
    EXPECT_DOUBLE_EQ(fighter->stunned(), 1.65);
    int dust_seen = 0;
    Trace trace;
    double elapsed = 0.0, landed_at = -1.0;
    bool left = false;
    const double home = 3.0;
    while (elapsed < 4.0) {
        world.frames(1);
        elapsed += STEP;
        // The count is taken on the first frame that shows dust, which also dates the landing:
        // 0.34 s out plus 0.16 s down, about 0.50 s.
        if (dust_seen == 0 && world.count_named("Dust") > 0) {
            dust_seen = world.count_named("Dust");
            landed_at = elapsed;
        }
        const double back = (fighter->position().x - home);  // facing -X: back is +X
        trace.farthest_back = std::max(trace.farthest_back, back);
        // Uses the minimum because the roll is negative with this facing; one full turn peaks near
        // -6.28.
        trace.roll_peak = std::min(trace.roll_peak, static_cast<double>(fighter->rotation().z));
        if (back > 0.01) left = true;
        if (back < -1e-6) trace.overshot = true;
        if (left && trace.first_home_step < 0.0) {
            if (std::fabs(back) < 1e-6)
                trace.first_home_step = elapsed;
            else
                trace.min_stun_on_the_way = std::min(trace.min_stun_on_the_way, fighter->stunned());
        }
    }
    EXPECT_NEAR(trace.farthest_back, 1.4375, 1e-4);
    EXPECT_NEAR(trace.roll_peak, -2.0 * engine::PI, 0.05);
    EXPECT_EQ(dust_seen, 5);
    EXPECT_NEAR(landed_at, 0.34 + 0.16, STEP + 1e-9);
    EXPECT_FALSE(trace.overshot);
    EXPECT_GT(trace.first_home_step, 0.0);
    EXPECT_FLOAT_EQ(fighter->position().x, 3.0f);
    // The stun is kept at 0.08 or more for the whole way, so the fighter cannot start something
    // else before it is home.
    EXPECT_GE(trace.min_stun_on_the_way, 0.08 - 1e-9);
    // After the full turn the angle is set back to exactly 0, so the next reaction does not start
    // from -6.28.
    EXPECT_EQ(fighter->rotation().z, 0.0f);
    EXPECT_EQ(world.count_named("Dust"), 0);
}

TEST(FighterKnockBack, ASpeciesPoseHoldStretchesTheWaitAndTheStun) {
    World world;
    BoxFighter* fighter = world.add(box_fighter(2.0), "Enemy");
    // A species can ask for a longer pose than the reaction needs. The launch alone stuns for 1.65
    // s, so the 2.0 s hold wins here.
    fighter->hit_pose = 2.0;
    fighter->set_battle_footwork(true);
    fighter->take_damage(12, std::nullopt, "punch", "launch");
    EXPECT_DOUBLE_EQ(fighter->stunned(), 2.0);
    EXPECT_DOUBLE_EQ(fighter->pose_hold(), 2.0);
    // Out 0.34 s, down 0.16 s, then the wait of 2.0 - 0.5: the return starts at 2.0 s.
    world.step(1.99);
    // Just before 2.0 s the fighter must still be at its farthest point; the second check, 0.3 s
    // later, shows that the return did start.
    const float waiting = fighter->position().x;
    EXPECT_NEAR(waiting, -1.4375f, 1e-4);
    world.step(0.3);
    EXPECT_GT(fighter->position().x, waiting);
}

// Footwork is off, so the way back is a slide of fixed length and not a walk at the fighter's
// speed.
TEST(FighterKnockBack, OutsideFootworkItSlidesHomeInHalfASecond) {
    World world;
    Fighter* fighter = world.add(box_fighter(2.0), "Enemy");
    fighter->take_damage(12, std::nullopt, "punch", "heavy");
    // The stun of 1.42 s outlasts the whole trip, which ends at 0.67 + 0.5 = 1.17 s.
    EXPECT_DOUBLE_EQ(fighter->stunned(), 1.42);
    // Out 0.19 s (the rise's 0.16 s runs alongside), down 0.16 s, wait 0.32 s: the slide starts at 0.67 s.
    world.step(0.67);
    EXPECT_NEAR(fighter->position().x, -0.92f, 1e-4);
    world.step(0.25);
    // Half the slide time covers half the way: from -0.92 to -0.46.
    EXPECT_NEAR(fighter->position().x, -0.46f, 0.02);
    // One extra step absorbs the rounding to whole frames, after which x must be exactly 0.
    world.step(0.25 + STEP);
    EXPECT_EQ(fighter->position().x, 0.0f);
}

// Asks for a clearance of 3.0 and gets 2.0, the limit for this body.
TEST(FighterDodge, HopsBackByItsClampedClearanceAndReturnsInProportion) {
    World world;
    Fighter* fighter = world.add(box_fighter(2.0), "Enemy");
    fighter->dodge(0.16, 3.0);
    EXPECT_TRUE(fighter->is_busy());
    world.step(0.13);
    EXPECT_NEAR(fighter->position().x, -2.0f, 1e-3);
    // Out 0.13 s (the hop's 0.1 s and the pitch's 0.12 s alongside), down 0.1 s, held 0.16 s.
    world.step(0.39 - 0.13);
    EXPECT_FALSE(fighter->is_busy());
    // Busy ends when the hold does, and the stun takes over for the 0.9067 s of the return, with
    // 0.04 s to spare. There is no gap in which the fighter is free while still away from home.
    EXPECT_GE(fighter->stunned(), 0.9067 + 0.04 - STEP - 1e-9);
    // Stops two frames short to show that the fighter is still on its way, then three more frames
    // bring it exactly home. Together they pin the length of the return from both sides.
    world.step(0.9067 - 2 * STEP);
    EXPECT_LT(fighter->position().x, -1e-4f);
    world.step(2 * STEP + STEP);
    EXPECT_EQ(fighter->position().x, 0.0f);
    EXPECT_EQ(fighter->rotation().x, 0.0f);
}

// The two limits lie apart on purpose of the check: 1.3 keeps the stride going although 1.5 on the
// way up was still a walk. With a single limit, a speed wavering around it would switch clips
// again and again.
TEST(FighterGait, StridesAboveOnePointFiveFiveAndStaysUntilOnePointTwoFive) {
    World world;
    BoxFighter* fighter =
        world.add(box_fighter(2.0, true, {{"idle", 2.0}, {"walk", 1.0}, {"stride", 0.8}}), "Player");
    fighter->set_battle_footwork(true);
    fighter->set_walk_speed(1.0);
    fighter->set_stride_speed(1.8);
    // Each call builds on the gait the last one left behind, so the order of the speeds below is
    // part of the test.
    const auto clip_at = [&](double speed) {
        fighter->set_ground_motion(speed, STEP);
        return fighter->anim()->current_animation();
    };
    EXPECT_EQ(clip_at(1.5), "walk");
    EXPECT_EQ(clip_at(1.56), "stride");
    // The playback rate is the ground speed divided by the speed the clip is set for: 1.56 / 1.8
    // is about 0.87 for the stride, and 1.25 / 1.0 for the walk.
    EXPECT_DOUBLE_EQ(fighter->anim()->speed_scale, 1.56 / 1.8);
    EXPECT_EQ(clip_at(1.3), "stride");
    EXPECT_EQ(clip_at(1.25), "walk");
    EXPECT_DOUBLE_EQ(fighter->anim()->speed_scale, 1.25);
    // With these numbers the clamp lifts 1.2 to 1.8, and the cap of 2.5 x 1.8 = 4.5 does not bite,
    // so the pace is 1.8.
    EXPECT_DOUBLE_EQ(fighter->ground_pace(), std::min(std::clamp(1.2, 1.8, 3.1), 2.5 * 1.8));
    fighter->set_ground_motion(0.0, STEP);
    EXPECT_EQ(fighter->anim()->current_animation(), "idle");
}

TEST(FighterGait, WithoutAWalkSpeedThePaceIsTwoPointFourAndClipsPlayAtRateOne) {
    World world;
    BoxFighter* fighter = world.add(box_fighter(2.0, true, {{"idle", 2.0}, {"walk", 1.0}}), "Player");
    fighter->set_battle_footwork(true);
    // A negative speed stands for "not known". Dividing by it would give a reversed, meaningless
    // rate, so the clip plays at 1 and the pace falls back to 2.4.
    fighter->set_walk_speed(-1);
    EXPECT_DOUBLE_EQ(fighter->ground_pace(), 2.4);
    fighter->set_ground_motion(2.0, STEP);
    EXPECT_DOUBLE_EQ(fighter->anim()->speed_scale, 1.0);
    // Backwards: the walk runs reversed, from its end.
    fighter->stop_travel();
    fighter->set_ground_motion(-2.0, STEP);
    EXPECT_DOUBLE_EQ(fighter->anim()->speed_scale, -1.0);
    // The walk clip is 1.0 long, so position 1.0 is its end. Starting a reversed clip at 0 would
    // leave it nothing to play.
    EXPECT_DOUBLE_EQ(fighter->anim()->current_animation_position(), 1.0);
}

// Without a walk the other moving clips are tried: hop is taken before swim, and run before fly.
// Going backwards reverses the run but not the hop or the fly. With none of them, or no clips at
// all, the body bounds by code.
TEST(FighterGait, WithoutAWalkClipFootworkUsesATravelCopyOrTheBound) {
    struct Case {
        std::vector<std::pair<std::string, double>> clips;
        bool forward;
        std::string clip;  // "" for the procedural bound
        bool reversed;
    };
    const Case cases[] = {
        {{{"idle", 2.0}, {"swim", 1.0}, {"hop", 0.5}}, false, "arena_travel/hop", false},
        {{{"idle", 2.0}, {"run", 0.6}, {"fly", 1.0}}, false, "arena_travel/run", true},
        {{{"idle", 2.0}, {"fly", 1.0}}, false, "arena_travel/fly", false},
        {{{"idle", 2.0}}, true, "", false},
        {{}, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        World world;
        BoxFighter* fighter = world.add(box_fighter(2.0, true, c.clips), "Player");
        fighter->set_battle_footwork(true);
        ASSERT_TRUE(fighter->play_travel(1.0, c.forward));
        if (!c.clip.empty()) {
            EXPECT_EQ(fighter->anim()->current_animation(), c.clip);
            EXPECT_EQ(fighter->anim()->speed_scale < 0.0, c.reversed);
            // The clip has to loop for as long as the travel lasts, whatever its source was set
            // to.
            EXPECT_EQ(fighter->anim()->animation(c.clip)->loop_mode(), engine::LoopMode::LINEAR);
            continue;
        }
        EXPECT_TRUE(fighter->is_bounding());
        engine::Node* pivot = fighter->find_child("BattleTravelVisual", engine::NameMatch::EXACT, false);
        ASSERT_NE(pivot, nullptr);
        // The bound puts a pivot between the fighter and its model and lifts the pivot, so the
        // model's own offset stays free for other motion.
        EXPECT_EQ(fighter->model()->parent(), pivot);
        world.step(0.3);
        EXPECT_GT(static_cast<engine::Node3D*>(pivot)->position().y, 0.0f);
        fighter->stop_travel();
        EXPECT_FALSE(fighter->is_bounding());
        // Checked without another step: stopping has to drop the pivot to the ground at once.
        EXPECT_EQ(static_cast<engine::Node3D*>(pivot)->position().y, 0.0f);
    }
    // Outside footwork a fighter without a walk does not travel; without a body it never does.
    World world;
    BoxFighter* preview = world.add(box_fighter(2.0, true, {{"idle", 2.0}, {"hop", 0.5}}), "Player");
    // This fighter has a hop clip, which would do in footwork, but footwork was not switched on.
    EXPECT_FALSE(preview->play_travel(1.0, true));
    BoxFighter* bodiless = world.add(box_fighter(2.0, false), "Enemy");
    bodiless->set_battle_footwork(true);
    EXPECT_FALSE(bodiless->play_travel(1.0, true));
}

// Starting and cancelling an approach both advance the ticket, so whoever holds an older number
// can tell that its approach is over.
TEST(FighterTickets, AStaleTicketKillsItsTweenAndAHitEndsTheApproach) {
    World world;
    Fighter* fighter = world.add(box_fighter(), "Player");
    const int64_t first = fighter->begin_approach();
    EXPECT_TRUE(fighter->approach_current(first));
    fighter->cancel_lunge();
    EXPECT_FALSE(fighter->approach_current(first));
    const int64_t second = fighter->begin_approach();
    // One advance comes from the cancel and one from the new approach.
    EXPECT_EQ(second, first + 2);
    engine::TweenHandle lunge = fighter->create_tween();
    lunge->to([fighter](float x) { fighter->set_position(Vector3(x, 0, 0)); }, 0.0f, 1.0f, 1.0);
    // Ties the tween to the ticket, so that whatever ends the approach can also stop the movement.
    fighter->track_approach(lunge, second);
    EXPECT_TRUE(fighter->is_lunging());

    fighter->take_damage(5);
    EXPECT_FALSE(fighter->approach_current(second));
    // The handle turns false once its tween is dead, so nothing pulls the fighter forward after
    // the hit.
    EXPECT_FALSE(static_cast<bool>(lunge));
    engine::TweenHandle stale = fighter->create_tween();
    stale->to([fighter](float x) { fighter->set_position(Vector3(x, 0, 0)); }, 0.0f, 1.0f, 1.0);
    // Code that resumes late may still hand in a tween under an old ticket. It is killed on the
    // spot and does not count as a lunge.
    fighter->track_approach(stale, second);
    EXPECT_FALSE(static_cast<bool>(stale));
    EXPECT_FALSE(fighter->is_lunging());
}

// Two motions writing the same position would fight each other, so a new reaction has to retire
// the return walk of the one before.
TEST(FighterTickets, ANewerReactionStopsTheOldReturnWalk) {
    World world;
    BoxFighter* fighter = world.add(box_fighter(2.0, true, {{"idle", 2.0}, {"walk", 1.0}}), "Enemy");
    fighter->set_battle_footwork(true);
    fighter->take_damage(5, std::nullopt, "punch", "stagger");
    world.step(0.55);  // the return walk is under way
    ASSERT_LT(fighter->position().x, -0.05f);
    // The dodge starts while the fighter is already behind home, yet it ends 0.75 from home, so
    // its clearance is measured from home and not from the current spot.
    fighter->dodge(0.16, 0.75);
    world.step(0.14);
    // Only the dodge moves the body now: it is out at its own clearance, not walking back.
    EXPECT_NEAR(fighter->position().x, -0.75f, 1e-3);
    world.step(3.0);
    EXPECT_EQ(fighter->position().x, 0.0f);
}

TEST(FighterKnockBack, TheHitClipSetsTheHoldInFootwork) {
    struct Case {
        std::vector<std::pair<std::string, double>> clips;
        bool footwork;
        double hold, stun;
    };
    const Case cases[] = {
        {{{"idle", 2.0}, {"hit", 0.9}}, true, 0.9, 0.9},
        {{{"idle", 2.0}, {"hit", 0.2}}, true, 0.28, 0.5},
        {{{"idle", 2.0}}, true, 0.34, 0.5},
        {{{"idle", 2.0}, {"hit", 0.9}}, false, 0.0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hold << (c.footwork ? " footwork" : ""));
        World world;
        BoxFighter* fighter = world.add(box_fighter(2.0, true, c.clips), "Enemy");
        fighter->set_battle_footwork(c.footwork);
        fighter->take_damage(5, std::nullopt, "punch", "stagger");
        EXPECT_EQ(fighter->hit_plays, 1);
        EXPECT_NEAR(fighter->pose_hold(), c.hold, 1e-9);
        EXPECT_NEAR(fighter->stunned(), c.stun, 1e-9);
    }
}

// The hit has to undo what the performance took: it is cancelled, leaves the slot and releases the
// acting flag. Busy is released too, unless the blow was fatal.
TEST(FighterTickets, AHitCancelsTheContactPerformanceInTheSlot) {
    for (bool fatal : {false, true}) {
        SCOPED_TRACE(fatal);
        World world;
        Fighter* fighter = world.add(box_fighter(), "Player");
        Fighter* foe = world.add(box_fighter(), "Enemy", Vector3(3.0f, 0.0f, 0.0f));
        auto* kick = fighter->add_child(std::make_unique<vostrel::ContactPerformance>());
        // The fighter owns the performance as its child; the weak handle shows when it is gone
        // without keeping it alive.
        engine::Weak<vostrel::ContactPerformance> held(kick);
        kick->start(*fighter, *foe);
        fighter->set_contact_performance(kick);
        fighter->set_busy(true);
        fighter->set_acting(true);
        if (fatal) fighter->set_hp(1);
        fighter->take_damage(5);
        // The plain pointer can still be read here because the node is freed later, within the
        // next frame, and not inside take_damage.
        EXPECT_EQ(kick->phase(), vostrel::ContactPerformance::Phase::CANCELLED);
        EXPECT_EQ(fighter->contact_performance(), nullptr);
        EXPECT_EQ(fighter->is_busy(), fatal);  // a fallen fighter stays taken
        EXPECT_FALSE(fighter->is_acting());
        world.frames(1);
        EXPECT_EQ(held.get(), nullptr);
    }
}

// The idle hook pushes the model far to the side on purpose. The sway writes x and z after it, so
// those end within 0.051 and 0.031, while the height of 0.2 from the hook is kept.
TEST(FighterSway, TheSwayOwnsTheModelsSidewaysOffsetEveryFreeFrame) {
    struct Shuffler : BoxFighter {
        void animate_idle(double) override {
            if (model() != nullptr) model()->set_position(Vector3(0.5f, 0.2f, 0.5f));
        }
    };
    World world;
    auto made = std::make_unique<Shuffler>();
    Shuffler* fighter = world.add(std::move(made), "Player");
    world.frames(3);
    EXPECT_LT(std::fabs(fighter->model()->position().x), 0.051f);
    EXPECT_LT(std::fabs(fighter->model()->position().z), 0.031f);
    EXPECT_EQ(fighter->model()->position().y, 0.2f);
    // While it is stunned nothing sways and the idle hook does not run.
    fighter->set_stunned(1.0);
    fighter->model()->set_position(Vector3(0.0f));
    // The hook would have set the height to 0.2 again, so a position of exactly zero shows that it
    // did not run.
    world.frames(3);
    EXPECT_EQ(fighter->model()->position(), Vector3(0.0f));
}

// Without a set reach, the reach is 0.42 of the height, about 1.09 for 2.6. A fighter with no body
// counts as 3.5 tall, which gives 1.47.
TEST(FighterBody, ReachHeightAndTheTellOfABodyAndOfNone) {
    World world;
    Fighter* body = world.add(box_fighter(2.6), "Player");
    EXPECT_NEAR(body->visual_height(), 2.6, 1e-5);
    EXPECT_NEAR(body->strike_reach(), 0.42 * 2.6, 1e-5);
    body->set_reach(1.9);
    EXPECT_DOUBLE_EQ(body->strike_reach(), 1.9);
    body->set_ready(true);
    // The tell is a short dip, so its lowest point is collected over 32 frames; half a second
    // later the scale is back at 1.
    float lowest = 1.0f;
    for (int i = 0; i < 32; ++i) {
        world.frames(1);
        lowest = std::min(lowest, body->model()->scale().y);
    }
    EXPECT_NEAR(lowest, 0.9f, 1e-3);
    world.step(0.5);
    EXPECT_NEAR(body->model()->scale().y, 1.0f, 1e-4);

    Fighter* none = world.add(box_fighter(2.6, false), "Enemy");
    EXPECT_DOUBLE_EQ(none->visual_height(), 3.5);
    EXPECT_DOUBLE_EQ(none->strike_reach(), 1.47);
    none->set_ready(true);
    none->contact_pose(30);
    // Without a model the ready tell and the contact pose have nothing to move, and they must not
    // fall back to scaling the fighter itself.
    EXPECT_EQ(none->scale(), Vector3(1.0f));
    // Flattening does fall back to the fighter's own node: it drops to a tenth of its height and
    // comes back by itself.
    none->flatten(0.5);
    world.step(0.1);
    EXPECT_NEAR(none->scale().y, 0.1f, 1e-4);
    world.step(1.2);
    EXPECT_FALSE(none->is_flattened());
    EXPECT_TRUE(engine::is_equal_approx(none->scale(), Vector3(1.0f)));
}

// While busy the yaw toward the new foe is still worked out, 0 for a foe on the +X side, but the
// facing sign stays at -1. An action in progress therefore keeps its direction.
TEST(FighterBody, FacingTurnsTowardTheFoeExceptWhileBusy) {
    World world;
    Fighter* fighter = world.add(box_fighter(), "Enemy", Vector3(2.0f, 0.0f, 0.0f));
    fighter->square_to(Vector3(-2.0f, 0.0f, 0.0f));
    EXPECT_EQ(fighter->facing_sign(), -1.0);
    EXPECT_NEAR(std::fabs(fighter->yaw_base()), engine::PI, 1e-6);
    fighter->set_busy(true);
    fighter->square_to(Vector3(6.0f, 0.0f, 0.0f));
    EXPECT_EQ(fighter->facing_sign(), -1.0);
    EXPECT_NEAR(fighter->yaw_base(), 0.0, 1e-6);
    // This call turns the fighter even while it is busy. The point lies 5 up and 4 along +Z, and
    // the height is left out so that the body does not tilt.
    fighter->face_position(Vector3(2.0f, 5.0f, 4.0f));
    // -Z toward the point, upright.
    const Vector3 ahead = fighter->basis() * Vector3(0.0f, 0.0f, -1.0f);
    EXPECT_TRUE(engine::is_equal_approx(ahead, Vector3(0.0f, 0.0f, 1.0f)));
}

TEST(FighterSway, AHoverDriftsWithinItsBoundsTheSameWayForTheSameFighter) {
    World world;
    Fighter* fighter = world.add(box_fighter(), "Player");
    engine::Node3D* body = fighter->model();
    fighter->set_busy(true);  // no sway: the hover alone moves the body
    double low = 1e9, high = -1e9, tilt = 0.0;
    for (int i = 0; i < 128 * 10; ++i) {
        world.frames(1);
        // The hover is called by hand after each frame, so it has the last word on where the body
        // is when the bounds are read.
        fighter->hover(STEP, body);
        low = std::min(low, static_cast<double>(body->position().y));
        high = std::max(high, static_cast<double>(body->position().y));
        tilt = std::max({tilt, std::fabs(static_cast<double>(body->rotation().x)),
                         std::fabs(static_cast<double>(body->rotation().z))});
        EXPECT_LE(std::fabs(body->position().x), 0.28f + 1e-5f);
        EXPECT_LE(std::fabs(body->position().z), 0.42f + 1e-5f);
    }
    EXPECT_GE(low, -0.08 - 1e-6);
    EXPECT_LE(high, 0.26 + 0.08 + 1e-6);
    // The limits alone would also pass for a body that stands still, so a minimum of movement is
    // required as well.
    EXPECT_GT(high - low, 0.05);
    EXPECT_LE(tilt, 0.07 + 1e-6);
    fighter->hover(STEP, nullptr);  // nothing to move: nothing happens
}

}  // namespace
