// The windmill study loft: its measures and construction, the undo step, the book's page turns, the
// reading gaze on a rig whose neck is turned, and the study's phases, lengths, skips and aborts.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/env.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_event.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/ranch_menus/study_book.hpp"
#include "game/ranch_menus/study_director.hpp"
#include "game/ranch_menus/study_reading_pose.hpp"
#include "tests/game/ranch_menus/fake_ranch.hpp"

namespace vostrel {
namespace {

using engine::Vector3;

// Builds the study loft on a fake ranch and follows it from construction through the study
// sequence to the undo step. Loft prepares a ranch, an actor and a rig, and Study adds a director
// and a task that tests step frame by frame. The rig's shared state records whether there is still
// something to restore, which is how an explicit restore, the props node's leaving and the
// director's leaving can follow one another without undoing twice. The book and the reading pose
// are also tested alone, with geometry worked out by hand.
constexpr double FRAME = 1.0 / 60.0;

// Compares axis by axis with an absolute tolerance. A failure is reported at these lines and not
// at the caller's, so callers in a loop need a trace to tell cases apart.
void expect_near(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(StudyLoft, TheMeasuresByHeight) {
    struct Case {
        float h, r, ceiling, desk, chair, book;
    };
    // Heights are held to a range: 0.5 gives the same loft as 1.2, and 9 the same as 5. In
    // between, the radius follows the body: 4 gives 6.2 and 5 gives 7.75, both 1.55 times the
    // height, while small bodies get 5.7.
    for (const Case& c : {Case{4.0f, 6.2f, 18.13f, 2.0f, 1.15f, 1.75f}, Case{1.2f, 5.7f, 17.83f, 0.9f, 0.72f, 1.2f},
                          Case{0.5f, 5.7f, 17.83f, 0.9f, 0.72f, 1.2f}, Case{5.0f, 7.75f, 19.13f, 2.1f, 1.15f, 1.75f},
                          Case{9.0f, 7.75f, 19.13f, 2.1f, 1.15f, 1.75f}}) {
        const StudyMeasures m = StudyMeasures::of(c.h);
        EXPECT_NEAR(m.r, c.r, 1e-4f) << c.h;
        EXPECT_NEAR(m.ceiling, c.ceiling, 1e-4f) << c.h;
        EXPECT_NEAR(m.desk_height, c.desk, 1e-4f) << c.h;
        EXPECT_NEAR(m.chair_scale, c.chair, 1e-4f) << c.h;
        EXPECT_NEAR(m.book_width, c.book, 1e-4f) << c.h;
    }
    EXPECT_FLOAT_EQ(StudyDirector::stand_off("mossback"), 1.65f);
    EXPECT_FLOAT_EQ(StudyDirector::stand_off("cairn"), 1.05f);
    EXPECT_FLOAT_EQ(StudyDirector::stand_off("bellwraith"), 1.0f);
    EXPECT_FLOAT_EQ(StudyDirector::stand_off("haunted_armor"), 0.95f);
    EXPECT_FLOAT_EQ(StudyDirector::stand_off("door"), 0.9f);
    EXPECT_FLOAT_EQ(StudyDirector::stand_off("sproingo"), 0.72f);
}

// A built loft that has not been run. The actor, its brain and the camera are given distinctive
// values first, so a restore that missed one of them would show.
struct Loft {
    engine::SceneTree tree;
    fake::FakeRanch* ranch = nullptr;
    fake::FakeActor* actor = nullptr;
    engine::Node3D* props = nullptr;
    StudyRig rig;

    explicit Loft(const std::string& species = "cairn", Vector3 actor_at = Vector3(-36, 0, -6)) {
        ranch = tree.root()->add_child(std::make_unique<fake::FakeRanch>());
        actor = ranch->add_monster();
        actor->body_height = 4.0f;
        actor->set_position(actor_at);
        actor->set_rotation(Vector3(0, 0.4f, 0));
        actor->model()->set_position(Vector3(0, 0.2f, 0));
        actor->brain.route = {Vector3(1, 0, 2), Vector3(3, 0, 4)};
        actor->brain.drill_clip = "walk";
        ranch->camera()->set_position(Vector3(5, 9, 20));
        ranch->camera()->fov = 48.0f;
        props = ranch->add_child(std::make_unique<engine::Node3D>("TrainProps"));
        // Must come last: the build records the actor, brain and camera as they stand now, and
        // those are the values a restore brings back.
        rig = StudyDirector::build(*ranch, *props, *actor, species);
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) tree.step(FRAME);
    }
};

TEST(StudyLoft, BuildsTheStageHiddenWithItsRoutesAndMarks) {
    Loft l;
    engine::Node3D* stage = l.rig.stage.get();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->name(), "TowerStudyInterior");
    // Built out of sight; the stage is shown during the run.
    EXPECT_FALSE(stage->is_visible());
    EXPECT_EQ(stage->parent(), l.props);
    EXPECT_NE(stage->find_child("TowerMasonry"), nullptr);
    EXPECT_NE(stage->find_child("StudyTimbersAndFurniture"), nullptr);
    ASSERT_NE(l.rig.book.get(), nullptr);
    EXPECT_EQ(l.rig.book.get()->name(), "OpenBoundStudyBook");
    EXPECT_EQ(l.rig.phase, "prepared");
    EXPECT_EQ(l.rig.stat, "smart");
    EXPECT_EQ(l.rig.stair_treads, 36);
    // One route for each flight, with a point for each tread: 14 + 12 + 10 makes the 36 treads
    // above.
    ASSERT_EQ(l.rig.routes[0].size(), 14u);
    ASSERT_EQ(l.rig.routes[1].size(), 12u);
    ASSERT_EQ(l.rig.routes[2].size(), 10u);
    expect_near(l.rig.routes[0].front(), Vector3(-3.1f, 0.444286f, 2.228571f));
    expect_near(l.rig.routes[2].back(), Vector3(3.1f, 12.43f, 2.6f));
    // The entry is kept in the stage's own space, so it is converted before comparing. It lies 4.1
    // in front of the windmill's centre at z -15.
    expect_near(stage->to_global(l.rig.entry), Vector3(-38, 0.1f, -10.9f));
    // The seat shares its height, 12.43, with the end of the last flight, so the actor sits on the
    // floor where the stairs arrive.
    expect_near(l.rig.seat, Vector3(-0.35f, 12.43f, 1.05f));
    EXPECT_FLOAT_EQ(l.rig.radius, 6.2f);
    // Five point lights, none casting shadows.
    int lights = 0;
    // Walks the whole subtree with its own stack, so a light nested deep inside the furniture is
    // counted as well.
    std::vector<engine::Node*> stack{stage};
    while (!stack.empty()) {
        engine::Node* n = stack.back();
        stack.pop_back();
        if (auto* light = dynamic_cast<engine::OmniLight3D*>(n)) {
            ++lights;
            EXPECT_FALSE(light->shadow_enabled) << light->name();
        }
        for (size_t i = 0; i < n->child_count(); ++i) stack.push_back(n->child(i));
    }
    EXPECT_EQ(lights, 5);
    // Set from the build onwards and cleared by the restore, which makes the undo step happen
    // once.
    EXPECT_TRUE(l.rig.state->active);
}

TEST(StudyLoft, RestorePutsEverythingBackOnceAndTheHookFindsItDone) {
    Loft l;
    // Copied before the changes below, to compare with what the restore writes back.
    const ActorBrain brain = l.actor->brain;
    const engine::Transform3D cam = l.ranch->camera()->transform();
    l.ranch->busy = true;
    // What a study changes.
    l.actor->set_position(Vector3(1, 12, 1));
    l.actor->set_rotation(Vector3(0.1f, 2.0f, -0.2f));
    l.actor->model()->set_position(Vector3(0, 1.0f, 0));
    l.actor->brain.route.clear();
    l.actor->brain.scripted = true;
    l.ranch->camera()->set_position(Vector3(0, 0, 0));
    l.ranch->camera()->fov = 64.0f;
    l.ranch->windmill()->hide();

    StudyDirector::restore(l.ranch, l.rig);
    expect_near(l.actor->position(), Vector3(-36, 0, -6));
    expect_near(l.actor->rotation(), Vector3(0, 0.4f, 0));
    expect_near(l.actor->model()->position(), Vector3(0, 0.2f, 0));
    EXPECT_EQ(l.actor->brain, brain);  // written after drill_end, so the snapshot wins
    const std::vector<std::string>& calls = l.actor->calls;
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "drill_end()");
    EXPECT_EQ(calls.back(), "restore_brain()");
    EXPECT_EQ(l.ranch->camera()->transform(), cam);
    EXPECT_FLOAT_EQ(l.ranch->camera()->fov, 48.0f);
    EXPECT_FALSE(l.ranch->busy);
    EXPECT_TRUE(l.ranch->windmill()->is_visible());
    EXPECT_FALSE(l.rig.state->active);

    // A second call, and the props node's leaving the tree, change nothing.
    l.actor->set_position(Vector3(7, 0, 7));
    l.ranch->busy = true;
    StudyDirector::restore(l.ranch, l.rig);
    // Freeing is deferred to a later frame, and the node's leaving the tree is what calls the
    // hook, hence the steps before checking.
    l.props->queue_free();
    l.step(2);
    expect_near(l.actor->position(), Vector3(7, 0, 7));
    EXPECT_TRUE(l.ranch->busy);
}

TEST(StudyLoft, FreeingThePropsNodeRestoresAndTheWholeSceneCanGo) {
    {
        Loft l;
        l.actor->set_position(Vector3(1, 12, 1));
        l.ranch->busy = true;
        // No explicit restore here: the hook on the props node has to do the work alone.
        l.props->queue_free();
        l.step(1);
        expect_near(l.actor->position(), Vector3(-36, 0, -6));
        EXPECT_FALSE(l.ranch->busy);
    }
    {
        // The ranch freed whole: the hook finds the ranch, the actor and the camera going and skips them.
        Loft l;
        // There is nothing to compare afterwards, since the actor and camera are gone too. The
        // test passes if the frames and the loft's destruction run through without touching a
        // freed node.
        l.ranch->queue_free();
        l.step(2);
    }
}

TEST(StudyBook, APageTurnDuringATurnRestartsAndCounts) {
    engine::SceneTree tree;
    auto* book = tree.root()->add_child(std::make_unique<StudyBook>());
    book->build(1.4f);
    engine::Node3D* leaf = book->leaf.get();
    ASSERT_NE(leaf, nullptr);
    EXPECT_FALSE(leaf->is_visible());
    const engine::Task first = book->turn_page();
    // A third of a second, about half of a turn, so the leaf is visibly raised when the second
    // turn cuts in.
    for (int i = 0; i < 20; ++i) tree.step(FRAME);
    EXPECT_TRUE(leaf->is_visible());
    EXPECT_GT(leaf->rotation().z, 0.5f);
    const engine::Task second = book->turn_page();
    // Counted when a turn starts, so the interrupted one is included.
    EXPECT_EQ(book->page_turns, 2);
    EXPECT_NEAR(leaf->rotation().z, 0.0f, 1e-6f);  // from the right page at once
    tree.step(FRAME);
    EXPECT_FALSE(first.is_running());
    EXPECT_LT(leaf->rotation().z, 0.2f);
    // With the frame above this makes 40 frames, about 0.67 s, enough for the whole second turn.
    // The leaf ends 0.03 short of flat and is hidden again.
    for (int i = 0; i < 39; ++i) tree.step(FRAME);
    EXPECT_FALSE(second.is_running());
    EXPECT_FALSE(leaf->is_visible());
    EXPECT_NEAR(leaf->rotation().z, engine::PI - 0.03f, 1e-4f);
}

TEST(StudyBook, PagesFaceUpAndAreNeverMirrored) {
    for (float side : {-1.0f, 1.0f}) {
        // The same builder makes both pages; side is -1 for the left one and 1 for the right.
        const auto mesh = StudyBook::page_mesh(0.7f, 1.0f, side, 0.145f);
        const engine::Surface& s = mesh->surface(0);
        // Eight strips of two triangles, with six indices to a strip.
        ASSERT_EQ(s.indices.size(), 8u * 6u);
        for (size_t i = 0; i < s.indices.size(); i += 3) {
            // Mirroring a page in x reverses its winding, so the index order has to differ between
            // the sides. With the same order for both, one page would face down and be culled from
            // above.
            const Vector3 a = s.positions[s.indices[i]], b = s.positions[s.indices[i + 1]], c = s.positions[s.indices[i + 2]];
            // Front faces wind clockwise, so a page facing up turns clockwise seen from above.
            EXPECT_LT(glm::cross(b - a, c - a).y, 0.0f) << side;
        }
        for (const Vector3& n : s.normals) EXPECT_EQ(n, Vector3(0, 1, 0));
        // u grows from the left page's outer edge to the right page's, so the image reads the right way.
        const size_t spine = 0, edge = s.positions.size() - 1;
        EXPECT_FLOAT_EQ(s.uvs[spine].x, side > 0 ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(s.uvs[edge].x, side > 0 ? 1.0f : 0.0f);
        EXPECT_NEAR(s.positions[edge].x, side * 0.7f, 1e-5f);
    }
}

// A reader whose neck is turned: the bow is still about the reader's sideways axis, in the world.
TEST(StudyReadingPose, BowsTheHeadInTheWorldOnATurnedNeck) {
    struct Case {
        Vector3 book;  // relative to the head
        float bow;
    };
    // The bow is the angle down to the book, held between 0.08 and 0.65. Two down over two along
    // would be 0.785 and is cut to 0.65; a book above the head still gives 0.08; 0.3 over 2 gives
    // about 0.149, inside the range.
    for (const Case& c : {Case{Vector3(2.0f, -2.0f, 0), 0.65f}, Case{Vector3(2.0f, 0.5f, 0), 0.08f},
                          Case{Vector3(2.0f, -0.3f, 0), std::atan2(0.3f, 2.0f)}}) {
        engine::SceneTree tree;
        auto* reader = tree.root()->add_child(std::make_unique<engine::Node3D>("Reader"));
        auto* skel = reader->add_child(std::make_unique<engine::Skeleton3D>());
        const int root = skel->add_bone("root");
        const int neck = skel->add_bone("neck");
        const int head = skel->add_bone("head");
        skel->set_bone_parent(neck, root);
        skel->set_bone_parent(head, neck);
        skel->set_bone_rest(neck, engine::Transform3D(engine::Basis(1.0f), Vector3(0, 1.5f, 0)));
        skel->set_bone_rest(head, engine::Transform3D(engine::Basis(1.0f), Vector3(0, 0.3f, 0)));
        // Puts the bones at their rests. It has to come before the neck is turned, or it would
        // wipe that turn out.
        skel->reset_bone_poses();
        // The neck turned well away from identity.
        skel->set_bone_pose_rotation(neck, engine::quat_from_euler(Vector3(0.9f, 0.6f, -0.4f)));
        const engine::Transform3D before = skel->global_transform() * skel->bone_global_pose(head);
        auto* book = tree.root()->add_child(std::make_unique<engine::Node3D>("Book"));
        // The gaze aims 0.1 above the book's origin, so the node is set that much lower to put the
        // target exactly at c.book from the head.
        book->set_position(before.origin + c.book - Vector3(0, 0.1f, 0));
        StudyReadingPose pose(reader, book, head);
        // At this time the gaze has settled and its nod is at zero.
        const double t = engine::PI / 2.1;
        pose.process_modification(*skel, t);
        const engine::Transform3D after = skel->global_transform() * skel->bone_global_pose(head);
        expect_near(after.origin, before.origin, 1e-4f);
        // The change is the scan about the world's up after the bow about the reader's z.
        const engine::Basis change = after.basis * glm::inverse(before.basis);
        const float scan = static_cast<float>(0.045 * std::sin(1.3 * t));
        // The scan is not zero at this time, about 0.042 radians, and it was applied last, so it
        // is taken off on the left to leave the bow alone.
        const engine::Basis unscanned = glm::mat3_cast(glm::angleAxis(-scan, Vector3(0, 1, 0))) * change;
        const Vector3 forward = unscanned * Vector3(1, 0, 0);
        // The reader faces +X, so a bow turns that axis downwards and the angle is negative. No z
        // component means that the turn was purely about the reader's sideways axis.
        EXPECT_NEAR(std::atan2(forward.y, forward.x), -c.bow, 1e-3f);
        EXPECT_NEAR(forward.z, 0.0f, 1e-4f);
        EXPECT_NEAR(StudyReadingPose::bow(before.origin, before.origin + c.book), -c.bow, 1e-5f);
    }
}

// Three stages on one actor: no skeleton, a skeleton without a head bone, then one with it. The
// first two must return null and not a pose that drives the wrong bone.
TEST(StudyReadingPose, NoSkeletonOrNoHeadBoneFitsNothing) {
    engine::SceneTree tree;
    auto* ranch = tree.root()->add_child(std::make_unique<fake::FakeRanch>());
    fake::FakeActor* actor = ranch->add_monster();
    EXPECT_EQ(StudyReadingPose::attach(*actor, ranch), nullptr);
    auto* skel = actor->model()->add_child(std::make_unique<engine::Skeleton3D>());
    skel->add_bone("spine");
    EXPECT_EQ(StudyReadingPose::attach(*actor, ranch), nullptr);
    skel->add_bone("Head");
    StudyReadingPose* pose = StudyReadingPose::attach(*actor, ranch);
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->name(), "StudyReadingGaze");
    // "spine" took index 0, so the head bone is 1.
    EXPECT_EQ(pose->head, 1);
}

// ---- the sequence ----

struct Study : Loft {
    StudyDirector* director = nullptr;
    engine::Task task;
    // Stays at -1 until the nook is reached, so it doubles as a flag to take the time just once.
    double nook_at = -1;
    double elapsed = 0;

    using Loft::Loft;
    // The director is a child of the props node, so freeing that node takes the director with it.
    // The task runs to its first wait before this returns.
    void start(bool hard, bool ok) {
        director = props->add_child(std::make_unique<StudyDirector>());
        rig.director = director;
        task = director->run(*ranch, rig, hard, ok);
    }
    // Gives up after the limit in stepped seconds, so callers must check that the task really
    // ended.
    void run_out(double limit = 40) {
        while (task.is_running() && elapsed < limit) {
            tree.step(FRAME);
            elapsed += FRAME;
            // The phase changed during the step just counted, so one frame is taken off to get the
            // time at which that step began.
            if (nook_at < 0 && director->phase == "nook_reveal") nook_at = elapsed - FRAME;
        }
    }
};

TEST(StudyDirector, ThePhasesAndLengthsOfEachOutcome) {
    struct Case {
        bool hard, ok;
        std::vector<std::string> tail;
        int turns;
        double from_nook;
    };
    const std::vector<std::string> head = {"approach", "tower_entry", "lower_stairs", "middle_landing", "upper_stairs",
                                           "nook_reveal"};
    // An easy success takes 8.35 s from the nook. The other outcomes swap a 4.49 s part of that
    // for their own: 6.21 s gives 10.07 s for the hard success, and 3.77 s gives 7.63 s for a
    // failure, hard or not.
    const std::vector<Case> cases = {
        {false, true, {"reading", "page_turn", "reading", "page_turn", "reading", "study_complete"}, 2, 8.35},
        {true, true,
         {"reading", "page_turn", "reading", "page_turn", "reading", "page_turn", "reading", "study_complete"}, 3,
         8.35 + 6.21 - 4.49},
        {false, false, {"reading", "page_turn", "reading", "dozing", "study_failed"}, 1, 8.35 + 3.77 - 4.49},
        {true, false, {"reading", "page_turn", "reading", "dozing", "study_failed"}, 1, 8.35 + 3.77 - 4.49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hard " << c.hard << " ok " << c.ok);
        Study s;
        s.start(c.hard, c.ok);
        EXPECT_TRUE(s.ranch->busy);
        s.run_out();
        ASSERT_FALSE(s.task.is_running());
        std::vector<std::string> want = head;
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(s.director->phases, want);
        EXPECT_EQ(s.rig.phase, want.back());
        EXPECT_EQ(s.rig.book.get()->page_turns, c.turns);
        // Phases can change just on frame boundaries, so the measured time may be off by a frame;
        // 1.5 frames, or 25 ms, allows for that.
        EXPECT_NEAR(s.elapsed - s.nook_at, c.from_nook, 1.5 * FRAME);
        EXPECT_TRUE(s.director->completed);
        EXPECT_EQ(s.actor->calls.back(), "hold_still()");
        // Finishing does not put the ranch back: the stage still shows and the windmill is still
        // hidden until the restore runs.
        EXPECT_TRUE(s.rig.stage.get()->is_visible());
        EXPECT_FALSE(s.ranch->windmill()->is_visible());
        expect_near(s.actor->global_position(), s.rig.stage.get()->to_global(s.rig.seat));
        // Checked for the failures as well, where the actor has dozed: no sideways lean may be
        // left over.
        EXPECT_NEAR(s.actor->rotation().z, 0.0f, 1e-6f);
    }
}

TEST(StudyDirector, TheApproachFromFarAndFromNear) {
    struct Case {
        float from;  // flat distance to the door
        double walk;
    };
    // The walk goes at 4.5 units a second over at most 15 units and takes at least 1.2 s. From 40
    // units it is cut to 15 / 4.5, about 3.33 s; from 3 units the 0.67 s it would need is raised
    // to 1.2 s.
    for (const Case& c : {Case{40.0f, 15.0 / 4.5}, Case{3.0f, 1.2}}) {
        const Vector3 door = RanchWorld::WINDMILL_POS + Vector3(0, 0.1f, 6.05f);
        Study s("cairn", door + Vector3(c.from, 0, 0));
        s.start(false, true);
        // After the turn toward the door (0.22 s) the actor stands 15 units off at most.
        EXPECT_NEAR(s.actor->position().x - door.x, std::min(c.from, 15.0f), 1e-4f);
        double entered = -1;
        while (s.task.is_running() && s.elapsed < 10) {
            s.tree.step(FRAME);
            s.elapsed += FRAME;
            if (entered < 0 && s.director->phase == "tower_entry") entered = s.elapsed;
        }
        // The turn, the walk and a 0.25 s pause add up to about 3.80 s from far and 1.67 s from
        // near.
        EXPECT_NEAR(entered, 0.22 + c.walk + 0.25, 1.5 * FRAME) << c.from;
    }
}

TEST(StudyDirector, ASkipOnTheFirstFlightLeavesTheMonsterThereAndEndsAtOnce) {
    Study s;
    engine::InputRouter router(s.tree);
    s.start(false, true);
    while (s.director->phase != "lower_stairs" && s.elapsed < 20) {
        s.tree.step(FRAME);
        s.elapsed += FRAME;
    }
    for (int i = 0; i < 60; ++i) s.tree.step(FRAME);  // onto the flight
    router.push_event(engine::InputEvent::key_event(engine::Key::SPACE, true));
    s.tree.step(FRAME);
    // Read after the frame that handles the skip. The next frame must end the task without
    // carrying the actor on to the seat.
    const Vector3 where = s.actor->global_position();
    s.tree.step(FRAME);
    EXPECT_FALSE(s.task.is_running());
    EXPECT_TRUE(s.director->skipped);
    EXPECT_EQ(s.director->phases.back(), "lower_stairs");
    EXPECT_EQ(s.actor->calls.back(), "hold_still()");
    expect_near(s.actor->global_position(), where);
    // Between the foot and the top of the first flight.
    const float y = s.actor->global_position().y;
    EXPECT_GT(y, 0.2f);
    EXPECT_LT(y, 4.9f);
}

TEST(StudyDirector, AbortDuringAReadingStopsWithoutTouchingAnything) {
    Study s;
    s.start(true, true);
    while (s.director->phase != "reading" && s.elapsed < 30) {
        s.tree.step(FRAME);
        s.elapsed += FRAME;
    }
    for (int i = 0; i < 20; ++i) s.tree.step(FRAME);
    // Both counts are taken before the abort, to show that it adds neither a phase nor an actor
    // call.
    const size_t recorded = s.director->phases.size();
    const size_t calls = s.actor->calls.size();
    s.director->abort();
    s.tree.step(FRAME);
    EXPECT_FALSE(s.task.is_running());
    // An aborted run counts as completed, which distinguishes it from a director that leaves in
    // the middle of its run.
    EXPECT_TRUE(s.director->completed);
    EXPECT_EQ(s.director->phases.size(), recorded);
    EXPECT_EQ(s.actor->calls.size(), calls);  // no hold_still after a cancel
    // The ranch's undo step then restores; the director leaving later changes nothing.
    StudyDirector::restore(s.ranch, s.rig);
    expect_near(s.actor->position(), Vector3(-36, 0, -6));
    // A marker: if the director's leaving restored again, the actor would jump back to (-36, 0,
    // -6).
    s.actor->set_position(Vector3(2, 2, 2));
    s.director->queue_free();
    s.tree.step(FRAME);
    expect_near(s.actor->position(), Vector3(2, 2, 2));
}

TEST(StudyDirector, LeavingUnfinishedRestoresTheLoft) {
    Study s;
    s.start(false, true);
    // About 3.3 s, by which time the actor is inside. It starts 3.56 units from the door, so the
    // walk takes the 1.2 s minimum and the tower is entered at about 1.67 s.
    for (int i = 0; i < 200; ++i) s.tree.step(FRAME);
    // Just the director is freed and the props node stays, so the undo has to come from the
    // director's own leaving.
    s.director->queue_free();
    s.tree.step(FRAME);
    expect_near(s.actor->position(), Vector3(-36, 0, -6));
    EXPECT_FALSE(s.ranch->busy);
    EXPECT_TRUE(s.ranch->windmill()->is_visible());
}

TEST(StudyDirector, TheReviewLinesUnderTheirVariable) {
    engine::FakeEnv env({{"STUDY_REVIEW_OUT", "1"}});
    engine::ScopedEnv scoped(env);
    // Capturing starts before the run, because the approach line can be printed as soon as the run
    // begins.
    testing::internal::CaptureStdout();
    Study s;
    s.start(false, false);
    s.run_out();
    const std::string out = testing::internal::GetCapturedStdout();
    size_t lines = 0;
    // Moving on one character after each match finds the next one, so the count is the number of
    // phase lines. An easy failure passes through eleven phases: the six shared ones and five of
    // its own.
    for (size_t at = out.find("STUDY PHASE "); at != std::string::npos; at = out.find("STUDY PHASE ", at + 1)) ++lines;
    EXPECT_EQ(lines, s.director->phases.size());
    EXPECT_NE(out.find("STUDY PHASE approach at "), std::string::npos);
}

}  // namespace
}  // namespace vostrel
