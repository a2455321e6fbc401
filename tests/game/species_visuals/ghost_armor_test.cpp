// The ghost armor's guard clips and melee rebakes on a humanoid built in code ("hips", "foot.L", "hand.L",
// fingers), facing +X at the origin with a defender ahead of it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/animation_library.hpp"
#include "game/species_visuals/ghost_armor_guard.hpp"
#include "game/species_visuals/ghost_armor_melee.hpp"
#include "tests/game/species_visuals/humanoid_fixture.hpp"

namespace {

using engine::Transform3D;
using engine::Vector3;
using vostrel::GhostArmorGuard;
using vostrel::GhostArmorMelee;
using vostrel::PoseSample;
namespace Pose = vostrel::PerformanceUtil;
using namespace visuals_test;

constexpr double SCALE = 1.6;   // the model's fit: skeleton units are not world units

// A fighter with its source clips and a defender, ready for the guard and melee bakes. The tree
// owns the nodes and the pointers only refer to them. sk() reads body.skeleton on each call, so
// the helpers follow a skeleton that rename_bone() has swapped in.
struct Armor {
    engine::SceneTree tree;
    FakeBattle* battle = nullptr;
    FakeFighter* fighter = nullptr;
    engine::Node3D* defender = nullptr;

    Armor() {
        battle = tree.root()->add_child(std::make_unique<FakeBattle>());
        fighter = battle->add_child(std::make_unique<FakeFighter>("Player"));
        fighter->body = add_humanoid(*fighter, Naming::BLENDER);
        fighter->body.model->set_scale(Vector3(static_cast<float>(SCALE)));
        // A world height, used by the melee tests: the contact height is expressed as a share of
        // it.
        fighter->height = 3.1;
        // The lengths matter: the guard clips must come out as long as their sources, 1.0 for
        // "idle" and 0.8 for "walk".
        add_idle_clip(fighter->body, "idle", 1.0);
        add_walk_clip(fighter->body, "walk", 0.8, 10.0);
        // The callbacks for "jab" and "hook" change nothing, so motion found in the baked attacks
        // comes from the bake itself.
        add_clip(fighter->body, "jab", 0.9, [](double, const engine::Skeleton3D&, PoseSample&) {});
        add_clip(fighter->body, "hook", 1.2, [](double, const engine::Skeleton3D&, PoseSample&) {});
        defender = battle->add_child(std::make_unique<engine::Node3D>("Enemy"));
        // The defender's x of 2.0 is the starting point of the wrist goal computed in the hook
        // test.
        defender->set_position(Vector3(2.0f, 0, 0));
    }
    const engine::Skeleton3D& sk() const { return *fighter->body.skeleton; }
    int bone(const char* name) const { return sk().find_bone(name); }
    // A bone's position in the fighter's space (the fighter is unturned at the origin: also the world's).
    Vector3 at(const PoseSample& s, const char* name) const { return Pose::local_point(*fighter, sk(), s, bone(name)); }
    // Unlike at(), this does not involve the fighter, so positions in the result are not in world
    // units. The tests take just rotations and axis directions from it.
    Transform3D global(const PoseSample& s, const char* name) const { return Pose::global_pose(sk(), s, bone(name)); }
    // Evaluates the clip at t without playing it; the skeleton is passed as const and keeps its
    // live pose.
    PoseSample sample(const std::string& clip, double t) const {
        return Pose::pose(fighter->body.player, sk(), *fighter->body.player->animation(clip), t);
    }
};

// Swaps the armor's skeleton for a copy in which that bone goes by another name.
void rename_bone(Armor& a, const char* name) {
    engine::Skeleton3D& sk = *a.fighter->body.skeleton;
    engine::Node* armature = sk.parent();
    auto copy = std::make_unique<engine::Skeleton3D>("Skeleton3D");
    // Bones are copied in order, so indices, parents and rests stay as they were and one name
    // alone differs. Samples can still be compared index by index.
    for (int b = 0; b < sk.bone_count(); ++b) {
        copy->add_bone(sk.bone_name(b) == name ? std::string("gone_") + name : sk.bone_name(b));
        copy->set_bone_parent(b, sk.bone_parent(b));
        copy->set_bone_rest(b, sk.bone_rest(b));
    }
    copy->reset_bone_poses();
    // The reference sk must not be used from here on, since the old skeleton leaves the tree. The
    // next line points the fighter at the copy.
    armature->remove_child(&sk);
    a.fighter->body.skeleton = armature->add_child(std::move(copy));
}

double angle_between(Vector3 a, Vector3 b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

// ---- guard ----

TEST(GhostArmorGuard, InstallsThreeLoopingClipsKeyedAtSixtyASecond) {
    Armor armor;
    ASSERT_TRUE(GhostArmorGuard::install(*armor.fighter));
    struct Row {
        const char* name;
        double length;
    };
    // The entry clip is made from "walk", so it shares that clip's 0.8 seconds.
    for (const Row& row : {Row{GhostArmorGuard::IDLE, 1.0}, Row{GhostArmorGuard::WALK, 0.8},
                           Row{GhostArmorGuard::ENTRY, 0.8}}) {
        SCOPED_TRACE(row.name);
        auto clip = armor.fighter->body.player->animation(row.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->loop_mode(), engine::LoopMode::LINEAR);
        EXPECT_EQ(clip->length(), row.length);
        // Three tracks for each bone, whether or not the bone moves.
        ASSERT_EQ(clip->track_count(), 3 * armor.sk().bone_count());
        // One key per sixtieth plus the closing one: 1.0 s gives 61 keys and 0.8 s gives 49.
        // Subtracting 1e-9 keeps a product that rounds to just above a whole number from adding a
        // key.
        const int keys = static_cast<int>(std::ceil(60 * row.length - 1e-9)) + 1;
        ASSERT_EQ(clip->key_count(0), keys);
        // The min puts the last key exactly on the clip's end when the length is not a whole
        // number of sixtieths.
        for (int i = 0; i < keys; ++i) EXPECT_DOUBLE_EQ(clip->key_time(0, i), std::min(i / 60.0, row.length));
        // Looks at a track other than the first, since the tracks must end together.
        EXPECT_EQ(clip->key_time(7, keys - 1), row.length);
    }
}

TEST(GhostArmorGuard, StanceCrouchesLeansAndRaisesTheFistsWithFeetPlanted) {
    Armor armor;
    struct Case {
        double stride;
        double drop, lean;
    };
    // The stride also selects the stance: the entry's stride comes with a deeper crouch and a
    // stronger lean than the plain one.
    for (const Case& c : {Case{1.0, 0.075, 0.085}, Case{GhostArmorGuard::ENTRY_SCALE, 0.105, 0.13}}) {
        SCOPED_TRACE(c.stride);
        for (double t : {0.0, 0.2, 0.5}) {
            const PoseSample source = armor.sample("walk", t);
            PoseSample s = source;
            GhostArmorGuard::apply(*armor.fighter, armor.sk(), s, c.stride);
            const Vector3 hips0 = armor.at(source, "hips"), hips1 = armor.at(s, "hips");
            // The drop is in world units although the skeleton is scaled: at a fit of 1.6, a drop
            // of 0.075 is about 0.047 in skeleton units.
            EXPECT_NEAR(hips1.y - hips0.y, -c.drop, 1e-4);
            for (const char* foot : {"foot.L", "foot.R"}) {
                const Vector3 f0 = armor.at(source, foot), f1 = armor.at(s, foot);
                // Fore and aft spread about the hips by the stride; height and side kept.
                EXPECT_NEAR(f1.x - hips0.x, (f0.x - hips0.x) * c.stride, 1e-3);
                EXPECT_NEAR(f1.y, f0.y, 1e-3);
                EXPECT_NEAR(f1.z, f0.z, 1e-3);
                const engine::Quat q0 = engine::quat_from_basis(armor.global(source, foot).basis);
                const engine::Quat q1 = engine::quat_from_basis(armor.global(s, foot).basis);
                // A quaternion and its negative are the same rotation, hence the absolute value.
                // The dot product is the cosine of half the angle, so a limit of 1 - 1e-5 allows
                // about 0.009 radians, or half a degree.
                EXPECT_GT(std::fabs(glm::dot(q0, q1)), 1.0f - 1e-5f);
            }
            // The chest tilts toward +X by the lean.
            const Vector3 up0 = armor.global(source, "chest").basis[1], up1 = armor.global(s, "chest").basis[1];
            EXPECT_NEAR(angle_between(up0, up1), c.lean, 1e-3);
            // The angle above has no sign, so a backward lean of the same size would pass without
            // this check.
            EXPECT_GT(up1.x, up0.x);
            // The left fist on its guard point, in front of the chest.
            const Vector3 sh = armor.at(s, "upper_arm.L");
            // The guard point is a fixed 0.57 ahead, 0.23 below the shoulder and at 78 percent of
            // the shoulder's sideways distance. It uses the shoulder of the stance, after the
            // crouch and lean have moved it.
            EXPECT_LT(glm::length(armor.at(s, "hand.L") - Vector3(0.57f, sh.y - 0.23f, 0.78f * sh.z)), 1e-3);
            // The fist points forward and a little up.
            const Vector3 fist = armor.global(s, "hand.L").basis[1];
            // The direction (1, 0.15, 0) rises by about 0.15 radians, or 8.5 degrees.
            EXPECT_LT(angle_between(fist, Vector3(1, 0.15f, 0)), 1e-3);
        }
    }
    // Fingers close by 0.42 about their own +X.
    const PoseSample source = armor.sample("idle", 0.3);
    PoseSample s = source;
    GhostArmorGuard::apply(*armor.fighter, armor.sk(), s);
    const int finger = armor.bone("finger1_tip.L");
    // Multiplying on the right turns the finger in its own frame; on the left it would turn about
    // the parent's axis.
    const engine::Quat want = source[finger].rotation * glm::angleAxis(0.42f, Vector3(1, 0, 0));
    EXPECT_GT(std::fabs(glm::dot(s[finger].rotation, want)), 1.0f - 1e-6f);
}

TEST(GhostArmorGuard, InstallStopsAtAMissingSourceAndAStanceNeedsHipsAndChest) {
    Armor armor;
    armor.fighter->body.player->animation_library("")->remove_animation("walk");
    // A failed install is not rolled back: the idle guard, made before the missing "walk" was
    // needed, stays in the player, as the next lines check.
    EXPECT_FALSE(GhostArmorGuard::install(*armor.fighter));
    EXPECT_TRUE(armor.fighter->body.player->has_animation(GhostArmorGuard::IDLE));
    EXPECT_FALSE(armor.fighter->body.player->has_animation(GhostArmorGuard::WALK));
    EXPECT_FALSE(armor.fighter->body.player->has_animation(GhostArmorGuard::ENTRY));

    FakeFighter bare;
    EXPECT_FALSE(GhostArmorGuard::install(bare));   // no model, no player

    // A skeleton without "hips" gives the sources resampled.
    Armor plain;
    rename_bone(plain, "hips");
    ASSERT_TRUE(GhostArmorGuard::install(*plain.fighter));
    // These times fall on keys 0, 15 and 48 of the baked clip, so blending between keys adds no
    // error to the comparison.
    for (double t : {0.0, 0.25, 0.8}) {
        const PoseSample baked = plain.sample(GhostArmorGuard::ENTRY, t), source = plain.sample("walk", t);
        // Without hips there is no crouch, lean or stride, even for the entry clip, whose stance
        // is otherwise the strongest.
        for (size_t b = 0; b < baked.size(); ++b) {
            EXPECT_LT(glm::length(baked[b].position - source[b].position), 1e-5);
            EXPECT_GT(std::fabs(glm::dot(baked[b].rotation, source[b].rotation)), 1.0f - 1e-5f);
        }
    }
}

// ---- melee ----

engine::Dictionary hook_move(bool shoulder_step = true) {
    engine::Dictionary motion;
    // The advance and step start are set in either case, so this one entry decides whether the
    // body steps.
    if (shoulder_step) motion.set("root_motion", "shoulder_step");
    // These two values must match the defaults of carried(), or the world positions computed in
    // the tests would drift from the bake.
    motion.set("advance", 1.2);
    motion.set("step_start", 0.18);
    engine::Dictionary move;
    move.set("id", "hook");
    move.set("motion", motion);
    return move;
}

// height is the target's own height in world units and sets how high the blow lands. The node may
// be null, which one of the cases below relies on.
vostrel::StrikeTarget target_of(engine::Node3D* node, double height = 3.0) {
    vostrel::StrikeTarget target;
    target.node = node;
    target.visual_height = height;
    target.footprint = 1.0;
    return target;
}

// What the battle carries the body by at clip time t: the same curve as the bake's root_delta.
Vector3 carried(double t, double T, double advance = 1.2, double step_start = 0.18) {
    // The clip leaves the advance out, so tests add this to a sampled position to get the world's.
    // It is zero up to step_start and holds the full advance from T on. With T = 0.5 and t = 0.34,
    // halfway through the window, it gives 0.6.
    return Vector3(static_cast<float>(advance * engine::smoothstep(step_start, T, t)), 0, 0);
}

TEST(GhostArmorMelee, HookLandsTheFistOnTheWristGoalAndStepsTheFeet) {
    Armor armor;
    armor.fighter->footwork = true;
    engine::Dictionary move = hook_move();
    const double T = 0.5;
    // prepare() does two things at once: it adds the baked clip to the player, and it writes the
    // contact height into the move.
    const std::string clip_name = GhostArmorMelee::prepare(*armor.fighter, target_of(armor.defender), move, T);
    ASSERT_EQ(clip_name, "arena/ghost_hook");
    // Here 0.56 * 3.0 / 3.1 is about 0.542, under the cap of 0.69.
    EXPECT_NEAR(move.get("contact_h").to_real(), std::min(0.56 * 3.0 / 3.1, 0.69), 1e-9);
    auto clip = armor.fighter->body.player->animation(clip_name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->key_count(0), static_cast<int>(std::ceil(60 * 1.2 - 1e-9)) + 1);
    EXPECT_EQ(clip->loop_mode(), engine::LoopMode::NONE);

    // At contact the left wrist is on P - forward * 0.16 + (0, 0.08, 0) + side * 0.12 once carried.
    const double height = std::min(0.56 * 3.0, 0.69 * 3.1);
    // With these numbers the height is 1.68, as the cap of 0.69 * 3.1 = 2.139 is not reached, and
    // the goal is (1.42, 1.76, 0.12).
    const Vector3 wrist(static_cast<float>(2.0 - 0.42 - 0.16), static_cast<float>(height + 0.08), 0.12f);
    const PoseSample at_t = armor.sample(clip_name, T);
    const Vector3 shoulder = armor.at(at_t, "upper_arm.L") + carried(T, T);
    // The arm's length is measured from the posed joints, upper arm plus forearm, so it is in the
    // same units as the goal.
    const double reach = (glm::length(armor.at(at_t, "forearm.L") - armor.at(at_t, "upper_arm.L")) +
                          glm::length(armor.at(at_t, "hand.L") - armor.at(at_t, "forearm.L")));
    // An arm that cannot reach the goal would miss it however well the bake worked, so this
    // precondition is settled first.
    ASSERT_LT(glm::length(wrist - shoulder), 0.985 * reach);   // the goal is within reach
    EXPECT_LT(glm::length(armor.at(at_t, "hand.L") + carried(T, T) - wrist), 1e-3);

    // Each foot stays put in the world before its takeoff and after its landing.
    struct Foot {
        const char* name;
        double takeoff, landing;
    };
    const double w = T - 0.18;
    // With T = 0.5, w is 0.32. The left foot is in the air from 0.18 to 0.465 and the right from
    // 0.24 to 0.6, so the right lands after contact.
    const Foot feet[] = {{"foot.L", 0.18, T - 0.035}, {"foot.R", 0.18 + 0.1875 * w, T + 0.1}};
    const PoseSample neutral = armor.sample("hook", 0.0);
    PoseSample neutral_guard = neutral;
    // The feet are expected to land in the guard stance of the hook's first frame, moved forward
    // by the whole advance.
    GhostArmorGuard::apply(*armor.fighter, armor.sk(), neutral_guard);
    for (const Foot& f : feet) {
        SCOPED_TRACE(f.name);
        auto world = [&](double t) { return armor.at(armor.sample(clip_name, t), f.name) + carried(t, T); };
        // On the keys (between keys two solved poses blend).
        const Vector3 planted = world(7 / 60.0);
        // The left foot is checked up to key 10 and the right up to key 14. To stay put in the
        // world, a foot has to move back in the clip as fast as the body is carried forward.
        for (int k = 8; k / 60.0 <= f.takeoff + 1e-9; ++k) EXPECT_LT(glm::length(world(k / 60.0) - planted), 1e-3) << k;
        // A foot that never left the ground would otherwise go unnoticed until the landing check.
        EXPECT_GT(glm::length(world((f.takeoff + f.landing) / 2) - planted), 0.2);
        const Vector3 landed = armor.at(neutral_guard, f.name) + Vector3(1.2f, 0, 0);
        // The first key at or after landing is 28 for the left foot and 36 for the right; key 72
        // ends the clip. The 1e-9 keeps 0.6 * 60 from rounding up to key 37.
        for (int k = static_cast<int>(std::ceil(f.landing * 60 - 1e-9)); k <= 72; ++k)
            EXPECT_LT(glm::length(world(k / 60.0) - landed), 1e-3) << k;
    }
}

TEST(GhostArmorMelee, ContactHeightIsCappedByTheFightersOwnHeight) {
    Armor armor;
    engine::Dictionary move = hook_move();
    GhostArmorMelee::prepare(*armor.fighter, target_of(armor.defender, 9.0), move, 0.5);
    // A target of height 9 asks for 0.56 * 9 / 3.1, about 1.63 times the fighter's height, so the
    // cap decides.
    EXPECT_DOUBLE_EQ(move.get("contact_h").to_real(), 0.69);
}

TEST(GhostArmorMelee, AHookWithoutTheShoulderStepKeepsTheSourceLegsAndTheHookTorso) {
    Armor stepping, planted;
    engine::Dictionary a = hook_move(true), b = hook_move(false);
    // Footwork is off for both fighters, which leaves the shoulder step as the one difference
    // between the two bakes.
    stepping.fighter->footwork = planted.fighter->footwork = false;
    GhostArmorMelee::prepare(*stepping.fighter, target_of(stepping.defender), a, 0.5);
    GhostArmorMelee::prepare(*planted.fighter, target_of(planted.defender), b, 0.5);
    // The times lie before, at and after the contact at 0.5.
    for (double t : {0.1, 0.3, 0.5, 0.8}) {
        SCOPED_TRACE(t);
        const PoseSample with = stepping.sample("arena/ghost_hook", t);
        const PoseSample without = planted.sample("arena/ghost_hook", t);
        const PoseSample source = planted.sample("hook", t);
        for (const char* bone : {"chest", "head"})
            EXPECT_GT(std::fabs(glm::dot(with[stepping.bone(bone)].rotation, without[planted.bone(bone)].rotation)),
                      1.0f - 1e-5f);
        // The whole leg chain is compared with the untouched source, hips included, because a
        // moved hip would shift the feet even with unchanged leg rotations.
        for (const char* bone : {"hips", "thigh.L", "shin.L", "foot.L", "thigh.R"}) {
            const int i = planted.bone(bone);
            EXPECT_LT(glm::length(without[i].position - source[i].position), 1e-5);
            EXPECT_GT(std::fabs(glm::dot(without[i].rotation, source[i].rotation)), 1.0f - 1e-6f);
        }
    }
}

TEST(GhostArmorMelee, FingersCurlByTheGuardOutsideFootworkAndLessInside) {
    for (bool footwork : {false, true}) {
        SCOPED_TRACE(footwork);
        Armor armor;
        armor.fighter->footwork = footwork;
        engine::Dictionary move;
        // A move with an id and no motion entry must still bake; the id selects both the source
        // clip and the name of the result.
        move.set("id", "jab");
        GhostArmorMelee::prepare(*armor.fighter, target_of(armor.defender), move, 0.4);
        const double t = 0.4;   // guard is full here
        const int finger = armor.bone("finger2.R");
        // The curl is added to the source's finger rotation, not to the rest pose, so it has to be
        // read from "jab" at the same time.
        const engine::Quat source = armor.sample("jab", t)[finger].rotation;
        const float curl = footwork ? 0.42f + 0.13f : 0.55f;
        const engine::Quat want = source * glm::angleAxis(curl, Vector3(1, 0, 0));
        EXPECT_GT(std::fabs(glm::dot(armor.sample("arena/ghost_jab", t)[finger].rotation, want)), 1.0f - 1e-5f);
    }
}

TEST(GhostArmorMelee, TheFeetSlideFromTheLivePoseInTheFirstTenthOfASecond) {
    Armor armor;
    // The skeleton shows a walk with the left foot lifted.
    engine::Skeleton3D& sk = *armor.fighter->body.skeleton;
    PoseSample lifted = armor.sample("walk", 0.0);
    turn(sk, lifted, "thigh.L", Vector3(0, 0, 1), 40.0);
    // prepare() takes the starting feet from the skeleton's live pose, not from a clip, so the
    // lifted pose has to be written to the bones before the call.
    for (int b = 0; b < sk.bone_count(); ++b) {
        sk.set_bone_pose_position(b, lifted[b].position);
        sk.set_bone_pose_rotation(b, lifted[b].rotation);
        sk.set_bone_pose_scale(b, lifted[b].scale);
    }
    const Vector3 live = armor.at(lifted, "foot.L");
    engine::Dictionary move = hook_move();
    GhostArmorMelee::prepare(*armor.fighter, target_of(armor.defender), move, 0.5);
    PoseSample neutral = armor.sample("hook", 0.0);
    GhostArmorGuard::apply(*armor.fighter, armor.sk(), neutral);
    const double neutral_height = armor.at(neutral, "foot.L").y;
    // With the foot less than 0.1 above its neutral height, the three height checks below would
    // hardly tell a slide from a jump.
    ASSERT_GT(live.y - neutral_height, 0.1);
    EXPECT_NEAR(armor.at(armor.sample("arena/ghost_hook", 0.0), "foot.L").y, live.y, 1e-3);
    // At 0.05 s the smoothstep over 0.11 s is about 0.43, so the foot has covered 43 percent of
    // the way down.
    EXPECT_NEAR(armor.at(armor.sample("arena/ghost_hook", 0.05), "foot.L").y,
                engine::lerp(live.y, neutral_height, engine::smoothstep(0, 0.11, 0.05)), 1e-3);
    // By 0.12 s the slide has ended and the step, which starts at 0.18, has not begun, so the foot
    // rests at its neutral height.
    EXPECT_NEAR(armor.at(armor.sample("arena/ghost_hook", 0.12), "foot.L").y, neutral_height, 1e-3);
}

TEST(GhostArmorMelee, ASecondAttackReplacesTheClipAimedAtTheNewPlace) {
    Armor armor;
    engine::Dictionary move = hook_move(false);
    GhostArmorMelee::prepare(*armor.fighter, target_of(armor.defender), move, 0.5);
    // Holding the first clip keeps its address in use, so the pointer comparison below cannot be
    // fooled by a new clip placed at the same address.
    auto first = armor.fighter->body.player->animation("arena/ghost_hook");
    // The hand has to be sampled now: the second bake goes under the same name and replaces this
    // clip.
    const Vector3 hand_before = armor.at(armor.sample("arena/ghost_hook", 0.5), "hand.L");
    armor.defender->set_position(Vector3(0.9f, 0, 0));
    GhostArmorMelee::prepare(*armor.fighter, target_of(armor.defender), move, 0.5);
    auto second = armor.fighter->body.player->animation("arena/ghost_hook");
    EXPECT_NE(first, second);
    // The defender has come 1.1 closer; the hand must follow by a clear margin, not just differ by
    // rounding.
    EXPECT_LT(armor.at(armor.sample("arena/ghost_hook", 0.5), "hand.L").x, hand_before.x - 0.3);
}

TEST(GhostArmorMelee, MissingInputsReturnTheIdAndLeaveTheMoveAlone) {
    struct Case {
        const char* what;
        // Each spoiler breaks one input in place, through whichever of the three references it
        // needs.
        std::function<void(Armor&, vostrel::StrikeTarget&, double&)> spoil;
    };
    // Makes a spoiler for one bone. The lambda keeps just the pointer to the name, which is fine
    // for the string literals passed here.
    auto remove_bone = [](const char* name) {
        return [name](Armor& a, vostrel::StrikeTarget&, double&) { rename_bone(a, name); };
    };
    const Case cases[] = {
        {"no skeleton", [](Armor& a, vostrel::StrikeTarget&, double&) {
             a.fighter->body.skeleton->parent()->remove_child(a.fighter->body.skeleton);
         }},
        {"target gone", [](Armor&, vostrel::StrikeTarget& t, double&) { t.node = nullptr; }},
        {"no clip", [](Armor& a, vostrel::StrikeTarget&, double&) {
             a.fighter->body.player->animation_library("")->remove_animation("hook");
         }},
        {"no chest", remove_bone("chest")},
        {"no hand.L", remove_bone("hand.L")},
        {"no hand.R", remove_bone("hand.R")},
        {"no upper_arm.L", remove_bone("upper_arm.L")},
        {"contact NaN", [](Armor&, vostrel::StrikeTarget&, double& c) { c = std::numeric_limits<double>::quiet_NaN(); }},
        {"contact infinite", [](Armor&, vostrel::StrikeTarget&, double& c) { c = std::numeric_limits<double>::infinity(); }},
        {"contact negative", [](Armor&, vostrel::StrikeTarget&, double& c) { c = -0.1; }},
    };
    // The hook strikes with the left hand, yet a missing "hand.R" stops the bake too. NaN has a
    // case of its own because it passes a plain test for negative values: NaN < 0 is false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fighter for each case, since the spoilers remove nodes, clips or bones for good.
        Armor armor;
        vostrel::StrikeTarget target = target_of(armor.defender);
        double contact = 0.5;
        c.spoil(armor, target, contact);
        engine::Dictionary move = hook_move();
        const engine::Dictionary before = move;
        // The fallback is the move's own id, which is also the name of the source clip.
        EXPECT_EQ(GhostArmorMelee::prepare(*armor.fighter, target, move, contact), "hook");
        // The contact height must not be written when nothing was baked, so the inputs have to be
        // checked before the move is touched.
        EXPECT_EQ(move, before);
        EXPECT_FALSE(armor.fighter->body.player->has_animation("arena/ghost_hook"));
    }
}

TEST(GhostArmorMelee, AContactAtTheStartOfTheClipBakesFiniteKeys) {
    // Both contacts come before the step's start at 0.18, so the time between step start and
    // contact is negative, and at 0.0 there is no time before contact at all. A division by either
    // span has to be guarded. Zero is accepted, whereas a negative contact is refused.
    for (double T : {0.0, 0.03}) {
        SCOPED_TRACE(T);
        Armor armor;
        engine::Dictionary move = hook_move();
        ASSERT_EQ(GhostArmorMelee::prepare(*armor.fighter, target_of(armor.defender), move, T), "arena/ghost_hook");
        // The times cover the first key, a point between keys, the middle and the very end of the
        // 1.2 s clip.
        for (double t : {0.0, 0.02, 0.5, 1.2}) {
            for (const vostrel::BonePose& b : armor.sample("arena/ghost_hook", t)) {
                EXPECT_TRUE(std::isfinite(b.position.x) && std::isfinite(b.position.y) && std::isfinite(b.position.z));
                EXPECT_TRUE(std::isfinite(b.rotation.w) && std::isfinite(b.rotation.x));
            }
        }
    }
}

}  // namespace
