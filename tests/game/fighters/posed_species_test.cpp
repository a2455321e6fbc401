// The posed performers: the Purrbot's baked guard and hit pose, its battle pounce, retreat hop and the pose
// serial that holds back a projectile; the Patchpaw's kicks, the contact performance of its High Kick in footwork, its
// ranged poses and projectiles and its flourish; the Sproingo's part animations, their lengths and answers,
// with and without a body.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "game/fighters/monster_patchpaw.hpp"
#include "game/fighters/monster_purrbot.hpp"
#include "game/fighters/monster_sproingo.hpp"
#include "game/species_visuals/battle_performance.hpp"
#include "tests/game/fighters/performer_support.hpp"

namespace {

using engine::Vector3;
using fighter_test::ModelWorld;
using fighter_test::move_of;
using fighter_test::spawn;
using fighter_test::STEP;
using vostrel::MonsterPatchpaw;
using vostrel::MonsterPurrbot;

// The hold is the number of seconds the pose keeps the body busy. Heavy and launch share 0.9,
// stagger is shorter at 0.58, and the same stagger without footwork gives 0.
TEST(Purrbot, TheHitPoseHoldsByReactionOnlyInFootworkWithItsGuard) {
    struct Case {
        const char* reaction;
        bool footwork;
        double hold;
    };
    for (const Case c : {Case{"heavy", true, 0.9}, Case{"launch", true, 0.9}, Case{"stagger", true, 0.58},
                         Case{"stagger", false, 0.0}}) {
        SCOPED_TRACE(std::string(c.reaction) + (c.footwork ? " in footwork" : ""));
        ModelWorld world("purrbot_hit_pose");
        auto* cat = spawn<MonsterPurrbot>(world, "purrbot", "Player", -2.0f);
        ASSERT_NE(cat->anim(), nullptr);
        cat->set_battle_footwork(c.footwork);
        cat->start_idle(0.12);
        EXPECT_EQ(cat->has_guard(), c.footwork);
        cat->take_damage(5.0, std::nullopt, "punch", c.reaction);
        EXPECT_DOUBLE_EQ(cat->pose_hold(), c.hold);
        // Without a hold there is no pose to follow, so the stun, clip and release checks apply
        // only to the footwork cases.
        if (c.hold == 0.0) continue;
        // The stun may outlast the pose but must not be shorter, or the fighter could act while
        // still shown reeling.
        EXPECT_GE(cat->stunned(), c.hold);
        EXPECT_EQ(cat->anim()->current_animation(), MonsterPurrbot::HIT_PLAY);
        EXPECT_TRUE(cat->is_busy());
        // Two steps beyond the hold leave room for rounding to whole steps before the body must be
        // free and back in its idle clip.
        world.step(c.hold + 2 * STEP);
        EXPECT_FALSE(cat->is_busy());
        EXPECT_EQ(cat->anim()->current_animation(), "idle");
    }
    // Without the guard's bones there are no guard clips and no hit pose.
    ModelWorld world("purrbot_no_guard");
    fixture::SpeciesModelOptions options;
    // Taking out the one bone "Spine" is enough to lose the guard. Footwork is still switched on,
    // so the hold of 0 comes from the missing bone and not from the mode.
    options.without = {"Spine"};
    auto* cat = spawn<MonsterPurrbot>(world, "purrbot", "Player", -2.0f, options);
    cat->set_battle_footwork(true);
    EXPECT_DOUBLE_EQ(cat->battle_hit_pose("heavy"), 0.0);
    EXPECT_FALSE(cat->has_guard());
}

TEST(Purrbot, TheRetreatHopAndTheBattlePounceTakeTheirTimeAndAHitSnapsThePoseHome) {
    struct Case {
        double duration, length, rise;
    };
    // A hop asked to last 0.1 s takes 0.2 s, while 2.0 s is kept as asked. The rise does not grow
    // in step with the time: ten times the length lifts the model only from 0.144 to 0.28.
    for (const Case c : {Case{0.1, 0.2, 0.144}, Case{2.0, 2.0, 0.28}}) {
        SCOPED_TRACE(c.duration);
        ModelWorld world("purrbot_hop");
        auto* cat = spawn<MonsterPurrbot>(world, "purrbot", "Player", -2.0f);
        cat->set_battle_footwork(true);
        cat->play_retreat_hop(c.duration);
        EXPECT_TRUE(cat->is_busy());
        float top = -1e9f;
        // Stays -1 if the body is never freed, which puts the time computed below under zero and
        // so fails the length check.
        int free_at = -1;
        // Watching 0.2 s past the expected end lets a hop that runs late show its real length. The
        // height is sampled after each step, so the highest sample can fall slightly short of the
        // true peak.
        fighter_test::step_watching(world, c.length + 0.2, [&](int step) {
            top = std::max(top, cat->model()->position().y);
            if (!cat->is_busy() && free_at < 0) free_at = step;
        });
        // The lift is the model's resting height, so it is taken off to leave the rise of the hop
        // alone.
        EXPECT_NEAR(top - cat->lift(), c.rise, 2e-3);
        EXPECT_NEAR(free_at * STEP, c.length, 2 * STEP);
    }
    ModelWorld world("purrbot_pounce");
    auto* cat = spawn<MonsterPurrbot>(world, "purrbot", "Player", -2.0f);
    vostrel::Fighter* foe = fighter_test::still_foe(world, 2.0f);
    cat->set_battle_footwork(true);
    // The answer of 0.52 s comes before the end of the move: the body is freed only at about 0.84
    // s, some 0.32 s later. Code that waits for the answer must not take the attacker to be free
    // by then.
    EXPECT_DOUBLE_EQ(cat->play_attack(move_of(*cat, "hook"), foe), 0.52);
    int free_at = -1;
    fighter_test::step_watching(world, 1.0, [&](int step) {
        if (!cat->is_busy() && free_at < 0) free_at = step;
    });
    EXPECT_NEAR(free_at * STEP, 0.84, 2 * STEP);
    // Again, hit halfway through the pose: the model snaps to its lift, home turn and fitted scale.
    cat->play_attack(move_of(*cat, "hook"), foe);
    // At 0.4 s the second pounce is still short of its 0.52 s answer, so the hit lands while the
    // pose is moving the model.
    world.step(0.4);
    EXPECT_TRUE(cat->battle_pose_running());
    cat->play_hit();
    // No step runs between the hit and these checks: the pose, the busy state, the height and the
    // scale must be restored within the call itself.
    EXPECT_FALSE(cat->battle_pose_running());
    EXPECT_FALSE(cat->is_busy());
    EXPECT_NEAR(cat->model()->position().y, cat->lift(), 1e-5);
    EXPECT_NEAR(cat->model()->scale().x, cat->fitted_scale(), 1e-5);
    world.step(0.5);
    EXPECT_LT(glm::length(cat->model()->rotation() - Vector3(0.0f, engine::PI / 2.0f, 0.0f)), 1e-3f);
}

// The run without a hit is the control: it shows that the ball does appear, so its absence after a
// hit means that the throw was cancelled.
TEST(Purrbot, AHitBeforeTheYarnTossReleaseThrowsNothing) {
    for (const bool hit : {false, true}) {
        SCOPED_TRACE(hit);
        ModelWorld world("purrbot_yarn");
        auto* cat = spawn<MonsterPurrbot>(world, "purrbot", "Player", -2.0f);
        vostrel::Fighter* foe = fighter_test::still_foe(world, 2.0f);
        // The answer is the release at 0.38 s plus 0.42 s of flight, 0.80 s in all. The hit at
        // 0.25 s therefore comes 0.13 s before the ball would leave the paw.
        EXPECT_NEAR(cat->play_attack(move_of(*cat, "bolt"), foe), 0.38 + 0.42, 1e-9);
        world.step(0.25);
        if (hit) cat->take_damage(5.0);
        bool seen = false;
        fighter_test::step_watching(world, 1.0, [&](int) {
            // The arena is searched after each step, since the ball may come and go within the
            // second and a single look at the end could miss it.
            seen = seen || fighter_test::arena_prop(world, "YarnBall") != nullptr;
        });
        EXPECT_EQ(seen, !hit);
    }
}
using vostrel::MonsterSproingo;

// A battle that a baked performance can stand in.
class Stage : public engine::Node3D, public vostrel::BattleHost, public vostrel::PerformanceStage {
public:
    Stage() : engine::Node3D("Stage") {}
    bool pvp() const override { return false; }
    bool is_over() const override { return false; }
    double min_gap() const override { return 1.2; }
    bool locked_distance() const override { return false; }
    // Does nothing, so this stage takes no part in where a performance leaves its fighter.
    void adopt_performance_position(vostrel::Performer& mover) override { (void)mover; }
};

// The same move, "hook", is played three ways: as a performance on a stage with footwork, in place
// without footwork, and in place again when footwork is on but the hips are missing.
TEST(Patchpaw, TheHighKickIsAContactPerformanceInFootworkAndAKickInPlaceOtherwise) {
    {
        ModelWorld world("patchpaw_performance");
        Stage* stage = world.tree.root()->add_child(std::make_unique<Stage>());
        // The model file has to be written before the factory makes the fighter, the same order
        // that spawn keeps. The fighter is built by hand here because it must be a child of the
        // stage.
        ASSERT_TRUE(fixture::write_species_model(world.folder, "patchpaw"));
        auto* paw = dynamic_cast<MonsterPatchpaw*>(stage->add_child(vostrel::SpeciesFactory::create("patchpaw")));
        ASSERT_NE(paw, nullptr);
        paw->set_position(Vector3(-2.0f, 0.0f, 0.0f));
        ASSERT_NE(paw->anim(), nullptr);
        // The kick was kept pristine before calibration pinned its root.
        ASSERT_NE(paw->anim()->animation(MonsterPatchpaw::HIGH_KICK)->source_copy(), nullptr);
        vostrel::Fighter* foe = stage->add_child(fighter_test::box_fighter(2.0));
        foe->set_position(Vector3(2.0f, 0.0f, 0.0f));
        foe->set_process_mode(engine::ProcessMode::DISABLED);
        paw->set_battle_footwork(true);
        const double answer = paw->play_attack(move_of(*paw, "hook"), foe);
        vostrel::ContactPerformance* performance = paw->contact_performance();
        ASSERT_NE(performance, nullptr);
        // In a performance the answer depends on the approach, which comes before the strike. The
        // kick in place answers with the fixed HIGH_KICK_RELEASE instead.
        EXPECT_NEAR(answer, performance->approach_time() + vostrel::ContactPerformance::STRIKE_TIME, 1e-9);
        // No clip end frees the body while the performance holds it.
        bool freed_early = false;
        fighter_test::step_watching(world, 5.0, [&](int) {
            // Being free counts as early only while the performance exists. Once it is gone the
            // body may be free, and the last check of this block requires that it has gone within
            // the 5 s.
            if (paw->contact_performance() != nullptr && !paw->is_busy()) freed_early = true;
        });
        EXPECT_FALSE(freed_early);
        EXPECT_EQ(paw->contact_performance(), nullptr);
    }
    {
        ModelWorld world("patchpaw_in_place");
        auto* paw = spawn<MonsterPatchpaw>(world, "patchpaw", "Player", -2.0f);
        vostrel::Fighter* foe = fighter_test::still_foe(world, 2.0f);
        EXPECT_DOUBLE_EQ(paw->play_attack(move_of(*paw, "hook"), foe), MonsterPatchpaw::HIGH_KICK_RELEASE);
        EXPECT_EQ(paw->contact_performance(), nullptr);
        EXPECT_EQ(paw->anim()->current_animation(), MonsterPatchpaw::HIGH_KICK);
        EXPECT_TRUE(paw->is_busy());
        world.step(2.1);
        EXPECT_FALSE(paw->is_busy());
        EXPECT_EQ(paw->anim()->current_animation(), "idle");
    }
    {
        // Without the bones the performance needs, it answers no value and the kick plays in place.
        ModelWorld world("patchpaw_no_hips");
        fixture::SpeciesModelOptions options;
        options.without = {"Hips"};
        auto* paw = spawn<MonsterPatchpaw>(world, "patchpaw", "Player", -2.0f, options);
        vostrel::Fighter* foe = fighter_test::still_foe(world, 2.0f);
        paw->set_battle_footwork(true);
        EXPECT_DOUBLE_EQ(paw->play_attack(move_of(*paw, "hook"), foe), MonsterPatchpaw::HIGH_KICK_RELEASE);
        EXPECT_EQ(paw->anim()->current_animation(), MonsterPatchpaw::HIGH_KICK);
        // A frame passes before the count, so the check covers what remains in the world after the
        // attack has begun and not just the moment of the call.
        world.frames(1);
        EXPECT_EQ(world.count_named("ContactPerformance"), 0);
    }
}

// Unlike the Purrbot's yarn, these projectiles survive a hit taken before the release. The answers
// are 0.38 + 0.4 = 0.78 s for the bolt and 0.55 + 0.3 = 0.85 s for the beam.
TEST(Patchpaw, AHitBeforeTheThreadLashsReleaseStillThrowsItAndThePoseFreesTheBody) {
    struct Case {
        const char* move;
        const char* prop;
        double release, travel;
    };
    for (const Case c : {Case{"bolt", "ThreadLash", 0.38, 0.4}, Case{"beam", "Yowl", 0.55, 0.3}}) {
        SCOPED_TRACE(c.move);
        ModelWorld world(std::string("patchpaw_") + c.move);
        auto* paw = spawn<MonsterPatchpaw>(world, "patchpaw", "Player", -2.0f);
        vostrel::Fighter* foe = fighter_test::still_foe(world, 2.0f);
        EXPECT_NEAR(paw->play_attack(move_of(*paw, c.move), foe), c.release + c.travel, 1e-9);
        EXPECT_TRUE(paw->is_busy());
        // The hit comes at 0.125 s, ahead of both releases, so the prop has yet to be made when it
        // lands.
        world.step(0.125);
        paw->play_hit();
        int made = -1, gone = -1;
        fighter_test::step_watching(world, 1.5, [&](int step) {
            const bool shown = fighter_test::arena_prop(world, c.prop) != nullptr;
            if (shown && made < 0) made = step;
            // The prop counts as gone only after it has been seen; otherwise the empty steps
            // before the release would be taken for its end.
            if (!shown && made >= 0 && gone < 0) gone = step;
        });
        // The watch numbers its steps from 1 again, so the steps run before the hit are added
        // back. With a step of 1/60 s, 0.125 s would be step 8 and 0.38 s step 23, and the prop
        // would be first seen at step 15 of the watch.
        const int offset = fighter_test::step_of(0.125);
        EXPECT_EQ(made + offset, fighter_test::step_of(c.release));
        EXPECT_NEAR((gone + offset) * STEP, c.release + c.travel, 2 * STEP);
        EXPECT_FALSE(paw->is_busy());
        EXPECT_FALSE(paw->is_acting());
        EXPECT_EQ(paw->anim()->current_animation(), "idle");
        EXPECT_LT(glm::length(paw->model()->rotation() - Vector3(0.0f, engine::PI / 2.0f, 0.0f)), 1e-4f);
    }
}

TEST(Patchpaw, ItScratchesItsHeadNowAndThenWhileIdle) {
    ModelWorld world("patchpaw_flourish");
    auto* paw = spawn<MonsterPatchpaw>(world, "patchpaw", "Player", 0.0f);
    EXPECT_GE(paw->flourish_left(), 14.0);
    EXPECT_LE(paw->flourish_left(), 26.0);
    bool scratched = false;
    // The wait is drawn from 14 to 26 s, so 26.5 s outlasts even the longest one and the test does
    // not depend on the draw. The clip is looked for after each step because it may be over by the
    // end.
    fighter_test::step_watching(world, 26.5, [&](int) {
        scratched = scratched || paw->anim()->current_animation() == MonsterPatchpaw::FLOURISH;
    });
    EXPECT_TRUE(scratched);
    EXPECT_GE(paw->flourish_left(), 0.0);
}

TEST(Sproingo, ItFindsItsBodyAndSpringsAndEachMoveTakesItsTime) {
    struct Case {
        const char* move;
        double length, impact;
    };
    // Each impact falls before its length, as with the slam's 0.3 s in 0.59 s: play_attack answers
    // the impact, while the body stays busy for the full length.
    const Case cases[] = {{"bounce", 0.48, 0.3}, {"slam", 0.59, 0.3}, {"kick", 0.43, 0.18}, {"roll", 0.70, 0.38}};
    for (bool with_body : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.move) + (with_body ? "" : " without a body"));
            ModelWorld world(std::string("sproingo_") + c.move);
            auto* sproingo = spawn<MonsterSproingo>(world, "sproingo", "Player", -2.0f);
            ASSERT_NE(sproingo->model(), nullptr);
            ASSERT_NE(sproingo->body(), nullptr);
            EXPECT_EQ(sproingo->body()->name(), "Body_Shell");  // the last node named for a body
            if (!with_body) {
                sproingo->body()->queue_free();
                // queue_free only marks the node, so a frame must pass before it is gone and
                // body() answers null.
                world.frames(1);
                ASSERT_EQ(sproingo->body(), nullptr);
            }
            EXPECT_EQ(sproingo->springs().size(), 2u);
            vostrel::Fighter* foe = fighter_test::still_foe(world, 2.0f);
            // Impact and length are the same with and without a body, so losing the node may cost
            // the animation but must not change the timing of the fight.
            EXPECT_NEAR(sproingo->play_attack(move_of(*sproingo, c.move), foe), c.impact, 1e-9);
            EXPECT_TRUE(sproingo->is_busy());
            int freed = -1;
            fighter_test::step_watching(world, 1.0, [&](int step) {
                if (freed < 0 && !sproingo->is_busy()) freed = step;
            });
            EXPECT_NEAR(freed * STEP, c.length, 2 * STEP);
        }
    }
}

}  // namespace

namespace {

// The range 2 technique goes to a single move: bounce becomes Sky Hop at cost 9.0 and the kick
// keeps its own name, as with the champ's overlay above.
TEST(Sproingo, ALearnedRangeTwoTechniqueTakesOverTheBounceNotTheSpringKick) {
    ModelWorld world("sproingo_learned");
    auto* sproingo = spawn<MonsterSproingo>(world, "sproingo", "Player", 0.0f);
    sproingo->apply_profile(engine::Dictionary{
        {"learned", engine::Dictionary{{2, engine::Dictionary{{"name", "Sky Hop"}, {"cost", 9.0}}},
                                       {4, engine::Dictionary{{"name", "Far Call"}}}}}});
    EXPECT_EQ(move_of(*sproingo, "bounce").get("name").to_string(), "Sky Hop");
    EXPECT_DOUBLE_EQ(move_of(*sproingo, "bounce").get("cost").to_real(), 9.0);
    EXPECT_EQ(move_of(*sproingo, "kick").get("name").to_string(), "Spring Kick");
    // The range 4 technique finds no move to take over. It must be ignored, neither added as a new
    // move nor laid over one of another range.
    for (const vostrel::MoveRecord& move : sproingo->moves())
        EXPECT_NE(move.get("name").to_string(), "Far Call");
}

}  // namespace
