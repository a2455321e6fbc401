// The pose toolkit (sampling, the two-bone solve, the clip layout and the "arena" library) and the high-kick
// contact performance on a humanoid built in code, acting through doubles of a fighter and a battle.
#include "game/species_visuals/battle_performance.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <variant>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/animation_library.hpp"
#include "game/kit/meshy_rig.hpp"
#include "tests/game/species_visuals/humanoid_fixture.hpp"

namespace {

using engine::Vector3;
using vostrel::ContactPerformance;
using vostrel::PoseSample;
namespace Pose = vostrel::PerformanceUtil;
using namespace visuals_test;

// One frame at 60 Hz. A phase change is noticed at a frame's end, so the timing checks below allow
// two of these.
constexpr double STEP = 1.0 / 60.0;

// Rotations equal up to sign.
bool same_rotation(const engine::Quat& a, const engine::Quat& b, float epsilon = 1e-5f) {
    // A quaternion and its negative stand for the same rotation, so a dot product near -1 passes
    // too. The dot is the cosine of half the angle between the two: the default epsilon of 1e-5
    // accepts about half a degree.
    return std::fabs(glm::dot(a, b)) > 1.0f - epsilon;
}

// The key value is a variant, and std::get throws when it holds another type. The track must
// therefore be a rotation track, which is 3 * bone + 1 in the clips used here.
engine::Quat rotation_key(const engine::Animation& clip, int track, int key) {
    return std::get<engine::Quat>(clip.key_value(track, key));
}

// ---- the two-bone solve ----

// A chain root > upper > middle > end with the given joint positions (skeleton space).
struct Chain {
    // The tests below address the upper, middle and end joints as bones 1, 2 and 3, so the order
    // of the add_bone calls in the constructor has to stay as it is.
    engine::Skeleton3D sk;
    int end = -1;
    Chain(Vector3 upper, Vector3 middle, Vector3 end_at) {
        const int root = sk.add_bone("root");
        const int u = sk.add_bone("upper"), m = sk.add_bone("middle");
        end = sk.add_bone("end");
        sk.set_bone_parent(u, root);
        sk.set_bone_parent(m, u);
        sk.set_bone_parent(end, m);
        sk.set_bone_rest(u, engine::Transform3D(engine::Basis(1.0f), upper));
        // Rests are relative to the parent bone while the arguments are skeleton-space positions.
        // With identity bases a subtraction converts them: joints at (0, -1, 0) and (0, -1, 0.6)
        // leave an end rest of (0, 0, 0.6).
        sk.set_bone_rest(m, engine::Transform3D(engine::Basis(1.0f), middle - upper));
        sk.set_bone_rest(end, engine::Transform3D(engine::Basis(1.0f), end_at - middle));
    }
    // Reads the joint from the given sample rather than from the skeleton's current pose, so a
    // solve can be checked without a scene tree or a frame.
    Vector3 at(const PoseSample& s, int bone) const { return Pose::global_pose(sk, s, bone).origin; }
};

TEST(PoseToolkit, AimLimbReachesClampsAndFallsBackToItsPoles) {
    // Upper arm 1.0, forearm 0.6, bent at the elbow toward +Z.
    Chain bent(Vector3(0), Vector3(0, -1, 0.0f), Vector3(0, -1, 0.6f));
    // These repeat the distances between the joints given to the chain above, and have to change
    // together with them.
    const float l1 = 1.0f, l2 = 0.6f;
    struct Case {
        const char* what;
        Vector3 goal;
        float want_reach;  // |end - upper| afterwards
        bool on_goal;
    };
    // The chain can span from 0.4 (|1.0 - 0.6|) to 1.6. The first goal lies about 1.07 away and is
    // met exactly. The second, 3 away, is pulled in to 0.985 * 1.6 = 1.576. The third, at distance
    // 0, is pushed out to 0.401. The margins at both ends keep the limb from going fully straight
    // or fully folded.
    const Case cases[] = {
        {"reachable", Vector3(0.5f, -0.9f, 0.3f), glm::length(Vector3(0.5f, -0.9f, 0.3f)), true},
        {"out of reach", Vector3(3, 0, 0), 0.985f * (l1 + l2), false},
        {"at the upper joint", Vector3(0, 0, 0), std::fabs(l1 - l2) + 0.001f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh rest sample per case, so that no case starts from the bend the previous one
        // left.
        PoseSample s = Pose::rest_pose(bent.sk);
        Pose::aim_limb(bent.sk, s, bent.end, c.goal);
        const Vector3 upper = bent.at(s, 1), middle = bent.at(s, 2), end = bent.at(s, 3);
        EXPECT_NEAR(glm::length(end - upper), c.want_reach, 1e-3);
        EXPECT_NEAR(glm::length(middle - upper), l1, 1e-4);   // bone lengths kept
        EXPECT_NEAR(glm::length(end - middle), l2, 1e-4);
        if (c.on_goal) {
            EXPECT_LT(glm::length(end - c.goal), 1e-3);
        }
        // A clamped reach still has to point at the goal. The goal on the upper joint has no
        // direction, and normalizing its zero vector would give no usable ray, so the check is
        // limited to the far case.
        if (std::string(c.what) == "out of reach") {
            const Vector3 ray = glm::normalize(c.goal - upper);
            EXPECT_LT(glm::length(glm::normalize(end - upper) - ray), 1e-3);
        }
    }

    // A straight chain has no bend plane: axis x up, and for a vertical reach axis x right.
    Chain level(Vector3(0), Vector3(1, 0, 0), Vector3(2, 0, 0));
    PoseSample s = Pose::rest_pose(level.sk);
    // The goal is 1.5 away and the two bones measure 1 each, so the middle joint must leave the
    // line by sqrt(1 - 0.75²), about 0.66. The 0.3 threshold leaves room and still tells the two
    // sides apart.
    Pose::aim_limb(level.sk, s, level.end, Vector3(1.5f, 0, 0));
    EXPECT_GT(level.at(s, 2).z, 0.3f);   // x × up = +Z
    EXPECT_NEAR(level.at(s, 2).y, 0.0f, 1e-4);
    Chain upright(Vector3(0), Vector3(0, 1, 0), Vector3(0, 2, 0));
    s = Pose::rest_pose(upright.sk);
    Pose::aim_limb(upright.sk, s, upright.end, Vector3(0, 1.5f, 0));
    EXPECT_LT(upright.at(s, 2).z, -0.3f);   // y × right = -Z
    EXPECT_NEAR(upright.at(s, 2).x, 0.0f, 1e-4);

    // Without a grandparent nothing moves.
    PoseSample before = Pose::rest_pose(bent.sk);
    PoseSample after = before;
    // Bone 1 hangs directly from the root, so there is no pair of bones above it to solve.
    Pose::aim_limb(bent.sk, after, 1, Vector3(5, 5, 5));
    // Compared exactly, not within a tolerance: a refused solve must not write to the sample, not
    // even a renormalized rotation.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i].rotation, before[i].rotation);
}

TEST(PoseToolkit, SolveLimbBendsTowardAPreferredPole) {
    Chain bent(Vector3(0), Vector3(0, -1, 0.1f), Vector3(0, -2, 0));
    PoseSample s = Pose::rest_pose(bent.sk);
    const Vector3 forward(1, 0, 0);
    // Both bones are about 1.005 long and the goal is 1.5 away, which puts the knee about 0.67 off
    // the line. The pole is perpendicular to the reach, so that whole offset shows up on x.
    Pose::solve_limb(bent.sk, s, bent.end, Vector3(0, -1.5f, 0), 0.999, &forward);
    EXPECT_GT(bent.at(s, 2).x, 0.3f);   // the knee goes toward +X although it bent toward +Z
    EXPECT_LT(glm::length(bent.at(s, 3) - Vector3(0, -1.5f, 0)), 1e-3);
}

// ---- clips ----

struct Rig {
    // The humanoid's pointers refer to nodes under this tree's root, so they are good for as long
    // as the Rig lives.
    engine::SceneTree tree;
    Humanoid h;
    explicit Rig(Naming naming = Naming::MIXAMO) { h = add_humanoid(*tree.root(), naming); }
};

TEST(PoseToolkit, NewClipHasThreeTracksPerBoneOnTheSkeletonPath) {
    Rig rig;
    auto clip = Pose::new_clip(rig.h.player, *rig.h.skeleton, 1.5);
    const engine::Skeleton3D& sk = *rig.h.skeleton;
    // Bone b owns tracks 3b (position), 3b + 1 (rotation) and 3b + 2 (scale), so the rotation of
    // bone 4 is track 13. The other tests index clips by this rule, and a change to the layout
    // breaks them too.
    ASSERT_EQ(clip->track_count(), 3 * sk.bone_count());
    EXPECT_EQ(clip->length(), 1.5);
    EXPECT_EQ(clip->loop_mode(), engine::LoopMode::NONE);
    for (int bone = 0; bone < sk.bone_count(); ++bone) {
        const std::string path = "Armature/Skeleton3D:" + sk.bone_name(bone);
        EXPECT_EQ(clip->track_path(3 * bone), path);
        EXPECT_EQ(clip->track_type(3 * bone), engine::TrackType::POSITION);
        EXPECT_EQ(clip->track_type(3 * bone + 1), engine::TrackType::ROTATION);
        EXPECT_EQ(clip->track_type(3 * bone + 2), engine::TrackType::SCALE);
        EXPECT_EQ(clip->track_interpolation(3 * bone + 1), engine::Interpolation::LINEAR);
    }

    // A pose keyed and installed plays as "arena/<name>" and moves the bones.
    PoseSample p = Pose::rest_pose(sk);
    const int spine = sk.find_bone("Spine");
    p[spine].rotation = glm::angleAxis(0.5f, Vector3(0, 0, 1));
    // The same pose is keyed at the start and at the end, so the sample is this pose wherever in
    // the clip the single step below lands.
    Pose::key_pose(*clip, p, 0.0);
    Pose::key_pose(*clip, p, 1.5);
    EXPECT_EQ(clip->key_count(3 * spine + 1), 2);
    Pose::install(rig.h.player, "lean", clip);
    // The clip goes into the "arena" library, so the bare name must not find it. Callers have to
    // use the prefixed name.
    EXPECT_FALSE(rig.h.player->has_animation("lean"));
    rig.h.player->play("arena/lean");
    // The player writes the bones when the tree steps, so the skeleton can't be checked straight
    // after play().
    rig.tree.step(STEP);
    EXPECT_TRUE(same_rotation(rig.h.skeleton->bone_pose_rotation(spine), p[spine].rotation, 1e-4f));

    // Install of a name already there replaces it; sampling goes back to the new clip.
    auto other = Pose::new_clip(rig.h.player, sk, 0.5);
    Pose::install(rig.h.player, "lean", other);
    EXPECT_EQ(rig.h.player->animation("arena/lean"), other);
    // A size of one shows that the second install took the place of the first clip instead of
    // standing beside it.
    EXPECT_EQ(rig.h.player->animation_library("arena")->size(), 1u);
}

TEST(PoseToolkit, PoseSamplesTracksOverTheRestAndPreserveKeepsTheFirstCopy) {
    Rig rig;
    auto kick = add_kick_clip(rig.h);
    const engine::Skeleton3D& sk = *rig.h.skeleton;
    const int hips = sk.find_bone("Hips");
    // The kick carries the hips 0.6 along x by 2.2 s. The checks below use that number to tell a
    // clip that still travels from one that has been planted.
    PoseSample at_end = Pose::pose(rig.h.player, sk, *kick, 2.2);
    EXPECT_NEAR(at_end[hips].position.x, 0.6f, 1e-4);

    // A track-less bone keeps its rest.
    kick->remove_track(3 * hips);
    EXPECT_NEAR(Pose::pose(rig.h.player, sk, *kick, 2.2)[hips].position.x, 0.0f, 1e-6);
    // The removal above edited the clip in place, so the remaining checks need a newly built one.
    kick = add_kick_clip(rig.h);

    // Has to come before plant(), which rewrites the clip itself. The copy taken here is what
    // still holds the 0.6 of travel afterwards.
    Pose::preserve(rig.h.player, ContactPerformance::SOURCE_CLIP);
    const auto first = kick->source_copy();
    ASSERT_NE(first, nullptr);
    vostrel::RIG::plant(rig.h.player, rig.h.skeleton);   // pins the hips' travel in the clip itself
    EXPECT_NEAR(Pose::pose(rig.h.player, sk, *kick, 2.2)[hips].position.x, 0.0f, 1e-4);
    EXPECT_NEAR(Pose::pose(rig.h.player, sk, *first, 2.2)[hips].position.x, 0.6f, 1e-4);
    // By now the clip is planted. If a second call took a new copy, it would replace the
    // travelling version with one that stands still, and the kick's travel would be lost.
    Pose::preserve(rig.h.player, ContactPerformance::SOURCE_CLIP);
    EXPECT_EQ(kick->source_copy(), first);
    Pose::preserve(rig.h.player, "no such clip");   // nothing, no crash
    Pose::preserve(nullptr, "walk");
}

// ---- the contact performance ----

struct Bout {
    // The tree owns the battle and both fighters. The raw pointers below are views into it and
    // must not outlive the Bout.
    engine::SceneTree tree;
    FakeBattle* battle = nullptr;
    FakeFighter* actor = nullptr;
    FakeFighter* defender = nullptr;
    std::vector<ContactPerformance::Phase> phases;  // each change, in order
    std::vector<double> phase_times;

    // Builds an actor that is ready to kick: a humanoid with the kick clip, its untouched copy
    // preserved, and the playing clip planted. By default the fighters stand 4 apart, with the
    // defender on the +X side.
    explicit Bout(double defender_height = 0.8, double actor_x = -3.0, double defender_x = 1.0) {
        battle = tree.root()->add_child(std::make_unique<FakeBattle>());
        actor = battle->add_child(std::make_unique<FakeFighter>("Player"));
        actor->set_position(Vector3(static_cast<float>(actor_x), 0, 0));
        actor->body = add_humanoid(*actor, Naming::MIXAMO);
        // The scale multiplies what the clip moves: 0.6 of hip travel becomes 0.75 in the world.
        // The travel expected further down contains this 1.25.
        actor->body.model->set_scale(Vector3(1.25f));
        add_kick_clip(actor->body);
        // Preserve first, then plant. In the other order the source copy would hold the planted
        // clip, and the performance would have no travel to follow.
        Pose::preserve(actor->body.player, ContactPerformance::SOURCE_CLIP);
        vostrel::RIG::plant(actor->body.player, actor->body.skeleton);
        actor->home = actor->position();
        defender = battle->add_child(std::make_unique<FakeFighter>("Enemy"));
        defender->set_position(Vector3(static_cast<float>(defender_x), 0, 0));
        defender->home = defender->position();
        defender->height = defender_height;
        defender->foot = 0.9;
    }
    // Adds the performance under the actor without starting it. It frees itself when it is done,
    // so a test that steps that far needs a weak handle before touching the pointer again.
    ContactPerformance* make() {
        return actor->add_child(std::make_unique<ContactPerformance>());
    }
    // Steps until the performance is gone or the time runs out, noting each phase change. The phase is read
    // at the end of each frame, before the performance frees itself.
    void run(ContactPerformance* p, double seconds) {
        // The performance can disappear during any step, so the loop looks it up again each frame
        // instead of trusting p.
        engine::Weak<ContactPerformance> weak(p);
        // Each run starts its record over from the current phase, so a second run on the same
        // performance forgets the changes of the first.
        phases = {p->phase()};
        phase_times = {tree.game_time()};
        for (double t = 0; t < seconds; t += STEP) {
            ContactPerformance* live = weak.get();
            if (live == nullptr) break;
            // A deferred call fires once, so it is queued again before every step. It sees the
            // phase once per frame: a phase that both begins and ends within one frame would not
            // be recorded.
            live->call_deferred([this, live] {
                if (live->phase() == phases.back()) return;
                phases.push_back(live->phase());
                phase_times.push_back(tree.game_time());
            });
            tree.step(STEP);
        }
    }
};

// The fighter-local height of the left foot in the installed kick at t.
double baked_foot_height(FakeFighter& f, double t) {
    auto clip = f.body.player->animation("arena/kick");
    // Samples the installed clip directly instead of playing it, so the height can be read at an
    // exact time without moving the fighter or the battle on.
    const Pose::ClipSampler baked(f.body.player, *f.body.skeleton, clip);
    return Pose::local_point(f, *f.body.skeleton, baked.at(t), f.body.skeleton->find_bone("LeftFoot")).y;
}

TEST(ContactPerformance, KickLowersTheFootToAShortDefenderOnlyAroundTheStrike) {
    Bout bout(0.8);
    ContactPerformance* p = bout.make();
    ASSERT_TRUE(p->start(*bout.actor, *bout.defender).has_value());
    auto clip = bout.actor->body.player->animation("arena/kick");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(p->clip_name(), "arena/kick");
    EXPECT_EQ(clip->length(), 2.0);
    // Two seconds at 30 keys a second, counting both ends: 2.0 * 30 + 1 = 61.
    ASSERT_EQ(clip->key_count(0), 61);
    for (int i = 0; i < 61; ++i) EXPECT_DOUBLE_EQ(clip->key_time(0, i), i / 30.0);
    EXPECT_EQ(p->root_curve().size(), 61u);

    // The foot is aimed at 0.87 of the defender's height, here 0.696. The clip is sampled at 1.55
    // s, the moment of the strike.
    const double desired = 0.87 * 0.8;
    EXPECT_NEAR(baked_foot_height(*bout.actor, 1.55), desired, 0.001);
    EXPECT_NEAR(p->contact().y, desired, 0.001);
    // The contact lies on the actor's side of the defender: 1.0 - 0.378 = 0.622. The 0.9 is the
    // foot value that Bout gives the defender.
    EXPECT_NEAR(p->contact().x, 1.0 - 0.9 * 0.42, 1e-4);

    // Away from the strike the clip is the played clip resampled.
    const engine::Skeleton3D& sk = *bout.actor->body.skeleton;
    auto played = bout.actor->body.player->animation(ContactPerformance::SOURCE_CLIP);
    // Keys at 0, 0.67, 1.2, 1.9 and 2.0 s, all clear of the strike at 1.55 s. Keys close to the
    // strike carry the lowered leg and would not match.
    for (int i : {0, 20, 36, 57, 60}) {
        SCOPED_TRACE(i);
        const PoseSample want = Pose::pose(bout.actor->body.player, sk, *played, i / 30.0);
        for (int bone = 0; bone < sk.bone_count(); ++bone)
            EXPECT_TRUE(same_rotation(rotation_key(*clip, 3 * bone + 1, i), want[bone].rotation));
    }
    // The played clip keeps the hips in place; the fighter travels by the pristine clip's curve.
    const double travel = 0.6 * 1.25 * engine::smoothstep(0.0, 2.2, 2.0);
    // The installed clip stops at 2.0 s, but the source's hips don't reach their full 0.6 until
    // 2.2 s. The travel is therefore about 0.73 instead of 0.75.
    EXPECT_NEAR(p->root_curve().back().x, travel, 1e-3);
    EXPECT_NEAR(p->end_origin().x - p->clip_origin().x, travel, 1e-3);
}

TEST(ContactPerformance, KickWithinACentimetreOfTheNaturalHeightSolvesNothing) {
    // At 0.87 of its height this defender would ask for a foot at 4.35. The leg must keep the
    // played clip's rotations all the same: the kick is lowered to short defenders but not raised
    // to tall ones.
    Bout tall(5.0);
    ContactPerformance* p = tall.make();
    ASSERT_TRUE(p->start(*tall.actor, *tall.defender).has_value());
    auto clip = tall.actor->body.player->animation("arena/kick");
    auto played = tall.actor->body.player->animation(ContactPerformance::SOURCE_CLIP);
    const engine::Skeleton3D& sk = *tall.actor->body.skeleton;
    const int thigh = sk.find_bone("LeftUpLeg");
    // Every third key is enough, because keys 45 and 48 (1.5 and 1.6 s) fall on both sides of the
    // strike, where a solve would turn the thigh.
    for (int i = 0; i <= 60; i += 3) {
        const PoseSample want = Pose::pose(tall.actor->body.player, sk, *played, i / 30.0);
        EXPECT_TRUE(same_rotation(rotation_key(*clip, 3 * thigh + 1, i), want[thigh].rotation, 1e-6f));
    }
}

TEST(ContactPerformance, RunsItsPhasesAndHandsTheFighterBack) {
    Bout bout;
    bout.battle->gap = 2.5;   // wider than the kick leaves them: a walk back out
    ContactPerformance* p = bout.make();
    const std::optional<double> strike = p->start(*bout.actor, *bout.defender);
    ASSERT_TRUE(strike.has_value());
    EXPECT_GT(p->approach_time(), 0.045);
    // The returned time counts from the start of the performance, so it includes the walk in. The
    // blow lands 1.55 s into the clip.
    EXPECT_DOUBLE_EQ(*strike, p->approach_time() + 1.55);
    EXPECT_TRUE(bout.actor->is_busy());
    EXPECT_TRUE(bout.actor->is_acting());
    EXPECT_EQ(bout.actor->contact_performance(), p);
    EXPECT_EQ(bout.actor->travel_calls, 1);   // the walk in, with busy lowered for the call
    const double approach = p->approach_time();
    // Worked out before the run, since p is gone afterwards. The settle distance is the larger of
    // the battle's gap and the distance the kick leaves. Here the gap wins, so the actor ends at
    // 1.0 - 2.5 = -1.5.
    const Vector3 settle_want(static_cast<float>(1.0 - std::max(2.5, std::fabs(1.0 - p->end_origin().x))), 0, 0);
    engine::Weak<ContactPerformance> weak(p);

    bout.run(p, 5.0);
    using Phase = ContactPerformance::Phase;
    const std::vector<Phase> want = {Phase::APPROACH, Phase::WINDUP, Phase::STRIKE, Phase::REACTION, Phase::SETTLE,
                                     Phase::DONE};
    EXPECT_EQ(bout.phases, want);
    ASSERT_EQ(bout.phase_times.size(), want.size());
    const double windup = bout.phase_times[1];
    // The tree has not been stepped before this run, so game time and time since the start agree.
    // The later phases are measured from the windup, which keeps the rounding of the walk to whole
    // frames out of their checks.
    EXPECT_NEAR(windup, approach, 2 * STEP);
    EXPECT_NEAR(bout.phase_times[2] - windup, 1.27, 2 * STEP);
    // The strike phase spans 1.27 to 1.62 s of the clip, with the blow at 1.55 s inside it.
    EXPECT_NEAR(bout.phase_times[3] - windup, 1.62, 2 * STEP);
    EXPECT_NEAR(bout.phase_times[4] - windup, 2.0, 2 * STEP);

    EXPECT_EQ(weak.get(), nullptr);   // freed at the end of its last frame
    // The position is handed to the battle exactly once, after the walk out and not after the
    // kick.
    EXPECT_EQ(bout.battle->adopted, 1);
    EXPECT_TRUE(engine::is_equal_approx(bout.battle->adopted_at, settle_want, 1e-4f));
    EXPECT_TRUE(engine::is_equal_approx(bout.actor->position(), settle_want, 1e-4f));
    EXPECT_FALSE(bout.actor->is_busy());
    EXPECT_FALSE(bout.actor->is_acting());
    EXPECT_EQ(bout.actor->contact_performance(), nullptr);
    EXPECT_EQ(bout.actor->idle_calls, 1);
}

TEST(ContactPerformance, LockedDistanceWalksHome) {
    Bout bout;
    bout.battle->locked = true;
    // Differs from the starting x of -3, so the final position shows that the actor walked to its
    // home and not back to where it began.
    bout.actor->home = Vector3(-2.5f, 0, 0);
    ContactPerformance* p = bout.make();
    ASSERT_TRUE(p->start(*bout.actor, *bout.defender).has_value());
    bout.run(p, 6.0);
    EXPECT_EQ(bout.phases.back(), ContactPerformance::Phase::DONE);
    EXPECT_TRUE(engine::is_equal_approx(bout.actor->position(), Vector3(-2.5f, 0, 0), 1e-4f));
    EXPECT_EQ(bout.battle->adopted, 1);
}

TEST(ContactPerformance, AHitDuringTheApproachCancelsAndNoLaterStepMoves) {
    Bout bout;
    ContactPerformance* p = bout.make();
    ASSERT_TRUE(p->start(*bout.actor, *bout.defender).has_value());
    engine::Weak<ContactPerformance> weak(p);
    for (int i = 0; i < 10; ++i) bout.tree.step(STEP);
    // Ten frames are a sixth of a second. The phase is asserted so that the test fails here, and
    // not further down, if the walk ever becomes shorter than that.
    ASSERT_EQ(p->phase(), ContactPerformance::Phase::APPROACH);
    bout.actor->cancel_lunge();   // what taking damage does
    EXPECT_EQ(p->phase(), ContactPerformance::Phase::CANCELLED);
    EXPECT_FALSE(bout.actor->is_busy());
    EXPECT_FALSE(bout.actor->is_acting());
    EXPECT_EQ(bout.actor->contact_performance(), nullptr);
    const Vector3 held = bout.actor->position();
    // Five seconds, longer than the two-second kick, so a step of the performance left pending
    // after the cancel would have time to show itself.
    for (int i = 0; i < 300; ++i) bout.tree.step(STEP);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_TRUE(engine::is_equal_approx(bout.actor->position(), held, 1e-6f));
    // A cancelled performance must not give the battle a new position for the fighter.
    EXPECT_EQ(bout.battle->adopted, 0);
}

TEST(ContactPerformance, NoWalkBelowAShortApproachAndNoneBackWithinATenth) {
    // Where the kick lands from, found by a first performance.
    Vector3 origin, end;
    {
        // The same defender height and place as in the second bout, so the origin and end found
        // here hold there too.
        Bout probe;
        ContactPerformance* p = probe.make();
        ASSERT_TRUE(p->start(*probe.actor, *probe.defender).has_value());
        origin = p->clip_origin();
        end = p->end_origin();
    }
    // Starts the actor 0.05 from the kick's origin, close enough that no walk in is made.
    Bout bout(0.8, origin.x + 0.05);
    bout.battle->gap = 0.0;   // the settle point is where the kick's travel ends
    ContactPerformance* p = bout.make();
    const std::optional<double> strike = p->start(*bout.actor, *bout.defender);
    ASSERT_TRUE(strike.has_value());
    // Without an approach the strike time is the clip's own 1.55 s, so it can be compared exactly.
    EXPECT_EQ(*strike, 1.55);
    EXPECT_EQ(p->approach_time(), 0.0);
    EXPECT_EQ(bout.actor->travel_calls, 0);
    bout.tree.step(STEP);
    EXPECT_EQ(p->phase(), ContactPerformance::Phase::WINDUP);
    // The tolerance is as wide as the skipped walk, so it accepts the actor either at its start or
    // already on the origin.
    EXPECT_NEAR(bout.actor->position().x, origin.x, 0.05);
    bout.run(p, 3.0);
    EXPECT_EQ(bout.phases.back(), ContactPerformance::Phase::DONE);
    EXPECT_EQ(bout.actor->travel_calls, 0);   // no walk out either
    EXPECT_NEAR(bout.actor->position().x, end.x, 1e-4);
}

TEST(ContactPerformance, ABattleThatEndsStopsTheRunWhereItStands) {
    Bout bout;
    ContactPerformance* p = bout.make();
    ASSERT_TRUE(p->start(*bout.actor, *bout.defender).has_value());
    // Ends half a second into the windup, which lasts 1.27 s, so the battle stops well before the
    // strike.
    bout.run(p, p->approach_time() + 0.5);
    bout.battle->over = true;
    const Vector3 held = bout.actor->position();
    // Four more seconds would normally take the performance past its last phase. It has to stay in
    // the windup instead, neither finishing nor freeing itself, which is why p can still be read
    // below.
    bout.run(p, 4.0);
    EXPECT_EQ(p->phase(), ContactPerformance::Phase::WINDUP);
    EXPECT_TRUE(engine::is_equal_approx(bout.actor->position(), held, 1e-6f));
    EXPECT_TRUE(bout.actor->is_busy());   // until the battle's finish cancels the lunge
    bout.actor->cancel_lunge();
    EXPECT_FALSE(bout.actor->is_busy());
}

TEST(ContactPerformance, StartRefusesWithoutItsSourcesAndLeavesTheActorAlone) {
    struct Case {
        const char* what;
        // Applied to a finished Bout, so each case takes away one requirement from an actor that
        // could otherwise start.
        std::function<void(Bout&)> spoil;
    };
    const Case cases[] = {
        {"no kick clip", [](Bout& b) { b.actor->body.player->animation_library("")->remove_animation(
                                           ContactPerformance::SOURCE_CLIP); }},
        {"no pristine copy", [](Bout& b) { add_kick_clip(b.actor->body); }},
        {"no player", [](Bout& b) { b.actor->body.player = nullptr; }},
        {"no model", [](Bout& b) { b.actor->body.model = nullptr; }},
        {"no battle", [](Bout& b) {
             auto* loose = b.tree.root()->add_child(std::make_unique<engine::Node3D>("Loose"));
             // Takes the actor out from under the battle while keeping it in the tree, so the
             // missing battle is the one thing that stops the start.
             b.actor->reparent(loose);
         }},
        {"no LeftFoot", [](Bout& b) {
             // A skeleton without the bone: rebuild the model under another naming.
             engine::Node3D* old = b.actor->body.model;
             // Under the other naming there is no LeftFoot to find. The clip and its preserved
             // copy are supplied again below, so the refusal comes from the bone and not from a
             // missing source.
             b.actor->body = add_humanoid(*b.actor, Naming::BLENDER, 0, "Other");
             old->queue_free();
             add_clip(b.actor->body, ContactPerformance::SOURCE_CLIP, 2.0, [](double, const engine::Skeleton3D&,
                                                                             PoseSample&) {});
             Pose::preserve(b.actor->body.player, ContactPerformance::SOURCE_CLIP);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bout bout;
        c.spoil(bout);
        // Lets the queued removal of the old model take place before start() looks at the actor.
        bout.tree.step(STEP);
        // A successful start turns the actor toward the defender. The rotation is kept to show
        // that a refusal comes before that turn.
        const Vector3 rotation = bout.actor->rotation();
        ContactPerformance* p = bout.make();
        EXPECT_FALSE(p->start(*bout.actor, *bout.defender).has_value());
        EXPECT_FALSE(bout.actor->is_busy());
        EXPECT_FALSE(bout.actor->is_acting());
        EXPECT_EQ(bout.actor->contact_performance(), nullptr);
        EXPECT_EQ(bout.actor->stop_travel_calls, 0);
        EXPECT_EQ(bout.actor->rotation(), rotation);
        bout.tree.step(STEP);
    }
    // Outside a tree it cannot run, so it does not start.
    Bout bout;
    // Never added to a node, so it belongs to no tree even though the actor it is given does.
    ContactPerformance loose;
    EXPECT_FALSE(loose.start(*bout.actor, *bout.defender).has_value());
}

TEST(ContactPerformance, FacesTheDefenderFromEitherSide) {
    Bout bout(0.8, 3.0, -1.0);   // the actor on the +X side
    ContactPerformance* p = bout.make();
    ASSERT_TRUE(p->start(*bout.actor, *bout.defender).has_value());
    // The mirror image of the default bout: a half turn of yaw, and a contact at -1.0 + 0.378 =
    // -0.622, again on the actor's side of the defender.
    EXPECT_EQ(p->direction(), -1.0);
    EXPECT_NEAR(bout.actor->rotation().y, engine::PI, 1e-5);
    EXPECT_NEAR(p->contact().x, -1.0 + 0.9 * 0.42, 1e-4);
    EXPECT_LT(p->end_origin().x, p->clip_origin().x);   // the kick's step carries it toward -X
    EXPECT_NEAR(baked_foot_height(*bout.actor, 1.55), 0.87 * 0.8, 0.001);
}

}  // namespace
