// Helpers shared by the kit's tests: a log capture, scratch folders and the folder for pictures.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.hpp"

namespace kit_fixture {

// Collects every log line while it lives.
class LogCapture {
public:
    LogCapture() {
        engine::set_log_sink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::set_log_sink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int count_starting(const std::string& prefix) const {
        int n = 0;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

    std::vector<std::string> lines;
};

inline std::filesystem::path output_root() {
    const char* dir = std::getenv("VOSTREL_TEST_OUTPUT");
    return std::filesystem::path(dir != nullptr ? dir : "test_output") / "kit";
}

// An empty folder of the test's own under the test output.
inline std::filesystem::path scratch_folder(const std::string& name) {
    const std::filesystem::path folder = output_root() / "scratch" / name;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder);
    return folder;
}

// A folder for files a person looks at, created.
inline std::filesystem::path picture_folder(const std::string& topic) {
    const std::filesystem::path folder = output_root() / topic;
    std::filesystem::create_directories(folder);
    return folder;
}

// Runs the test inside `folder` (paths like "assets/ranch/..." resolve there) and goes back after.
class ScopedWorkingDir {
public:
    explicit ScopedWorkingDir(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingDir() { std::filesystem::current_path(previous_); }
    ScopedWorkingDir(const ScopedWorkingDir&) = delete;
    ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace kit_fixture
