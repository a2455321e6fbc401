// Bellwraith, Filament and Spirit Puppet, driven by their clips' playing positions: the bell's rings,
// tether, echoes and sounds, the filament's bolt and pulse, the puppet's ember and beam, and the clearing
// of every effect on a stun or a hit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/fighters/glow_dressing.hpp"
#include "game/fighters/monster_bellwraith.hpp"
#include "game/fighters/monster_filament.hpp"
#include "game/fighters/monster_spirit_puppet.hpp"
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
using vostrel::MonsterBellwraith;

// A step at or after time t, by at most two steps (effects follow the clip position the player reports,
// which the frame's animation stage advances after the fighter's update).
void expect_at(int step, double t) {
    // The slack of 1e-9 only absorbs rounding. For a cue at 1.04 s, 1.04 * 128 is 133.12, so steps
    // 134 and 135 pass. An effect that never showed leaves its step at -1 and fails here.
    EXPECT_GE(step * STEP, t - 1e-9);
    EXPECT_LE(step * STEP, t + 2 * STEP + 1e-9);
}

// The first step at which `on` holds, and the first one after it at which it no longer does.
struct Window {
    int from = -1;
    int until = -1;
    // Records one window only: once both ends are set, a later reappearance changes nothing.
    // Hidden steps before the first showing are not an end, hence the test on `from`.
    void see(int step, bool on) {
        if (on && from < 0) from = step;
        if (!on && from >= 0 && until < 0) until = step;
    }
};

TEST(Bellwraith, DeathKnellRingsAtItsCueAndEverySoundFiresOnce) {
    ModelWorld world("bell_knell");
    auto* bell = spawn<MonsterBellwraith>(world, "bellwraith", "Player", -2.0f);
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    EXPECT_NEAR(bell->play_attack(move_of(*bell, "hook"), foe), 1.9, 1e-9);
    Window ring;
    step_watching(world, 2.1, [&](int step) { ring.see(step, bell->ring(0)->is_visible()); });
    expect_at(ring.from, 1.04);  // the first step whose position is past the cue
    EXPECT_EQ(bell->sounds(), (std::vector<std::string>{"knell"}));
    world.step(0.3);  // the clip ends, clearing the effects
    EXPECT_FALSE(bell->ring(0)->is_visible());
    EXPECT_FALSE(bell->is_busy());
    // The sound list carries over from one attack to the next, so a second knell shows that firing
    // once per attack does not silence the following attack.
    bell->play_attack(move_of(*bell, "jab"), foe);
    world.step(1.2);
    EXPECT_EQ(bell->sounds(), (std::vector<std::string>{"knell", "knell"}));
}

TEST(Bellwraith, TheTetherReachesTheFoeAtTheImpactHoldsAndComesBack) {
    ModelWorld world("bell_tether");
    auto* bell = spawn<MonsterBellwraith>(world, "bellwraith", "Player", -2.0f);
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    EXPECT_NEAR(bell->play_attack(move_of(*bell, "bolt"), foe), 1.55, 1e-9);
    Window shown;
    // A hidden ring is stored as -1, which no distance can be, so there is one entry for every
    // step watched and a step number can serve as an index.
    std::vector<float> reach;  // distance of the tether's end (ring 0) from the foe's point
    step_watching(world, 2.45, [&](int step) {
        shown.see(step, bell->tether()->is_visible());
        const Vector3 foe_point = foe->global_position() + Vector3(0.0f, 1.2f, 0.0f);
        reach.push_back(bell->ring(0)->is_visible() ? glm::length(bell->ring(0)->global_position() - foe_point) : -1.0f);
    });
    expect_at(shown.from, 1.0);
    expect_at(shown.until, 2.3);
    // The three times lie just after the impact at 1.55 s and span the hold, when the end must
    // stay on the foe. The fighters stand 4 apart, so at 1.3 s the end is still more than 1 short,
    // and by 2.2 s it is over 3 away again.
    for (double t : {1.56, 1.65, 1.74}) EXPECT_LT(reach[static_cast<size_t>(step_of(t)) - 1], 0.01f) << t;
    EXPECT_GT(reach[static_cast<size_t>(step_of(1.3)) - 1], 1.0f);
    EXPECT_GT(reach[static_cast<size_t>(step_of(2.2)) - 1], 3.0f);
    // Read after the tether has been hidden, so its last mesh has to outlive the showing.
    EXPECT_EQ(bell->tether()->mesh()->surface(0).vertex_count(), 50u);
    EXPECT_EQ(bell->sounds(), (std::vector<std::string>{"hook"}));
}

TEST(Bellwraith, TheChoirsEchoesLeaveInTurnReachTheFoeAndTheFinalRingOpens) {
    ModelWorld world("bell_choir");
    auto* bell = spawn<MonsterBellwraith>(world, "bellwraith", "Player", -2.0f);
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    // The callback below dereferences all three echoes at every step, so the highest index is
    // checked first.
    ASSERT_NE(bell->echo(2), nullptr);
    EXPECT_NEAR(bell->play_attack(move_of(*bell, "beam"), foe), 3.3, 1e-9);
    Window echoes[3], final_ring;
    // The huge starting value makes an echo fail the distance check if its arrival step is never
    // sampled.
    float arrival[3] = {1e9f, 1e9f, 1e9f};
    step_watching(world, 3.7, [&](int step) {
        for (int i = 0; i < 3; ++i) {
            echoes[i].see(step, bell->echo(i)->is_visible());
            const double reach_at = 3.2 + 0.11 * i;
            // Sampled one step after the arrival time, because the effects follow a clip position
            // that advances after the fighter's update. Echo 2, for instance, is due at 3.2 + 0.22
            // = 3.42 s.
            if (step == step_of(reach_at) + 1)
                arrival[i] = glm::length(bell->echo(i)->global_position() - foe->global_position() -
                                         Vector3(0.0f, 0.35f, 0.0f));
        }
        // A window keeps its first opening, so any showing of ring 0 earlier in the clip would
        // hide the final one. Watching only after 3.0 s leaves room for the opening at 3.24 s.
        if (step * STEP > 3.0) final_ring.see(step, bell->ring(0)->is_visible());
    });
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The echoes leave 0.11 s apart, at 1.55, 1.66 and 1.77 s, but all of them vanish together
        // at 3.6 s.
        expect_at(echoes[i].from, 1.55 + 0.11 * i);
        expect_at(echoes[i].until, 3.6);
        EXPECT_LT(arrival[i], 0.05f);
    }
    expect_at(final_ring.from, 3.24);
    EXPECT_EQ(bell->sounds(), (std::vector<std::string>{"choir"}));
}

TEST(Bellwraith, AStunClearsTheEffectsForTheRestOfTheClip) {
    ModelWorld world("bell_stun");
    auto* bell = spawn<MonsterBellwraith>(world, "bellwraith", "Player", -2.0f);
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    bell->play_attack(move_of(*bell, "beam"), foe);
    // By 1.7 s echoes 0 and 1 have left, while echo 2, due at 1.77 s, has not. The stun must
    // therefore both hide what is out and hold back what is still to come.
    world.step(1.7);
    ASSERT_TRUE(bell->echo(0)->is_visible());
    bell->set_stunned(0.2);
    world.frames(1);
    EXPECT_TRUE(bell->bell_move().empty());
    bool any = false;
    // The stun lasts only 0.2 s, but the watch runs on to about 3.5 s of the attack, past the
    // final ring's cue at 3.24 s, so effects that return when the stun wears off are caught.
    step_watching(world, 1.8, [&](int) {
        for (int i = 0; i < 3; ++i) any = any || bell->echo(i)->is_visible() || bell->ring(i)->is_visible();
    });
    EXPECT_FALSE(any);
    EXPECT_EQ(bell->sounds().size(), 1u);
}

TEST(Filament, TheOverloadBoltLeavesTheHeadPointAndOtherBoltsLeaveAboveIt) {
    struct Case {
        const char* move;
        double from, until;
    };
    // In both cases the bolt appears 0.05 s before the contact that play_attack answers (3.15 and
    // 0.96) and stays for 0.35 s.
    for (const Case c : {Case{"beam", 3.10, 3.45}, Case{"jab", 0.91, 1.26}}) {
        SCOPED_TRACE(c.move);
        ModelWorld world(std::string("filament_") + c.move);
        auto* filament = spawn<vostrel::MonsterFilament>(world, "filament", "Player", -2.0f);
        ASSERT_NE(filament->dressing(), nullptr);
        Fighter* foe = fighter_test::still_foe(world, 2.0f);
        const bool beam = std::string(c.move) == "beam";
        EXPECT_NEAR(filament->play_attack(move_of(*filament, c.move), foe), beam ? 3.15 : 0.96, 1e-9);
        Window bolt, pulse;
        int builds_while_shown = 0;
        Vector3 first_point(0.0f), expected_start(0.0f);
        step_watching(world, c.until + 0.2, [&](int step) {
            const int before = filament->bolt_builds();
            bolt.see(step, filament->bolt()->is_visible());
            pulse.see(step, filament->pulse()->is_visible());
            if (filament->bolt()->is_visible()) {
                ++builds_while_shown;
                const engine::Surface& strip = filament->bolt()->mesh()->surface(0);
                EXPECT_EQ(strip.vertex_count(), 42u);
                // The strip's first two vertices are the two edges of its starting end, so their
                // midpoint is where the bolt begins. Both points are overwritten at each visible
                // step, so the check after the loop compares the last one shown.
                first_point = (strip.positions[0] + strip.positions[1]) * 0.5f;
                expected_start = beam ? filament->dressing()->head_world()
                                      : filament->global_position() + Vector3(0.0f, 1.9f, 0.0f);
            }
            (void)before;
        });
        expect_at(bolt.from, c.from);
        expect_at(bolt.until, c.until);
        // Equal counts mean the strip is rebuilt once for each step it is visible and not while it
        // is hidden.
        EXPECT_EQ(builds_while_shown, filament->bolt_builds());
        EXPECT_LT(glm::length(first_point - expected_start), 0.05f);
        if (beam) {
            expect_at(pulse.from, 3.15);
        } else {
            // -1 means the pulse never showed: it belongs to the overload alone and starts at that
            // attack's contact.
            EXPECT_EQ(pulse.from, -1);
        }
    }
}

TEST(Filament, AHitCutsTheAttackClip) {
    ModelWorld world("filament_hit");
    auto* filament = spawn<vostrel::MonsterFilament>(world, "filament", "Player", -2.0f);
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    filament->play_attack(move_of(*filament, "beam"), foe);
    world.step(0.5);
    filament->play_hit();
    EXPECT_EQ(filament->anim()->current_animation(), "hit");
    // Only 1.1 s have passed since the attack began, far short of its contact at 3.15 s, so it is
    // the end of the hit clip that frees the body, not the attack running out.
    world.step(0.6);
    EXPECT_FALSE(filament->is_busy());
    EXPECT_EQ(filament->anim()->current_animation(), "idle");
}

TEST(SpiritPuppet, TheEmberLeavesAtItsReleaseEvenAfterAHitAndTheBeamIsThickestInTheMiddle) {
    ModelWorld world("puppet_ember");
    auto* puppet = spawn<vostrel::MonsterSpiritPuppet>(world, "spirit_puppet", "Player", -2.0f);
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    // The contact is the release at 0.48 s plus 0.26 s of flight.
    EXPECT_NEAR(puppet->play_attack(move_of(*puppet, "bolt"), foe), 0.48 + 0.26, 1e-9);
    Window ember;
    step_watching(world, 1.2, [&](int step) {
        // Step 10 is about 0.08 s, well before the release, so the ember has to leave although the
        // hit came first.
        if (step == 10) puppet->play_hit();
        ember.see(step, arena_prop(world, "SoulEmber") != nullptr);
    });
    expect_at(ember.from, 0.48);
    // The ember outlasts its contact by 0.1 s, so it goes at about 0.84 s. Unlike expect_at, this
    // allows two steps either way.
    EXPECT_NEAR(ember.until * STEP, 0.48 + 0.26 + 0.1, 2 * STEP);

    EXPECT_NEAR(puppet->play_attack(move_of(*puppet, "beam"), foe), 0.62 + 0.2, 1e-9);
    Window beam;
    size_t vertices = 0;
    float middle = 0.0f, end = 0.0f;
    step_watching(world, 1.3, [&](int step) {
        beam.see(step, puppet->beam()->is_visible());
        // Hidden steps are skipped, so the sizes compared below are those of the last step on
        // which the beam showed.
        if (!puppet->beam()->is_visible()) return;
        const engine::Surface& strip = puppet->beam()->mesh()->surface(0);
        vertices = strip.vertex_count();
        // The 44 vertices form 22 pairs across the strip, and the length between a pair is the
        // width there. Vertices 22 and 23 are pair 11, at the middle, while 0 and 1 are the end.
        middle = glm::length(strip.positions[22] - strip.positions[23]);
        end = glm::length(strip.positions[0] - strip.positions[1]);
    });
    expect_at(beam.from, 0.62 - 0.06);
    expect_at(beam.until, 0.62 + 0.45);
    EXPECT_EQ(vertices, 44u);
    EXPECT_GT(middle, end + 0.09f);
}

}  // namespace
