#include "engine/core/files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/env.hpp"

namespace {

namespace fs = std::filesystem;

// A fresh, empty folder per test under the build's test output.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* output = std::getenv("VOSTREL_TEST_OUTPUT");
        const fs::path base = output != nullptr ? fs::path(output) : fs::temp_directory_path() / "vostrel_tests";
        root_ = base / "files" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root_);
        fs::create_directories(root_);
    }

    std::string at(const std::string& name) const { return (root_ / name).string(); }

    fs::path root_;
};

TEST_F(FilesTest, WriteReadAndCopyKeepEveryByte) {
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
    EXPECT_EQ(out, "");
    EXPECT_FALSE(engine::read_file(root_.string(), out));  // a folder is not a file
    EXPECT_FALSE(engine::write_file(at("no/such/folder/x.txt"), "x"));
    EXPECT_FALSE(engine::copy_file(at("missing.txt"), at("copy.txt")));
    EXPECT_FALSE(engine::file_exists(at("copy.txt")));
    EXPECT_FALSE(engine::remove_file(at("missing.txt")));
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
    EXPECT_EQ(engine::list_dir(at("saves")), (std::vector<std::string>{"B.cfg", "a.cfg", "b.cfg", "slot_1"}));

    EXPECT_TRUE(engine::remove_file(at("saves/a.cfg")));
    EXPECT_FALSE(engine::file_exists(at("saves/a.cfg")));
    EXPECT_EQ(engine::list_dir(at("saves")), (std::vector<std::string>{"B.cfg", "b.cfg", "slot_1"}));
}

TEST_F(FilesTest, UserDataDirFollowsXdgThenHomeAndIsCreated) {
    engine::FakeEnv fake{{"XDG_DATA_HOME", at("xdg")}, {"HOME", at("home")}};
    engine::ScopedEnv scoped(fake);
    EXPECT_EQ(engine::user_data_dir(), (root_ / "xdg" / "vostrel").string());
    EXPECT_TRUE(engine::dir_exists(at("xdg/vostrel")));

    fake.set("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
    EXPECT_EQ(engine::user_data_dir(), (root_ / "home" / ".local" / "share" / "vostrel").string());
    fake.unset("XDG_DATA_HOME");
    EXPECT_EQ(engine::user_data_dir(), (root_ / "home" / ".local" / "share" / "vostrel").string());
    EXPECT_TRUE(engine::dir_exists(at("home/.local/share/vostrel")));
    EXPECT_FALSE(engine::dir_exists("relative/data"));
}

}  // namespace
