/*
 * Runs the model preview without a drawing view, steers it only through environment settings, and
 * reads back its model, its player, the logged lines and the tree's quit state. A helper puts the
 * environment and the log recording in place before it builds the preview, then steps once, so
 * what is logged while loading is caught too. The screen shot node is tested apart from it: how
 * its delay is read from text, and how it gives up when no frame was drawn.
 */
#include "tools/model_preview.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/resource_loader.hpp"
#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "game/kit/screen_shot.hpp"
#include "tests/support/gltf_fixture.hpp"

namespace vostrel {
namespace {

// The preview on a bare tree (no drawing view), with its settings in a private environment and what it
// logs recorded.
class PreviewRun {
public:
    // Both environment members are built before the body runs, so the settings already hold when
    // the preview is made.
    explicit PreviewRun(std::initializer_list<std::pair<const std::string, std::string>> settings)
        : env_(settings), scoped_(env_) {
        // The sink keeps a pointer to this object, so a run must stay where it was built.
        engine::set_log_sink([this](engine::LogLevel, const std::string& line) { log.push_back(line); });
        preview = tree.root()->add_child(make_model_preview(loader));
        tree.step(1.0 / 60.0);
    }
    // A destructor's body runs before the members are destroyed, so the sink is gone before the
    // list it writes to.
    ~PreviewRun() { engine::set_log_sink(nullptr); }

    void step(int frames) {
        for (int i = 0; i < frames; ++i) tree.step(1.0 / 60.0);
    }
    // Compares whole lines; a line that merely contains the text does not count.
    bool logged(const std::string& line) const {
        for (const std::string& l : log)
            if (l == line) return true;
        return false;
    }

    engine::SceneTree tree;
    engine::ResourceLoader loader{0};
    ModelPreview* preview = nullptr;
    std::vector<std::string> log;

private:
    // Must stay above scoped_, which is constructed from it: members are built in declaration
    // order and destroyed in reverse.
    engine::FakeEnv env_;
    engine::ScopedEnv scoped_;
};

// Each test writes its own copy: CTest runs the tests of this file side by side in separate processes.
std::string walker_path() {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string file = fixture::fresh_folder("model_preview_" + test) + "/walker.glb";
    fixture::WalkerOptions options;
    options.binary = true;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // a string.
    EXPECT_TRUE(fixture::write_walker(file, options));
    return file;
}

TEST(ModelPreview, ListsTheClipsAndPlaysTheWantedOne) {
    PreviewRun run{{"VOSTREL_MODEL", walker_path()}, {"VOSTREL_ANIM", "walk"}};
    ASSERT_NE(run.preview->model(), nullptr);
    // The yaw with no setting at all; an unreadable setting gives 0 instead, as the next test
    // shows.
    EXPECT_NEAR(run.preview->model()->rotation_degrees().y, -34.0f, 1e-3f);
    ASSERT_NE(run.preview->player(), nullptr);
    EXPECT_TRUE(run.logged("ANIMATIONS: " + [&run] {
        std::string names;
        for (const std::string& n : run.preview->player()->animation_list()) names += (names.empty() ? "" : ", ") + n;
        return names;
    }()));
    EXPECT_EQ(run.preview->player()->current_animation(), "walk");
    // Twelve steps are 0.2 seconds, well past the 0.1 asked for below.
    run.step(12);
    EXPECT_GT(run.preview->player()->current_animation_position(), 0.1);
}

TEST(ModelPreview, AMissingClipIsReportedAndLeavesTheModelStill) {
    PreviewRun run{{"VOSTREL_MODEL", walker_path()}, {"VOSTREL_ANIM", "nosuch"}, {"VOSTREL_MODEL_YAW", "x"}};
    EXPECT_TRUE(run.logged("no such animation: nosuch"));
    ASSERT_NE(run.preview->player(), nullptr);
    EXPECT_FALSE(run.preview->player()->is_playing());
    EXPECT_NEAR(run.preview->model()->rotation_degrees().y, 0.0f, 1e-3f);  // not a number: 0
    EXPECT_FALSE(run.tree.is_quit_requested());
}

TEST(ModelPreview, AnAnimTimeHoldsThePoseWithinTheClip) {
    struct Case {
        const char* time;
        double held;
    };
    // Times are clamped to the clip, which ends at 1 second: 7 is held at 1.0 and -2 at 0. Text
    // that is no number counts as 0.
    const Case cases[] = {{"0", 0.0}, {"0.5", 0.5}, {"7", 1.0}, {"-2", 0.0}, {"soon", 0.0}};
    const std::string walker = walker_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        PreviewRun run{{"VOSTREL_MODEL", walker}, {"VOSTREL_ANIM", "turn"}, {"VOSTREL_ANIM_TIME", c.time}};
        ASSERT_NE(run.preview->player(), nullptr);
        // Half a second of steps, which would move the position if the clip were playing.
        run.step(30);
        EXPECT_FALSE(run.preview->player()->is_playing());
        EXPECT_NEAR(run.preview->player()->current_animation_position(), c.held, 1e-6);
    }
}

TEST(ModelPreview, AModelThatDoesNotLoadEndsACaptureRunWithOne) {
    {
        PreviewRun run{{"VOSTREL_MODEL", "assets/monsters/nothing_here.glb"}, {"VOSTREL_SHOT", "/tmp/unused.png"}};
        EXPECT_TRUE(run.logged("could not load model: assets/monsters/nothing_here.glb"));
        EXPECT_TRUE(run.tree.is_quit_requested());
        EXPECT_EQ(run.tree.exit_code(), 1);
    }
    {
        // Without a capture the viewer stays open.
        PreviewRun run{{"VOSTREL_MODEL", "assets/monsters/nothing_here.glb"}};
        EXPECT_TRUE(run.logged("could not load model: assets/monsters/nothing_here.glb"));
        run.step(5);
        EXPECT_FALSE(run.tree.is_quit_requested());
    }
}

TEST(ScreenShot, DelayFromItsSetting) {
    struct Case {
        std::optional<std::string> text;
        double delay;
    };
    // Unset and empty both give the default of 1.5. Other text must be a finite number, not
    // negative, from end to end, or the delay is 0: "3s" is not read as 3.
    const Case cases[] = {{std::nullopt, 1.5}, {"", 1.5}, {"2.25", 2.25}, {"0", 0.0},
                          {"later", 0.0},      {"3s", 0.0}, {"-4", 0.0},   {"inf", 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("(unset)"));
        EXPECT_DOUBLE_EQ(ScreenShot::delay_from(c.text), c.delay);
    }
}

TEST(ScreenShot, WithNothingDrawnItWarnsAndQuitsWithOne) {
    std::vector<std::string> log;
    engine::set_log_sink([&log](engine::LogLevel, const std::string& line) { log.push_back(line); });
    engine::SceneTree tree;
    tree.root()->add_child(std::make_unique<ScreenShot>("/tmp/never.png", 0.25, "[test]"));
    // Ten steps come to about 0.17 seconds, short of the 0.25 delay; the next ten reach about 0.33
    // and pass it.
    for (int i = 0; i < 10; ++i) tree.step(1.0 / 60.0);
    EXPECT_FALSE(tree.is_quit_requested());  // still waiting
    for (int i = 0; i < 10; ++i) tree.step(1.0 / 60.0);
    // Cleared before the checks, since a failing ASSERT would leave the test while the sink still
    // pointed at the local list.
    engine::set_log_sink(nullptr);
    EXPECT_TRUE(tree.is_quit_requested());
    EXPECT_EQ(tree.exit_code(), 1);
    // Exactly one line, although the tree steps on after the delay has run out.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "[test] no drawn frame to save as /tmp/never.png");
}

}  // namespace
}  // namespace vostrel
