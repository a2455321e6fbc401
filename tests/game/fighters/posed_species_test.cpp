// The posed performers: the Sproingo's part animations, their lengths and answers, with and without a body.
#include <gtest/gtest.h>

#include <string>

#include "game/fighters/monster_sproingo.hpp"
#include "tests/game/fighters/performer_support.hpp"

namespace {

using engine::Vector3;
using fighter_test::ModelWorld;
using fighter_test::move_of;
using fighter_test::spawn;
using fighter_test::STEP;
using vostrel::MonsterSproingo;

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
