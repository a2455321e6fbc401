// The species factory, and every species without its model on disk: one error line naming it and its
// path, and a fighter that still answers every call.
#include "game/fighters/species_factory.hpp"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "engine/scene3d/animation_player.hpp"
#include "game/career/species.hpp"
#include "game/fighters/monster_haunt.hpp"
#include "game/fighters/monster_mossback.hpp"
#include "game/fighters/species_fighter.hpp"
#include "tests/game/fighters/fighter_world.hpp"

namespace {

using engine::Vector3;
using fighter_test::LogCapture;
using fighter_test::STEP;
using fighter_test::World;
using vostrel::Fighter;
using vostrel::SpeciesFactory;

TEST(SpeciesFactory, AnUnknownOrEmptyIdMakesAHaunt) {
    // The match is exact and case matters: "cairn" is a species, yet "Cairn" falls through to the
    // haunt just as an unknown or empty id does.
    for (const char* id : {"seraph", "", "Cairn", "haunt"}) {
        SCOPED_TRACE(id);
        std::unique_ptr<Fighter> fighter = SpeciesFactory::create(id);
        ASSERT_NE(fighter, nullptr);
        EXPECT_NE(dynamic_cast<vostrel::MonsterHaunt*>(fighter.get()), nullptr);
    }
    // A known id must not end in the fallback, which the loop above could not tell apart.
    std::unique_ptr<Fighter> mossback = SpeciesFactory::create("mossback");
    EXPECT_NE(dynamic_cast<vostrel::MonsterMossback*>(mossback.get()), nullptr);
}

TEST(SpeciesFactory, EachCallMakesANewChildlessFighterOutsideAnyScene) {
    for (const vostrel::SpeciesEntry& entry : vostrel::Species::CATALOG) {
        SCOPED_TRACE(entry.id);
        std::unique_ptr<Fighter> one = SpeciesFactory::create(entry.id);
        std::unique_ptr<Fighter> two = SpeciesFactory::create(entry.id);
        ASSERT_NE(one, nullptr);
        EXPECT_NE(one.get(), two.get());
        // typeid on a reference to a polymorphic object gives its concrete class, so this compares
        // the real species classes and not Fighter with itself.
        const Fighter& first = *one;
        const Fighter& second = *two;
        EXPECT_EQ(typeid(first), typeid(second));
        EXPECT_EQ(one->child_count(), 0u);
        EXPECT_FALSE(one->is_inside_tree());
        EXPECT_EQ(one->model(), nullptr);
        auto* species = dynamic_cast<vostrel::SpeciesFighter*>(one.get());
        ASSERT_NE(species, nullptr);
        EXPECT_EQ(species->species_id(), entry.id);
        // The move table needs no scene.
        one->build_moves();
        EXPECT_EQ(one->moves().size(), vostrel::SpeciesTable::moves(entry.id).size());
    }
}

TEST(SpeciesWithoutModels, EachLogsOneErrorAndStillAnswersEveryCall) {
    for (const vostrel::SpeciesEntry& entry : vostrel::Species::CATALOG) {
        SCOPED_TRACE(entry.id);
        fighter_test::ModelWorld world(std::string("bodiless_") + std::string(entry.id));  // no model on disk
        // Must be open before the fighter enters the world, since the missing model is reported
        // during that call.
        LogCapture log;
        Fighter* fighter = world.add(SpeciesFactory::create(entry.id), "Player");
        const std::vector<std::string> errors = log.at(engine::LogLevel::ERROR);
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 can match at the very start alone, so this tests for a prefix.
        EXPECT_EQ(errors[0].rfind("[fighter] ", 0), 0u);
        EXPECT_NE(errors[0].find(std::string(entry.name)), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(std::string(entry.glb)), std::string::npos) << errors[0];
        EXPECT_EQ(fighter->model(), nullptr);
        EXPECT_EQ(fighter->anim(), nullptr);
        EXPECT_EQ(fighter->monster_name(), std::string(entry.name));
        EXPECT_EQ(fighter->hp(), vostrel::SpeciesTable::row(entry.id)->hp);
        EXPECT_DOUBLE_EQ(fighter->visual_height(), 3.5);
        EXPECT_DOUBLE_EQ(fighter->strike_reach(), 1.47);
        EXPECT_FALSE(fighter->play_travel(1.0, true));
        fighter->set_battle_footwork(true);
        EXPECT_FALSE(fighter->play_travel(1.0, true));

        // The time returned by an attack without a body. The same value picks the knock-out check
        // at the end, where comparing with 0.35 exactly is sound because it is the same literal.
        const double bodiless = entry.id == "spirit_puppet" || entry.id == "vesper" ? 0.35 : 0.3;
        for (const vostrel::MoveRecord& move : fighter->moves()) {
            EXPECT_DOUBLE_EQ(fighter->play_attack(move, world.arena), bodiless);
            EXPECT_FALSE(fighter->is_busy());
        }
        // Counted after the attacks and compared three seconds later, so a delayed prop that is
        // left behind, or a node wrongly removed, shows up as a difference.
        const size_t props = world.arena->child_count();
        world.step(3.0);
        EXPECT_EQ(world.arena->child_count(), props);

        fighter->coil();
        fighter->contact_pose(20);
        EXPECT_EQ(fighter->scale(), Vector3(1.0f));
        fighter->flatten(0.2);
        // Sampled half way through the 0.2 s flattening; the longer step after it lets the pose
        // end before the next calls.
        world.step(0.1);
        EXPECT_LT(fighter->scale().y, 0.5f);
        world.step(1.0);
        fighter->play_hit();
        fighter->dodge(0.16, 0.75);
        world.step(1.5);
        EXPECT_FALSE(fighter->is_busy());
        fighter->take_damage(10, std::nullopt, "punch", "heavy");
        EXPECT_EQ(fighter->hp(), vostrel::SpeciesTable::row(entry.id)->hp - 10);
        world.step(3.0);
        // The hit and the dodge may shift the fighter for a while, but it must end exactly on its
        // starting x.
        EXPECT_EQ(fighter->position().x, 0.0f);
        int deaths = 0;
        fighter->died.connect(nullptr, [&deaths] { ++deaths; });
        fighter->take_damage(1000);
        // No step is run in between, so the signal has to fire inside take_damage itself, and
        // once.
        EXPECT_EQ(deaths, 1);
        world.step(0.7);
        // The spirit puppet and the vesper play nothing at their knock-out; the others tip over.
        if (bodiless == 0.35)
            EXPECT_LT(std::fabs(fighter->rotation().z), 1.0f);
        else
            EXPECT_NEAR(std::fabs(fighter->rotation().z), engine::PI / 2.0f, 1e-4);
        // Still the one error from entering the world: none of the calls above may log another.
        EXPECT_EQ(log.at(engine::LogLevel::ERROR).size(), 1u);
    }
}

}  // namespace
