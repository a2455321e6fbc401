// The training director on a fixture rig, headless at 60 frames a second: every drill variation (and the
// by-stat fallback) under success and failure, light and hard work, with every prop and with none.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_paths.hpp"
#include "engine/core/env.hpp"
#include "engine/core/object.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/cpu_particles.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/label_rasterizer.hpp"
#include "game/ranch_menus/training_director.hpp"
#include "tests/game/ranch_menus/fake_ranch.hpp"

namespace vostrel {
namespace {

using engine::Vector3;

// The tree is stepped by this fixed amount, so a length measured in a test is a whole number of
// frames and doesn't depend on how fast the machine runs.
constexpr double FRAME = 1.0 / 60.0;
// x and z are non-zero and differ from each other, so a routine that mixed up offsets from the
// spot with world positions, or x with z, would miss the expected values.
const Vector3 SPOT{6.0f, 0.0f, 4.0f};

// One expected outcome, used twice by the tests: once with the drill succeeding and once with it
// failing.
struct Figures {
    std::string variation;
    std::string stat;
    bool hard;
    Vector3 stand;  // the walk-in's end, relative to the spot; none for the routines that start in place
    bool walks;
    double success;  // the routine's length after the walk-in, from the lengths tables
    double failure;
};

// One row per variation and work; the fallback rows use the stat's routine.
std::vector<Figures> figures() {
    const Vector3 side(1.85f, 0, 0);
    // Read the first row as: the actor stands at SPOT + (2.15, 0, 0), world (8.15, 0, 4), and the
    // routine lasts 5.0 s on success and 3.9 s on failure. Where the light and hard rows carry the
    // same lengths, as for the keg roll, the test also pins that hard work doesn't lengthen that
    // routine. The rows with an empty variation repeat a named row of the same stat and work:
    // light skill matches the scarecrow spar (3.2, 2.8), hard skill the whirlwind (4.6, 3.3).
    std::vector<Figures> f = {
        {"power_boulder_nudge", "power", false, {2.15f, 0, 0}, true, 5.0, 3.9},
        {"power_boulder_nudge", "power", true, {2.15f, 0, 0}, true, 7.1, 4.7},
        {"power_keg_roll", "power", false, side, true, 4.5, 2.7},
        {"power_keg_roll", "power", true, side, true, 4.5, 2.7},
        {"power_hay_sled", "power", false, {3.05f, 0, 0}, true, 6.4, 4.1},
        {"power_hay_sled", "power", true, {3.05f, 0, 0}, true, 6.4, 4.1},
        {"power_anvil_heave", "power", false, side, true, 5.9, 2.7},
        {"power_anvil_heave", "power", true, side, true, 5.9, 2.7},
        {"life_barbell_press", "life", false, {0, 0, 1.15f}, true, 3.9, 3.7},
        {"life_barbell_press", "life", true, {0, 0, 1.15f}, true, 8.8, 6.3},
        {"life_max_snatch", "life", false, {0, 0, 1.15f}, true, 3.9, 3.7},
        {"life_max_snatch", "life", true, {0, 0, 1.15f}, true, 8.8, 6.3},
        {"life_keg_balance", "life", false, {0, 0, 1.05f}, true, 2.7, 3.0},
        {"life_keg_balance", "life", true, {0, 0, 1.05f}, true, 2.7, 3.0},
        {"life_anvil_squat", "life", false, {0, 0, 1.15f}, true, 5.7, 3.8},
        {"life_anvil_squat", "life", true, {0, 0, 1.15f}, true, 5.7, 3.8},
        {"skill_scarecrow_spar", "skill", false, side, true, 3.2, 2.8},
        {"skill_scarecrow_spar", "skill", true, side, true, 3.2, 2.8},
        {"skill_scarecrow_whirlwind", "skill", false, side, true, 4.6, 3.3},
        {"skill_scarecrow_whirlwind", "skill", true, side, true, 4.6, 3.3},
        {"skill_bullseye_snipe", "skill", false, {4.6f, 0, 0}, true, 3.7, 3.1},
        {"skill_bullseye_snipe", "skill", true, {4.6f, 0, 0}, true, 3.7, 3.1},
        {"skill_twin_targets", "skill", false, {0, 0, 2.75f}, true, 3.5, 1.9},
        {"skill_twin_targets", "skill", true, {0, 0, 2.75f}, true, 3.5, 1.9},
        {"speed_pennant_slalom", "speed", false, {}, false, 4.1, 3.0},
        {"speed_pennant_slalom", "speed", true, {}, false, 7.2, 5.2},
        {"speed_double_slalom", "speed", false, {}, false, 4.1, 3.0},
        {"speed_double_slalom", "speed", true, {}, false, 7.2, 5.2},
        {"speed_hurdle_hop", "speed", false, {}, false, 2.5, 2.4},
        {"speed_hurdle_hop", "speed", true, {}, false, 2.5, 2.4},
        {"speed_windmill_gauntlet", "speed", false, {}, false, 5.5, 4.2},
        {"speed_windmill_gauntlet", "speed", true, {}, false, 5.5, 4.2},
        {"defense_ram_brace", "defense", false, side, true, 6.1, 6.1},
        {"defense_ram_brace", "defense", true, side, true, 9.1, 7.7},
        {"defense_heavy_ram", "defense", false, side, true, 6.1, 6.1},
        {"defense_heavy_ram", "defense", true, side, true, 9.1, 7.7},
        {"defense_barrel_guard", "defense", false, {1.6f, 0, 0}, true, 5.5, 5.8},
        {"defense_barrel_guard", "defense", true, {1.6f, 0, 0}, true, 5.5, 5.8},
        {"defense_iron_shell", "defense", false, side, true, 5.4, 4.1},
        {"defense_iron_shell", "defense", true, side, true, 5.4, 4.1},
        {"smart_pergola_stargaze", "smart", false, {-1.15f, 0, 0.95f}, true, 4.6, 3.6},
        {"smart_pergola_stargaze", "smart", true, {-1.15f, 0, 0.95f}, true, 4.6, 3.6},
        {"smart_observatory_breakthrough", "smart", false, {-1.15f, 0, 0.95f}, true, 5.7, 3.6},
        {"smart_observatory_breakthrough", "smart", true, {-1.15f, 0, 0.95f}, true, 5.7, 3.6},
        // The ranch's default variation plays the stat's routine.
        {"", "power", false, {2.15f, 0, 0}, true, 5.0, 3.9},
        {"", "life", true, {0, 0, 1.15f}, true, 8.8, 6.3},
        {"", "skill", false, side, true, 3.2, 2.8},
        {"", "skill", true, side, true, 4.6, 3.3},
        {"", "speed", true, {}, false, 7.2, 5.2},
        {"", "defense", false, side, true, 6.1, 6.1},
        {"", "smart", true, {-1.15f, 0, 0.95f}, true, 5.7, 3.6},
    };
    return f;
}

// The parent takes ownership and the caller gets a borrowed pointer, valid as long as the parent
// lives. The position is local to that parent, so parts hung under a prop take offsets from the
// prop and not from the world.
engine::Node3D* prop(engine::Node3D& root, const std::string& name, Vector3 at) {
    auto n = std::make_unique<engine::Node3D>(name);
    n->set_position(at);
    return root.add_child(std::move(n));
}

// A rig with every prop the routines read, placed as the ranch world places them.
TrainingRig full_rig(engine::Node3D& root, engine::Camera3D* camera, const std::string& variation,
                     const std::string& stat) {
    TrainingRig r;
    r.root = &root;
    r.prop = SPOT;
    r.stat = stat;
    r.variation = variation;
    r.camera = camera;
    const Vector3 p = SPOT;
    r.boulder = prop(root, "Boulder", p + Vector3(0, 1.18f, 0));
    // This is the keg's place for most variations; three of them move it before it is handed to
    // the rig. For the barrel guard it starts 4.2 to the -X side, at world x 1.8, where that
    // drill's kegs roll in from.
    engine::Node3D* keg = prop(root, "KegRollPivot", p + Vector3(0, 0.54f, 0));
    if (variation == "defense_barrel_guard") keg->set_position(p + Vector3(-4.2f, 0.54f, 0));
    if (variation == "defense_iron_shell") keg->set_position(p + Vector3(6.2f, 0.54f, 0.1f));
    if (variation == "life_keg_balance") keg->set_position(p + Vector3(0, 0.64f, 0));
    r.barrel = keg;
    r.barrel_spin = prop(*keg, "Spin", Vector3(0, 0, 0));
    // The rest height is 0.64 whatever the variation, though the keg itself sits at 0.54 except in
    // the keg balance. The failed balance test expects the dropped keg back at this height.
    r.barrel_rest_y = 0.64f;
    r.sled = prop(root, "Sled", p);
    engine::Node3D* anvil = prop(root, "Anvil", p);
    r.anvil_root = anvil;
    // The head's height is measured from the anvil, so its rest is 0.8 in local terms. The squat
    // test subtracts that same 0.8 from the peak it records; change both together.
    r.anvil_head = prop(*anvil, "AnvilHead", Vector3(0, 0.8f, 0));
    r.weights = prop(root, "Weights", p + Vector3(0, 0.54f, 0));
    r.weights_rest_y = 0.54f;
    engine::Node3D* dummy = prop(root, "Dummy", p);
    r.dummy_root = dummy;
    r.dummy_body = prop(*dummy, "DummyBody", Vector3(0, 1.0f, 0));
    r.target = prop(root, "Target", p);
    r.targets = {prop(root, "TargetL", p + Vector3(-2.6f, 0, -1.3f)), prop(root, "TargetR", p + Vector3(2.6f, 0, -1.3f))};
    // The five poles stand at x offsets -3.5, -1.75, 0, 1.75 and 3.5 and alternate in z: -0.65 for
    // even indices and 0.70 for odd ones, which makes the zigzag the slalom weaves through.
    for (int i = 0; i < 5; ++i)
        r.poles.emplace_back(prop(root, "Pole", p + Vector3(1.75f * static_cast<float>(i) - 3.5f, 0,
                                                              static_cast<float>(i % 2) * 1.35f - 0.65f)));
    // The x offsets are -3.1, 0 and 3.1, so index 1 is the middle hurdle, right on the spot. The
    // knocked-hurdle test relies on this order.
    for (int i = 0; i < 3; ++i)
        r.hurdles.emplace_back(prop(root, "Hurdle", p + Vector3(3.1f * static_cast<float>(i) - 3.1f, 0, 0)));
    r.turn_pole = prop(root, "TurnPole", p + Vector3(-5.2f, 0, 0));
    r.start_pole = prop(root, "StartPole", p + Vector3(5.2f, 0, 0));
    engine::Node3D* ram = prop(root, "Ram", p);
    r.ram_root = ram;
    engine::Node3D* pend = prop(*ram, "RamPendulum", Vector3(0, 2.4f, 0));
    // Rotations are in radians, so degree values are converted here and converted back with deg()
    // when checked.
    pend->set_rotation(Vector3(34.0f * engine::DEG_TO_RAD, 0, 0));
    r.ram_pend = pend;
    engine::Node3D* scope = prop(root, "Scope", p);
    r.scope_root = scope;
    r.scope_tube = prop(*scope, "ScopeTube", Vector3(0, 1.4f, 0));
    r.chalk_art = prop(*scope, "EaselChalkArt", Vector3(0.5f, 1.0f, 0));
    return r;
}

// A ranch with an actor and a director, stepped by hand.
struct Stage {
    // The tree owns the nodes; the raw pointers below borrow from it. Once the ranch is freed they
    // dangle, so a test that frees it may look only at the tree and the plain counters.
    engine::SceneTree tree;
    fake::FakeRanch* ranch = nullptr;
    fake::FakeActor* actor = nullptr;
    engine::Node3D* rig_root = nullptr;
    TrainingDirector* director = nullptr;
    // A count and not a flag, so that a director finishing twice shows up as 2.
    int done = 0;
    double elapsed = 0;

    explicit Stage(bool with_body = true) {
        ranch = tree.root()->add_child(std::make_unique<fake::FakeRanch>());
        actor = ranch->add_monster(with_body);
        // The props hang under the ranch, so freeing the ranch takes them along with the actor and
        // the director.
        rig_root = ranch->add_child(std::make_unique<engine::Node3D>("TrainProps"));
    }
    void start(const TrainingRig& rig, const std::string& stat, bool hard, bool ok) {
        director = ranch->add_child(std::make_unique<TrainingDirector>());
        // Connected before run(), so a finish signalled from within run() would still be counted.
        // The lambda holds this Stage's address, so a Stage must stay where it was built while its
        // director lives.
        director->done.connect(director, [this] { ++done; });
        director->run(*actor, rig, stat, hard, ok);
    }
    // Steps until done (or the limit), answering the seconds it took.
    double run_out(double limit = 30.0) {
        // The limit counts from this call and not from the stage's creation. A drill that never
        // finishes returns about 30 s here without failing, so callers must check done themselves.
        const double start = elapsed;
        while (done == 0 && elapsed - start < limit) {
            tree.step(FRAME);
            elapsed += FRAME;
        }
        return elapsed - start;
    }
    // Unlike run_out(), this keeps stepping after the drill has finished, which lets tests watch
    // what happens afterwards.
    void step(int frames) {
        for (int i = 0; i < frames; ++i) tree.step(FRAME);
        elapsed += frames * FRAME;
    }
};

// Counts the entries whose node still exists. The size of the list wouldn't do, because an entry
// can stay behind after its node is gone.
int live_fx(const TrainingDirector& d) {
    int n = 0;
    for (const auto& w : d.fx) n += w.get() != nullptr ? 1 : 0;
    return n;
}

// One drill first, so that what the engine makes once per run (the tweens' stand-in) is not counted.
void warm_up() {
    // The stage is destroyed on return, so what remains is just what the engine keeps for the
    // whole run. Tests that compare object counts call this before they take their first count.
    Stage s;
    const TrainingRig rig = full_rig(*s.rig_root, s.ranch->camera(), "power_keg_roll", "power");
    s.start(rig, "power", false, true);
    s.run_out();
}

TEST(TrainingDirector, EveryVariationRunsItsLengthAndPutsEverythingBack) {
    // Fixes the random sequence, so that a failure can be repeated with the same values.
    engine::ScopedRng seeded(31);
    warm_up();
    for (const Figures& f : figures()) {
        for (bool ok : {true, false}) {
            SCOPED_TRACE(f.variation + " / " + f.stat + (f.hard ? " hard" : " light") + (ok ? " success" : " failure"));
            // Taken before the stage exists and compared after the inner block has destroyed it.
            // The block's braces matter: with the stage still alive the counts could not match.
            const size_t before = engine::live_object_count();
            {
                Stage s;
                const TrainingRig rig = full_rig(*s.rig_root, s.ranch->camera(), f.variation, f.stat);
                // The actor waits on the stand point, so the walk-in is the shortest move, 0.05 s.
                s.actor->set_position(f.walks ? SPOT + f.stand : Vector3(20, 0, 20));
                engine::Node3D* body = s.actor->model();
                // The body gets an offset and a scale that aren't the defaults. A routine that
                // reset them to 0 and 1, rather than to what it found, would fail the checks
                // below.
                body->set_position(Vector3(0, 0.3f, 0));
                body->set_scale(Vector3(1.2f, 1.2f, 1.2f));
                s.start(rig, f.stat, f.hard, ok);
                // For the light boulder nudge on success the time should be 0.05 + 5.0 + 0.84 =
                // 5.89 s. A failed light pennant slalom has no walk-in and gives 3.0 + 1.1 = 4.1
                // s. The tolerance is 0.05 s plus two frames, about 0.083 s.
                const double took = s.run_out();
                // An assert, because the checks below mean nothing for a drill that didn't finish;
                // it ends the whole test and not just this row.
                ASSERT_EQ(s.done, 1);
                // Without a "win" clip the success reaction is two hops, 0.84 s; the slump takes 1.1 s.
                const double expected = (f.walks ? 0.05 : 0.0) + (ok ? f.success : f.failure) + (ok ? 0.84 : 1.1);
                // The tables give tenths; a beat ends on a frame.
                EXPECT_NEAR(took, expected, 0.05 + 2 * FRAME);
                // Leaves the effects two more frames to go away before they are counted.
                s.step(2);
                EXPECT_EQ(live_fx(*s.director), 0);
                EXPECT_FLOAT_EQ(s.actor->rotation().x, 0.0f);
                EXPECT_FLOAT_EQ(s.actor->rotation().z, 0.0f);
                EXPECT_NEAR(body->scale().y, 1.2f, 1e-5f);
                EXPECT_NEAR(body->position().y, 0.3f, 1e-5f);
                EXPECT_FLOAT_EQ(s.ranch->camera()->h_offset, 0.0f);
                EXPECT_FLOAT_EQ(s.ranch->camera()->v_offset, 0.0f);
                EXPECT_EQ(s.actor->calls.front(), "drill(, 1)");
                EXPECT_EQ(s.actor->brain.drilling, true);  // the director never ends the drill pose
                // Another 1.5 s, in which a leftover tween or timer could signal the finish a
                // second time.
                s.step(90);
                EXPECT_EQ(s.done, 1);
            }
            EXPECT_EQ(engine::live_object_count(), before);
        }
    }
}

// Each prop in the rig is left unset, and the actor has no body. The actor also stays where the
// fake ranch put it, so the walk-in isn't cut to 0.05 s and the exact lengths can't be checked.
TEST(TrainingDirector, FinishesWithEveryPropMissingNoBodyAndNoCamera) {
    for (const Figures& f : figures()) {
        for (bool ok : {true, false}) {
            SCOPED_TRACE(f.variation + " / " + f.stat + (f.hard ? " hard" : " light") + (ok ? " success" : " failure"));
            Stage s(false);
            TrainingRig rig;
            rig.prop = SPOT;
            rig.variation = f.variation;
            s.start(rig, f.stat, f.hard, ok);
            const double took = s.run_out();
            EXPECT_EQ(s.done, 1);
            // Well under the 30 s at which run_out() gives up, so a drill that hangs fails here
            // too.
            EXPECT_LT(took, 20.0);
            s.step(2);
            EXPECT_EQ(live_fx(*s.director), 0);
        }
    }
}

}  // namespace
}  // namespace vostrel

namespace vostrel {
namespace {

// What a run showed: the marks, the bursts, the largest shake and a prop's largest height.
struct Watched {
    // A set of texts: a mark shown twice counts once, so count() answers 0 or 1 for whether it
    // appeared at all.
    std::set<std::string> marks;
    // Kept by object id, because a burst lives for several frames and would otherwise be counted
    // again in each of them.
    std::set<engine::ObjectId> sparks;
    float max_shake = 0.0f;
    // Starts far below any real height, so the first frame replaces it. It keeps this value when
    // no tall prop is given.
    float head_peak = -1e9f;
};

// Runs a drill to its end and looks at the effects after each single frame, since bursts and marks
// may be gone by the time it finishes. It gives up after 1200 frames, 20 s. The ranch must have a
// camera, as its offsets are read each frame.
Watched watch_run(Stage& s, const TrainingRig& rig, const std::string& stat, bool hard, bool ok,
                  engine::Node3D* tall = nullptr) {
    Watched w;
    s.start(rig, stat, hard, ok);
    for (int i = 0; i < 60 * 20 && s.done == 0; ++i) {
        s.step(1);
        for (const auto& weak : s.director->fx) {
            engine::Node3D* n = weak.get();
            // An entry whose node is gone yields null, and dynamic_cast of null is null, so both
            // tests pass over it without a separate check.
            if (auto* label = dynamic_cast<engine::Label3D*>(n)) w.marks.insert(label->text);
            if (dynamic_cast<engine::CPUParticles3D*>(n) != nullptr) w.sparks.insert(n->object_id());
        }
        engine::Camera3D* cam = s.ranch->camera();
        w.max_shake = std::max({w.max_shake, std::fabs(cam->h_offset), std::fabs(cam->v_offset)});
        if (tall != nullptr) w.head_peak = std::max(w.head_peak, tall->position().y);
    }
    EXPECT_EQ(s.done, 1);
    return w;
}

float deg(float rad) { return rad * engine::RAD_TO_DEG; }

TEST(TrainingRoutines, WhereTheyStopAndWhereThePropsEnd) {
    engine::ScopedRng seeded(7);
    struct Boulder {
        bool hard, ok;
        float moved;
    };
    for (const Boulder& c : {Boulder{false, true, 1.68f}, Boulder{true, true, 2.6f}, Boulder{false, false, 0.84f},
                             Boulder{true, false, 1.56f}}) {
        SCOPED_TRACE(testing::Message() << "boulder hard " << c.hard << " ok " << c.ok);
        Stage s;
        const TrainingRig rig = full_rig(*s.rig_root, s.ranch->camera(), "power_boulder_nudge", "power");
        watch_run(s, rig, "power", c.hard, c.ok);
        // The distance is toward -X, so it is start minus end: 1.68 puts the boulder at world x
        // 4.32. The turn expected with it is distance over the radius 1.25, here 1.344 radians,
        // which is rolling without slipping.
        EXPECT_NEAR(SPOT.x - rig.boulder.get()->position().x, c.moved, 1e-3f);
        // Rolling toward -X turns it positively about z.
        EXPECT_NEAR(rig.boulder.get()->rotation().z, c.moved / 1.25f, 1e-3f);
    }
    for (bool ok : {true, false}) {
        Stage s;
        const TrainingRig rig = full_rig(*s.rig_root, s.ranch->camera(), "power_keg_roll", "power");
        watch_run(s, rig, "power", false, ok);
        // On success the keg ends where it began, at x 6.0; on failure it stays 4.9 further toward
        // -X, at 1.1.
        EXPECT_NEAR(rig.barrel.get()->position().x, ok ? SPOT.x : SPOT.x - 4.9f, 1e-3f) << ok;
    }
    {
        Stage s;
        const TrainingRig rig = full_rig(*s.rig_root, s.ranch->camera(), "power_hay_sled", "power");
        watch_run(s, rig, "power", true, true);
        EXPECT_NEAR(rig.sled.get()->position().x - SPOT.x, 2.88f, 1e-3f);
    }
    {
        // A failed keg balance drops the keg to the actor's -X side, tipped over.
        Stage s;
        const TrainingRig rig = full_rig(*s.rig_root, s.ranch->camera(), "life_keg_balance", "life");
        watch_run(s, rig, "life", false, false);
        EXPECT_NEAR(rig.barrel.get()->position().x, SPOT.x - 1.4f, 1e-3f);
        EXPECT_NEAR(rig.barrel.get()->position().y, 0.64f, 1e-3f);
        EXPECT_NEAR(deg(rig.barrel.get()->rotation().z), 78.0f, 0.01f);
    }
    {
        // However small the actor, the squat lifts the anvil head at least 1.55 above its rest.
        Stage s;
        s.actor->body_height = 0.4f;
        const TrainingRig rig = full_rig(*s.rig_root, s.ranch->camera(), "life_anvil_squat", "life");
        const Watched w = watch_run(s, rig, "life", true, true, rig.anvil_head.get());
        // The peak is a local height, so the rest of 0.8 comes off first. The lift is the 1.55
        // minimum plus 0.15 more, 1.70 in all, which means a recorded peak of 2.50.
        EXPECT_NEAR(w.head_peak - 0.8f, 1.55f + 0.15f, 1e-3f);
        EXPECT_NEAR(rig.anvil_head.get()->position().y, 0.8f, 1e-3f);
    }
    {
        // A failed whirlwind shows four strikes, no shake and no "!".
        Stage s;
        const TrainingRig rig = full_rig(*s.rig_root, s.ranch->camera(), "skill_scarecrow_whirlwind", "skill");
        const Watched w = watch_run(s, rig, "skill", true, false);
        EXPECT_EQ(w.sparks.size(), 4u);
        // Compared exactly: a camera that was never shaken has offsets of precisely 0, not merely
        // small ones.
        EXPECT_EQ(w.max_shake, 0.0f);
        EXPECT_EQ(w.marks.count("!"), 0u);
        EXPECT_EQ(w.marks.count("?"), 1u);
    }
    {
        Stage s;
        const TrainingRig rig = full_rig(*s.rig_root, s.ranch->camera(), "skill_scarecrow_whirlwind", "skill");
        const Watched w = watch_run(s, rig, "skill", true, true);
        EXPECT_EQ(w.sparks.size(), 6u);
        EXPECT_GT(w.max_shake, 0.0f);
        EXPECT_EQ(w.marks.count("!"), 1u);
    }
    struct Slalom {
        bool hard;
        float end_x;
    };
    // Light work ends beyond the turn pole at -5.2, and hard work comes back to end beyond the
    // start pole at 5.2. The longer hard slalom in the table, 7.2 s against 4.1 s, fits the extra
    // way.
    for (const Slalom& c : {Slalom{false, -5.3f}, Slalom{true, 5.3f}}) {
        Stage s;
        const TrainingRig rig = full_rig(*s.rig_root, s.ranch->camera(), "speed_double_slalom", "speed");
        watch_run(s, rig, "speed", c.hard, true);
        EXPECT_NEAR(s.actor->position().x - SPOT.x, c.end_x, 1e-3f) << c.hard;
    }
    struct Hurdles {
        std::string id;
        float knock;
    };
    // The sign of the tilt tells the two routines apart: both knock the same hurdle, by 22
    // degrees, but to opposite sides.
    for (const Hurdles& c : {Hurdles{"speed_hurdle_hop", -22.0f}, Hurdles{"speed_windmill_gauntlet", 22.0f}}) {
        Stage s;
        const TrainingRig rig = full_rig(*s.rig_root, s.ranch->camera(), c.id, "speed");
        watch_run(s, rig, "speed", false, false);
        // The middle hurdle is the second of the last lap either way.
        EXPECT_NEAR(deg(rig.hurdles[1].get()->rotation().z), c.knock, 0.01f) << c.id;
        // The outer hurdles must stay upright, so the failure knocks just the one.
        EXPECT_NEAR(rig.hurdles[0].get()->rotation().z, 0.0f, 1e-4f);
        EXPECT_NEAR(rig.hurdles[2].get()->rotation().z, 0.0f, 1e-4f);
    }
    struct Ram {
        bool hard;
        size_t hits;
    };
    // A failed ram drill shows one burst more under hard work than under light.
    for (const Ram& c : {Ram{false, 2}, Ram{true, 3}}) {
        Stage s;
        const TrainingRig rig = full_rig(*s.rig_root, s.ranch->camera(), "defense_heavy_ram", "defense");
        const Watched w = watch_run(s, rig, "defense", c.hard, false);
        EXPECT_EQ(w.sparks.size(), c.hits) << c.hard;
    }
    for (bool breakthrough : {false, true}) {
        Stage s;
        const std::string id = breakthrough ? "smart_observatory_breakthrough" : "smart_pergola_stargaze";
        TrainingRig rig = full_rig(*s.rig_root, s.ranch->camera(), id, "smart");
        // The tube begins tilted by 5 degrees, so the check can tell an added tilt from one set
        // outright: the breakthrough ends at 5 + 12 = 17, while the stargaze leaves the 5 alone.
        // Both turn it 4 degrees about y.
        rig.scope_tube.get()->set_rotation(Vector3(5.0f * engine::DEG_TO_RAD, 0, 0));
        watch_run(s, rig, "smart", false, true);
        EXPECT_NEAR(deg(rig.scope_tube.get()->rotation().y), 4.0f, 0.01f);
        EXPECT_NEAR(deg(rig.scope_tube.get()->rotation().x), breakthrough ? 17.0f : 5.0f, 0.01f);
    }
}

TEST(TrainingRoutines, EveryGuardKegRollsInFromTheSameStart) {
    Stage s;
    const TrainingRig rig = full_rig(*s.rig_root, s.ranch->camera(), "defense_barrel_guard", "defense");
    engine::Node3D* keg = rig.barrel.get();
    s.start(rig, "defense", false, true);
    int starts = 0;
    // Compared frame by frame, so it must be read before the first step and updated at the end of
    // each pass, jump or not.
    float last_x = keg->position().x;
    while (s.done == 0 && s.elapsed < 20.0) {
        s.step(1);
        const Vector3 at = keg->position();
        // A keg put back jumps from where it landed to the start.
        if (std::fabs(at.x - last_x) > 0.4f) {
            // A move of more than 0.4 in one frame would be over 24 units a second, which
            // separates being put back from rolling.
            ++starts;
            EXPECT_NEAR(at.x, SPOT.x - 4.2f, 1e-4f);
            EXPECT_NEAR(at.y, 0.54f, 1e-4f);
        }
        last_x = at.x;
    }
    // Two jumps therefore mean three kegs.
    EXPECT_EQ(starts, 2);  // the first keg already lay at the start
}

TEST(TrainingDirector, TwoOverlappingShakesEndAtExactlyZero) {
    engine::ScopedRng seeded(3);
    Stage s;
    TrainingRig rig;
    rig.camera = s.ranch->camera();
    s.director = s.ranch->add_child(std::make_unique<TrainingDirector>());
    // The rig is set by hand because run() is never called here; the shake finds its camera
    // through it.
    s.director->rig = rig;
    s.director->cam_punch(0.2f, 0.3);
    s.step(5);
    // Proves that the first shake is still moving the camera when the second begins. Without that
    // the two wouldn't overlap and the test would show nothing.
    EXPECT_NE(s.ranch->camera()->h_offset, 0.0f);
    s.director->cam_punch(0.1f, 0.24);
    s.step(30);
    // Exact zero on purpose: if one shake took the other's offset for the rest position, or
    // stopped on its last swing, a remainder would be left.
    EXPECT_EQ(s.ranch->camera()->h_offset, 0.0f);
    EXPECT_EQ(s.ranch->camera()->v_offset, 0.0f);
}

// The note and the star come from DejaVu Sans where it is installed; where it is not, the marks still
// appear, in the default face.
TEST(TrainingDirector, MarksTakeTheSymbolFaceWhenInstalledAndTheDefaultFaceWithout) {
    const std::string system_copy = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(system_copy)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    namespace fs = std::filesystem;
    const fs::path with = fs::path(testing::TempDir()) / "vostrel_marks_with_symbols";
    const fs::path without = fs::path(testing::TempDir()) / "vostrel_marks_without_symbols";
    // Folders left by an earlier run that was cut short would otherwise make the copy fail or put
    // a font where there should be none.
    fs::remove_all(with);
    fs::remove_all(without);
    fs::create_directories(with / "fonts");
    fs::create_directories(without);
    fs::copy_file(system_copy, with / "fonts" / "DejaVuSans.ttf");
    // The asset folders are shared by the whole process, so they are put back at the end. An early
    // return or a failed ASSERT between here and there would leak the change into later tests.
    const engine::AssetFolders saved = engine::asset_folders();
    engine::set_asset_folders({"", ""});
    const engine::FontLabelRasterizer symbols(engine::Font::load((with / "fonts" / "DejaVuSans.ttf").string()));
    const engine::FontLabelRasterizer plain;
    // Two missing images count as equal, and one missing against one present as different.
    // Otherwise size and pixels must match exactly.
    auto same = [](const std::optional<engine::Image>& a, const std::optional<engine::Image>& b) {
        if (!a || !b) return a.has_value() == b.has_value();
        return a->width() == b->width() && a->height() == b->height() && a->data() == b->data();
    };
    // Whether a mark made with `assets` as the asset folder looks as `face` draws it.
    auto drawn_as = [&](const fs::path& assets, const engine::LabelRasterizer& face) {
        engine::FakeEnv env{{"VOSTREL_ASSETS", assets.string()}};
        // Declared before the stage, so the changed environment lasts until the stage has been
        // destroyed and the old one returns when the lambda ends.
        engine::ScopedEnv scoped(env);
        Stage s;
        s.director = s.ranch->add_child(std::make_unique<TrainingDirector>());
        s.director->bubble("\u266A \u2605");
        for (const auto& w : s.director->fx) {
            auto* mark = dynamic_cast<engine::Label3D*>(w.get());
            if (mark == nullptr || mark->rasterizer == nullptr) continue;
            const std::optional<engine::Image> image = mark->rasterizer->rasterize(*mark);
            // A missing image is accepted just for the default face, which may have nothing to
            // draw for these characters; the symbol face must produce one.
            EXPECT_TRUE(image.has_value() || &face == &plain);
            // Matching the symbol face isn't enough by itself: if both faces drew the marks alike,
            // the check would pass whichever was used. So the image must differ from the default
            // face's as well.
            return same(image, face.rasterize(*mark)) && (&face == &plain || !same(image, plain.rasterize(*mark)));
        }
        // Reached when no effect was a label with a rasterizer; without this failure the false
        // below would read as a wrong face.
        ADD_FAILURE() << "no mark was made";
        return false;
    };

    EXPECT_TRUE(drawn_as(with, symbols));
    EXPECT_TRUE(drawn_as(without, plain));
    // Installed again after a run without it: the face is looked up anew.
    EXPECT_TRUE(drawn_as(with, symbols));

    engine::set_asset_folders(saved);
    fs::remove_all(with);
    fs::remove_all(without);
}

// The ranch root freed in the middle of a routine, a dart or a shake takes the director, its effects and its
// tweens with it, and nothing outlives them.
TEST(TrainingDirector, FreeingTheRanchMidRoutineEndsCleanly) {
    warm_up();
    struct Case {
        std::string id;
        std::string stat;
        double at;
    };
    // The last value is the moment of the cut in seconds. It becomes whole frames by truncation:
    // 1.72 gives 103.2, so 103 frames.
    for (const Case& c : {Case{"power_boulder_nudge", "power", 1.0}, Case{"skill_bullseye_snipe", "skill", 0.55},
                          Case{"power_keg_roll", "power", 1.72}, Case{"defense_heavy_ram", "defense", 1.0}}) {
        SCOPED_TRACE(c.id);
        const size_t before = engine::live_object_count();
        {
            Stage s;
            const TrainingRig rig = full_rig(*s.rig_root, s.ranch->camera(), c.id, c.stat);
            // Starts the actor close to the spot, so the walk-in doesn't use up the time before
            // the cut.
            s.actor->set_position(SPOT + Vector3(2.0f, 0, 0));
            s.start(rig, c.stat, true, true);
            s.step(static_cast<int>(c.at * 60));
            s.ranch->queue_free();
            // The freeing is deferred, so the tree needs steps to carry it out. The further frames
            // would let a surviving tween or effect run against nodes that are gone.
            s.step(3);
            // Being freed must not count as finishing. From here the test reads just the counter,
            // since the ranch, actor and director pointers are stale.
            EXPECT_EQ(s.done, 0);
        }
        EXPECT_EQ(engine::live_object_count(), before);
    }
}

}  // namespace
}  // namespace vostrel
