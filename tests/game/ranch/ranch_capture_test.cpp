/*
 * Checks how environment variables turn into capture settings, and what a requested still does to
 * a running ranch. The parsing test hands a FakeEnv per row straight to RanchCapture::parse, with
 * no scene involved. The two scene tests set their variables on the harness before open(), step
 * the faked time past the delay, then read the quit flag, the exit code and the log.
 */
#include "game/ranch/ranch_capture.hpp"

#include <gtest/gtest.h>

#include "engine/core/env.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "tests/game/ranch/ranch_fixture.hpp"

namespace vostrel {
namespace {

using Kind = RanchCaptureSettings::Kind;

TEST(RanchCapture, TheVariables) {
    struct Case {
        const char* what;
        engine::FakeEnv env;
        Kind kind;
        int frames;
        double step, delay;
        bool cam;
    };
    // Frame counts of 0 and -5 both come out as 1, and a step of 0 as 0.05. The battle clip is
    // passed over, so the shot beside it makes a STILL. A camera value with three numbers or with
    // a word leaves cam_position empty, yet the still itself stays requested.
    const Case cases[] = {
        {"nothing", {}, Kind::NONE, 24, 0.25, 1.5, false},
        {"a clip with the defaults", {{"VOSTREL_CLIP", "c"}}, Kind::CLIP, 24, 0.25, 1.5, false},
        {"N 0", {{"VOSTREL_CLIP", "c"}, {"VOSTREL_CLIP_N", "0"}}, Kind::CLIP, 1, 0.25, 1.5, false},
        {"N -5", {{"VOSTREL_CLIP", "c"}, {"VOSTREL_CLIP_N", "-5"}}, Kind::CLIP, 1, 0.25, 1.5, false},
        {"N 7, DT 0", {{"VOSTREL_CLIP", "c"}, {"VOSTREL_CLIP_N", "7"}, {"VOSTREL_CLIP_DT", "0"}}, Kind::CLIP, 7,
         0.05, 1.5, false},
        {"DT 0.5", {{"VOSTREL_CLIP", "c"}, {"VOSTREL_CLIP_DT", "0.5"}}, Kind::CLIP, 24, 0.5, 1.5, false},
        {"a clip of the ranch", {{"VOSTREL_CLIP", "c"}, {"VOSTREL_CLIP_SCENE", "ranch"}}, Kind::CLIP, 24, 0.25,
         1.5, false},
        {"a clip of the battle with a shot", {{"VOSTREL_CLIP", "c"}, {"VOSTREL_CLIP_SCENE", "battle"},
                                              {"VOSTREL_SHOT", "s.png"}}, Kind::STILL, 24, 0.25, 1.5, false},
        {"a clip wins over a shot", {{"VOSTREL_CLIP", "c"}, {"VOSTREL_SHOT", "s.png"}}, Kind::CLIP, 24, 0.25, 1.5,
         false},
        {"a shot at 3 s", {{"VOSTREL_SHOT", "s.png"}, {"VOSTREL_SHOT_TIME", "3"}}, Kind::STILL, 24, 0.25, 3.0,
         false},
        {"four numbers", {{"VOSTREL_SHOT", "s.png"}, {"VOSTREL_CAM", "1,2,3,-20"}}, Kind::STILL, 24, 0.25, 1.5,
         true},
        {"five numbers", {{"VOSTREL_SHOT", "s.png"}, {"VOSTREL_CAM", "1,2,3,-20,45"}}, Kind::STILL, 24, 0.25, 1.5,
         true},
        {"three numbers", {{"VOSTREL_SHOT", "s.png"}, {"VOSTREL_CAM", "1,2,3"}}, Kind::STILL, 24, 0.25, 1.5, false},
        {"a word among them", {{"VOSTREL_SHOT", "s.png"}, {"VOSTREL_CAM", "1,x,3,4"}}, Kind::STILL, 24, 0.25, 1.5,
         false},
    };
    for (const Case& c : cases) {
        const RanchCaptureSettings s = RanchCapture::parse(c.env);
        EXPECT_EQ(s.kind, c.kind) << c.what;
        EXPECT_EQ(s.frames, c.frames) << c.what;
        EXPECT_DOUBLE_EQ(s.step, c.step) << c.what;
        EXPECT_DOUBLE_EQ(s.delay, c.delay) << c.what;
        EXPECT_EQ(s.cam_position.has_value(), c.cam) << c.what;
    }
    // The frame number is padded to two digits, so 3 ends the name in "_03".
    EXPECT_EQ(RanchCapture::clip_file("out/f", 3), "out/f_03.png");
}

TEST(RanchCapture, AStillThatCannotBeWrittenQuitsWithOne) {
    ranch_fixture::RanchHarness h;
    h.env.set("VOSTREL_SHOT", "/nonexistent_folder/ranch.png");
    h.env.set("VOSTREL_SHOT_TIME", "0.2");
    h.env.set("VOSTREL_CAM", "1,12,30,-15");
    ASSERT_TRUE(h.open());
    EXPECT_TRUE(h.ranch->is_scene_busy());
    EXPECT_TRUE(engine::is_equal_approx(h.ranch->camera()->position(), engine::Vector3(1, 12, 30)));
    // 0.5 s is 30 steps, enough to pass the 0.2 s delay and attempt the write.
    h.run_seconds(0.5);
    EXPECT_TRUE(h.tree().is_quit_requested());
    EXPECT_EQ(h.tree().exit_code(), 1);
    EXPECT_EQ(h.log.containing("[ranch] could not write /nonexistent_folder/ranch.png"), 1);
}

TEST(RanchCapture, NoStillWhenTheSceneIsFreedFirst) {
    ranch_fixture::RanchHarness h;
    h.env.set("VOSTREL_SHOT", (ranch_fixture::output_root() / "never.png").string());
    ASSERT_TRUE(h.open());
    h.ranch->queue_free();
    // 2.0 s outlasts the default delay of 1.5 s, so a capture that survived its scene would have
    // come due within this run.
    h.run_seconds(2.0);
    EXPECT_FALSE(h.tree().is_quit_requested());
}

}  // namespace
}  // namespace vostrel
