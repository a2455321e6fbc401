// Chef Ghost, Postlurk and Sasquatch: the returned impact times, the postlurk's letters with their ticket,
// the sasquatch's ground ring, and how each species wins.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/fighters/monster_chefghost.hpp"
#include "game/fighters/monster_postlurk.hpp"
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

// Pins the time each attack returns, which is when its damage is due. A change to a release or a
// flight shows up here first, as the tolerance is far below a step.
TEST(ThrownSpecies, ImpactTimesByMove) {
    struct Case {
        const char* species;
        const char* move;
        double impact;
    };
    const Case cases[] = {
        {"chefghost", "jab", 0.375},  {"chefghost", "bolt", 0.925}, {"chefghost", "beam", 1.173},
        {"sasquatch", "bolt", 0.983}, {"sasquatch", "slam", 0.847}, {"sasquatch", "banana", 1.333},
        {"postlurk", "bolt", 0.72},   {"postlurk", "beam", 0.82},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.species) + " " + c.move);
        ModelWorld world(std::string("impact_") + c.species + c.move);
        Fighter* fighter = spawn(world, c.species, "Player", -2.6f);
        Fighter* foe = fighter_test::still_foe(world, 2.6f);
        EXPECT_NEAR(fighter->play_attack(move_of(*fighter, c.move), foe), c.impact, 1e-9);
        // No frame has run yet, so the body must be locked by the call itself. A second attack
        // could otherwise start before the first has moved.
        EXPECT_TRUE(fighter->is_busy());
    }
}

TEST(ThrownSpecies, TheChefsPuffsArePepperAndCold) {
    EXPECT_EQ(vostrel::MonsterChefghost::tint("bolt"), (engine::Color{0.86f, 0.72f, 0.35f, 1.0f}));
    EXPECT_EQ(vostrel::MonsterChefghost::tint("beam"), (engine::Color{0.68f, 0.84f, 0.95f, 1.0f}));
    ModelWorld world("chef_puff");
    Fighter* chef = spawn(world, "chefghost", "Player", -2.6f);
    Fighter* foe = fighter_test::still_foe(world, 2.6f);
    chef->play_attack(move_of(*chef, "beam"), foe);
    // At 0.84 s the beam's puff is out and its impact at 1.173 s is still to come, so the node can
    // be inspected in flight.
    world.step(0.84);
    auto* puff = dynamic_cast<engine::MeshInstance3D*>(arena_prop(world, "ChefPuff"));
    ASSERT_NE(puff, nullptr);
    auto material =
        std::dynamic_pointer_cast<engine::StandardMaterial>(puff->surface_override_material(0));
    ASSERT_TRUE(material);
    // Blue tells the two tints apart: it is 0.95 for the beam and 0.35 for the bolt. The check
    // shows that the colour for this move reached the material.
    EXPECT_NEAR(material->emission.b, 0.95f, 1e-6);
}

// Letters sent by the step in which each appeared, and where each was aimed (read on its last frame).
struct Volley {
    // The three lists run in parallel: index i is the i-th letter in order of first appearance, so
    // sent_at[0] belongs to the same letter as last_seen[0].
    std::vector<int> sent_at;
    std::vector<Vector3> last_seen;
    std::vector<Vector3> before_last;
    // Where the letter was one step after it was last seen: its arrival.
    Vector3 arrival(size_t i) const { return last_seen[i] + (last_seen[i] - before_last[i]); }
};

// Looks through the arena after each step and keeps a record of every letter found. Letters are
// removed on arrival, so their paths have to be gathered while they fly.
Volley watch_letters(ModelWorld& world, double seconds, const std::function<void(int)>& each = nullptr) {
    Volley volley;
    std::vector<engine::Node3D*> known;
    step_watching(world, seconds, [&](int step) {
        // The callback runs before the scan, so a hit given in a step has already been dealt with
        // when that step's letters are recorded.
        if (each) each(step);
        for (engine::Node* child : world.arena->children()) {
            // Compares the beginning of the name, so letters whose names carry a suffix are
            // counted as well.
            if (child->name().rfind("PostlurkLetter", 0) != 0) continue;
            auto* letter = dynamic_cast<engine::Node3D*>(child);
            size_t i = 0;
            while (i < known.size() && known[i] != letter) ++i;
            // A letter is recognized by its address. One not yet in the list is new, and this step
            // is the one in which it was sent.
            if (i == known.size()) {
                known.push_back(letter);
                volley.sent_at.push_back(step);
                volley.last_seen.push_back(letter->position());
            }
            // Grows the list for a new letter, then shifts the positions along. Seen at x = 1.0,
            // 1.5 and 2.0, a letter ends with before_last 1.5 and last_seen 2.0, and arrival adds
            // the last stride to give 2.5. After a single sighting both are equal and arrival is
            // that same point.
            volley.before_last.resize(volley.last_seen.size());
            volley.before_last[i] = volley.last_seen[i];
            volley.last_seen[i] = letter->position();
        }
    });
    return volley;
}

TEST(Postlurk, JunkMailSendsFourLettersAtTheirSpreadPoints) {
    ModelWorld world("junk_mail");
    Fighter* postlurk = spawn(world, "postlurk", "Player", -2.6f);
    Fighter* foe = fighter_test::still_foe(world, 2.6f);
    const double release = 0.54, flight = 0.28;
    // The returned time is that of the first letter: 0.54 + 0.28 = 0.82. The others follow and do
    // not delay the hit.
    EXPECT_NEAR(postlurk->play_attack(move_of(*postlurk, "beam"), foe), release + flight, 1e-9);
    // The last letter leaves at 0.54 + 3 * 0.07 = 0.75 s and lands at 1.03 s, so 1.5 s covers all
    // of them.
    const Volley volley = watch_letters(world, 1.5);
    ASSERT_EQ(volley.sent_at.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(volley.sent_at[i], step_of(release + 0.07 * i));
        // The aim is a point 1.2 above the foe's floor position, moved by the letter's own spread.
        // Letter 2, for example, goes for (2.6, 1.0, 0.18).
        const Vector3 aim = Vector3(2.6f, 1.2f, 0.0f) + vostrel::MonsterPostlurk::spread(i);
        EXPECT_LT(glm::length(volley.arrival(static_cast<size_t>(i)) - aim), 0.05f);
    }
    EXPECT_TRUE(engine::is_equal_approx(vostrel::MonsterPostlurk::spread(1), Vector3(0.0f, 0.12f, 0.0f)));
    EXPECT_TRUE(engine::is_equal_approx(vostrel::MonsterPostlurk::spread(2), Vector3(0.0f, -0.2f, 0.18f)));
    EXPECT_TRUE(engine::is_equal_approx(vostrel::MonsterPostlurk::spread(3), Vector3(0.0f, -0.08f, 0.36f)));
    EXPECT_EQ(arena_prop(world, "PostlurkLetter"), nullptr);
}

TEST(Postlurk, AHitStopsTheLettersNotYetSent) {
    const double release = 0.54;
    struct Case {
        double hit_at;
        size_t sent;
    };
    // 0.1 s after the first letter: letter 1 (0.07 s) has gone, letters 2 and 3 never go.
    for (const Case c : {Case{release + 0.1, 2}, Case{release - 0.2, 0}}) {
        SCOPED_TRACE(c.hit_at);
        ModelWorld world("junk_mail_hit");
        Fighter* postlurk = spawn(world, "postlurk", "Player", -2.6f);
        Fighter* foe = fighter_test::still_foe(world, 2.6f);
        postlurk->play_attack(move_of(*postlurk, "beam"), foe);
        const Volley volley = watch_letters(world, 1.5, [&](int step) {
            // Equality makes the hit fall in a single step. In the second case that is at 0.34 s,
            // before the first release, so the whole volley is dropped.
            if (step == step_of(c.hit_at)) postlurk->play_hit();
        });
        EXPECT_EQ(volley.sent_at.size(), c.sent);
    }
}

// The slam strikes the ground and is placed from the sasquatch itself, so it must go ahead even
// when the foe is gone. A thrown rock needs a target and is left out.
TEST(Sasquatch, TheGroundRingIsMadeWithoutATargetAndStaysInFront) {
    ModelWorld world("shockwave");
    Fighter* sasquatch = spawn(world, "sasquatch", "Player", -2.6f);
    Fighter* foe = fighter_test::still_foe(world, 2.6f);
    const double release = 0.667;
    sasquatch->play_attack(move_of(*sasquatch, "slam"), foe);
    // Freed right after the attack began, so the foe is gone long before the release at 0.667 s.
    foe->queue_free();
    int made = -1, gone = -1;
    step_watching(world, 1.5, [&](int step) {
        engine::Node3D* ring = arena_prop(world, "SasquatchShockwave");
        if (ring != nullptr && made < 0) made = step;
        if (ring != nullptr) {
            // Checked in each step in which the ring exists, so a ring that travels would fail. It
            // stays at x = -1.4, 1.2 in front of the thrower, just above the floor.
            EXPECT_NEAR(ring->position().x, -2.6f + 1.2f, 1e-4);
            EXPECT_NEAR(ring->position().y, 0.08f, 1e-4);
        }
        if (ring == nullptr && made >= 0 && gone < 0) gone = step;
    });
    EXPECT_EQ(made, step_of(release));
    // The ring lives 0.45 s from its release and so ends at about 1.117 s, with up to two steps
    // allowed for the removal.
    EXPECT_GE(gone * STEP, release + 0.45);
    EXPECT_LE(gone * STEP, release + 0.45 + 2 * STEP);
    // No rock for a foe that is gone.
    sasquatch->play_attack(move_of(*sasquatch, "bolt"), nullptr);
    world.step(1.2);
    EXPECT_EQ(arena_prop(world, "SasquatchRock"), nullptr);
}

TEST(ThrownSpecies, ThePostlurksWinPlaysOnceTheOthersLoop) {
    for (const char* id : {"postlurk", "chefghost", "sasquatch"}) {
        SCOPED_TRACE(id);
        ModelWorld world(std::string("win_") + id);
        Fighter* fighter = spawn(world, id, "Player", 0.0f);
        fighter->play_win();
        EXPECT_EQ(fighter->anim()->current_animation(), "win");
        world.step(2.5);  // the fixture's win lasts 2 s
        // The wait is longer than one pass of the clip, which separates the two kinds: a win
        // played once has given way to idle, while a looped one is in its second pass.
        if (std::string(id) == "postlurk") {
            EXPECT_EQ(fighter->anim()->current_animation(), "idle");
            EXPECT_FALSE(fighter->is_busy());
        } else {
            EXPECT_EQ(fighter->anim()->current_animation(), "win");
        }
    }
}

}  // namespace
