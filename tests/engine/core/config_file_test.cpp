/*
 * Saves, loads, parses and edits configuration files and checks that values, types and order
 * survive and that failures leave existing data alone. The fixture gives each test an empty folder
 * and gathers log lines, so a test can check both the status returned and what was reported.
 * sample() supplies a nested record that the save and load tests share. The write hook cuts a save
 * short to imitate an interruption, and has to be cleared before a normal save.
 */
#include "engine/core/config_file.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;
using engine::ConfigStatus;
using engine::Variant;

namespace {

namespace fs = std::filesystem;

// A fresh folder per test under the build's test output; collects what was logged.
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* output = std::getenv("VOSTREL_TEST_OUTPUT");
        const fs::path base =
            output != nullptr ? fs::path(output) : fs::temp_directory_path() / "vostrel_tests";
        // The test's name is part of the path, so tests of this fixture don't touch each other's
        // files.
        root_ = base / "config_file" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files left by an earlier run would otherwise still be there, and a check for an absent
        // file could fail.
        fs::remove_all(root_);
        fs::create_directories(root_);
        engine::set_log_sink([this](engine::LogLevel, const std::string& line) { logged_.push_back(line); });
    }

    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the fixture is destroyed. The
        // hook is cleared here too, because a failed assertion can end a test before it does so
        // itself.
        engine::set_log_sink(nullptr);
        engine::set_save_write_hook(nullptr);
    }

    std::string at(const std::string& name) const { return (root_ / name).string(); }

    // Mixes whole numbers with reals such as 0.0, integer keys out of order (3 before 1) and an
    // empty array, so a lost type or a sorted key shows up in comparisons.
    static ConfigFile sample() {
        ConfigFile file;
        file.set("ranch", "version", 5);
        file.set("ranch", "monster",
                 Dictionary{{"nickname", "·×—★"},
                            {"learned_moves", Dictionary{{1, "jab"}, {2, "hook"}, {4, "beam"}}},
                            {"move_uses", Dictionary{{3, 0.0}, {1, 2}}},
                            {"growth", Array{0.0, 2.5, 2, Array{}}}});
        file.set("ranch", "money", 500);
        file.set("ranch", "stress", 0.0);
        file.set("ranch", "rate", 2.5);
        file.set("options", "volume", 2);
        return file;
    }

    fs::path root_;
    std::vector<std::string> logged_;
};

TEST_F(ConfigFileTest, NestedRecordSurvivesSaveThenLoadWithTypesAndOrder) {
    const ConfigFile saved = sample();
    ASSERT_TRUE(saved.save(at("ranch.cfg")));
    ConfigFile loaded;
    ASSERT_EQ(loaded.load(at("ranch.cfg")), ConfigStatus::OK);

    EXPECT_EQ(loaded.sections(), (std::vector<std::string>{"ranch", "options"}));
    EXPECT_EQ(loaded.keys("ranch"),
              (std::vector<std::string>{"version", "monster", "money", "stress", "rate"}));
    const Variant monster = loaded.get("ranch", "monster");
    EXPECT_EQ(monster, saved.get("ranch", "monster"));   // deep, type-exact and order-sensitive
    EXPECT_EQ(monster.as_dictionary().get("nickname"), Variant("·×—★"));
    EXPECT_EQ(monster.as_dictionary().get("learned_moves").as_dictionary().keys(), (Array{1, 2, 4}));
    const Array growth = monster.as_dictionary().get("growth").as_array();   // get() returns a copy
    EXPECT_TRUE(growth[0].is_real());
    EXPECT_TRUE(growth[2].is_int());
    EXPECT_TRUE(loaded.get("ranch", "stress").is_real());
    EXPECT_EQ(loaded.get("ranch", "rate"), Variant(2.5));
    EXPECT_EQ(loaded.to_text(), saved.to_text());
    // Saving goes through a temporary file beside the target, which must not remain after a
    // success.
    EXPECT_FALSE(engine::file_exists(at("ranch.cfg.tmp")));
    EXPECT_TRUE(logged_.empty());
}

TEST_F(ConfigFileTest, InterruptedSaveKeepsOldFile) {
    const ConfigFile old_contents = sample();
    ASSERT_TRUE(old_contents.save(at("ranch.cfg")));
    std::string old_text;
    ASSERT_TRUE(engine::read_file(at("ranch.cfg"), old_text));

    ConfigFile newer = sample();
    newer.set("ranch", "money", 123456);
    // The hook returns how many bytes get written; half of them makes the save fail partway.
    engine::set_save_write_hook([](std::string_view data) { return data.size() / 2; });
    EXPECT_FALSE(newer.save(at("ranch.cfg")));

    std::string text;
    ASSERT_TRUE(engine::read_file(at("ranch.cfg"), text));
    // Only the temporary file was cut short; the real one still has its old bytes and loads with
    // the old value of 500.
    EXPECT_EQ(text, old_text);
    ConfigFile loaded;
    ASSERT_EQ(loaded.load(at("ranch.cfg")), ConfigStatus::OK);
    EXPECT_EQ(loaded.get("ranch", "money"), Variant(500));

    engine::set_save_write_hook(nullptr);   // the next save replaces the half-written temporary file too
    ASSERT_TRUE(newer.save(at("ranch.cfg")));
    ASSERT_EQ(loaded.load(at("ranch.cfg")), ConfigStatus::OK);
    EXPECT_EQ(loaded.get("ranch", "money"), Variant(123456));
}

TEST_F(ConfigFileTest, SaveIntoMissingFolderFailsCleanly) {
    EXPECT_FALSE(sample().save(at("no/such/folder/ranch.cfg")));
    ASSERT_EQ(logged_.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(logged_[0].rfind("[config] ", 0), 0u);
}

TEST_F(ConfigFileTest, CorruptFileIsAParseFailureNotAnEmptySuccess) {
    ConfigFile file;
    // A missing file has its own status and logs nothing, which lets a caller tell a first run
    // from a damaged file.
    EXPECT_EQ(file.load(at("absent.cfg")), ConfigStatus::MISSING);
    EXPECT_TRUE(logged_.empty());

    struct Case { std::string text; std::string line; };
    // Each case names the line, counted from 1, that the message has to point to. The last text
    // contains zero bytes, hence its explicit length.
    const Case cases[] = {
        {"[ranch]\nmoney=500\nmonster={\"learned\": {1: \"ja", "line 3"},    // cut off mid-write
        {"[ranch]\nmoney=500\nthis line has no equals sign\n", "line 3"},
        {"[ranch\nmoney=500\n", "line 1"},
        {"[ranch]\n=5\n", "line 2"},
        {"[ranch]\nmoney=\n", "line 2"},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(engine::write_file(at("corrupt.cfg"), c.text));
        // Starts with contents, so that a load which cleared or partly filled the object before
        // failing would be noticed.
        ConfigFile loaded = sample();
        logged_.clear();
        EXPECT_EQ(loaded.load(at("corrupt.cfg")), ConfigStatus::CORRUPT);
        ASSERT_EQ(logged_.size(), 1u);
        EXPECT_EQ(logged_[0].rfind("[config] ", 0), 0u);
        EXPECT_NE(logged_[0].find(c.line + " "), std::string::npos) << logged_[0];
        EXPECT_EQ(loaded.to_text(), sample().to_text());   // a failed load changes nothing
    }
}

TEST_F(ConfigFileTest, AFileAboveTheSizeLimitIsCorruptAndNotRead) {
    ASSERT_TRUE(sample().save(at("ranch.cfg")));
    const uint64_t size = *engine::file_size(at("ranch.cfg"));
    ConfigFile loaded;
    loaded.set("kept", "x", 1);
    // The limit is inclusive: one byte below the file's size refuses it, and exactly its size lets
    // it load.
    EXPECT_EQ(loaded.load(at("ranch.cfg"), size - 1), ConfigStatus::CORRUPT);
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_EQ(logged_[0].rfind("[config] ", 0), 0u);
    EXPECT_EQ(loaded.sections(), std::vector<std::string>{"kept"});
    EXPECT_EQ(loaded.load(at("ranch.cfg"), size), ConfigStatus::OK);
    // A successful load replaces what was there, so the "kept" section is gone.
    EXPECT_EQ(loaded.to_text(), sample().to_text());
}

// Sections are found by name through an index; repeated headers still gather into one section.
TEST_F(ConfigFileTest, ManySectionsKeepTheirOrderAndRepeatedHeadersMerge) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "[s" + std::to_string(i) + "]\nv=" + std::to_string(i) + "\n";
    // A second [s7] header adds its key to the section that exists, so the count stays at 3,000.
    text += "[s7]\nw=1\n";
    ConfigFile file;
    ASSERT_TRUE(file.parse(text));
    const std::vector<std::string> names = file.sections();
    ASSERT_EQ(names.size(), 3000u);
    EXPECT_EQ(names[2999], "s2999");
    EXPECT_EQ(file.keys("s7"), (std::vector<std::string>{"v", "w"}));
    EXPECT_EQ(file.get("s2500", "v"), Variant(2500));
    // Erasing s10 moves each later section up by one, s2500 from place 2,500 to 2,499, so an index
    // left as it was would find the wrong section.
    EXPECT_TRUE(file.erase_section("s10"));
    EXPECT_EQ(file.get("s2500", "v"), Variant(2500));  // the index follows the sections that moved up
    EXPECT_FALSE(file.has_section("s10"));
    // Setting a key in an erased section creates it anew at the end, not in its old place.
    file.set("s10", "v", 10);
    EXPECT_EQ(file.sections().back(), "s10");
    file.clear();
    EXPECT_FALSE(file.has_section("s1"));
}

TEST_F(ConfigFileTest, ParsesHandWrittenTextAndEditsInPlace) {
    ConfigFile file;
    // One text covers a byte order mark, both line endings, both comment signs, spaces around the
    // equals sign and a repeated header. A key before any header belongs to the section with the
    // empty name.
    ASSERT_TRUE(file.parse("\xEF\xBB\xBFloose = true\r\n; a comment\r\n\r\n[a]\r\nx = 1\r\n# another\r\n"
                           "[b]\ny=\"two\"\n[a]\nz=[1, 2]\n"));
    EXPECT_EQ(file.sections(), (std::vector<std::string>{"", "a", "b"}));
    EXPECT_EQ(file.keys("a"), (std::vector<std::string>{"x", "z"}));
    EXPECT_EQ(file.get("", "loose"), Variant(true));
    // The third argument is returned when either the key or the whole section is absent.
    EXPECT_EQ(file.get("b", "missing", 7), Variant(7));
    EXPECT_EQ(file.get("nowhere", "x", "d"), Variant("d"));

    file.set("a", "x", 2.0);   // replaced where it stands
    EXPECT_TRUE(file.erase("b", "y"));
    EXPECT_FALSE(file.erase("b", "y"));
    // Erasing its last key leaves the section in place, empty, until erase_section removes it.
    EXPECT_TRUE(file.has_section("b"));
    EXPECT_TRUE(file.erase_section("b"));
    EXPECT_FALSE(file.has("b", "y"));
    // The nameless section is written first and without a header, comments are not kept, and the
    // real 2.0 keeps its decimal point so that it reads back as a real.
    EXPECT_EQ(file.to_text(), "loose=true\n\n[a]\nx=2.0\nz=[1, 2]\n");
}

TEST_F(ConfigFileTest, AFirstKeyThatStartsWithAByteOrderMarkReadsBackTheSame) {
    // Two marks: the reader drops one, and the key keeps the other.
    ConfigFile file;
    ASSERT_TRUE(file.parse("\xEF\xBB\xBF\xEF\xBB\xBFso\xFF=\"main\"\n"));
    ASSERT_EQ(file.keys(""), (std::vector<std::string>{"\xEF\xBB\xBFso\xFF"}));
    ConfigFile again;
    // If to_text wrote this key bare at the start, parse would take its mark for the file's own
    // and drop it, and the key would come back shorter.
    ASSERT_TRUE(again.parse(file.to_text()));
    EXPECT_EQ(again.keys(""), file.keys(""));
    EXPECT_EQ(again.to_text(), file.to_text());
}

}  // namespace
