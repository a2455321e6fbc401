// Coppershade and Traveller on fixture clips whose bones advance along the forward axis: the fitted copy
// of each attack clip against near and far targets, the pristine clips left alone, the traveller's
// reversed walk and its throw for "beam".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/fighters/monster_coppershade.hpp"
#include "game/fighters/monster_traveller.hpp"
#include "tests/game/fighters/performer_support.hpp"

namespace {

using engine::Animation;
using engine::TrackType;
using engine::Vector3;
using fighter_test::ModelWorld;
using fighter_test::move_of;
using fighter_test::spawn;
using vostrel::Fighter;
using vostrel::MonsterCoppershade;
using vostrel::MonsterTraveller;

// Every key of the bone's position track.
std::vector<Vector3> keys_of(const Animation& clip, const std::string& bone) {
    std::vector<Vector3> out;
    const int track = MonsterTraveller::bone_track(clip, bone, TrackType::POSITION);
    if (track < 0) return out;
    for (int key = 0; key < clip.key_count(track); ++key)
        out.push_back(std::get<Vector3>(clip.key_value(track, key)));
    return out;
}

struct CopperWorld : ModelWorld {
    MonsterCoppershade* copper = nullptr;
    explicit CopperWorld(const std::string& name) : ModelWorld(name) {
        copper = spawn<MonsterCoppershade>(*this, "coppershade", "Player", 0.0f);
    }
    double s() const { return copper->model()->scale().x; }
    Fighter* foe_at(float x) { return fighter_test::still_foe(*this, x); }
    std::shared_ptr<Animation> clip(const std::string& name) const { return copper->anim()->animation(name); }
};

TEST(Coppershade, TheLaundryCycleWithinReachDoesNotLungeAndFarAwayLungesPastTheAuthoredOne) {
    CopperWorld world("copper_laundry");
    ASSERT_NE(world.copper->anim(), nullptr);
    const std::shared_ptr<Animation> laundry = world.clip("laundry_cycle");
    const std::vector<Vector3> authored = keys_of(*laundry, "root");
    ASSERT_EQ(authored.size(), 3u);
    ASSERT_GT(authored[1].x, 0.1f);
    // Footprint 1.0: clearance 0.42; within clearance + 1.5 s there is no lunge at all.
    Fighter* near = world.foe_at(static_cast<float>(0.42 + 1.5 * world.s() - 0.01));
    const std::vector<Vector3> fitted = keys_of(*world.copper->fit_attack(*laundry, "laundry_cycle", near), "root");
    ASSERT_EQ(fitted.size(), authored.size());
    for (size_t i = 0; i < fitted.size(); ++i) {
        EXPECT_FLOAT_EQ(fitted[i].x, 0.0f);
        EXPECT_FLOAT_EQ(fitted[i].y, authored[i].y);
        EXPECT_FLOAT_EQ(fitted[i].z, authored[i].z);
    }
    // Far away: the laundry cycle's lunge has no cap, the boo's never exceeds the authored one.
    Fighter* far = world.foe_at(40.0f);
    const double lunge = 40.0 - 0.42 - 1.5 * world.s();
    EXPECT_NEAR(keys_of(*world.copper->fit_attack(*laundry, "laundry_cycle", far), "root")[1].x,
                authored[1].x * lunge / (2.45 * world.s()), 1e-3);
    const std::shared_ptr<Animation> boo = world.clip("boo_actually");
    const Vector3 boo_peak = keys_of(*boo, "root")[1];
    EXPECT_FLOAT_EQ(keys_of(*world.copper->fit_attack(*boo, "boo_actually", far), "root")[1].x, boo_peak.x);
    // The hat of another clip is left as authored.
    EXPECT_EQ(keys_of(*world.copper->fit_attack(*boo, "boo_actually", far), "hat"), keys_of(*boo, "hat"));
}

TEST(Coppershade, TheCourtesyCallScalesTheHatFlightAndRaisesOnlyKeysThatFlyForward) {
    CopperWorld world("copper_hat");
    const std::shared_ptr<Animation> call = world.clip("courtesy_call");
    const std::vector<Vector3> authored = keys_of(*call, "hat");
    ASSERT_EQ(authored.size(), 3u);
    // A target so close that the reach would scale to nothing: held at 0.01 of the authored flight.
    Fighter* close = world.foe_at(0.1f);
    const std::vector<Vector3> fitted = keys_of(*world.copper->fit_attack(*call, "courtesy_call", close), "hat");
    EXPECT_NEAR(fitted[1].x, authored[1].x * 0.01f, 1e-5);
    // Keys with no forward offset (the start and the end, at the hat's rest x offset of the fixture's
    // bone) get the height change in proportion to |x| only.
    const double hat_height = std::clamp(0.6 * 2.0, 0.65, 0.9 * 2.0);
    const double delta = (hat_height - world.copper->model()->position().y) / world.s() - 1.76;
    for (size_t i = 0; i < fitted.size(); ++i) {
        const double flight = std::clamp(std::fabs(authored[i].x) / 3.7, 0.0, 1.0);
        EXPECT_NEAR(fitted[i].y, authored[i].y + delta * flight, 1e-4) << i;
        EXPECT_FLOAT_EQ(fitted[i].z, authored[i].z);
    }
    // A key with no forward offset keeps its height.
    std::shared_ptr<Animation> still = call->duplicate();
    const int hat = MonsterTraveller::bone_track(*still, "hat", TrackType::POSITION);
    const int key = still->insert_key(hat, 0.01, Vector3(0.0f, 1.0f, 0.2f));
    const std::shared_ptr<Animation> kept = world.copper->fit_attack(*still, "courtesy_call", close);
    EXPECT_EQ(std::get<Vector3>(kept->key_value(hat, key)), Vector3(0.0f, 1.0f, 0.2f));
    // The root of the courtesy call is left as authored.
    EXPECT_EQ(keys_of(*world.copper->fit_attack(*call, "courtesy_call", close), "root"), keys_of(*call, "root"));
}

TEST(Coppershade, EachAttackPlaysAFreshFittedCopyAndLeavesThePristineClipAlone) {
    CopperWorld world("copper_attack");
    Fighter* foe = world.foe_at(3.0f);
    const std::vector<Vector3> pristine = keys_of(*world.clip("laundry_cycle"), "root");
    struct Case {
        const char* move;
        double impact;
    };
    std::shared_ptr<Animation> previous;
    for (const Case c : {Case{"jab", 1.52}, Case{"hook", 1.92}, Case{"bolt", 2.12}, Case{"jab", 1.52}}) {
        SCOPED_TRACE(c.move);
        world.copper->anim()->speed_scale = -1.0;  // as after a backward walk
        EXPECT_DOUBLE_EQ(world.copper->play_attack(move_of(*world.copper, c.move), foe), c.impact);
        EXPECT_TRUE(world.copper->is_busy());
        EXPECT_DOUBLE_EQ(world.copper->anim()->speed_scale, 1.0);
        EXPECT_EQ(world.copper->anim()->current_animation(), MonsterCoppershade::ATTACK);
        const std::shared_ptr<Animation> now = world.copper->anim()->animation(MonsterCoppershade::ATTACK);
        EXPECT_NE(now, previous);
        previous = now;
    }
    EXPECT_EQ(keys_of(*world.clip("laundry_cycle"), "root"), pristine);
    // The fitted clip's end frees the body and returns it to idle.
    world.step(3.0);
    EXPECT_FALSE(world.copper->is_busy());
    EXPECT_EQ(world.copper->anim()->current_animation(), "idle");
}

TEST(Coppershade, WithoutItsAttackClipItAnswersWithoutLockingItself) {
    ModelWorld world("copper_missing_clip");
    fixture::SpeciesModelOptions options;
    options.without = {"laundry_cycle"};
    auto* copper = spawn<MonsterCoppershade>(world, "coppershade", "Player", 0.0f, options);
    Fighter* foe = fighter_test::still_foe(world, 3.0f);
    EXPECT_DOUBLE_EQ(copper->play_attack(move_of(*copper, "jab"), foe), 0.3);
    EXPECT_FALSE(copper->is_busy());
}

struct TravellerWorld : ModelWorld {
    MonsterTraveller* traveller = nullptr;
    explicit TravellerWorld(const std::string& name) : ModelWorld(name) {
        traveller = spawn<MonsterTraveller>(*this, "traveller", "Player", -2.0f);
    }
    std::shared_ptr<Animation> clip(const std::string& name) const { return traveller->anim()->animation(name); }
    Vector3 in_skeleton(Vector3 world) const {
        return traveller->skeleton()->global_transform().affine_inverse().xform(world);
    }
};

TEST(Traveller, TheMeleeFitBringsTheCaseToTheTargetsDepthAtTheContact) {
    const double contact = 0.55;
    for (const float foe_x : {0.5f, 1.5f, 4.0f}) {
        SCOPED_TRACE(foe_x);
        TravellerWorld at("traveller_melee_at");
        ASSERT_NE(at.traveller->skeleton(), nullptr);
        EXPECT_DOUBLE_EQ(at.traveller->contact_for("jab"), contact);
        Fighter* foe = fighter_test::still_foe(at, foe_x);
        // Keyed at its contact, as an exported clip keyed every frame is, so the stretch there is exact.
        const std::shared_ptr<Animation> keyed = at.clip("jab")->duplicate();
        const int root = MonsterTraveller::bone_track(*keyed, "root", TrackType::POSITION);
        keyed->insert_key(root, contact, keyed->sample_position(root, contact));
        const std::shared_ptr<Animation> fitted = at.traveller->fit_attack(*keyed, "jab", foe, contact);
        const double lift = std::min(at.traveller->visual_height() * 0.52, 0.95 * 2.0);
        const Vector3 destination =
            at.in_skeleton(Vector3(foe_x - 0.42f, static_cast<float>(lift), 0.0f));
        const Vector3 impact = at.traveller->bone_pose(*fitted, "case", contact).origin;
        EXPECT_NEAR(impact.z + MonsterTraveller::CASE_CONTACT_OFFSET, destination.z, 1e-3);
    }
    // A target right on top of it: the body does not advance, nothing moves behind its start depth or
    // back by more than the authored advance.
    TravellerWorld close("traveller_close");
    Fighter* foe = fighter_test::still_foe(close, -2.0f);
    const std::shared_ptr<Animation> authored = close.clip("jab");
    const std::vector<Vector3> before = keys_of(*authored, "root");
    const std::vector<Vector3> after = keys_of(*close.traveller->fit_attack(*authored, "jab", foe, contact), "root");
    const int track = MonsterTraveller::bone_track(*authored, "root", TrackType::POSITION);
    const float start = authored->sample_position(track, 0.0).z;
    const float advance = authored->sample_position(track, contact).z - start;
    ASSERT_GT(advance, 0.0f);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_GE(after[i].z, start - 1e-5f);
        EXPECT_LE(before[i].z - after[i].z, advance + 1e-5f);
        if (before[i].z <= start + advance) {
            EXPECT_NEAR(after[i].z, start, 1e-5);
        }
    }
}

TEST(Traveller, ABeamThrowsTheBoltWithTheMalletSteeredOntoTheTarget) {
    TravellerWorld world("traveller_throw");
    Fighter* foe = fighter_test::still_foe(world, 2.0f);
    const std::vector<Vector3> pristine = keys_of(*world.clip("bolt"), "mallet_head");
    const double contact = world.traveller->play_attack(move_of(*world.traveller, "beam"), foe);
    EXPECT_DOUBLE_EQ(contact, 1.4);
    EXPECT_EQ(world.traveller->anim()->current_animation(), MonsterTraveller::ATTACK);
    const std::shared_ptr<Animation> fitted = world.traveller->anim()->animation(MonsterTraveller::ATTACK);
    const Vector3 destination = world.in_skeleton(Vector3(2.0f - 0.25f, 0.45f * 2.0f, 0.0f));
    // The keys are steered, so at the contact (between two keys) the head has come almost all the way.
    const auto miss = [&](const Animation& clip) {
        return glm::length(world.traveller->bone_pose(clip, "mallet_head", contact).origin - destination);
    };
    ASSERT_GT(miss(*world.clip("bolt")), 0.2f);
    EXPECT_LT(miss(*fitted), 0.05f * miss(*world.clip("bolt")));
    // Before the release the mallet follows the authored path.
    const int head = MonsterTraveller::bone_track(*fitted, "mallet_head", TrackType::POSITION);
    EXPECT_EQ(std::get<Vector3>(fitted->key_value(head, 0)), pristine[0]);
    // A second attack starts again from the pristine clip.
    world.traveller->play_attack(move_of(*world.traveller, "bolt"), foe);
    EXPECT_EQ(keys_of(*world.clip("bolt"), "mallet_head"), pristine);
    EXPECT_NEAR(miss(*world.traveller->anim()->animation(MonsterTraveller::ATTACK)), miss(*fitted), 1e-5);
}

TEST(Traveller, TheRetreatWalkRunsTheStepBackwardsPlaysWhileBackingAwayAndStopsToIdle) {
    TravellerWorld world("traveller_retreat");
    const std::shared_ptr<Animation> walk = world.clip("walk");
    const std::shared_ptr<Animation> back = world.traveller->anim()->animation(MonsterTraveller::RETREAT_WALK);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->loop_mode(), engine::LoopMode::LINEAR);
    const double length = walk->length();
    for (int track = 0; track < walk->track_count(); ++track) {
        const std::string path = walk->track_path(track);
        const int other = back->find_track(path, walk->track_type(track));
        ASSERT_GE(other, 0) << path;
        const bool gaze = engine::split_track_path(path).subname.rfind("gaze", 0) == 0;
        for (int key = 0; key < walk->key_count(track); ++key) {
            const double t = walk->key_time(track, key);
            const double at = gaze ? t : length - t;
            SCOPED_TRACE(path + " " + std::to_string(t));
            if (walk->track_type(track) == TrackType::ROTATION) {
                const engine::Quat q = back->sample_rotation(other, at);
                EXPECT_NEAR(std::fabs(glm::dot(q, std::get<engine::Quat>(walk->key_value(track, key)))), 1.0f, 1e-4f);
            } else {
                EXPECT_LT(glm::length(back->sample_position(other, at) -
                                      std::get<Vector3>(walk->key_value(track, key))),
                          1e-4f);
            }
        }
    }
    // Backing away plays it at the rate of the speed; stopping returns to idle.
    ASSERT_TRUE(world.traveller->play_travel(world.traveller->walk_speed() * 0.5, false));
    EXPECT_EQ(world.traveller->anim()->current_animation(), MonsterTraveller::RETREAT_WALK);
    EXPECT_NEAR(world.traveller->anim()->speed_scale, 0.5, 1e-9);
    world.step(0.25);
    world.traveller->stop_travel();
    EXPECT_EQ(world.traveller->anim()->current_animation(), "idle");
    // Busy, it refuses.
    world.traveller->play_attack(move_of(*world.traveller, "jab"), nullptr);
    EXPECT_FALSE(world.traveller->play_travel(1.0, false));
}

}  // namespace
