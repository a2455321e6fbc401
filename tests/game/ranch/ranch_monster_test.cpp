// The ranch monster actor in the real ranch on the null renderer, on the stand-in models: its start-up for
// every species, its wander, its marks, its guitar, its antics, drills and celebration, the lamp spirit's
// walks, and a bodiless actor when the model is missing.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/rng.hpp"
#include "engine/core/task.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/career/species.hpp"
#include "game/kit/ghost_sway.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/ranch/ranch_monster.hpp"
#include "game/species_visuals/door_guitar.hpp"
#include "game/species_visuals/door_rig.hpp"
#include "game/species_visuals/lamp_rig.hpp"
#include "game/species_visuals/model_import_hooks.hpp"
#include "ranch_fixture.hpp"

namespace vostrel {
namespace {

using engine::Vector2;
using engine::Vector3;
using ranch_fixture::RanchHarness;

// A ranch whose monster part is a real RanchMonster. The part's factory captures this and the
// scene registry keeps a copy of it, so an ActorRanch must stay at its address once opened.
class ActorRanch {
public:
    explicit ActorRanch(const std::string& species, const std::string& folder = "actor_standins")
        : h(folder, engine::Display::HEADLESS, true) {
        // The species has to be in the state before open(), because the actor is built there.
        h.state.species = species;
    }
    bool open(Vector3 at = Vector3(0, 0, 6)) {
        // The harness runs this after the application starts and before the scene opens, so the
        // import hooks are registered before the actor asks for its model.
        h.on_start = [](engine::Application& app) { register_species_import_hooks(app.loader()); };
        RanchParts parts;
        // The factory reads h.transition when it is called. At this point the pointer is still
        // null; the harness fills it inside open(), before the scene is made.
        parts.monster = [this, at]() -> std::unique_ptr<engine::Node3D> {
            auto m = std::make_unique<RanchMonster>(
                RanchMonsterServices{&h.state, &h.app().loader(), h.transition});
            m->set_position(at);
            return m;
        };
        // The harness also steps one frame while opening, so callers get an actor that has already
        // lived 1/60 s.
        if (!h.open({}, parts)) return false;
        actor = h.ranch->get_node<RanchMonster>("Monster");
        return actor != nullptr;
    }
    RanchHarness h;
    // Seeded before open() builds the actor, so random choices repeat from run to run. Being
    // declared after h, it is also torn down before it.
    engine::ScopedRng rng{20260415};
    RanchMonster* actor = nullptr;
};

// Looks only at the skeleton's direct children. A missing model or skeleton counts as no sway.
bool has_sway(RanchMonster& m) {
    engine::Skeleton3D* sk = m.model != nullptr ? RIG::skeleton(m.model) : nullptr;
    if (sk == nullptr) return false;
    for (engine::Node* c : sk->children())
        if (dynamic_cast<SWAY*>(c) != nullptr) return true;
    return false;
}

// Each species gets a fresh ranch, and with it a fresh log, so the counts of boot lines below
// belong to that species alone.
TEST(RanchMonster, EverySpeciesIsFittedDressedAndBuilt) {
    for (const SpeciesEntry& e : Species::CATALOG) {
        ActorRanch r(std::string(e.id));
        ASSERT_TRUE(r.open()) << e.id;
        RanchMonster& m = *r.actor;
        ASSERT_NE(m.model, nullptr) << e.id;
        // A species with a fit must come out at exactly its catalogue height; one without need
        // only reach 0.5.
        if (e.fit.has_fit) {
            EXPECT_NEAR(m.visual_h, e.fit.height, 1e-9) << e.id;
        } else {
            EXPECT_GE(m.visual_h, 0.5) << e.id;
        }
        // A model without clips passes here, but one that has clips must have both walk and idle,
        // and both must loop, since they are held for longer than one pass.
        if (m.anim != nullptr && !m.anim->animation_list().empty()) {
            for (const char* clip : {"walk", "idle"}) {
                std::shared_ptr<engine::Animation> a = m.anim->animation(clip);
                ASSERT_NE(a, nullptr) << e.id << " " << clip;
                EXPECT_EQ(a->loop_mode(), engine::LoopMode::LINEAR) << e.id << " " << clip;
            }
        }
        // Sway is expected on a skeleton unless the species is the filament or brings its own
        // idle. An unset authored_idle counts as false, so sway is then expected.
        const bool want_sway = RIG::skeleton(m.model) != nullptr && e.id != "filament" &&
                               !e.fit.authored_idle.value_or(false);
        EXPECT_EQ(has_sway(m), want_sway) << e.id;
        const char* glow = e.id == "vesper" ? "VesperVisual" : e.id == "filament" ? "FilamentVisual"
                           : e.id == "spirit_puppet"      ? "SpiritPuppetVisual"
                                                          : nullptr;
        // All three names are looked up for every species, so a glow on the wrong species fails as
        // surely as a missing one.
        for (const char* g : {"VesperVisual", "FilamentVisual", "SpiritPuppetVisual"}) {
            const bool found = m.model->find_child(g, engine::NameMatch::EXACT, false) != nullptr;
            EXPECT_EQ(found, glow != nullptr && std::string(glow) == g) << e.id << " " << g;
        }
        EXPECT_EQ(m.guitar() != nullptr, e.id == "door") << e.id;
        EXPECT_EQ(r.h.log.containing("[boot] monster_built"), 1) << e.id;
        EXPECT_EQ(r.h.log.containing(RanchMonster::MISSING_LINE), 0) << e.id;
    }
}

// What a run of frames measured. first_move stays -1 if the actor never moved; crossed and outside
// count frames, while in_wall counts once for each wall that holds the actor in a frame.
struct WanderRun {
    double first_move = -1;
    int targets = 0;
    int in_wall = 0;
    int crossed = 0;
    int outside = 0;
};

// Steps the ranch frame by frame and checks the actor after each one, so a brief slip into a wall
// is seen even when the walk ends well. It only measures; the caller decides which counts matter.
WanderRun wander(ActorRanch& r, double seconds) {
    WanderRun run;
    RanchMonster& m = *r.actor;
    Vector3 prev = m.position();
    // Taking the present target as the starting value means that only later changes are counted as
    // new targets.
    Vector3 target = m.brain.target;
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        r.h.step();
        const Vector3 now = m.position();
        // Frame i ends (i + 1) / 60 s into the run, so a first movement at i = 239 is recorded as
        // 4.0 s. The threshold keeps rounding noise from passing as a step.
        if (run.first_move < 0 && glm::length(now - prev) > 1e-5f) run.first_move = (i + 1) / 60.0;
        if (!engine::is_equal_approx(m.brain.target, target, 1e-4f)) {
            ++run.targets;
            target = m.brain.target;
        }
        for (const Wall& w : m.walls()) {
            // The post-increment lets only the first hit print its details, while later hits are
            // still counted. The test on contains comes first, so a miss leaves the count alone.
            if (w.contains(Vector2(now.x, now.z)) && run.in_wall++ == 0) {
                ADD_FAILURE() << "at " << now.x << "," << now.z << " in " << w.position.x << "," << w.position.y << " "
                              << w.size.x << "x" << w.size.y << " from " << prev.x << "," << prev.z << " frame " << i;
            }
        }
        // Tests the segment between two frames, which catches a thin wall stepped over with
        // neither end point inside it.
        run.crossed += BarnRoutes::blocked(Vector2(prev.x, prev.z), Vector2(now.x, now.z), m.walls());
        // These are the outer limits of the ranch for a wandering actor. As with walls, the first
        // breach is reported and the rest are counted.
        if ((now.x < -58.5f || now.x > 55.5f || now.z < -30.0f || now.z > 34.5f) && run.outside++ == 0) {
            ADD_FAILURE() << "outside at " << now.x << "," << now.z << " target " << m.brain.target.x << ","
                          << m.brain.target.z << " frame " << i;
        }
        prev = now;
    }
    return run;
}

TEST(RanchMonster, EverySpeciesWandersAfterItsFirstPauseAndKeepsOutOfWalls) {
    for (const SpeciesEntry& e : Species::CATALOG) {
        const std::string species(e.id);
        ActorRanch r(species);
        ASSERT_TRUE(r.open());
        // 300 s is 18000 steps for each species, long enough to see several pauses and targets.
        const WanderRun run = wander(r, 300.0);
        // The ranch's 2.4 s linger does not shorten the first pause; turning on the spot may lengthen it.
        const double pause = species == "vesper" ? 7.0 : 4.0;
        // open() already used one step of about 0.017 s, so the measured pause can fall that much
        // short; 0.02 covers it. For most species the accepted range is 3.98 to 6.5 s, for the
        // vesper 6.98 to 9.5 s.
        EXPECT_GE(run.first_move, pause - 0.02) << species;
        EXPECT_LE(run.first_move, pause + 2.5) << species;
        EXPECT_GE(run.targets, 3) << species;
        EXPECT_EQ(run.in_wall, 0) << species;
        EXPECT_EQ(run.crossed, 0) << species;
        EXPECT_EQ(run.outside, 0) << species;
    }
}

TEST(RanchMonster, AMarkInTheBarnIsReachedThroughTheDoor) {
    ActorRanch r("haunt");
    ASSERT_TRUE(r.open(Vector3(1, 0, 8)));
    r.h.step();
    r.actor->goto_mark(BARN_BED);
    // Used here to walk and watch at once: reaching the bed is not enough if a frame on the way
    // cut through a wall.
    const WanderRun run = wander(r, 12.0);
    EXPECT_LT(glm::length(r.actor->position() - BARN_BED), 0.15f);
    EXPECT_EQ(run.crossed, 0);
    // A mark inside a wall gives no route: the actor stays.
    ASSERT_FALSE(r.actor->walls().empty());
    const Wall& w = r.actor->walls().front();
    // The middle of the wall: its position is a corner, and its y stands for world z. A wall at
    // (2, 3) of size (4, 1) would give (4, 0, 3.5).
    const Vector3 inside(w.position.x + w.size.x / 2, 0, w.position.y + w.size.y / 2);
    const Vector3 at = r.actor->position();
    r.actor->goto_mark(inside);
    r.h.run_seconds(2.0);
    EXPECT_LT(glm::length(r.actor->position() - at), 1e-4f);
}

TEST(RanchMonster, WithoutItsModelTheActorStandsAndAnswers) {
    ActorRanch r("haunt", "actor_missing");
    // Set before open(), since the actor looks for its model while the ranch is being built.
    r.h.env.set("VOSTREL_MODEL", "assets/monsters/not_there.glb");
    ASSERT_TRUE(r.open(Vector3(7, 0, 9)));
    RanchMonster& m = *r.actor;
    EXPECT_EQ(r.h.log.containing(RanchMonster::MISSING_LINE), 1);
    EXPECT_EQ(m.model, nullptr);
    EXPECT_EQ(m.anim, nullptr);
    EXPECT_EQ(r.h.log.containing("[boot] monster_built"), 0);
    r.h.run_seconds(20.0);
    EXPECT_LT(glm::length(m.position() - Vector3(7, 0, 9)), 1e-4f) << "a bodiless actor stays where it was put";
    // From here on each call meets a null model and a null anim. The calls must return normally,
    // and those with an answer must give the one for an actor without a body.
    m.frolic(2.0);
    m.drill("win");
    m.drill_end();
    m.play_ranch_antic("wave_wink");
    EXPECT_FALSE(m.start_guitar());
    m.rest_idle();
    m.release_mark();
    // An aura needs a body to hang on, so the refresh must not leave a node behind.
    m.refresh_peak_aura();
    EXPECT_EQ(m.find_child("PeakAura"), nullptr);
    EXPECT_DOUBLE_EQ(m.height(), RanchMonster::MODEL_HEIGHT);
}

TEST(RanchMonster, VigorFollowsTheCareer) {
    struct Case {
        double fatigue, strain, stress;
        bool peak;
        const char* stage;
        bool frolic;
        double want;
    };
    // The 1.15 of a rested adult is the base of most rows. The third multiplies it by 1.18, 1.1
    // and 1.6 to about 2.388, the stress of 75 scales it by 0.85 to 0.9775, and the last row
    // subtracts 0.3 to reach 0.85. Old age takes 0.48 down to 0.336, a factor of 0.7.
    const Case cases[] = {
        {90, 100, 10, false, "adult", false, 0.48},
        {90, 100, 10, false, "old", false, 0.336},
        {0, 0, 10, true, "baby", true, 1.15 * 1.18 * 1.1 * 1.6},
        {0, 0, 75, false, "adult", false, 1.15 * 0.85},
        {36, 34, 0, false, "adult", false, 1.15 - 0.2 - 0.1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(RanchMonster::vigor_of(c.fatigue, c.strain, c.stress, c.peak, c.stage, c.frolic), c.want, 1e-9)
            << c.fatigue << " " << c.strain << " " << c.stage;
    }
}

TEST(RanchMonster, ClearSpotsKeepOffBuildingsAndFixtures) {
    ActorRanch r("haunt");
    ASSERT_TRUE(r.open());
    struct Case {
        Vector3 p;
        bool clear;
    };
    // The points at x = -59 and z = 35 lie just past the limits the wander test allows. The pair
    // at x = 2 shows that z alone can decide: -12 is clear, -24 is not.
    const Case cases[] = {
        {{0, 0, 10}, true},   {{-59, 0, 0}, false}, {{0, 0, 35}, false}, {{8, 0, -15}, false},
        {{2, 0, -12}, true},  {{2, 0, -24}, false}, {{36, 0, 10}, false}, {{-38, 0, -8}, false},
        {{-19.5f, 0, -12}, false}, {{25, 0, -4}, false}, {{50, 0, -25}, false}, {{-30, 0, 20}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(r.actor->clear_spot(c.p), c.clear) << c.p.x << "," << c.p.z;
}

TEST(RanchMonster, TheDoorPlaysItsGuitarAndAnyScriptedCallStopsIt) {
    ActorRanch r("door");
    ASSERT_TRUE(r.open());
    RanchMonster& m = *r.actor;
    ASSERT_NE(m.guitar(), nullptr);
    r.h.step(5);
    // The long pause keeps a wander from starting, and a timer of 0.01 s runs out within a single
    // 1/60 s frame, so the antic is due in the next two steps.
    m.pause = 100.0;
    m.flourish_t = 0.01;
    r.h.step(2);
    ASSERT_TRUE(m.guitar()->active()) << "rig " << (m.guitar()->rig() != nullptr) << " moving " << m.brain.moving
                                      << " scripted " << m.brain.scripted << " flourish " << m.flourish_t << " pause "
                                      << m.pause << " frolic " << m.frolic_t << " pos " << m.position().x << ","
                                      << m.position().z;
    // The cooldown is already counting down when it is read, so the lower bound sits a little
    // under 75.
    EXPECT_GE(m.guitar_cooldown, 74.9);
    EXPECT_LE(m.guitar_cooldown, 110.0);
    const Vector3 at = m.position();
    // With no pause left the actor would be free to wander, so standing still for the next 10 s is
    // the guitar's doing.
    m.pause = 0.0;
    r.h.run_seconds(10.0);
    EXPECT_LT(glm::length(m.position() - at), 1e-4f) << "planted while it plays";
    EXPECT_TRUE(m.guitar()->active());
    m.goto_mark(at + Vector3(3, 0, 0));
    EXPECT_FALSE(m.guitar()->active());
    EXPECT_FALSE(m.start_guitar()) << "scripted, and cooling down";
}

TEST(RanchMonster, TheDoorGetsNoGuitarUnderABareNode) {
    RanchHarness h("actor_bare", engine::Display::HEADLESS, true);
    h.state.species = "door";
    h.on_start = [](engine::Application& app) { register_species_import_hooks(app.loader()); };
    ASSERT_TRUE(h.open());
    // The actor goes under a plain Node3D with a null transition instead of being the ranch's own
    // monster. The door's model still loads, but no guitar is made.
    auto* holder = h.ranch->add_child(std::make_unique<engine::Node3D>("Stage"));
    auto* m = holder->add_child(
        std::make_unique<RanchMonster>(RanchMonsterServices{&h.state, &h.app().loader(), nullptr}));
    h.step();
    ASSERT_NE(m->model, nullptr);
    EXPECT_EQ(m->guitar(), nullptr);
}

TEST(RanchMonster, ScriptedCallsAndAnticsFollowTheirRules) {
    ActorRanch r("vesper");
    ASSERT_TRUE(r.open());
    RanchMonster& m = *r.actor;
    ASSERT_NE(m.anim, nullptr);
    // The vesper's first antic is the wave, if it has it; an antic while walking to a mark is ignored.
    m.goto_mark(Vector3(10, 0, 10));
    // These frames put the actor on its way, so the clip noted next is the one the ignored antic
    // must leave playing.
    r.h.step(10);
    const std::string before = m.anim->current_animation();
    m.play_ranch_antic("wave_wink");
    EXPECT_EQ(m.anim->current_animation(), before);
    m.release_mark();
    if (m.anim->has_animation("wave_wink")) {
        m.flourish_t = 0.0;
        m.pause = 50.0;
        m.hold_still();
        m.release_mark();
        // Set again so the pause is 50 whatever hold_still and release_mark did to it, and the due
        // antic comes before any wander.
        m.pause = 50.0;
        r.h.step(2);
        EXPECT_EQ(m.last_flourish(), "wave_wink");
    }
    // The saved brain is a plain value.
    m.goto_mark(Vector3(4, 0, 4), Vector3(0, 0, 0), 0.5);
    r.h.step(3);
    // A copy, not a reference: the drill and the new mark change m.brain afterwards, and assigning
    // the copy must bring back the whole state.
    const RanchMonsterBrain saved = m.brain;
    m.drill("");
    m.goto_mark(Vector3(-9, 0, 3));
    m.brain = saved;
    EXPECT_EQ(m.brain, saved);
    // rest_idle unfreezes, holds still and resets the clip speed.
    m.drill("idle", 2.0);
    m.anim->speed_scale = 1.7;
    m.rest_idle();
    EXPECT_FALSE(m.brain.drilling);
    EXPECT_TRUE(m.brain.scripted);
    EXPECT_DOUBLE_EQ(m.anim->speed_scale, 1.0);
}

// Antics started by the antic timer while the actor stands (one frame each, no wander meanwhile): their clips.
std::vector<std::string> timed_antics(ActorRanch& r, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        // Both timers are set again on every pass, because an antic that starts may change them.
        // 1e-3 s is less than one frame, so each step starts one antic.
        r.actor->pause = 100.0;
        r.actor->flourish_t = 1e-3;
        r.h.step();
        out.push_back(r.actor->last_flourish());
    }
    return out;
}

// The actor's heading as it walks: rotation y turns (1, 0, 0) toward -z.
Vector3 facing_of(const RanchMonster& m) {
    // A quarter turn, rotation y of 90 degrees, gives (0, 0, -1).
    return Vector3(std::cos(m.rotation().y), 0.0f, -std::sin(m.rotation().y));
}

TEST(RanchMonster, AnticsNeverRepeatTheLastAndTheVesperOpensWithTheWaveToTheCamera) {
    ActorRanch r("vesper");
    ASSERT_TRUE(r.open());
    RanchMonster& m = *r.actor;
    ASSERT_NE(m.anim, nullptr);
    ASSERT_TRUE(m.anim->has_animation("wave_wink"));
    r.h.step();
    EXPECT_EQ(timed_antics(r, 1).front(), "wave_wink");
    // It turns to the camera while it waves.
    m.flourish_t = 100.0;
    r.h.run_seconds(3.0);
    const Vector3 to_camera = r.h.ranch->camera()->global_position() - m.global_position();
    // The height difference is dropped because the actor only turns about y. A dot product above
    // 0.9 means a heading within about 26 degrees of the camera.
    const Vector3 flat_to(to_camera.x, 0.0f, to_camera.z);
    EXPECT_GT(glm::dot(facing_of(m), flat_to / glm::length(flat_to)), 0.9f);
    // Later antics come from the pool the model has, never the one just played.
    int pool = 0;
    for (const char* clip : RanchMonster::RANCH_FLOURISH) pool += m.anim->has_animation(clip) ? 1 : 0;
    // With a single clip, "never the last one" could not be kept, so the loop below needs at least
    // two.
    ASSERT_GE(pool, 2);
    const std::vector<std::string> clips = timed_antics(r, 16);
    // Starts from the wave, so the first of the sixteen must differ from it too.
    std::string last = "wave_wink";
    for (const std::string& clip : clips) {
        EXPECT_NE(clip, last);
        EXPECT_TRUE(m.anim->has_animation(clip)) << clip;
        last = clip;
    }
}

TEST(RanchMonster, TheGuitarLastsItsLengthAndEachSceneCallEndsItAtOnce) {
    ActorRanch r("door");
    ASSERT_TRUE(r.open());
    RanchMonster& m = *r.actor;
    ASSERT_NE(m.guitar(), nullptr);
    ASSERT_NE(m.anim, nullptr);
    ASSERT_TRUE(m.anim->has_animation("win"));
    r.h.step(5);
    ASSERT_TRUE(m.start_guitar());
    const Vector3 at = m.position();
    m.pause = 0.0;
    // Stops 0.3 s before the end; the 0.6 s run that follows lands 0.3 s after it, which brackets
    // the guitar's length.
    r.h.run_seconds(DoorGuitar::DURATION - 0.3);
    EXPECT_TRUE(m.guitar()->active());
    EXPECT_LT(glm::length(m.position() - at), 1e-4f) << "planted while it plays";
    r.h.run_seconds(0.6);
    EXPECT_FALSE(m.guitar()->active());

    // Keeps the tasks from celebrate() beyond the lambda that starts them. Declared after r, it is
    // destroyed before the ranch those tasks act on.
    std::vector<engine::Task> celebrations;
    struct Call {
        const char* name;
        std::function<void()> run;
    };
    const Call calls[] = {
        {"goto_mark", [&m] { m.goto_mark(m.position() + Vector3(3, 0, 0)); }},
        {"hold_still", [&m] { m.hold_still(); }},
        {"drill", [&m] { m.drill("win"); }},
        {"frolic", [&m] { m.frolic(2.0); }},
        {"play_ranch_antic", [&m] { m.play_ranch_antic("win"); }},
        {"celebrate", [&] { celebrations.push_back(m.celebrate()); }},
        {"rest_idle", [&m] { m.rest_idle(); }},
    };
    for (const Call& c : calls) {
        // Clears what the previous call left behind. start_guitar refuses while the actor is
        // scripted or cooling down, so without these resets the second pass would fail before
        // reaching its call.
        m.drill_end();
        m.release_mark();
        m.stop_locomotion();
        m.frolic_t = 0.0;
        m.guitar_cooldown = 0.0;
        ASSERT_TRUE(m.start_guitar()) << c.name;
        r.h.step();
        ASSERT_TRUE(m.guitar()->active()) << c.name;
        c.run();
        // No frame is stepped between the call and this check, so the guitar has to end inside the
        // call itself.
        EXPECT_FALSE(m.guitar()->active()) << c.name;
        r.h.step();
    }
}

TEST(RanchMonster, DrillClipsLoopUntilTheDrillEndsAndOtherClipsReturnToIdle) {
    ActorRanch r("haunt");
    ASSERT_TRUE(r.open());
    RanchMonster& m = *r.actor;
    ASSERT_NE(m.anim, nullptr);
    ASSERT_TRUE(m.anim->has_animation("win"));
    const double win = m.anim->animation("win")->length();
    m.drill("win");
    // Two and a half lengths end in the middle of the third pass, where a clip that played only
    // once would long have given way.
    r.h.run_seconds(2.5 * win);
    EXPECT_EQ(m.anim->current_animation(), "win") << "a drill clip starts over at its end";
    // A one-shot a director plays during the drill goes back to idle, not to the drill clip.
    ASSERT_TRUE(m.anim->has_animation("jab"));
    m.anim->play("jab");
    r.h.run_seconds(m.anim->animation("jab")->length() + 0.2);
    EXPECT_EQ(m.anim->current_animation(), "idle");
    m.drill("win");
    r.h.step(5);
    m.drill_end();
    EXPECT_FALSE(m.brain.drilling);
    EXPECT_EQ(m.anim->current_animation(), "idle");
    // Longer than one win clip, so a leftover restart at the clip's end would show.
    r.h.run_seconds(win + 0.5);
    EXPECT_EQ(m.anim->current_animation(), "idle") << "ended drills do not come back";
}

TEST(RanchMonster, AnAnticOnRequestStopsAWanderAndACelebrationTakesItsTime) {
    ActorRanch r("haunt");
    ASSERT_TRUE(r.open());
    RanchMonster& m = *r.actor;
    ASSERT_NE(m.anim, nullptr);
    // Walking to a wander target, a requested antic stops it where it stands.
    m.linger(0.0);
    m.pause = 0.01;
    // The wander starts at a time the test does not fix, so it steps until the actor moves, for at
    // most 600 frames or 10 s.
    for (int i = 0; i < 600 && !m.brain.moving; ++i) r.h.step();
    ASSERT_TRUE(m.brain.moving);
    ASSERT_TRUE(m.anim->has_animation("win"));
    m.play_ranch_antic("win");
    EXPECT_EQ(m.anim->current_animation(), "win");
    EXPECT_EQ(m.last_flourish(), "win");
    EXPECT_FALSE(m.brain.moving);
    const Vector3 at = m.position();
    r.h.run_seconds(1.0);
    EXPECT_LT(glm::length(m.position() - at), 0.05f);
    // celebrate, held still as the town's stage holds it: its clip, then idle once its 2.4 s are over.
    r.h.run_seconds(3.0);
    m.hold_still();
    engine::Task party = m.celebrate();
    EXPECT_EQ(m.anim->current_animation(), "win");
    // 2.3 s is just short of the celebration's 2.4 s and the next 0.2 s passes it, so the task
    // must end between the two checks.
    r.h.run_seconds(2.3);
    EXPECT_TRUE(party.is_running());
    r.h.run_seconds(0.2);
    EXPECT_FALSE(party.is_running());
    EXPECT_EQ(m.anim->current_animation(), "idle");
}

TEST(RanchMonster, TheLampSpiritWandersInItsHatAtTimesAndWalksToMarksOnFoot) {
    ActorRanch r("lamp_spirit");
    ASSERT_TRUE(r.open());
    RanchMonster& m = *r.actor;
    ASSERT_NE(m.anim, nullptr);
    ASSERT_NE(LampRig::of(m.model), nullptr);
    ASSERT_TRUE(m.anim->has_animation("hat_walk"));
    // With the brain off, the loops below alone decide when a walk starts and stops. They step no
    // frames, so each pass is one choice of walk.
    m.brain_on = false;
    // A wander's walk is "hat_walk" about one time in four, "walk" otherwise; a hat walk stops with the rise.
    int hat = 0, plain = 0, rises = 0;
    for (int i = 0; i < 40; ++i) {
        m.locomotion(1.5, 1.0 / 60.0);
        // Read before stop_locomotion, which changes the clip; the rise is then looked for only
        // after a hat walk.
        const std::string walk = m.anim->current_animation();
        hat += walk == "hat_walk";
        plain += walk == "walk";
        m.stop_locomotion();
        if (walk == "hat_walk") rises += m.anim->current_animation() == "hat_rise";
    }
    EXPECT_EQ(hat + plain, 40);
    EXPECT_GT(hat, 0);
    // At one in four, about 10 of the 40 walks are in the hat. The fixed seed gives the same split
    // on every run, so the comparison does not fail by chance.
    EXPECT_GT(plain, hat);
    EXPECT_EQ(rises, hat);
    // Scripted, it always walks on foot.
    m.goto_mark(m.position() + Vector3(5, 0, 0));
    // If the hat were still drawn one time in four, twelve plain walks in a row would come up only
    // about 3 times in 100.
    for (int i = 0; i < 12; ++i) {
        m.locomotion(1.5, 1.0 / 60.0);
        EXPECT_EQ(m.anim->current_animation(), "walk");
        m.stop_locomotion();
    }
}

}  // namespace
}  // namespace vostrel
