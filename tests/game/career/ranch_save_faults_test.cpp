// The save against a careless disk and a hard stop: a process killed while it saves, a full disk or a
// file-size limit while a damaged file is set aside or the career saved, a save too large to be a career.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/config_file.hpp"
#include "engine/core/files.hpp"
#include "engine/core/process_signals.hpp"
#include "engine/core/rng.hpp"
#include "game/career/game_state.hpp"
#include "game/career/ranch_save.hpp"
#include "tests/game/career/career_fixture.hpp"

using career_test::CareerTest;
using career_test::TestGameState;
using engine::ConfigStatus;

namespace {

// The names in the save's folder that end like a temporary file.
std::vector<std::string> temporaries_in(const std::string& folder) {
    std::vector<std::string> found;
    for (const std::string& name : engine::list_dir(folder))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) found.push_back(name);
    return found;
}

// In a child: writes one byte to the pipe before each save, with money set to first, first + 1, ...,
// until killed.
[[noreturn]] void save_forever(int progress, int64_t first) {
    TestGameState state;
    state.load_game();
    for (int64_t money = first;; ++money) {
        const char tick = 1;
        if (::write(progress, &tick, 1) != 1) ::_exit(2);
        state.money = money;
        state.save_game();
    }
}

// A damaged save, larger than limit_bytes, whose folder refuses renames: setting it aside must copy it.
// Run in a child: 0 when the copy failed, no partial file is left under any name and nothing will be
// saved over the damaged file.
int set_aside_past_the_size_limit(const std::string& path, rlim_t limit_bytes) {
    engine::install_signal_handlers();
    const rlimit limit{limit_bytes, limit_bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    TestGameState state;
    state.refuse_renames = true;
    if (state.load_game() != ConfigStatus::CORRUPT) return 1;
    if (engine::file_exists(path + ".unreadable") || engine::file_exists(path + ".unreadable.tmp")) return 2;
    if (state.save_block() != vostrel::GameState::SaveBlock::UNREADABLE) return 3;
    state.adopt("hare");
    return engine::file_size(path) && *engine::file_size(path) > limit_bytes ? 0 : 4;
}

// Run in a child: 0 when a save past the file-size limit failed with a warning and left the old file.
int save_past_the_size_limit(const std::string& path) {
    engine::install_signal_handlers();
    std::string before;
    engine::read_file(path, before);
    const rlimit limit{512, 512};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool warned = false;
    engine::set_log_sink([&warned](engine::LogLevel, const std::string& line) {
        if (line.find("[save] could not write") != std::string::npos) warned = true;
    });
    TestGameState state;
    state.load_game();
    state.money = 1;
    const bool saved = state.save_game();
    std::string after;
    engine::read_file(path, after);
    return !saved && warned && after == before ? 0 : 1;
}

}  // namespace

// Killed at any moment of a save, a run leaves the save whole: the old one or the new one. A stale
// temporary file it may leave goes at the next start.
TEST_F(CareerTest, AProcessKilledWhileSavingLeavesTheOldOrTheNewSave) {
    {
        TestGameState first;
        first.adopt("haunt");
    }
    engine::Rng rng(1509);
    int64_t previous = 500;
    for (int kill = 0; kill < 40; ++kill) {
        SCOPED_TRACE(kill);
        // Each run saves its own range of values: a whole file holds the old value or one of these.
        const int64_t first_money = 1'000'000 * (kill + 1);
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(progress[0]);
            save_forever(progress[1], first_money);
        }
        ::close(progress[1]);
        // Wait until the child is about to begin a random save of its first few, then stop it there.
        const int64_t ticks = rng.randi_range(1, 4);
        char tick = 0;
        for (int64_t i = 0; i < ticks; ++i) ASSERT_EQ(::read(progress[0], &tick, 1), 1);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(progress[0]);
        EXPECT_TRUE(WIFSIGNALED(status));

        engine::ConfigFile file;
        ASSERT_EQ(file.load(save_path_), ConfigStatus::OK);
        const int64_t money = file.get("ranch", "money").to_int();
        EXPECT_TRUE(money == previous || (money >= first_money && money < first_money + 1'000'000)) << money;
        previous = money;
        EXPECT_EQ(file.keys("ranch").size(), vostrel::SAVE_KEYS.size());

        TestGameState next;
        ASSERT_EQ(next.load_game(), ConfigStatus::OK);
        EXPECT_EQ(next.money, money);
        EXPECT_TRUE(temporaries_in(dir_).empty());
        EXPECT_FALSE(engine::file_exists(save_path_ + ".unreadable"));
    }
}

// A save past the file-size limit (ulimit -f) fails with a warning instead of ending the process.
TEST_F(CareerTest, ASavePastTheFileSizeLimitFailsAndTheGameGoesOn) {
    {
        TestGameState first;
        first.adopt("haunt");
    }
    EXPECT_EXIT(std::exit(save_past_the_size_limit(save_path_)), ::testing::ExitedWithCode(0), "");
}

// Setting a damaged save aside is all or nothing: where the folder refuses the rename and the copy fails
// half-way (a full disk), no partial copy is left, nothing is saved over the file, and the next run keeps
// its bytes under the first name.
TEST_F(CareerTest, SettingASaveAsideOnAFullDiskLeavesTheWholeCopyOrNone) {
    const std::string torn = "[ranch]\nmoney=\"torn" + std::string(8000, 'x');
    ASSERT_TRUE(engine::write_file(save_path_, torn));
    capture_warnings();
    {
        TestGameState state;
        state.refuse_renames = true;
        engine::set_save_write_hook([](std::string_view data) { return data.size() / 3; });
        EXPECT_EQ(state.load_game(), ConfigStatus::CORRUPT);
        engine::set_save_write_hook(nullptr);
        EXPECT_EQ(state.save_block(), vostrel::GameState::SaveBlock::UNREADABLE);
        EXPECT_FALSE(engine::file_exists(save_path_ + ".unreadable"));
        EXPECT_TRUE(temporaries_in(dir_).empty());
        state.adopt("hare");
        EXPECT_EQ(file_text(save_path_), torn);
        EXPECT_TRUE(warned("cannot be read or moved aside"));
    }
    {
        TestGameState state;
        state.refuse_renames = true;  // copied whole this time
        EXPECT_EQ(state.load_game(), ConfigStatus::CORRUPT);
        EXPECT_EQ(file_text(save_path_ + ".unreadable"), torn);
        EXPECT_FALSE(engine::file_exists(save_path_ + ".unreadable-2"));
        EXPECT_FALSE(engine::file_exists(save_path_));
    }
}

// The same with a real write error: under a file-size limit below the damaged file's size.
TEST_F(CareerTest, SettingASaveAsideUnderAFileSizeLimitLeavesNoPartialCopy) {
    ASSERT_TRUE(engine::write_file(save_path_, "[ranch]\nmoney=\"torn" + std::string(20000, 'x')));
    EXPECT_EXIT(std::exit(set_aside_past_the_size_limit(save_path_, 4096)), ::testing::ExitedWithCode(0), "");
}

// A file far larger than any career is set aside unread, as a damaged one is.
TEST_F(CareerTest, ASaveLargerThanTheLimitIsSetAsideUnread) {
    {
        TestGameState first;
        first.adopt("haunt");
    }
    std::string text = file_text(save_path_);
    text += "; padding\n" + std::string(vostrel::SAVE_SIZE_LIMIT, ';') + "\n";
    ASSERT_TRUE(engine::write_file(save_path_, text));
    capture_warnings();
    TestGameState state;
    EXPECT_EQ(state.load_game(), ConfigStatus::CORRUPT);
    EXPECT_TRUE(warned("more than the"));
    EXPECT_EQ(state.species, "");
    EXPECT_EQ(engine::file_size(save_path_ + ".unreadable"), text.size());
    EXPECT_FALSE(engine::file_exists(save_path_));
}
