// The purrbot's guard clips and hit reactions on a humanoid built in code ("Hips", "LeftFoot",
// "LeftHand"), fitted to 3.6 units and facing +X at the origin.
#include "game/species_visuals/purrbot_pose.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/animation.hpp"
#include "tests/game/species_visuals/humanoid_fixture.hpp"

namespace {

using engine::Vector3;
using vostrel::PoseSample;
using vostrel::PurrbotPose;
namespace Pose = vostrel::PerformanceUtil;
using namespace visuals_test;

// A fighter under a fake battle, with a humanoid body whose model is scaled by 2. The tests
// compare points in the fighter's own space, so its place at x = -2 doesn't enter their numbers.
struct Bot {
    engine::SceneTree tree;
    FakeFighter* fighter = nullptr;
    std::shared_ptr<engine::Animation> walk;

    // height goes into the fighter's field and nothing else. The model keeps its scale, so bots of
    // different height have the same skeleton and differ just in what is worked out from that
    // field.
    explicit Bot(double height = 3.6) {
        auto* battle = tree.root()->add_child(std::make_unique<FakeBattle>());
        fighter = battle->add_child(std::make_unique<FakeFighter>("Player"));
        fighter->set_position(Vector3(-2.0f, 0, 0));
        fighter->body = add_humanoid(*fighter, Naming::MIXAMO);
        fighter->body.model->set_scale(Vector3(2.0f));
        fighter->height = height;
        walk = add_walk_clip(fighter->body, "walk", 1.1);
    }
    const engine::Skeleton3D& sk() const { return *fighter->body.skeleton; }
    Vector3 at(const PoseSample& s, const char* bone) const {
        return Pose::local_point(*fighter, sk(), s, sk().find_bone(bone));
    }
    PoseSample key(const engine::Animation& clip, int k) const {
        PoseSample s(sk().bone_count());
        for (int b = 0; b < sk().bone_count(); ++b) {
            // Tracks come in threes per bone, position, rotation and scale, so bone 2 has tracks
            // 6, 7 and 8. If a rotation sat in another place, std::get would throw, as the value
            // would hold another type.
            s[b].position = std::get<Vector3>(clip.key_value(3 * b, k));
            s[b].rotation = std::get<engine::Quat>(clip.key_value(3 * b + 1, k));
            s[b].scale = std::get<Vector3>(clip.key_value(3 * b + 2, k));
        }
        return s;
    }
    // The skeleton shows this pose now.
    void show(const PoseSample& s) {
        // A reaction starts from what the skeleton shows when it is built, so a test has to call
        // this before PurrbotPose::reaction.
        engine::Skeleton3D& skeleton = *fighter->body.skeleton;
        for (int b = 0; b < skeleton.bone_count(); ++b) {
            skeleton.set_bone_pose_position(b, s[b].position);
            skeleton.set_bone_pose_rotation(b, s[b].rotation);
            skeleton.set_bone_pose_scale(b, s[b].scale);
        }
    }
};

bool same(const vostrel::BonePose& a, const vostrel::BonePose& b, float epsilon = 1e-4f) {
    // q and -q are the same rotation, hence the absolute value of the dot product, which is the
    // cosine of half the angle between the two. The default epsilon of 1e-4 therefore lets through
    // about 1.6 degrees.
    return glm::length(a.position - b.position) < epsilon && std::fabs(glm::dot(a.rotation, b.rotation)) > 1 - epsilon &&
           glm::length(a.scale - b.scale) < epsilon;
}

TEST(PurrbotPose, BuildsASeamlessBreathingIdleAndAGuardWalk) {
    Bot bot;
    const vostrel::PurrbotGuardClips clips = PurrbotPose::build(*bot.fighter, bot.walk);
    ASSERT_FALSE(clips.empty());
    ASSERT_NE(clips.idle, nullptr);
    EXPECT_EQ(clips.idle->length(), 2.4);
    EXPECT_EQ(clips.idle->loop_mode(), engine::LoopMode::LINEAR);
    // 48 steps of 0.05 s fill the 2.4 s, and the 49th key sits on the loop's end. It must repeat
    // key 0, or the idle would jump when it wraps.
    ASSERT_EQ(clips.idle->key_count(0), 49);
    for (int i = 0; i < 49; ++i) EXPECT_NEAR(clips.idle->key_time(0, i), 0.05 * i, 1e-12);
    const PoseSample first = bot.key(*clips.idle, 0), last = bot.key(*clips.idle, 48);
    for (size_t b = 0; b < first.size(); ++b) EXPECT_TRUE(same(first[b], last[b], 1e-6f)) << b;
    // The breath moves the spine between the ends.
    const int spine = bot.sk().find_bone("Spine");
    // Key 12 is at 0.6 s. An idle that stands still would pass the seam check above, but not this
    // one.
    EXPECT_LT(std::fabs(glm::dot(bot.key(*clips.idle, 12)[spine].rotation, first[spine].rotation)), 1 - 1e-6f);

    ASSERT_NE(clips.walk, nullptr);
    EXPECT_EQ(clips.walk->loop_mode(), engine::LoopMode::LINEAR);
    // 30 steps a second, rounded up, make 33 steps and 34 keys for 1.1 s. The 1e-9 keeps a product
    // that lands a hair above a whole number from adding a step.
    const int count = static_cast<int>(std::ceil(30 * 1.1 - 1e-9));
    ASSERT_EQ(clips.walk->key_count(0), count + 1);
    for (int i = 0; i <= count; ++i) EXPECT_NEAR(clips.walk->key_time(0, i), 1.1 * i / count, 1e-12);

    // The neutral guard: hips down by 0.07, feet where they stood, paws forward of the shoulders.
    const PoseSample rest = Pose::rest_pose(bot.sk());
    const PoseSample guard = PurrbotPose::neutral(*bot.fighter, bot.sk());
    EXPECT_NEAR(bot.at(guard, "Hips").y - bot.at(rest, "Hips").y, -0.07, 1e-4);
    for (const char* foot : PurrbotPose::FEET)
        EXPECT_LT(glm::length(bot.at(guard, foot) - bot.at(rest, foot)), 1e-3);
    for (const char* hand : PurrbotPose::HANDS) EXPECT_GT(bot.at(guard, hand).x, bot.at(rest, hand).x + 0.2);
    // build changes neither the fighter nor its player.
    EXPECT_FALSE(bot.fighter->body.player->has_animation_library("arena"));
}

TEST(PurrbotPose, WithoutItsBonesNothingIsBaked) {
    Bot bot;
    FakeFighter bare;
    EXPECT_TRUE(PurrbotPose::build(bare, bot.walk).empty());
    EXPECT_EQ(PurrbotPose::reaction(bare, "heavy", 0.9), nullptr);
    EXPECT_TRUE(PurrbotPose::build(*bot.fighter, nullptr).empty());

    // A skeleton with another naming lacks "Hips" and the rest.
    Bot other;
    engine::Node3D* old = other.fighter->body.model;
    other.fighter->body = add_humanoid(*other.fighter, Naming::BLENDER, 0, "Other");
    // The former model is freed later, and a step of 0.0 lets that happen without moving time.
    // other.walk is still a valid clip, so the empty result comes from the missing bones.
    old->queue_free();
    other.tree.step(0.0);
    EXPECT_TRUE(PurrbotPose::build(*other.fighter, other.walk).empty());
    EXPECT_EQ(PurrbotPose::reaction(*other.fighter, "stagger", 0.58), nullptr);
}

// The left foot's fighter-local x during a stagger, while it is still pinned (before its step at 0.24 s).
double pinned_shove(double height) {
    Bot bot(height);
    const PoseSample guard = PurrbotPose::neutral(*bot.fighter, bot.sk());
    // With the guard on the skeleton the reaction starts and settles in the same stance, so a
    // change in the foot's place comes from the shove. By 0.2 s the shove has its full size and
    // the left foot has not stepped yet.
    bot.show(guard);
    auto clip = PurrbotPose::reaction(*bot.fighter, "stagger", 0.58);
    const PoseSample s = Pose::pose(bot.fighter->body.player, bot.sk(), *clip, 0.2);
    return bot.at(s, "LeftFoot").x - bot.at(guard, "LeftFoot").x;
}

TEST(PurrbotPose, TheShoveScalesWithTheFightersWeight) {
    struct Case {
        double height, weight;
    };
    // The weights match 3.4 / height held between 0.55 and 1.15: 3.6 gives 0.944, 7.0 would give
    // 0.486 and stops at 0.55, and 2.0 would give 1.7 and stops at 1.15. Height 6.2 is just past
    // the lower limit, at 0.548.
    for (const Case& c : {Case{3.6, 3.4 / 3.6}, Case{7.0, 0.55}, Case{2.0, 1.15}, Case{6.2, 0.55}}) {
        SCOPED_TRACE(c.height);
        EXPECT_NEAR(pinned_shove(c.height), 0.38 * c.weight, 2e-3);
    }
}

TEST(PurrbotPose, AReactionStartsFromThePoseOnScreenAndSettlesIntoTheGuard) {
    Bot bot;
    const PoseSample walking = Pose::pose(bot.fighter->body.player, bot.sk(), *bot.walk, 0.3);
    bot.show(walking);
    auto clip = PurrbotPose::reaction(*bot.fighter, "heavy", 0.9);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->length(), 0.9);
    EXPECT_EQ(clip->loop_mode(), engine::LoopMode::NONE);
    const int count = 54;
    ASSERT_EQ(clip->key_count(0), count + 1);

    // Key 0: the feet where they were on screen, and every bone the reaction does not bend as it was.
    const PoseSample first = bot.key(*clip, 0);
    // The feet are compared by place, not by joint values like the bones below: the legs may bend
    // in another way as long as the feet don't jump.
    for (const char* foot : PurrbotPose::FEET) EXPECT_LT(glm::length(bot.at(first, foot) - bot.at(walking, foot)), 1e-3);
    for (const char* bone : {"LeftToeBase", "RightToeBase", "Neck", "LeftShoulder"}) {
        const int b = bot.sk().find_bone(bone);
        EXPECT_TRUE(same(first[b], walking[b])) << bone;
    }
    // The last key is the guard.
    const PoseSample last = bot.key(*clip, count);
    const PoseSample guard = PurrbotPose::neutral(*bot.fighter, bot.sk());
    for (size_t b = 0; b < last.size(); ++b) EXPECT_TRUE(same(last[b], guard[b], 2e-3f)) << bot.sk().bone_name(b);
}

TEST(PurrbotPose, FeetStepInTheirWindowsAndALaunchTucksInstead) {
    struct Window {
        const char* foot;
        double begin, end;
    };
    struct Case {
        const char* kind;
        double seconds;
        Window right, left;
    };
    // The left foot's window closes at 0.87 of the clip: 0.783 of 0.9 s and 0.5046 of 0.58 s. In
    // the heavy hit the two windows overlap from 0.34 to 0.38 s; in the stagger the left foot
    // leaves as the right one lands.
    const Case cases[] = {
        {"heavy", 0.9, {"RightFoot", 0.05, 0.38}, {"LeftFoot", 0.34, 0.783}},
        {"stagger", 0.58, {"RightFoot", 0.05, 0.24}, {"LeftFoot", 0.24, 0.5046}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Bot bot;
        const PoseSample guard = PurrbotPose::neutral(*bot.fighter, bot.sk());
        bot.show(guard);
        auto clip = PurrbotPose::reaction(*bot.fighter, c.kind, c.seconds);
        for (const Window& w : {c.right, c.left}) {
            SCOPED_TRACE(w.foot);
            const double home = bot.at(guard, w.foot).y;
            for (double t = 0.0; t <= c.seconds + 1e-9; t += 0.01) {
                const double lift = bot.at(Pose::pose(bot.fighter->body.player, bot.sk(), *clip, t), w.foot).y - home;
                // The stretches near the window's ends stay unchecked, since the lift passes
                // through small values there. For the stagger's right foot a lift is demanded
                // between 0.10 and 0.19 s.
                if (t < w.begin - 0.01 || t > w.end + 0.01) {
                    EXPECT_NEAR(lift, 0.0, 2e-3) << t;
                } else if (t > w.begin + 0.05 && t < w.end - 0.05) {
                    EXPECT_GT(lift, 0.01) << t;
                }
            }
        }
        if (std::string(c.kind) == "heavy") {
            // The left foot leaves its planted place between 0.1 and 0.25 s: by 0.3 s it rides with the body.
            const auto x_at = [&](double t) {
                return bot.at(Pose::pose(bot.fighter->body.player, bot.sk(), *clip, t), "LeftFoot").x -
                       bot.at(guard, "LeftFoot").x;
            };
            // The body is shoved back while the foot stays planted, so in the fighter's space the
            // foot runs forward, easing out over 0.19 s. At 0.09 s that is 0.8 * 0.944 * 0.723,
            // about 0.546.
            EXPECT_NEAR(x_at(0.09), 0.8 * 3.4 / 3.6 * (1 - std::pow(1 - 0.09 / 0.19, 2)), 2e-3);
            EXPECT_NEAR(x_at(0.3), 0.0, 2e-3);
        }
    }

    Bot bot;
    const PoseSample guard = PurrbotPose::neutral(*bot.fighter, bot.sk());
    bot.show(guard);
    auto clip = PurrbotPose::reaction(*bot.fighter, "launch", 0.9);
    for (double t : {0.05, 0.2, 0.3, 0.5, 0.7, 0.85}) {
        SCOPED_TRACE(t);
        // The tuck rises until 0.14 s, holds, and fades from 0.34 to 0.68 s. At 0.2 s it is 1, so
        // the feet are 0.1 back and 0.2 up; at 0.5 s it is about 0.544, which leaves them 0.109
        // up; at 0.7 s they are back in the guard.
        const double tuck = engine::smoothstep(0, 0.14, t) * (1 - engine::smoothstep(0.34, 0.68, t));
        const PoseSample s = Pose::pose(bot.fighter->body.player, bot.sk(), *clip, t);
        for (const char* foot : PurrbotPose::FEET) {
            const Vector3 d = bot.at(s, foot) - bot.at(guard, foot);
            EXPECT_NEAR(d.x, -0.1 * tuck, 2e-3);
            EXPECT_NEAR(d.y, 0.2 * tuck, 2e-3);
        }
    }
}

}  // namespace
