// A career in a scratch folder: a fake clock and environment, a seeded rule generator, monster ids from a
// counter, and every file write of the career counted (and made to fail on request) on its way to disk.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/config_file.hpp"
#include "engine/core/env.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/variant_text.hpp"
#include "game/career/game_state.hpp"

namespace engine {

// Failures show values in the save's text form.
inline void PrintTo(const Variant& value, std::ostream* out) {
    *out << to_text(value);
}
inline void PrintTo(const Dictionary& value, std::ostream* out) {
    *out << to_text(Variant(value));
}

}  // namespace engine

namespace career_test {

class TestGameState : public vostrel::GameState {
public:
    // Ids "000...001", "000...002", ... in the order they are asked for.
    std::string new_individual_id() override { return fmt::format("{:032x}", ++ids_given); }

    bool ends_with(const std::string& path, const std::string& suffix) const {
        return path.size() >= suffix.size() &&
               path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
    }

    int64_t ids_given = 0;
    int saves = 0;                     // successful writes of the save file itself
    std::vector<std::string> written;  // every path written or copied to, in order
    std::string fail_suffix;           // writes to a path ending in this fail, as a full disk would
    bool refuse_renames = false;       // the folder allows no rename: files are set aside by copying

protected:
    bool write_config(const engine::ConfigFile& file, const std::string& path) override {
        if (!fail_suffix.empty() && ends_with(path, fail_suffix)) return false;
        if (!GameState::write_config(file, path)) return false;
        written.push_back(path);
        if (path == save_path()) ++saves;
        return true;
    }
    bool copy_file_bytes(const std::string& from, const std::string& to) override {
        if (!fail_suffix.empty() && ends_with(to, fail_suffix)) return false;
        if (!GameState::copy_file_bytes(from, to)) return false;
        written.push_back(to);
        return true;
    }
    bool move_file(const std::string& from, const std::string& to) override {
        if (refuse_renames || (!fail_suffix.empty() && ends_with(to, fail_suffix))) return false;
        if (!GameState::move_file(from, to)) return false;
        written.push_back(to);
        return true;
    }
};

// Each test gets an empty folder, VOSTREL_SAVE pointing into it, 16 September 2020 10:00 local time (a
// Wednesday) and a rule generator seeded the same every run.
class CareerTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const char* output = std::getenv("VOSTREL_TEST_OUTPUT");
        const fs::path base =
            output != nullptr ? fs::path(output) : fs::temp_directory_path() / "vostrel_tests";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = (base / "career" / info->test_suite_name() / info->name()).string();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        save_path_ = dir_ + "/ranch.save";
        env_.set("VOSTREL_SAVE", save_path_);
    }

    void TearDown() override { engine::set_log_sink(nullptr); }

    // A new career that has adopted `species`. Made only after SetUp has pointed VOSTREL_SAVE at the scratch
    // folder: the save path is chosen at birth.
    std::unique_ptr<TestGameState> adopted(const std::string& species) const {
        auto state = std::make_unique<TestGameState>();
        state->adopt(species);
        return state;
    }

    std::string file_text(const std::string& path) const {
        std::string text;
        engine::read_file(path, text);
        return text;
    }

    // Collects warnings and errors from here on.
    void capture_warnings() {
        engine::set_log_sink([this](engine::LogLevel level, const std::string& line) {
            if (level != engine::LogLevel::INFO) warnings_.push_back(line);
        });
    }

    bool warned(const std::string& part) const {
        for (const std::string& line : warnings_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    engine::FakeClock clock_{2020, 9, 16, 10, 0, 0};
    engine::FakeEnv env_;
    engine::ScopedClock scoped_clock_{clock_};
    engine::ScopedEnv scoped_env_{env_};
    engine::ScopedRng scoped_rng_{20200916};
    std::string dir_;
    std::string save_path_;
    std::vector<std::string> warnings_;
};

}  // namespace career_test
