// The posed performers: the Patchpaw's kicks, the contact performance of its High Kick in footwork, its
// ranged poses and projectiles and its flourish; the Sproingo's part animations, their lengths and answers,
// with and without a body.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "game/fighters/monster_patchpaw.hpp"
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
using vostrel::MonsterSproingo;

// A battle that a baked performance can stand in.
class Stage : public engine::Node3D, public vostrel::BattleHost, public vostrel::PerformanceStage {
public:
    Stage() : engine::Node3D("Stage") {}
    bool pvp() const override { return false; }
    bool is_over() const override { return false; }
    double min_gap() const override { return 1.2; }
    bool locked_distance() const override { return false; }
    void adopt_performance_position(vostrel::Performer& mover) override { (void)mover; }
};

TEST(Patchpaw, TheHighKickIsAContactPerformanceInFootworkAndAKickInPlaceOtherwise) {
    {
        ModelWorld world("patchpaw_performance");
        Stage* stage = world.tree.root()->add_child(std::make_unique<Stage>());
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
        EXPECT_NEAR(answer, performance->approach_time() + vostrel::ContactPerformance::STRIKE_TIME, 1e-9);
        // No clip end frees the body while the performance holds it.
        bool freed_early = false;
        fighter_test::step_watching(world, 5.0, [&](int) {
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
        world.frames(1);
        EXPECT_EQ(world.count_named("ContactPerformance"), 0);
    }
}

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
        world.step(0.125);
        paw->play_hit();
        int made = -1, gone = -1;
        fighter_test::step_watching(world, 1.5, [&](int step) {
            const bool shown = fighter_test::arena_prop(world, c.prop) != nullptr;
            if (shown && made < 0) made = step;
            if (!shown && made >= 0 && gone < 0) gone = step;
        });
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
                world.frames(1);
                ASSERT_EQ(sproingo->body(), nullptr);
            }
            EXPECT_EQ(sproingo->springs().size(), 2u);
            vostrel::Fighter* foe = fighter_test::still_foe(world, 2.0f);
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
