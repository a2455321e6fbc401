/*
 * Exercises the file helpers on real files, each test in a folder of its own that the fixture
 * prepares. The tests cover exact bytes, failures reported by return value, saves that are whole
 * or not made at all, renames that refuse to overwrite, the clearing of leftover temporaries and
 * the choice of the user's data folder. Interrupted writes are staged through a process-wide hook,
 * and a write past the size limit runs in a child process, so that neither disturbs the other
 * tests.
 */
#include "engine/core/files.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/env.hpp"
#include "engine/core/process_signals.hpp"

namespace {

namespace fs = std::filesystem;

int write_past_the_size_limit(const std::string& path);

// A fresh, empty folder per test under the build's test output.
class FilesTest : public ::testing::Test {
protected:
    // The folder is emptied before a test and not after it, so what a test wrote stays on disk
    // until that test runs again.
    void SetUp() override {
        const char* output = std::getenv("VOSTREL_TEST_OUTPUT");
        const fs::path base = output != nullptr ? fs::path(output) : fs::temp_directory_path() / "vostrel_tests";
        root_ = base / "files" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root_);
        fs::create_directories(root_);
    }

    // Only joins the name to the test's folder and creates nothing, so it also serves for files
    // that must be missing.
    std::string at(const std::string& name) const { return (root_ / name).string(); }

    // The hook outlives the test that set it. Clearing it here also covers a test that left early
    // through a failed ASSERT; otherwise the saves of later tests would be cut short too.
    void TearDown() override { engine::set_save_write_hook(nullptr); }

    // The result of the read is dropped, so a missing file and an empty one both give "". Where
    // that matters, the tests ask file_exists as well.
    std::string text_at(const std::string& name) const {
        std::string text;
        engine::read_file(at(name), text);
        return text;
    }

    fs::path root_;
};

TEST_F(FilesTest, WriteReadAndCopyKeepEveryByte) {
    // The explicit length is needed because of the NUL in the middle. It counts the 18 bytes
    // written out and the literal's own closing NUL, so the text holds two NULs, a CR LF pair and
    // a byte that is not valid UTF-8.
    const std::string text = std::string("line one\r\n\0binary\xff", 19) + "·×—★\n";
    ASSERT_TRUE(engine::write_file(at("a.bin"), text));
    std::string back;
    ASSERT_TRUE(engine::read_file(at("a.bin"), back));
    EXPECT_EQ(back, text);

    ASSERT_TRUE(engine::write_file(at("b.bin"), "older and longer contents"));
    ASSERT_TRUE(engine::copy_file(at("a.bin"), at("b.bin")));  // replaces the old copy
    ASSERT_TRUE(engine::read_file(at("b.bin"), back));
    EXPECT_EQ(back, text);

    ASSERT_TRUE(engine::write_file(at("a.bin"), ""));  // rewriting truncates
    ASSERT_TRUE(engine::read_file(at("a.bin"), back));
    EXPECT_EQ(back, "");
}

TEST_F(FilesTest, FailuresAnswerFalseWithoutThrowing) {
    std::string out = "stale";
    EXPECT_FALSE(engine::read_file(at("missing.txt"), out));
    // A failed read also empties the caller's string, so old contents cannot pass for the file's.
    EXPECT_EQ(out, "");
    EXPECT_FALSE(engine::read_file(root_.string(), out));  // a folder is not a file
    EXPECT_FALSE(engine::write_file(at("no/such/folder/x.txt"), "x"));
    EXPECT_FALSE(engine::copy_file(at("missing.txt"), at("copy.txt")));
    EXPECT_FALSE(engine::file_exists(at("copy.txt")));
    EXPECT_FALSE(engine::remove_file(at("missing.txt")));
    // A missing folder lists the same as an empty one; only dir_exists tells them apart.
    EXPECT_TRUE(engine::list_dir(at("missing")).empty());
    ASSERT_TRUE(engine::write_file(at("plain"), "x"));
    EXPECT_FALSE(engine::make_dirs(at("plain/sub")));  // a file stands in the way
}

TEST_F(FilesTest, ExistenceListingAndRemoval) {
    ASSERT_TRUE(engine::make_dirs(at("saves/slot_1")));
    EXPECT_TRUE(engine::make_dirs(at("saves/slot_1")));  // already there is fine
    ASSERT_TRUE(engine::write_file(at("saves/b.cfg"), "b"));
    ASSERT_TRUE(engine::write_file(at("saves/a.cfg"), "a"));
    ASSERT_TRUE(engine::write_file(at("saves/B.cfg"), "B"));

    EXPECT_TRUE(engine::dir_exists(at("saves")));
    EXPECT_FALSE(engine::file_exists(at("saves")));
    EXPECT_TRUE(engine::file_exists(at("saves/a.cfg")));
    EXPECT_FALSE(engine::dir_exists(at("saves/a.cfg")));
    // Names come without their folder and in byte order, so "B" (0x42) sorts before "a" (0x61),
    // and folders stand among the files.
    EXPECT_EQ(engine::list_dir(at("saves")), (std::vector<std::string>{"B.cfg", "a.cfg", "b.cfg", "slot_1"}));

    EXPECT_TRUE(engine::remove_file(at("saves/a.cfg")));
    EXPECT_FALSE(engine::file_exists(at("saves/a.cfg")));
    EXPECT_EQ(engine::list_dir(at("saves")), (std::vector<std::string>{"B.cfg", "b.cfg", "slot_1"}));
}

TEST_F(FilesTest, ReplacingAndCopyingAreAllOrNothing) {
    ASSERT_TRUE(engine::write_file(at("save"), "old save"));
    ASSERT_TRUE(engine::write_file(at("source"), std::string(4096, 'n')));
    ASSERT_TRUE(engine::write_file(at("copy"), "old copy"));
    // The hook answers half the size it is given, 4 of the 8 bytes of "new save", and the save
    // then fails as interrupted.
    engine::set_save_write_hook([](std::string_view data) { return data.size() / 2; });  // a crash midway
    std::string error;
    EXPECT_FALSE(engine::replace_file(at("save"), "new save", &error));
    EXPECT_EQ(error, "write interrupted");
    EXPECT_FALSE(engine::copy_file(at("source"), at("copy")));
    EXPECT_FALSE(engine::copy_file(at("source"), at("fresh")));
    EXPECT_EQ(text_at("save"), "old save");
    EXPECT_EQ(text_at("copy"), "old copy");
    EXPECT_FALSE(engine::file_exists(at("fresh")));  // a destination is whole or absent, never partial

    // The same calls now succeed, which shows that the interrupted attempts left nothing behind
    // that blocks a later save.
    engine::set_save_write_hook(nullptr);
    ASSERT_TRUE(engine::replace_file(at("save"), "new save"));
    ASSERT_TRUE(engine::copy_file(at("source"), at("fresh")));
    EXPECT_EQ(text_at("save"), "new save");
    EXPECT_EQ(text_at("fresh"), std::string(4096, 'n'));
    EXPECT_FALSE(engine::file_exists(engine::temporary_path(at("save"))));
    EXPECT_FALSE(engine::replace_file(at("no/such/folder/x"), "x", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(FilesTest, RenamingNeverReplacesAFile) {
    ASSERT_TRUE(engine::write_file(at("a"), "a"));
    ASSERT_TRUE(engine::write_file(at("b"), "b"));
    // A plain POSIX rename() would silently replace b here; rename_file refuses and leaves both
    // files as they were.
    EXPECT_FALSE(engine::rename_file(at("a"), at("b")));
    EXPECT_EQ(text_at("b"), "b");
    EXPECT_FALSE(engine::rename_file(at("missing"), at("c")));
    ASSERT_TRUE(engine::make_dirs(at("folder")));
    EXPECT_FALSE(engine::rename_file(at("a"), at("folder")));
    ASSERT_TRUE(engine::rename_file(at("a"), at("c")));
    EXPECT_FALSE(engine::file_exists(at("a")));
    EXPECT_EQ(text_at("c"), "a");
    EXPECT_EQ(engine::file_size(at("c")), 1u);
    // No value, rather than 0, marks something that is not a file, since 0 is the size of an empty
    // one.
    EXPECT_EQ(engine::file_size(at("folder")), std::nullopt);
    EXPECT_EQ(engine::file_size(at("missing")), std::nullopt);
}

// A name goes when it begins with the save's name and a dot and ends in ".tmp". So
// "ranch.saves.tmp" stays because an "s" follows the name, and "ranch.save.tmp.txt" because of its
// ending.
TEST_F(FilesTest, OnlyTheStaleTemporariesOfThatPathAreRemoved) {
    const std::vector<std::string> stale = {"ranch.save.tmp", "ranch.save.unreadable.tmp",
                                            "ranch.save.unreadable-2.tmp", "ranch.save.before-repair.tmp"};
    const std::vector<std::string> kept = {"ranch.save",         "ranch.save.unreadable", "ranch.saves.tmp",
                                           "other.save.tmp",     "ranch.save..tmp.keep",  "ranch.tmp",
                                           "xranch.save.tmp",    "ranch.save.tmp.txt"};
    for (const std::string& name : stale) ASSERT_TRUE(engine::write_file(at(name), "x"));
    for (const std::string& name : kept) ASSERT_TRUE(engine::write_file(at(name), "x"));
    ASSERT_TRUE(engine::make_dirs(at("ranch.save.folder.tmp")));  // not a file: left alone
    // The answer counts the files removed. The folder is not among them, and the second call below
    // finds nothing left.
    EXPECT_EQ(engine::remove_stale_temporaries(at("ranch.save")), 4);
    for (const std::string& name : stale) EXPECT_FALSE(engine::file_exists(at(name))) << name;
    for (const std::string& name : kept) EXPECT_TRUE(engine::file_exists(at(name))) << name;
    EXPECT_TRUE(engine::dir_exists(at("ranch.save.folder.tmp")));
    EXPECT_EQ(engine::remove_stale_temporaries(at("ranch.save")), 0);
}

// Past a file-size limit the kernel sends SIGXFSZ, which would end the process; with the handlers of the
// start installed the write fails instead and says so. Run in a child process: 0 when the write failed
// cleanly, leaving the old file and no temporary one.
int write_past_the_size_limit(const std::string& path) {
    engine::install_signal_handlers();
    // This lowers the hard limit too, which an ordinary process cannot raise again, so the
    // function must not be called in the test process itself.
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool written = engine::replace_file(path, std::string(100000, 'x'), &error);
    std::string text;
    engine::read_file(path, text);
    // "old" is what the calling test put there first; a file with other contents would make this
    // answer 1.
    const bool clean = !written && !error.empty() && text == "old";
    return clean && !engine::file_exists(engine::temporary_path(path)) ? 0 : 1;
}

TEST_F(FilesTest, AWritePastTheFileSizeLimitFailsAndTheProcessLives) {
    const std::string path = at("big");
    ASSERT_TRUE(engine::write_file(path, "old"));
    // EXPECT_EXIT runs the statement in a child and looks at how it ended. Death by SIGXFSZ would
    // be a signal and not exit code 0, so it fails the test.
    EXPECT_EXIT(std::exit(write_past_the_size_limit(path)), ::testing::ExitedWithCode(0), "");
}

TEST_F(FilesTest, UserDataDirFollowsXdgThenHomeAndIsCreated) {
    // With both variables set, XDG_DATA_HOME wins; HOME is used only once the former is relative
    // or unset.
    engine::FakeEnv fake{{"XDG_DATA_HOME", at("xdg")}, {"HOME", at("home")}};
    engine::ScopedEnv scoped(fake);
    EXPECT_EQ(engine::user_data_dir(), (root_ / "xdg" / "vostrel").string());
    EXPECT_TRUE(engine::dir_exists(at("xdg/vostrel")));

    fake.set("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
    EXPECT_EQ(engine::user_data_dir(), (root_ / "home" / ".local" / "share" / "vostrel").string());
    fake.unset("XDG_DATA_HOME");
    EXPECT_EQ(engine::user_data_dir(), (root_ / "home" / ".local" / "share" / "vostrel").string());
    EXPECT_TRUE(engine::dir_exists(at("home/.local/share/vostrel")));
    // The ignored relative path must not have been created under the working directory either.
    EXPECT_FALSE(engine::dir_exists("relative/data"));
}

}  // namespace
