#include "engine/core/files.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/core/env.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string data_dir_path() {
    const std::optional<std::string> xdg = env().get("XDG_DATA_HOME");
    // Relative values are to be ignored: they would move with the working folder.
    if (xdg && !xdg->empty() && fs::path(*xdg).is_absolute()) return (fs::path(*xdg) / "vostrel").string();
    const std::optional<std::string> home = env().get("HOME");
    if (home && !home->empty()) return (fs::path(*home) / ".local" / "share" / "vostrel").string();
    log_warn("[files] neither XDG_DATA_HOME nor HOME is set; keeping user data in ./vostrel_data");
    return "vostrel_data";
}

}  // namespace

std::string user_data_dir() {
    const std::string path = data_dir_path();
    if (!make_dirs(path)) log_warn("[files] cannot create the user data folder {}", path);
    return path;
}

bool read_file(const std::string& path, std::string& out) {
    out.clear();
    std::error_code error;
    if (fs::is_directory(path, error)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::string text;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return false;
    out = std::move(text);
    return true;
}

bool write_file(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return written && flushed && closed;
}

bool copy_file(const std::string& from, const std::string& to) {
    std::error_code error;
    if (!fs::is_regular_file(from, error)) return false;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, error) && !error;
}

bool file_exists(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && fs::exists(status) && !fs::is_directory(status);
}

bool dir_exists(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool make_dirs(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    fs::create_directories(path, error);
    return dir_exists(path);
}

std::vector<std::string> list_dir(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(path, error);
    const fs::directory_iterator end;
    for (; !error && it != end; it.increment(error)) names.push_back(it->path().filename().string());
    if (error) return {};
    std::sort(names.begin(), names.end());
    return names;
}

bool remove_file(const std::string& path) {
    std::error_code error;
    return fs::remove(path, error) && !error;
}

}  // namespace engine
