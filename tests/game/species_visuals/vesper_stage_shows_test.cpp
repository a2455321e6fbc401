// The vesper's stage shows, headless: a main view whose current camera is a fake battle camera, two plain
// fighter nodes on a stage, and a fixed step of 1/120 s.
#include "game/species_visuals/vesper_stage_shows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/species_visuals/borrowable_camera.hpp"

namespace {

using engine::Vector3;
using vostrel::BorrowableCamera;
namespace Shows = vostrel::VesperStageShows;
using Shows::StageCam;

constexpr double STEP = 1.0 / 120.0;
// A beat due between two frames fires on the later one, so times may be off by up to a step. A hit
// due at 1.88 s falls at step 225.6 and is seen at step 226, 1.8833 s. The extra 1e-6 covers
// rounding in the summed clock.
constexpr double SLACK = STEP + 1e-6;

// The battle camera as far as a show sees it: every call is written down with the game time.
class FakeBattleCam : public engine::Camera3D, public BorrowableCamera {
public:
    // Both clocks are kept because they part under a time scale other than 1, which the half-speed
    // test checks.
    struct Kick {
        double at;
        double real_at;
        double strength;
    };
    struct HandBack {
        double at = -1;
        double real_at = -1;
        Vector3 aim{0.0f};
        double dist = 0;
        double elev = 0;
        double azim = 0;
    };

    // A test sets these first three to choose what the show finds. Either manual or a mode of 1
    // makes the stage camera refuse to borrow, and a mode of 1 set during a show makes it hand
    // back.
    bool manual = false;
    int mode_ = 0;
    double side_ = 1.0;
    bool borrowed = false;
    bool primed = false;
    // Counts calls of set_borrowed alone. hand_back clears the flag directly, so a show that
    // borrows once and hands back leaves this at 1.
    int borrow_calls = 0;
    std::vector<Kick> kicks;
    std::vector<HandBack> hand_backs;
    // Runs inside the kick, which lets a test read a prop's scale at the moment of the hit, before
    // later frames change it.
    std::function<void(double)> on_kick;

    FakeBattleCam() : engine::Camera3D("BattleCam") {}
    bool is_manual() const override { return manual; }
    int mode() const override { return mode_; }
    double side() const override { return side_; }
    bool is_borrowed() const override { return borrowed; }
    void set_borrowed(bool b) override {
        borrowed = b;
        ++borrow_calls;
    }
    // The clock the calls are timed by; the camera may have left the tree when the last one comes.
    engine::SceneTree* clock = nullptr;

    // The kick is stored before the callback runs, so a callback that looks at kicks finds the
    // current one at the end.
    void impact_kick(double strength) override {
        kicks.push_back({clock->game_time(), clock->real_time(), strength});
        if (on_kick) on_kick(strength);
    }
    void hand_back(Vector3 aim, double dist, double elev, double azim) override {
        hand_backs.push_back({clock->game_time(), clock->real_time(), aim, dist, elev, azim});
        primed = true;
        borrowed = false;
    }
    // Null when nothing was recorded, and the earliest of equals because the comparison is strict.
    // The pointer goes into the vector, so another kick may leave it dangling.
    const Kick* strongest() const {
        const Kick* best = nullptr;
        for (const Kick& k : kicks) {
            if (best == nullptr || k.strength > best->strength) best = &k;
        }
        return best;
    }
};

// BATTLE offers the BorrowableCamera interface, PLAIN is a current camera without it, and NONE
// leaves the view with no camera added by the test.
enum class Camera { BATTLE, PLAIN, NONE };

// One complete stage per test. The nodes belong to the tree and are held here as plain pointers;
// the root alone also has a weak handle, because the show frees it by itself.
struct ShowWorld {
    engine::SceneTree tree;
    engine::Viewport* view = nullptr;
    engine::Node3D* stage = nullptr;
    engine::Node3D* actor = nullptr;
    engine::Node3D* target = nullptr;
    FakeBattleCam* cam = nullptr;
    engine::Camera3D* plain = nullptr;
    engine::Node3D* root = nullptr;
    // After the show ends, root dangles. Anything that may run that late has to ask this handle,
    // as root_alive(), under_root() and stage_cam() do.
    engine::Weak<engine::Node3D> root_handle;
    double start = 0;
    double start_real = 0;
    size_t stage_children = 0;
    size_t objects_before = 0;

    // By default the fighters stand six apart, at x = -2 and x = 4, and the expected reaches and
    // depths for a foe six away rest on that. Side -1 puts the battle camera at z = -12, so it
    // films from behind the stage.
    explicit ShowWorld(Camera camera = Camera::BATTLE, double side = 1.0,
                       Vector3 target_at = Vector3(4, 0, 0)) {
        view = tree.root()->add_child(std::make_unique<engine::Viewport>("Main"));
        view->set_main(true);
        stage = view->add_child(std::make_unique<engine::Node3D>("Stage"));
        actor = stage->add_child(std::make_unique<engine::Node3D>("Vesper"));
        actor->set_position(Vector3(-2, 0, 0));
        target = stage->add_child(std::make_unique<engine::Node3D>("Foe"));
        target->set_position(target_at);
        if (camera == Camera::BATTLE) {
            cam = view->add_child(std::make_unique<FakeBattleCam>());
            cam->side_ = side;
            // The camera points at this world's own tree, so a ShowWorld has to stay where it was
            // built.
            cam->clock = &tree;
            cam->look_at_from_position(Vector3(0, 4, 12 * static_cast<float>(side)), Vector3(0, 1, 0));
            cam->make_current();
        } else if (camera == Camera::PLAIN) {
            plain = view->add_child(std::make_unique<engine::Camera3D>("Plain"));
            plain->look_at_from_position(Vector3(0, 4, 12), Vector3(0, 1, 0));
            plain->make_current();
        }
        // A frame has already passed when a show begins, so show times are to be measured from
        // start and not from zero.
        tree.step(STEP);
    }

    // The fighter's side of a show: a fresh root under its parent, then the call.
    void begin(const std::function<void(engine::Node3D&, engine::Node3D&, engine::Node3D&)>& show) {
        // Both counts are taken before the root is added, so a show that cleans up has to return
        // to exactly these numbers, its root included.
        stage_children = stage->child_count();
        objects_before = engine::live_object_count();
        root = stage->add_child(std::make_unique<engine::Node3D>("VesperStageShow"));
        root_handle = engine::weak(root);
        start = tree.game_time();
        start_real = tree.real_time();
        show(*actor, *target, *root);
    }
    // Game time since begin(). run_to() steps until this reaches its mark, so it may stop up to
    // one frame late: run_to(1.88) ends at 1.8833, on the very frame of the booth's main hit.
    double since() const { return tree.game_time() - start; }
    bool root_alive() const { return root_handle.get() != nullptr; }
    // Steps until the show's own time reaches t (or the root is gone, when told to stop there).
    void run_to(double t) {
        while (since() < t - 1e-9) tree.step(STEP);
    }
    // Returns the time at which the root was found gone. The limit turns a show that does not end
    // into a failed time check instead of an endless loop.
    double run_until_freed(double limit = 8.0) {
        while (root_alive() && since() < limit) tree.step(STEP);
        return since();
    }
    // rfind with start 0 can match at the beginning of the name alone, so this is a prefix test;
    // it gathers the pieces of a burst by their shared stem. Direct children are searched, and a
    // freed root gives an empty list. The pointers are good until a later step frees the nodes.
    std::vector<engine::Node*> under_root(const std::string& prefix) const {
        std::vector<engine::Node*> found;
        engine::Node3D* r = root_handle.get();
        if (r == nullptr) return found;
        for (engine::Node* child : r->children()) {
            if (child->name().rfind(prefix, 0) == 0) found.push_back(child);
        }
        return found;
    }
    // Null both when the root has gone and when the show refused its input and made no stage
    // camera.
    StageCam* stage_cam() const {
        engine::Node3D* r = root_handle.get();
        return r != nullptr
                   ? dynamic_cast<StageCam*>(r->find_child("StageCam", engine::NameMatch::EXACT, false))
                   : nullptr;
    }
};

using Show = std::function<void(engine::Node3D&, engine::Node3D&, engine::Node3D&)>;

// Fixes the kind so that the four hat shows fit the same three-node signature as the others. The
// kind is captured by value, since the returned function outlives this call.
Show hat(int kind) {
    return [kind](engine::Node3D& a, engine::Node3D& t, engine::Node3D& r) {
        Shows::play_hat_portal_disaster(a, t, r, kind);
    };
}

// All times are seconds from begin(). main_hit is when the strongest kick lands, release when the
// camera is handed back and freed when the root goes. beats are the moments at which the early-end
// test cuts the show, and each list holds main_hit and release.
struct ShowCase {
    const char* name;
    Show show;
    double main_hit;
    double strongest;
    double release;
    double freed;
    std::vector<double> beats;
};

// The ducks differ from the other hat shows: their strongest kick comes with the last landing at
// 2.309 s, not at 2.10 s, so they have one more beat.
std::vector<ShowCase> all_shows() {
    return {
        {"booth", Shows::play_punch_and_judy, 1.88, 1.6, 2.27, 2.57, {0.68, 1.03, 1.36, 1.62, 1.88, 2.27}},
        {"clock", Shows::play_cuckoo_catastrophe, 1.95, 1.8, 2.65, 2.97, {1.08, 1.48, 1.80, 1.95, 2.65}},
        {"piano", hat(0), 2.10, 1.95, 2.60, 2.90, {0.72, 1.25, 1.45, 2.10, 2.60}},
        {"ducks", hat(1), 2.309, 1.5, 2.60, 2.90, {0.72, 1.25, 1.45, 2.10, 2.309, 2.60}},
        {"bed", hat(2), 2.10, 1.75, 2.60, 2.90, {0.72, 1.25, 1.45, 2.10, 2.60}},
        {"dentures", hat(3), 2.10, 1.75, 2.60, 2.90, {0.72, 1.25, 1.45, 2.10, 2.60}},
        {"ufo", Shows::play_ufo_cosmic_bowling, 2.35, 2.2, 3.10, 3.45, {0.42, 1.00, 1.36, 1.90, 2.35, 3.10}},
    };
}

// ---- the whole shows ----

TEST(VesperStageShows, EachLandsItsMainHitOnTimeAndLeavesNothingBehind) {
    // Seeds the random draws of the shows, so each run of the test sees the same debris and
    // spreads.
    engine::ScopedRng dice(7);
    for (const ShowCase& c : all_shows()) {
        SCOPED_TRACE(c.name);
        ShowWorld w;
        w.begin(c.show);
        EXPECT_TRUE(w.cam->borrowed);
        // Stepping to the end first lets one pass over the records check the hit, the hand-back
        // and the clean-up together.
        const double freed = w.run_until_freed();
        EXPECT_NEAR(freed, c.freed, SLACK);
        w.tree.step(STEP);  // the tweens killed with the props go in the next frame's tween stage

        const FakeBattleCam::Kick* best = w.cam->strongest();
        ASSERT_NE(best, nullptr);
        EXPECT_DOUBLE_EQ(best->strength, c.strongest);
        EXPECT_NEAR(best->at - w.start, c.main_hit, SLACK);

        ASSERT_EQ(w.cam->hand_backs.size(), 1u);
        const FakeBattleCam::HandBack& back = w.cam->hand_backs[0];
        EXPECT_NEAR(back.at - w.start, c.release, SLACK);
        EXPECT_GE(back.dist, 4.0);
        // The elevation is bounded by asin(0.98), about 78.5 degrees, so a handed-back camera
        // stays clear of straight up or down.
        EXPECT_LE(std::fabs(back.elev), std::asin(0.98) + 1e-9);
        EXPECT_TRUE(w.cam->primed);
        EXPECT_FALSE(w.cam->borrowed);
        // One borrow for the whole show; the return goes through hand_back and adds no second
        // call.
        EXPECT_EQ(w.cam->borrow_calls, 1);

        EXPECT_EQ(w.stage->child_count(), w.stage_children);
        // Compares all live engine objects, not just nodes, so a leftover that has already left
        // the stage is noticed too.
        EXPECT_EQ(engine::live_object_count(), w.objects_before);
    }
}

TEST(VesperStageShows, TheCloseShowsPunchOnTheMovesDeclaredContacts) {
    ShowWorld w;
    w.begin(Shows::play_punch_and_judy);
    w.run_until_freed();
    std::vector<std::pair<double, double>> kicks;
    for (const auto& k : w.cam->kicks) kicks.emplace_back(k.at - w.start, k.strength);
    ASSERT_EQ(kicks.size(), 4u);
    // Pairs of time and strength in the order they land. The last one is the booth's main hit from
    // all_shows().
    const double want[4][2] = {{0.28, 0.45}, {1.14, 0.4}, {1.47, 0.5}, {1.88, 1.6}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(kicks[i].first, want[i][0], SLACK) << i;
        EXPECT_DOUBLE_EQ(kicks[i].second, want[i][1]) << i;
    }
}

TEST(VesperStageShows, HalfTimeScaleMakesEveryBeatAndTheHandBackTwiceAsLate) {
    ShowWorld w;
    // Game time now runs at half the pace of real time, so the loop and the checks below read the
    // real clock. The booth's 2.57 s take 5.14 s, within the limit of 8, and the slack doubles
    // because one frame now covers half as much of the show.
    w.tree.set_time_scale(0.5);
    w.begin(Shows::play_punch_and_judy);
    while (w.root_alive() && w.tree.real_time() - w.start_real < 8.0) w.tree.step(STEP);
    EXPECT_NEAR(w.tree.real_time() - w.start_real, 2 * 2.57, 2 * SLACK);
    ASSERT_EQ(w.cam->kicks.size(), 4u);
    const double want[4] = {0.28, 1.14, 1.47, 1.88};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(w.cam->kicks[i].real_at - w.start_real, 2 * want[i], 2 * SLACK) << i;
    ASSERT_EQ(w.cam->hand_backs.size(), 1u);
    EXPECT_NEAR(w.cam->hand_backs[0].real_at - w.start_real, 2 * 2.27, 2 * SLACK);
}

// ---- early ends ----

TEST(VesperStageShows, FreeingTheBoothAtOnePointTwoHandsBackThatFrameAndNeverFalls) {
    ShowWorld w;
    w.begin(Shows::play_punch_and_judy);
    w.run_to(1.2);
    // By 1.2 s the kicks due at 0.28 and 1.14 s have landed, with 0.45 and 0.4. The count has to
    // stay there.
    const size_t kicks = w.cam->kicks.size();
    w.root->queue_free();
    w.tree.step(STEP);
    EXPECT_FALSE(w.root_alive());
    ASSERT_EQ(w.cam->hand_backs.size(), 1u);
    EXPECT_NEAR(w.cam->hand_backs[0].at - w.start, 1.2 + STEP, SLACK);
    EXPECT_FALSE(w.cam->borrowed);
    // Goes well past the usual end at 2.57 s, so a timer that outlived the root would have fired
    // its kick by now. The main hit of 1.6 would also break the check for strengths below 1.0.
    w.run_to(3.5);
    EXPECT_EQ(w.cam->kicks.size(), kicks);
    for (const auto& k : w.cam->kicks) EXPECT_LT(k.strength, 1.0);
    EXPECT_EQ(w.stage->child_count(), w.stage_children);
    EXPECT_EQ(engine::live_object_count(), w.objects_before);
}

// Cuts each show a frame before, on and a frame after each of its beats: 38 beats times three
// nudges make 114 runs. These are the moments when callbacks fire and props come or go, so the
// order of freeing matters most there.
TEST(VesperStageShows, FreeingTheRootAtAnyBeatEndsTheShowCleanly) {
    engine::ScopedRng dice(11);
    for (const ShowCase& c : all_shows()) {
        for (const double beat : c.beats) {
            for (const double nudge : {-STEP, 0.0, STEP}) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(beat + nudge));
                ShowWorld w;
                w.begin(c.show);
                w.run_to(beat + nudge);
                // Read before the free, because at the release beat the camera may already be
                // back. The total has to be one in both cases, but the time of it can be checked
                // just when the free caused it.
                const bool handed_back = !w.cam->hand_backs.empty();
                w.root->queue_free();
                w.tree.step(STEP);
                // Counted after the step that frees the root, as a hit due in that same frame may
                // still land. Nothing may follow it up to 4.0 s, which is later than the longest
                // show's end at 3.45 s.
                const size_t kicks = w.cam->kicks.size();
                EXPECT_FALSE(w.root_alive());
                EXPECT_EQ(w.cam->hand_backs.size(), 1u);
                if (!handed_back && !w.cam->hand_backs.empty()) {
                    EXPECT_NEAR(w.cam->hand_backs[0].at - w.start, beat + nudge + STEP, SLACK);
                }
                EXPECT_FALSE(w.cam->borrowed);
                w.run_to(4.0);
                EXPECT_EQ(w.cam->kicks.size(), kicks);
                EXPECT_EQ(w.stage->child_count(), w.stage_children);
                EXPECT_EQ(engine::live_object_count(), w.objects_before);
            }
        }
    }
}

TEST(VesperStageShows, TheWinnerShotTakesTheCameraBackWhileThePropsPlayOn) {
    ShowWorld w;
    w.begin(Shows::play_punch_and_judy);
    w.run_to(1.0);
    // Mode 1 stands for the winner shot. The stage camera notices it in the next step and hands
    // back by itself, without the show being told.
    w.cam->mode_ = 1;
    w.tree.step(STEP);
    ASSERT_EQ(w.cam->hand_backs.size(), 1u);
    EXPECT_NEAR(w.cam->hand_backs[0].at - w.start, 1.0 + STEP, SLACK);
    StageCam* sc = w.stage_cam();
    ASSERT_NE(sc, nullptr);
    EXPECT_FALSE(sc->active());
    // Taken after the hand-back; both have to be exactly equal at 1.9 s, past the main hit, though
    // the show still asks for camera moves in between.
    const Vector3 placed = w.cam->global_position();
    const Vector3 goal = sc->goal_pos();
    w.run_to(1.9);
    // The pan of the fall changes nothing, the main hit's kick still reaches the camera, and the debris
    // flies.
    EXPECT_EQ(sc->goal_pos(), goal);
    EXPECT_EQ(w.cam->global_position(), placed);
    ASSERT_NE(w.cam->strongest(), nullptr);
    EXPECT_DOUBLE_EQ(w.cam->strongest()->strength, 1.6);
    EXPECT_EQ(w.under_root("Debris").size(), 18u);
    EXPECT_NEAR(w.run_until_freed(), 2.57, SLACK);
    // The usual release at 2.27 s has passed by now and must not hand back a second time.
    EXPECT_EQ(w.cam->hand_backs.size(), 1u);
}

// ---- refusals ----

TEST(VesperStageShows, ARefusedCameraIsLeftAloneWhileTheShowPlaysInFull) {
    struct Case {
        const char* name;
        Camera camera;
        bool manual;
        int mode;
    };
    // The first two offer the interface but decline through their state, the third lacks the
    // interface, and the last has no camera to ask.
    const Case cases[] = {{"manual", Camera::BATTLE, true, 0},
                          {"winner shot", Camera::BATTLE, false, 1},
                          {"plain camera", Camera::PLAIN, false, 0},
                          {"no camera", Camera::NONE, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The battle camera films from -z: a refused one still leaves the show on side +1.
        ShowWorld w(c.camera, -1.0);
        if (w.cam != nullptr) {
            w.cam->manual = c.manual;
            w.cam->mode_ = c.mode;
        }
        // Whichever camera this world has, or null for NONE; the checks on it are skipped then.
        engine::Camera3D* camera = w.cam != nullptr ? static_cast<engine::Camera3D*>(w.cam) : w.plain;
        const engine::Transform3D placed =
            camera != nullptr ? camera->global_transform() : engine::Transform3D();
        w.begin(Shows::play_punch_and_judy);
        StageCam* sc = w.stage_cam();
        ASSERT_NE(sc, nullptr);
        EXPECT_FALSE(sc->active());
        EXPECT_EQ(sc->side(), 1.0);
        w.run_to(1.9);
        EXPECT_EQ(w.under_root("Debris").size(), 18u);
        // The shake is tracked even with no camera to move. At 1.9 s the kick of 1.6 is two frames
        // old, and exp(-10 * 2 / 120) = 0.85 leaves about 1.35.
        EXPECT_GT(sc->shake(), 1.0);
        EXPECT_NEAR(w.run_until_freed(), 2.57, SLACK);
        if (camera != nullptr) {
            EXPECT_EQ(camera->global_transform(), placed);
        }
        if (w.cam != nullptr) {
            EXPECT_EQ(w.cam->borrow_calls, 0);
            EXPECT_TRUE(w.cam->kicks.empty());
            EXPECT_TRUE(w.cam->hand_backs.empty());
        }
    }
}

TEST(VesperStageShows, BadInputFreesTheRootAndPlaysNothing) {
    {
        ShowWorld w;
        // This actor is not in any tree, so the show has no view to look for a camera in. It has
        // to queue the root within the call itself, before a stage camera is made.
        auto loose = std::make_unique<engine::Node3D>("Loose");
        w.begin([&loose](engine::Node3D&, engine::Node3D& t, engine::Node3D& r) {
            Shows::play_punch_and_judy(*loose, t, r);
        });
        EXPECT_TRUE(w.root->is_queued_for_deletion());
        EXPECT_EQ(w.stage_cam(), nullptr);
        w.tree.step(STEP);
        EXPECT_FALSE(w.root_alive());
        EXPECT_EQ(w.cam->borrow_calls, 0);
    }
    {
        ShowWorld w;
        // The target still exists during the call but is queued for deletion, which the show has
        // to treat like a missing fighter. The root goes together with it in the next step.
        w.target->queue_free();
        w.begin(hat(2));
        w.tree.step(STEP);
        EXPECT_FALSE(w.root_alive());
        EXPECT_EQ(w.cam->borrow_calls, 0);
    }
}

// ---- the stage camera ----

TEST(StageCam, HandsBackTheElevationOfACloseCameraWithTheDistanceFloor) {
    ShowWorld w;
    engine::Node3D* holder = w.stage->add_child(std::make_unique<engine::Node3D>("Holder"));
    // Makes the stage camera without a show, so nothing else pans it or ends it during the test.
    StageCam* sc = Shows::make_cam(w.actor, *holder);
    ASSERT_TRUE(sc->active());
    const Vector3 aim(1, 1, 0);
    const double elev = 30.0 * engine::DEG_TO_RAD;
    // Three units from the aim at 30 degrees: 1.5 up and 2.6 toward +z. The distance is below the
    // floor of 4, so it is raised, but the elevation has to come from the true 3. Taken from 1.5 /
    // 4 it would be 22 degrees.
    const Vector3 pos = aim + Vector3(0.0, 3.0 * std::sin(elev), 3.0 * std::cos(elev));
    // The huge rate finishes the pan in one step. The look point lies 0.45 above the aim, and the
    // hand-back has to take that lift off again.
    sc->pan_to(pos, aim + Vector3(0, 0.45f, 0), 1e6);
    w.tree.step(STEP);
    EXPECT_LT(glm::length(sc->cur_pos() - pos), 1e-4f);
    sc->release();
    sc->release();  // once only
    ASSERT_EQ(w.cam->hand_backs.size(), 1u);
    const FakeBattleCam::HandBack& back = w.cam->hand_backs[0];
    EXPECT_NEAR(back.elev * engine::RAD_TO_DEG, 30.0, 1e-3);
    EXPECT_DOUBLE_EQ(back.dist, 4.0);
    // 90 degrees is a camera on the +z side of its aim.
    EXPECT_NEAR(back.azim * engine::RAD_TO_DEG, 90.0, 1e-3);
    EXPECT_LT(glm::length(back.aim - aim), 1e-4f);
}

TEST(StageCam, KicksKeepTheLargerShakeAndReachTheCameraAfterTheHandBack) {
    ShowWorld w;
    engine::Node3D* holder = w.stage->add_child(std::make_unique<engine::Node3D>("Holder"));
    StageCam* sc = Shows::make_cam(w.actor, *holder);
    EXPECT_EQ(sc->side(), 1.0);
    sc->kick(1.2);
    // The weaker kick must not replace or add to the shake, so it stays at 1.2. After one step it
    // has decayed by exp(-10 / 120) = 0.92, to about 1.104.
    sc->kick(0.3);
    EXPECT_DOUBLE_EQ(sc->shake(), 1.2);
    w.tree.step(STEP);
    EXPECT_NEAR(sc->shake(), 1.2 * std::exp(-10 * STEP), 1e-9);
    // A camera that is no longer borrowed gets nothing written back.
    w.cam->borrowed = false;
    sc->release();
    EXPECT_TRUE(w.cam->hand_backs.empty());
    // The stage camera has released by now, yet the kick is still passed on: the three entries are
    // 1.2, 0.3 and this one.
    sc->kick(0.7);
    ASSERT_EQ(w.cam->kicks.size(), 3u);
    EXPECT_DOUBLE_EQ(w.cam->kicks.back().strength, 0.7);
    // It never binds twice.
    EXPECT_FALSE(sc->bind(w.actor));
}

// ---- placements ----

TEST(VesperStageShows, DistanceFloorsAndReaches) {
    struct Case {
        double away;
        double floor;
        double dist;
    };
    // The distance used is the larger of the real one and the show's floor: six apart stays 6 with
    // a floor of 2.2, while one apart becomes 2.2, 3.2 or 4.0 depending on the show.
    const Case cases[] = {{6, Shows::BOOTH_FLOOR, 6},
                          {1, Shows::BOOTH_FLOOR, 2.2},
                          {1, Shows::CLOCK_FLOOR, 3.2},
                          {1, Shows::HAT_FLOOR, 4.0},
                          {3, Shows::UFO_FLOOR, 4.5}};
    for (const Case& c : cases) {
        const Shows::ShowGeometry g =
            Shows::geometry(Vector3(1, 0, 2), Vector3(1 + c.away, 0.5, 2), c.floor, 1.0);
        EXPECT_NEAR(g.dist, c.dist, 1e-6) << c.away << " " << c.floor;
        EXPECT_EQ(g.fwd, Vector3(1, 0, 0));
        EXPECT_EQ(g.dir_x, 1.0);
        EXPECT_NEAR(g.yaw, 90.0, 1e-4);
    }
    // Together with the 5.5 measured on the left glove for a foe six away, the reach stops 0.5
    // short of the foe.
    EXPECT_DOUBLE_EQ(Shows::glove_reach(2.2), 1.7);
    EXPECT_NEAR(Shows::spring_depth(6.0), 6.95 / 5.8, 1e-12);
    // Fighters facing along z: dir_x falls back to +1.
    EXPECT_EQ(Shows::geometry(Vector3(0), Vector3(0, 0, -5), 2.2, 1.0).dir_x, 1.0);
    EXPECT_EQ(Shows::geometry(Vector3(0), Vector3(-5, 0, 0), 2.2, 1.0).dir_x, -1.0);
}

TEST(VesperStageShows, GlovesAndSpringStretchToTheFoeSixAway) {
    {
        ShowWorld w;
        std::vector<float> depths;
        // The strengths tell the hits apart: 0.4 is the left glove and 0.5 the right. The scale is
        // read in the callback because the gloves are at full stretch just around the hit. It has
        // to be set before begin().
        w.cam->on_kick = [&w, &depths](double strength) {
            if (strength != 0.4 && strength != 0.5) return;
            auto* glove = w.root->find_child(strength == 0.4 ? "GloveLeft" : "GloveRight");
            depths.push_back(static_cast<engine::Node3D*>(glove)->scale().z);
        };
        w.begin(Shows::play_punch_and_judy);
        w.run_until_freed();
        ASSERT_EQ(depths.size(), 2u);
        // 6 - 0.5 = 5.5 for the left glove; the right one reaches 8 percent further, 5.94.
        EXPECT_NEAR(depths[0], 5.5, 1e-5);
        EXPECT_NEAR(depths[1], 5.94, 1e-5);
    }
    {
        ShowWorld w;
        float depth = 0;
        w.cam->on_kick = [&w, &depth](double strength) {
            // 1.8 is the strength of the clock's main hit, when the spring arm is fully out.
            if (strength == 1.8)
                depth = static_cast<engine::Node3D*>(w.root->find_child("SpringArm"))->scale().z;
        };
        w.begin(Shows::play_cuckoo_catastrophe);
        w.run_until_freed();
        EXPECT_NEAR(depth, 6.95 / 5.8, 1e-5);
    }
}

TEST(VesperStageShows, TheCameraSideMirrorsEverySetUpAndMovesTheCrank) {
    for (const double side : {1.0, -1.0}) {
        SCOPED_TRACE(side);
        ShowWorld w(Camera::BATTLE, side);
        w.begin(Shows::play_punch_and_judy);
        StageCam* sc = w.stage_cam();
        EXPECT_EQ(sc->side(), side);
        // Multiplying z by the side folds both set-ups onto +z, so one bound serves both cameras.
        EXPECT_GT(sc->goal_pos().z * side, 6.0);
        for (engine::Node* light : w.under_root("SpotLight3D")) {
            EXPECT_GT(static_cast<engine::Node3D*>(light)->global_position().z * side, 3.0);
        }
        // The crank faces the camera: side x dir_x picks the booth's side.
        auto* crank = static_cast<engine::Node3D*>(w.root->find_child("Crank"));
        // With the foe toward +x dir_x is 1, so the crank sits at 1.12 for side +1 and at -1.12
        // for side -1.
        EXPECT_NEAR(crank->position().x, 1.12 * side, 1e-5);
        // Just past the beat at 0.68 s, when the goal has moved further out than the opening
        // framing, from over 6 to over 8.
        w.run_to(0.7);
        EXPECT_GT(sc->goal_pos().z * side, 8.0);
        w.run_until_freed();

        ShowWorld clock(Camera::BATTLE, side);
        clock.begin(Shows::play_cuckoo_catastrophe);
        const auto bubbles = clock.under_root("Bubble");
        ASSERT_EQ(bubbles.size(), 3u);
        for (engine::Node* b : bubbles)
            EXPECT_NEAR(static_cast<engine::Node3D*>(b)->position().z, 0.3 * side, 1e-5);
        for (engine::Node* light : clock.under_root("SpotLight3D")) {
            EXPECT_GT(static_cast<engine::Node3D*>(light)->global_position().z * side, 3.0);
        }
        EXPECT_GT(clock.stage_cam()->goal_pos().z * side, 8.0);
    }
}

TEST(VesperStageShows, BurstsHaveTheirCountsAndColours) {
    engine::ScopedRng dice(3);
    {
        ShowWorld w;
        w.begin(Shows::play_punch_and_judy);
        w.run_to(1.88);
        const auto debris = w.under_root("Debris");
        ASSERT_EQ(debris.size(), 18u);
        // Each comparison adds 0 or 1. Crimson needs its green value as well as its red; the
        // others are told apart by red alone. The expected counts add up to the 18 pieces, so a
        // piece in another colour would leave one of them short.
        int crimson = 0, gold = 0, brown = 0, teal = 0;
        for (engine::Node* n : debris) {
            auto* piece = static_cast<engine::MeshInstance3D*>(n);
            EXPECT_TRUE(piece->cast_shadow);
            auto m = std::dynamic_pointer_cast<engine::StandardMaterial>(piece->material_override);
            ASSERT_NE(m, nullptr);
            EXPECT_TRUE(m->emission_enabled);
            EXPECT_FLOAT_EQ(m->emission_energy_multiplier, 1.6f);
            const engine::Color c = m->albedo_color;
            crimson += c.r == 0.88f && c.g == 0.12f;
            gold += c.r == 0.96f;
            brown += c.r == 0.35f;
            teal += c.r == 0.45f;
        }
        EXPECT_EQ(crimson, 5);
        EXPECT_EQ(gold, 5);
        EXPECT_EQ(brown, 4);
        EXPECT_EQ(teal, 4);
        w.run_to(1.88 + 0.86);
        EXPECT_TRUE(w.under_root("Debris").empty());
    }
    {
        ShowWorld w;
        w.begin(Shows::play_cuckoo_catastrophe);
        w.run_to(1.95);
        const auto gears = w.under_root("Gear");
        ASSERT_EQ(gears.size(), 14u);
        for (size_t i = 0; i < gears.size(); ++i) {
            auto* gear = static_cast<engine::MeshInstance3D*>(gears[i]);
            auto m = std::dynamic_pointer_cast<engine::StandardMaterial>(gear->material_override);
            ASSERT_NE(m, nullptr);
            // The 14 gears alternate by index: the odd ones glow and the even ones are plain
            // metal.
            EXPECT_EQ(m->emission_enabled, i % 2 == 1) << i;
            if (i % 2 == 0) {
                EXPECT_FLOAT_EQ(m->metallic, 0.88f);
            }
        }
    }
}

TEST(VesperStageShows, HatRollAndDisasterKinds) {
    struct Roll {
        Vector3 to;
        double side;
        double roll;
    };
    // The hat leans 22 degrees, with a sign that flips with the camera side and again with the
    // foe's direction: foe at +x and side +1 give -22, and changing either one gives +22. It stays
    // upright when the fighters face mostly along z; (2, 0, 5) has an x share of just 0.37.
    const Roll rolls[] = {{Vector3(5, 0, 0), 1.0, -22.0},
                          {Vector3(5, 0, 0), -1.0, 22.0},
                          {Vector3(-5, 0, 0), 1.0, 22.0},
                          {Vector3(2, 0, 5), 1.0, 0.0},
                          {Vector3(0, 0, -5), -1.0, 0.0}};
    for (const Roll& r : rolls) {
        EXPECT_DOUBLE_EQ(Shows::hat_roll(Shows::geometry(Vector3(0), r.to, 4.0, r.side)), r.roll);
    }

    struct Kind {
        int kind;
        const char* prop;
    };
    // 3 and the values outside the range, 4 and -1, end in the jaws.
    const Kind kinds[] = {{0, "Piano"}, {1, "Duck"}, {2, "Bed"}, {3, "Jaws"}, {4, "Jaws"}, {-1, "Jaws"}};
    const char* props[] = {"Piano", "SkyPortal", "Duck", "Bed", "Jaws"};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        ShowWorld w;
        w.begin(hat(k.kind));
        auto* hat_node = static_cast<engine::Node3D*>(w.root->find_child("Hat"));
        ASSERT_NE(hat_node, nullptr);
        // Late enough for the props to be out and before the hit at 2.10 s.
        w.run_to(2.0);
        for (const char* prop : props) {
            // The piano is the one kind with a second prop, its sky portal. Each of the other
            // props must be absent, so a kind cannot mix in another's.
            const bool own = std::string(prop) == k.prop || (k.kind == 0 && std::string(prop) == "SkyPortal");
            EXPECT_EQ(!w.under_root(prop).empty(), own) << prop;
        }
        if (k.kind == 1) {
            EXPECT_EQ(w.under_root("Duck").size(), 12u);
        }
        w.run_until_freed();
    }
}

TEST(VesperStageShows, TheDucksLandOneAfterAnotherAndTheLastKicks) {
    ShowWorld w;
    w.begin(hat(1));
    w.run_to(2.10 + STEP);
    const auto ducks = w.under_root("Duck");
    ASSERT_EQ(ducks.size(), 12u);
    // Rebuilt with the hat's floor of 4; the fighters are six apart, so the floor does not come
    // into play.
    const Shows::ShowGeometry g = Shows::geometry(w.actor->position(), w.target->position(), 4.0, 1.0);
    // The first has landed beyond the foe, within its spread.
    const Vector3 first = static_cast<engine::Node3D*>(ducks[0])->position();
    EXPECT_NEAR(first.y, 0.0f, 1e-4f);
    // The foe stands at x = 4, so the first duck lands near 5.8, up to 1.2 to either side with a
    // little room for rounding.
    EXPECT_NEAR(first.x, g.t_pos.x + 1.8f, 1.21f);
    EXPECT_NEAR(Shows::last_duck_landing(), 2.309, 1e-9);
}

TEST(VesperStageShows, PinsFormTheTriangleAndAreThrownSidewaysInOrder) {
    engine::ScopedRng dice(5);
    const Shows::ShowGeometry g = Shows::geometry(Vector3(-2, 0, 0), Vector3(4, 0, 0), 4.5, 1.0);
    const Vector3 side_v = Shows::side_vector(g);
    EXPECT_LT(glm::length(side_v - Vector3(0, 0, 1)), 1e-6f);
    // Pins stand in rows of one, two and three behind the foe's place, and the first one takes
    // that place exactly.
    const auto places = Shows::pin_places(g);
    EXPECT_EQ(places[0], g.t_pos);
    const double rows[6] = {0, 0.65, 0.65, 1.35, 1.35, 1.35};
    const double across[6] = {0, -0.9, 0.9, -1.75, 0, 1.75};
    // Steps of 1.9 by index, centred on zero: (i - 2.5) * 1.9. The order follows the index, not
    // the place in the triangle, so pin 3 starts at -1.75 across but is thrown to +0.95.
    const double sideways[6] = {-4.75, -2.85, -0.95, 0.95, 2.85, 4.75};
    for (int i = 0; i < 6; ++i) {
        const Vector3 d = places[static_cast<size_t>(i)] - g.t_pos;
        EXPECT_NEAR(glm::dot(d, g.fwd), rows[i], 1e-5) << i;
        EXPECT_NEAR(glm::dot(d, side_v), across[i], 1e-5) << i;
        EXPECT_NEAR(Shows::pin_sideways(i), sideways[i], 1e-9) << i;
        EXPECT_EQ(Shows::pin_spin(i), i < 3 ? -860.0 : 860.0) << i;
    }

    ShowWorld w;
    w.begin(Shows::play_ufo_cosmic_bowling);
    w.run_to(2.35);
    auto pins = w.under_root("Pin");
    ASSERT_EQ(pins.size(), 6u);
    std::vector<Vector3> before;
    // Taken on the frame of the hit at 2.35 s, when the pins still stand in their places, so later
    // differences are the throw alone.
    for (engine::Node* p : pins) before.push_back(static_cast<engine::Node3D*>(p)->position());
    for (size_t i = 0; i < 6; ++i) EXPECT_LT(glm::length(before[i] - places[i]), 1e-4f) << i;
    // The flight lasts 0.68 s, and two more frames let it settle on its end values. The list is
    // fetched anew afterwards rather than kept across the steps.
    w.run_to(2.35 + 0.68 + 2 * STEP);
    pins = w.under_root("Pin");
    ASSERT_EQ(pins.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const Vector3 moved = static_cast<engine::Node3D*>(pins[i])->position() - before[i];
        EXPECT_NEAR(glm::dot(moved, side_v), sideways[i], 1e-3) << i;
        // The forward throw is random between 3.5 and 6.5, so a range is checked where the
        // sideways part has an exact value.
        EXPECT_GE(glm::dot(moved, g.fwd), 3.5f - 1e-3f);
        EXPECT_LE(glm::dot(moved, g.fwd), 6.5f + 1e-3f);
    }
    // At about 3.37 s the root is still there, as the show ends at 3.45 s, so an empty list means
    // that the pins themselves have been freed.
    w.run_to(2.35 + 1.0 + 2 * STEP);
    EXPECT_TRUE(w.under_root("Pin").empty());
}

TEST(VesperStageShows, TheUfoKeepsItsFloorForAFoeThreeAway) {
    // The actor stands at x = -2, so this foe is three away, under the show's floor of 4.5. The
    // middle used for the camera is that of the real places, -0.5.
    ShowWorld w(Camera::BATTLE, 1.0, Vector3(1, 0, 0));
    w.begin(Shows::play_ufo_cosmic_bowling);
    const Vector3 mid(-0.5, 0, 0);
    EXPECT_NEAR(w.stage_cam()->goal_pos().z - mid.z, 13.8, 1e-5);
    w.run_to(1.36 + 0.3);
    auto* lane = static_cast<engine::Node3D*>(w.root->find_child("Lane"));
    ASSERT_NE(lane, nullptr);
    auto* floor = static_cast<engine::MeshInstance3D*>(*lane->children().begin());
    // The lane's length of 7.1 belongs to the floored distance of 4.5, not to the real three. The
    // scale of 1 shows that by 0.3 s after the beat at 1.36 s it has fully unrolled.
    EXPECT_NEAR(floor->mesh()->aabb().size.z, 7.1, 1e-4);
    EXPECT_NEAR(lane->scale().z, 1.0, 1e-5);
}

}  // namespace
