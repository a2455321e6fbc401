// Kettlewisp, Haunt and Spectre: the shard's four stabs at the point where the foe stood, its return on
// defeat; the hat's boomerang and its fallback beam; the wisp fist's slam, its fade and its end; and that
// a hit cancels none of them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/rng.hpp"
#include "game/fighters/monster_haunt.hpp"
#include "game/fighters/monster_kettlewisp.hpp"
#include "game/fighters/monster_spectre.hpp"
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

// The steps at which the shard's x (toward the foe) peaks: the end of each thrust.
std::vector<int> thrust_peaks(const std::vector<float>& x) {
    std::vector<int> peaks;
    // A peak must rise clearly from the sample before it and not be passed by the one after, so a
    // held plateau counts once, at its first sample: {0, 0.1, 0.1, 0.05} gives {1}. A NAN at i or
    // beside it fails a comparison, so steps around a missing shard yield no peak. With fewer than
    // three samples the loop body does not run, because both neighbours must exist.
    for (size_t i = 1; i + 1 < x.size(); ++i)
        if (x[i] > x[i - 1] + 1e-5f && x[i] >= x[i + 1] - 1e-6f && !std::isnan(x[i - 1])) peaks.push_back(static_cast<int>(i));
    return peaks;
}

TEST(Kettlewisp, FourStabsLandOnWhereTheFoeStoodEvenAsItWalksAway) {
    for (bool with_parts : {true, false}) {
        SCOPED_TRACE(with_parts ? "model shard" : "built shard");
        ModelWorld world(with_parts ? "shard_parts" : "shard_built");
        engine::ScopedRng seeded(3);
        fixture::SpeciesModelOptions options;
        if (!with_parts) options.without = {"shard", "shard_glaze"};
        auto* kettle = spawn<vostrel::MonsterKettlewisp>(world, "kettlewisp", "Player", -2.0f, options);
        Fighter* foe = fighter_test::still_foe(world, 2.0f);
        EXPECT_NEAR(kettle->play_attack(move_of(*kettle, "shard"), foe), 2.145, 1e-9);
        const float stood = foe->global_position().x;
        // The NAN in slot 0 makes index n stand for the n-th call of the watcher, so a peak's
        // index times STEP reads as its time.
        std::vector<float> x(1, NAN);
        step_watching(world, 2.4, [&](int) {
            foe->set_position(foe->position() + Vector3(0.02f, 0.0f, 0.0f));  // it walks away
            engine::Node3D* shard = arena_prop(world, with_parts ? "ShardProp" : "Shard");
            x.push_back(shard != nullptr ? shard->global_position().x : NAN);
        });
        const std::vector<int> peaks = thrust_peaks(x);
        // Fatal on failure, because the loop below indexes peaks 0 to 3; further peaks after the
        // fourth are allowed.
        ASSERT_GE(peaks.size(), 4u);
        // Without the model's shard the "shard" clip is gone too, and the stabs start at once.
        const double shift = with_parts ? 0.0 : vostrel::MonsterKettlewisp::BREAK_OFF;
        const double landings[4] = {1.485 - shift, 1.705 - shift, 1.925 - shift, 2.145 - shift};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(peaks[static_cast<size_t>(i)] * STEP, landings[i], 2.5 * STEP);
            // Short of the spot where the foe stood, by the body radius less the thrust's depth.
            const double depth = i == 3 ? 0.26 : 0.11;
            // With the foe starting at 2.0, the first three thrusts should end near 2.0 - 0.62 +
            // 0.11 = 1.49 and the deeper last one near 2.0 - 0.62 + 0.26 = 1.64. The walk adds
            // 0.02 per call, so eleven calls already move the foe 0.22, more than the 0.21
            // allowed: a shard that tracked it would miss the window.
            EXPECT_NEAR(x[static_cast<size_t>(peaks[static_cast<size_t>(i)])], stood - 0.62 + depth, 0.21);
        }
        if (with_parts) {
            EXPECT_TRUE(kettle->is_busy());
        }
        // 2.4 s is past the last landing but not past the end of the move with the model's shard;
        // one more second covers the rest.
        world.step(1.0);
        EXPECT_FALSE(kettle->is_busy());
        EXPECT_EQ(arena_prop(world, "Shard"), nullptr);
        for (engine::Node3D* part : kettle->shard_parts()) EXPECT_TRUE(part->is_visible());
    }
}

TEST(Kettlewisp, DefeatedBetweenStabsItsShardComesHomeAndItStaysBusy) {
    ModelWorld world("shard_defeat");
    auto* kettle = spawn<vostrel::MonsterKettlewisp>(world, "kettlewisp", "Player", -2.0f);
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    kettle->play_attack(move_of(*kettle, "shard"), foe);
    // 1.6 s falls between the first landing at 1.485 and the second at 1.705, so the prop is out
    // in the arena and the model's own parts are hidden while it stands in for them.
    world.step(1.6);
    ASSERT_NE(arena_prop(world, "ShardProp"), nullptr);
    for (engine::Node3D* part : kettle->shard_parts()) EXPECT_FALSE(part->is_visible());
    kettle->play_hit();  // a hit does not stop it
    world.frames(2);
    ASSERT_NE(arena_prop(world, "ShardProp"), nullptr);
    kettle->take_damage(10000.0);
    world.step(1.0);
    EXPECT_EQ(arena_prop(world, "ShardProp"), nullptr);
    for (engine::Node3D* part : kettle->shard_parts()) EXPECT_TRUE(part->is_visible());
    EXPECT_TRUE(kettle->is_busy());
}

TEST(Haunt, TheHatReachesTheFoeAtTheImpactAndComesHomeToWhereTheHauntIsNow) {
    ModelWorld world("hatrang");
    auto* haunt = spawn<vostrel::MonsterHaunt>(world, "haunt", "Player", -2.0f);
    ASSERT_NE(haunt->fedora(), nullptr);
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    // The table's release plus travel for this move: 0.75 + 0.38.
    EXPECT_NEAR(haunt->play_attack(move_of(*haunt, "hatrang"), foe), 1.13, 1e-9);
    Vector3 at_impact(0.0f), last(0.0f);
    int made = -1;
    // Starts true so that the check below fails if the sample at 1.0 s is not taken.
    bool worn_mid_flight = true;
    step_watching(world, 1.7, [&](int step) {
        engine::Node3D* hat = arena_prop(world, "HauntHat");
        if (hat != nullptr && made < 0) made = step;
        if (step == step_of(1.13) && hat != nullptr) at_impact = hat->global_position();
        // Shortly after the impact at 1.13, with the hat on its way back, the haunt is hit and
        // moved one unit further off. The hat must then come home to the new place, not to the one
        // it was thrown from.
        if (step == step_of(1.2)) {
            haunt->play_hit();  // no ticket: the hat flies on
            haunt->set_position(Vector3(-3.0f, 0.0f, 0.0f));
        }
        if (step == step_of(1.0)) worn_mid_flight = haunt->fedora()->is_visible();
        if (hat != nullptr) last = hat->global_position();
    });
    EXPECT_EQ(made, step_of(0.33));
    EXPECT_LT(glm::length(at_impact - Vector3(2.0f, 1.5f, 0.0f)), 0.05f);
    EXPECT_FALSE(worn_mid_flight);
    EXPECT_EQ(arena_prop(world, "HauntHat"), nullptr);
    // Home to where the haunt stands now, within the last step of the flight.
    EXPECT_LT(glm::length(last - haunt->to_global(vostrel::MonsterHaunt::HAT_WORN)), 0.25f);
    EXPECT_TRUE(haunt->fedora()->is_visible());
}

TEST(Haunt, WithoutAFedoraTheHatrangSendsItsBeamAtTheHatsRelease) {
    ModelWorld world("hatrang_bare");
    fixture::SpeciesModelOptions options;
    options.without = {"Fedora"};
    auto* haunt = spawn<vostrel::MonsterHaunt>(world, "haunt", "Player", -2.0f, options);
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    EXPECT_NEAR(haunt->play_attack(move_of(*haunt, "hatrang"), foe), 1.13, 1e-9);
    int made = -1, gone = -1;
    step_watching(world, 1.5, [&](int step) {
        const bool shot = arena_prop(world, "HauntBeam") != nullptr;
        if (shot && made < 0) made = step;
        if (!shot && made >= 0 && gone < 0) gone = step;
    });
    // The beam starts at the table's release, 0.75, and not at 0.33, where the hat prop appears in
    // the test above. It lasts about 0.3 s and is gone before the returned 1.13.
    EXPECT_EQ(made, step_of(0.75));
    EXPECT_NEAR(gone * STEP, 1.05, 2 * STEP);
}

TEST(Spectre, TheFistSlamsAtTheImpactAndGoesWithItsTendril) {
    ModelWorld world("wisp_fist");
    engine::FakeClock clock;
    // The clock is declared before this guard, so the guard is destroyed first and does not
    // outlive the clock it refers to.
    engine::ScopedClock pinned(clock);
    auto* spectre = spawn<vostrel::MonsterSpectre>(world, "spectre", "Player", -2.0f);
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    EXPECT_NEAR(spectre->play_attack(move_of(*spectre, "wispfist"), foe), 1.22, 1e-9);
    Vector3 at_slam(0.0f);
    int gone = -1;
    step_watching(world, 3.6, [&](int step) {
        engine::Node3D* fist = arena_prop(world, "WispFist");
        if (step == step_of(0.5)) spectre->play_hit();
        if (step == step_of(1.22) + 1 && fist != nullptr) at_slam = fist->global_position();
        // A missing fist counts as gone from 1.1 s on, once the release at 1.0 has passed. Before
        // the release it still hangs under the spectre, as the next test shows.
        if (step > step_of(1.1) && fist == nullptr && gone < 0) gone = step;
    });
    EXPECT_LT(glm::length(at_slam - Vector3(2.0f, 0.7f, 0.0f)), 0.05f);
    EXPECT_NEAR(gone * STEP, 3.25, 3 * STEP);
    EXPECT_EQ(spectre->find_child("WispTendril"), nullptr);
}

TEST(Spectre, WithTheFoeGoneAtTheReleaseTheFistFadesWhereItHovers) {
    ModelWorld world("wisp_fade");
    auto* spectre = spawn<vostrel::MonsterSpectre>(world, "spectre", "Player", -2.0f);
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    spectre->play_attack(move_of(*spectre, "wispfist"), foe);
    world.step(0.9);
    // At 0.9 s the release at 1.0 is still to come, so the attack loses its target while the fist
    // hovers. The pointer must not be used after this line.
    foe->queue_free();
    engine::Node* fist = spectre->find_child("WispFist");
    ASSERT_NE(fist, nullptr);
    const Vector3 hover = static_cast<engine::Node3D*>(fist)->global_position();
    world.step(0.2);
    // Looked up again rather than reused, since the node may have been freed during the step.
    fist = spectre->find_child("WispFist");
    ASSERT_NE(fist, nullptr);  // still under the model, fading
    EXPECT_LT(glm::length(static_cast<engine::Node3D*>(fist)->global_position() - hover), 0.05f);
    world.step(0.3);
    EXPECT_EQ(spectre->find_child("WispFist"), nullptr);
}

}  // namespace
