/*
 * Gives fuzz targets a folder per process, a silent log and a check that aborts. The folder is
 * made on first use and removed at normal exit; the note is shared state that require prints when
 * it fails.
 */
#include "fuzz/fuzz_support.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/core/log.hpp"

namespace fuzz {

namespace fs = std::filesystem;

const std::string& scratch_folder() {
    static const std::string folder = [] {
        // In memory where the system has a folder for it: the career target writes a save per input.
        std::error_code error;
        const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        const fs::path path = base / ("vostrel_fuzz_" + std::to_string(getpid()));
        // Process ids get reused, so a folder left by an earlier run is emptied first.
        fs::remove_all(path);
        fs::create_directories(path);
        return path.string();
    }();
    // Registered after the folder string is built, so at exit the handler runs before that string
    // is destroyed. An abort skips it and leaves the folder.
    static const bool removed_at_exit = [] {
        std::atexit([] {
            std::error_code error;
            fs::remove_all(folder, error);
        });
        return true;
    }();
    (void)removed_at_exit;
    return folder;
}

void clear_scratch() {
    std::error_code error;
    // Deletes the entries but keeps the folder, since scratch_folder creates it only once.
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch_folder(), error))
        fs::remove_all(entry.path(), error);
}

void write_scratch_file(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    require(static_cast<bool>(out), "the scratch file could not be written");
}

void silence_log() {
    engine::set_log_sink([](engine::LogLevel, const std::string&) {});
}

namespace {
std::string noted;
}  // namespace

void note(std::string text) { noted = std::move(text); }

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz invariant broken: %s (%s)\n", what, noted.c_str());
    std::abort();
}

}  // namespace fuzz
