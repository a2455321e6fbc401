/*
 * Checks clips and clip libraries as plain data, without a scene or a player. Tests add typed
 * tracks to a clip, insert keys and then sample at chosen times, covering times before the first
 * key, after the last and across the loop seam. Editing tests depend on keys staying sorted by
 * time, because a key's index is its place in that order and shifts when a key is retimed. The
 * rest deals with ownership: what a duplicate copies, what it shares, and how one clip can live
 * under several names.
 */
#include "engine/scene3d/animation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/scene3d/animation_library.hpp"

namespace {

using engine::Animation;
using engine::AnimationLibrary;
using engine::Quat;
using engine::TrackType;
using engine::Variant;
using engine::Vector3;

Quat about_y(float degrees) {
    return glm::angleAxis(degrees * engine::DEG_TO_RAD, Vector3(0, 1, 0));
}

float angle_between(const Quat& a, const Quat& b) {
    // The dot product is the cosine of half the angle. Its sign is dropped because q and -q are
    // the same rotation, and the cap at 1 keeps rounding from making acos return NaN. Near 1 a
    // single float step already reads as about 0.04 degrees, which is why the tolerances are no
    // tighter than 0.05.
    return 2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))) * engine::RAD_TO_DEG;
}

TEST(Animation, RotationHalfwayIsTheSlerpNotTheComponentAverage) {
    Animation clip;
    const int track = clip.add_track(TrackType::ROTATION, "Skeleton3D:Spine");
    clip.insert_key(track, 0.0, about_y(0));
    clip.insert_key(track, 1.0, about_y(170));
    const Quat half = clip.sample_rotation(track, 0.5);
    // The plain component average points the same way at the halfway mark, but its length is only
    // cos 42.5, about 0.74, so this check tells them apart.
    EXPECT_NEAR(glm::length(half), 1.0f, 1e-5f);
    EXPECT_NEAR(angle_between(half, about_y(85)), 0.0f, 0.05f);
    // A quarter of the way is a quarter of the angle: a normalised lerp would be off by degrees here.
    EXPECT_NEAR(angle_between(clip.sample_rotation(track, 0.25), about_y(42.5f)), 0.0f, 0.05f);
}

TEST(Animation, SamplesBetweenBeforeAndAfterKeys) {
    Animation clip;
    clip.set_length(2.0);
    const int pos = clip.add_track(TrackType::POSITION, "Skeleton3D:Hips");
    clip.insert_key(pos, 0.5, Vector3(0, 0, 0));
    clip.insert_key(pos, 1.5, Vector3(2, 0, -4));
    const int step = clip.add_track(TrackType::VALUE, "Lamp:mode");
    // This mode holds the last key passed, not the closest in time: at 0.75 the value is still
    // "off" although the key at 1.0 is nearer.
    clip.set_track_interpolation(step, engine::Interpolation::NEAREST);
    clip.insert_key(step, 0.0, Variant("off"));
    clip.insert_key(step, 1.0, Variant("on"));
    const int real = clip.add_track(TrackType::VALUE, "Lamp:clock");
    clip.insert_key(real, 0.0, Variant(0.0));
    clip.insert_key(real, 2.0, Variant(12.0));
    struct Case {
        double t;
        Vector3 position;
        const char* mode;
        double clock;
    };
    // Position is held at the end keys outside 0.5 to 1.5, and at 0.75 it is a quarter of the way.
    // A key counts from its exact time, so the mode is "on" at 1.0. The clock reads 6 * t until
    // its last key.
    const Case cases[] = {{0.0, {0, 0, 0}, "off", 0.0},
                          {1.0, {1, 0, -2}, "on", 6.0},
                          {0.75, {0.5f, 0, -1}, "off", 4.5},
                          {1.5, {2, 0, -4}, "on", 9.0},
                          {3.0, {2, 0, -4}, "on", 12.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_TRUE(engine::is_equal_approx(clip.sample_position(pos, c.t), c.position));
        EXPECT_EQ(clip.sample_value(step, c.t), Variant(c.mode));
        EXPECT_NEAR(clip.sample_value(real, c.t).to_real(), c.clock, 1e-9);
    }
    // An empty track gives the identity of its kind.
    const int scale = clip.add_track(TrackType::SCALE, "Skeleton3D:Head");
    // For scale that is one, not zero, which would flatten the bone.
    EXPECT_EQ(clip.sample_scale(scale, 1.0), Vector3(1.0f));
}

TEST(Animation, LoopingClipInterpolatesFromItsLastKeyRoundToTheFirst) {
    Animation clip;
    clip.set_length(1.0);
    clip.set_loop_mode(engine::LoopMode::LINEAR);
    const int pos = clip.add_track(TrackType::POSITION, "Skeleton3D:Hips");
    clip.insert_key(pos, 0.0, Vector3(0, 0, 0));
    clip.insert_key(pos, 0.5, Vector3(1, 0, 0));
    // The first key counts again at 1.0, one length later, so 0.75 is halfway from x = 1 back to x
    // = 0.
    EXPECT_TRUE(engine::is_equal_approx(clip.sample_position(pos, 0.75), Vector3(0.5f, 0, 0)));
    // Without the loop there is nothing to head for after 0.5, and the last key holds.
    clip.set_loop_mode(engine::LoopMode::NONE);
    EXPECT_TRUE(engine::is_equal_approx(clip.sample_position(pos, 0.75), Vector3(1, 0, 0)));
}

TEST(Animation, RetimedKeysStaySortedAndNoneIsLost) {
    Animation clip;
    const int pos = clip.add_track(TrackType::POSITION, "Skeleton3D:LeftFoot");
    for (int k = 0; k <= 4; ++k) clip.insert_key(pos, 0.25 * k, Vector3(static_cast<float>(k), 0, 0));
    // Reverse the walk key by key, each time moving the key that still has the earliest old time: the keys
    // moved so far already sit at the end.
    for (int done = 0; done < 5; ++done) {
        const double old_time = clip.key_time(pos, 0);
        // Old times 0 to 1 become 11 down to 10. The offset puts each moved key behind all unmoved
        // ones, so index 0 is next time the earliest key not yet moved.
        clip.set_key_time(pos, 0, 1.0 - old_time + 10.0);
    }
    ASSERT_EQ(clip.key_count(pos), 5);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(clip.key_time(pos, k), 10.0 + 0.25 * k);
        // The values travel with their keys, so x now counts down from 4 to 0.
        EXPECT_EQ(std::get<Vector3>(clip.key_value(pos, k)).x, static_cast<float>(4 - k));
    }
    // A key moved onto another's time keeps both.
    const int moved = clip.set_key_time(pos, 4, 10.0);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(clip.key_count(pos), 5);
}

TEST(Animation, KeysOfTheWrongKindAreRefused) {
    Animation clip;
    const int rot = clip.add_track(TrackType::ROTATION, "Skeleton3D:Head");
    // The value's type must match the track's kind. A refusal returns -1 and adds no key, so the
    // first valid insert below still gets index 0.
    EXPECT_EQ(clip.insert_key(rot, 0.0, Vector3(1, 2, 3)), -1);
    EXPECT_EQ(clip.insert_key(rot, 0.0, Variant(1.0)), -1);
    EXPECT_EQ(clip.insert_key(rot, 0.0, about_y(10)), 0);
    EXPECT_FALSE(clip.set_key_value(rot, 0, Vector3(0.0f)));
    EXPECT_EQ(clip.insert_key(rot, 0.0, about_y(20)), 0);  // same time: replaced
    EXPECT_EQ(clip.key_count(rot), 1);
    EXPECT_NEAR(angle_between(std::get<Quat>(clip.key_value(rot, 0)), about_y(20)), 0.0f, 0.1f);
    // Out-of-range indices read as empty and change nothing.
    EXPECT_EQ(clip.key_count(7), 0);
    EXPECT_EQ(clip.insert_key(7, 0.0, Vector3(0.0f)), -1);
    EXPECT_EQ(clip.track_path(-1), "");
}

TEST(Animation, DuplicateIsDeepAndKeepsMetadata) {
    auto clip = std::make_shared<Animation>();
    const int pos = clip->add_track(TrackType::POSITION, "Skeleton3D:Hips");
    clip->insert_key(pos, 0.0, Vector3(1, 0, 0));
    clip->set_meta("arena_source", Variant("walk"));
    auto copy = clip->duplicate();
    // Both a key and a path are changed, to show that neither is shared with the original.
    copy->set_key_value(pos, 0, Vector3(5, 0, 0));
    copy->set_track_path(pos, "Other:Hips");
    EXPECT_EQ(clip->sample_position(pos, 0.0), Vector3(1, 0, 0));
    EXPECT_EQ(clip->track_path(pos), "Skeleton3D:Hips");
    EXPECT_EQ(copy->meta("arena_source"), Variant("walk"));
    EXPECT_GT(copy->revision(), clip->revision());
}

TEST(Animation, SourceCopyOutlivesEditsAndIsSharedByDuplicates) {
    auto clip = std::make_shared<Animation>();
    const int pos = clip->add_track(TrackType::POSITION, "Skeleton3D:Hips");
    clip->insert_key(pos, 0.0, Vector3(1, 0, 0));
    EXPECT_EQ(clip->source_copy(), nullptr);
    // The duplicate is taken before the edit below, so it keeps the key at x = 1.
    clip->set_source_copy(clip->duplicate());
    clip->set_key_value(pos, 0, Vector3(0, 0, 0));   // pinned in place, as calibration does
    ASSERT_NE(clip->source_copy(), nullptr);
    EXPECT_EQ(clip->source_copy()->sample_position(pos, 0.0), Vector3(1, 0, 0));
    auto copy = clip->duplicate();
    // The pointers are equal: a duplicate refers to the same source clip and does not copy it
    // again.
    EXPECT_EQ(copy->source_copy(), clip->source_copy());
}

TEST(AnimationLibrary, ListsNamesInByteOrderAndSharesClipsUnderTwoNames) {
    AnimationLibrary library;
    auto walk = std::make_shared<Animation>();
    EXPECT_TRUE(library.add_animation("walk", walk));
    EXPECT_TRUE(library.add_animation("Idle", std::make_shared<Animation>()));
    EXPECT_TRUE(library.add_animation("RESET", std::make_shared<Animation>()));
    EXPECT_TRUE(library.add_animation("stroll", walk));
    // A taken name is refused and not overwritten; replace_animation, used below, is the call that
    // swaps the clip.
    EXPECT_FALSE(library.add_animation("walk", std::make_shared<Animation>()));  // taken
    EXPECT_FALSE(library.add_animation("a/b", std::make_shared<Animation>()));
    EXPECT_FALSE(library.add_animation("", std::make_shared<Animation>()));
    EXPECT_FALSE(library.add_animation("none", nullptr));
    // Capitals come before small letters in byte order, so renaming "Idle" to "idle" later moves
    // it behind "RESET".
    EXPECT_EQ(library.animation_list(), (std::vector<std::string>{"Idle", "RESET", "stroll", "walk"}));
    EXPECT_EQ(library.animation("stroll"), walk);
    // Clips are matched by address, and of the two names the first in order is returned.
    EXPECT_EQ(library.find_animation(walk.get()), "stroll");

    // The copy's clips are its own, and the alias stays one clip there too.
    auto copy = library.duplicate();
    EXPECT_NE(copy->animation("walk"), walk);
    // Copying each name on its own would split the alias into two clips, and an edit through one
    // name would no longer show under the other.
    EXPECT_EQ(copy->animation("walk"), copy->animation("stroll"));

    EXPECT_TRUE(library.rename_animation("Idle", "idle"));
    // Renaming onto a name in use is refused, so "idle" and "walk" are both still there at the
    // end.
    EXPECT_FALSE(library.rename_animation("idle", "walk"));
    EXPECT_TRUE(library.replace_animation("walk", std::make_shared<Animation>()));
    EXPECT_NE(library.animation("walk"), walk);
    EXPECT_TRUE(library.remove_animation("stroll"));
    EXPECT_FALSE(library.has_animation("stroll"));
    EXPECT_EQ(library.animation_list(), (std::vector<std::string>{"RESET", "idle", "walk"}));
}

}  // namespace
