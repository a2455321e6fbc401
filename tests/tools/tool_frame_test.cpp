/*
 * Checks the frame around the command-line tools: counting and logging of checks, lookup by name,
 * one full simulation, and the exit code of a tool that runs as a coroutine. A shared fixture
 * diverts the log into a list, which most of the tests read as the tool's output. Tests that touch
 * files or the environment work with a scratch folder and a substitute environment.
 */
#include "tools/tool_frame.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/application.hpp"
#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/task.hpp"
#include "game/career/game_state.hpp"
#include "tools/tools.hpp"

namespace {

namespace fs = std::filesystem;

struct Logged {
    engine::LogLevel level;
    std::string line;
};

class ToolLog : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink writes into this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        engine::set_log_sink([this](engine::LogLevel level, const std::string& line) {
            logged.push_back({level, line});
        });
    }
    void TearDown() override { engine::set_log_sink(nullptr); }

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const Logged& entry : logged) out.push_back(entry.line);
        return out;
    }

    std::vector<Logged> logged;
};

using CheckCounterTest = ToolLog;

TEST_F(CheckCounterTest, CountsEveryCheckAndWritesOneTaggedLinePerFailure) {
    vostrel::CheckCounter counter("CAIRN CHECK: ");
    EXPECT_TRUE(counter.check(true, "fine"));
    EXPECT_FALSE(counter.check(false, "no skeleton"));
    // The run goes on after a failure.
    EXPECT_FALSE(counter.check(false, "no hips"));
    // The passing check counts as well, so three checks stand against two failures, and the exit
    // code is 1 rather than the number of failures.
    EXPECT_EQ(counter.checks(), 3);
    EXPECT_EQ(counter.failures(), 2);
    EXPECT_EQ(counter.exit_code(), 1);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].level, engine::LogLevel::ERROR);
    EXPECT_EQ(logged[0].line, "CAIRN CHECK: no skeleton");
    EXPECT_EQ(logged[1].line, "CAIRN CHECK: no hips");
}

TEST_F(CheckCounterTest, FailureOnlyCountsAndLineCaps) {
    // With `false` as the second argument passing and failing checks leave checks() at 0; failures
    // are still counted.
    vostrel::CheckCounter scenes("ARMOR SCENE: ", false);
    scenes.check(true, "a");
    scenes.check(false, "b");
    EXPECT_EQ(scenes.checks(), 0);
    EXPECT_EQ(scenes.failures(), 1);

    logged.clear();
    // The third argument caps the lines, not the count: all fifteen failures are counted, while
    // the log stops after the eleventh, whose text is 10.
    vostrel::CheckCounter cat("TABBY: ", true, 11);
    for (int i = 0; i < 15; ++i) cat.check(false, std::to_string(i));
    EXPECT_EQ(cat.failures(), 15);
    EXPECT_EQ(logged.size(), 11u);
    EXPECT_EQ(logged.back().line, "TABBY: 10");

    // A counter that was never used reports success.
    EXPECT_EQ(vostrel::CheckCounter("X").exit_code(), 0);
}

TEST(ToolRegistry, FindsToolsByBareOrPrefixedName) {
    EXPECT_NE(vostrel::tools().make("sim_mind"), nullptr);
    EXPECT_NE(vostrel::tools().make("tools/sim_mind"), nullptr);
    EXPECT_EQ(vostrel::tools().make("sim_mnd"), nullptr);
    // The prefix alone names no tool, and neither does an empty name; a misspelt name gives null
    // instead of a near match.
    EXPECT_EQ(vostrel::tools().make("tools/"), nullptr);
    EXPECT_EQ(vostrel::tools().make(""), nullptr);
    const std::string usage = vostrel::tools_usage(vostrel::tools());
    EXPECT_NE(usage.find("sim_mind  printed simulation"), std::string::npos) << usage;
    EXPECT_NE(usage.find("VOSTREL_SAVE must contain \"sim-mind\""), std::string::npos) << usage;
}

// The care simulation's lines that the care rules fix whatever the draws.
class SimMindTest : public ToolLog {
protected:
    void SetUp() override {
        ToolLog::SetUp();
        // The process id keeps test processes running side by side apart. A folder left by an
        // earlier process with the same id is cleared before use.
        folder = fs::temp_directory_path() / ("vostrel_sim_mind_test_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        // The file name contains "sim-mind", which the tool's usage text demands of VOSTREL_SAVE.
        // The two folders below lead per-user writes into the scratch folder, where the test can
        // look for them.
        env.set("VOSTREL_SAVE", (folder / "sim-mind.save").string());
        env.set("XDG_DATA_HOME", (folder / "data").string());
        env.set("HOME", folder.string());
    }
    void TearDown() override {
        fs::remove_all(folder);
        ToolLog::TearDown();
    }

    fs::path folder;
    // `env` has to come before `scoped`, which is built from it; the reverse order of destruction
    // then ends `scoped` first.
    engine::FakeEnv env;
    engine::ScopedEnv scoped{env};
};

bool has_line(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& line : lines)
        if (line == wanted) return true;
    return false;
}

// Counts lines that begin with the prefix; a match further along in a line does not count.
int count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

TEST_F(SimMindTest, PrintsThePinnedLinesAndRoundTripsTheMind) {
    vostrel::run_sim_mind();
    const std::vector<std::string> out = lines();
    ASSERT_FALSE(out.empty());
    // Compared as a prefix that ends at "life=", so the value after it may vary.
    EXPECT_EQ(out[0].rfind("start: species=patchpaw nature=-15 (Ornery) stress=10 (Calm) bond=Aloof life=", 0), 0u)
        << out[0];
    EXPECT_EQ(count_prefix(out, "  wk"), 10);
    EXPECT_EQ(count_prefix(out, "  rest: recovered 40  "), 2);
    EXPECT_TRUE(has_line(out, "== Pim's gate at nature -3: volley -> 'Too sour for that one, amigo. It needs a "
                              "playful heart.'   beam -> 'Too sweet for that one, amigo. It needs a mean streak.'"));
    EXPECT_TRUE(has_line(
        out, "   at nature -30: volley -> 'Too sour for that one, amigo. It needs a playful heart.'   beam -> ''"));
    EXPECT_TRUE(has_line(out, "   foolery at nature -30, loyalty 37: 0.062"));
    EXPECT_TRUE(has_line(out, "  reloaded: stress=42 nature=-30 scolds=1 praises=4 last_scold=61"));
    // Each header follows one empty line.
    for (size_t i = 1; i < out.size(); ++i) {
        if (out[i].rfind("== ", 0) == 0) {
            // The loop starts at 1 because it looks at the line before; a header on the very first
            // line would have none.
            EXPECT_EQ(out[i - 1], "") << out[i];
        }
    }
    // Nothing but the scratch save was written: the per-user folder holds no file.
    EXPECT_TRUE(fs::exists(folder / "sim-mind.save"));
    // Folders may have been made under the per-user path; only a regular file is a failure.
    for (const auto& entry : fs::recursive_directory_iterator(folder / "data"))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

// A tool body over frames, as the frame runs it: a deferred start, main-loop seconds at the fixed step, an
// answer through end(), or none.
class WaitingTool : public vostrel::Tool {
public:
    std::string_view name() const override { return "frame_test_tool"; }
    std::string_view job() const override { return "waits and answers"; }
    vostrel::ToolStart start_form() const override { return form; }

    // Records the clock on both sides of a wait, then tries the picture if one is named, then
    // answers. The recorded values sit in the tool, so a test can read them after the application
    // has gone.
    engine::Task body(vostrel::ToolRun& frame) override {
        started_at = frame.tree()->game_time();
        // Real time above zero shows that a frame had passed before the body started; an immediate
        // start still sees zero.
        saw_frame = frame.tree()->real_time() > 0;
        co_await engine::wait(2.55);
        waited = frame.tree()->game_time() - started_at;
        if (!picture.empty()) co_await engine::until(frame.save_picture(picture));
        // A negative answer lets the body run off its end without calling end().
        if (answer >= 0) frame.end(answer);
    }

    vostrel::ToolStart form = vostrel::ToolStart::DEFERRED;
    // Zero unless a test changes it, so a run that returns 1 with this value got its failure from
    // the frame and not from the body.
    int answer = 0;
    std::string picture;
    double started_at = -1;
    double waited = -1;
    bool saw_frame = false;
};

class ToolRunTest : public ToolLog {
protected:
    int run(WaitingTool& tool) {
        // Each run gets its own application and game state, so clocks start afresh and two runs in
        // one test do not affect each other.
        engine::Application app;
        EXPECT_TRUE(app.start(engine::Display::HEADLESS));
        vostrel::GameState state;
        return vostrel::run_tool(tool, app, state, {});
    }
    engine::FakeEnv env;
    engine::ScopedEnv scoped{env};
};

TEST_F(ToolRunTest, ADeferredBodyStartsAfterTheFirstFrameAndWaitsMainLoopSeconds) {
    WaitingTool tool;
    tool.answer = 5;
    EXPECT_EQ(run(tool), 5);
    EXPECT_TRUE(tool.saw_frame);
    // 2.55 s at 1/60 s a frame is 153 frames, whatever the machine's speed.
    EXPECT_GE(tool.waited, 2.55 - 1e-9);
    // The wait ends on the first frame at or past 2.55 s, so it overshoots by less than one frame.
    // The lower bound leaves room for rounding in the summed steps.
    EXPECT_LT(tool.waited, 2.55 + 1.0 / 60.0);

    WaitingTool immediate;
    immediate.form = vostrel::ToolStart::IMMEDIATE;
    EXPECT_EQ(run(immediate), 0);
    EXPECT_FALSE(immediate.saw_frame);
}

// A body that stops without an answer, and a picture that cannot be made (the null renderer draws
// nothing), are failures: never exit 0.
TEST_F(ToolRunTest, NoAnswerOrAnUnwrittenPictureEndsWithOne) {
    WaitingTool silent;
    silent.answer = -1;
    EXPECT_EQ(run(silent), 1);
    EXPECT_NE(lines().back().find("stopped without an answer"), std::string::npos);

    logged.clear();
    WaitingTool picture;
    // The picture goes to a folder of its own, named by process id, so the clean-up can remove the
    // whole folder.
    picture.picture = (fs::temp_directory_path() / ("vostrel_tool_pic_" + std::to_string(::getpid())) / "a.png").string();
    EXPECT_EQ(run(picture), 1);
    bool named = false;
    // Searches the whole log, because the error need not be the last line.
    for (const Logged& entry : logged)
        named = named || (entry.level == engine::LogLevel::ERROR && entry.line == "could not write the picture " + picture.picture);
    EXPECT_TRUE(named);
    fs::remove_all(fs::path(picture.picture).parent_path());
}

}  // namespace
