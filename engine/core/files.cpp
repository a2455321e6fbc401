/*
 * Reads, writes, lists and removes files, reporting failure through return values, and finds the
 * folder for user data. Durable writing goes through replace_file, which fills a temporary file
 * beside the target and renames it into place; copying uses the same path. Operations that change
 * files end by calling persist_user_data, which matters only in the web build. A process-wide hook
 * can cut a replacement short to imitate a crash.
 */
#include "engine/core/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/env.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {

#ifdef __EMSCRIPTEN__
// Where the page's script (persistent_data.js) mounts the browser's lasting storage before main runs.
constexpr const char* WEB_DATA_DIR = "/vostrel";
#endif

std::string data_dir_path() {
#ifdef __EMSCRIPTEN__
    return WEB_DATA_DIR;
#else
    const std::optional<std::string> xdg = env().get("XDG_DATA_HOME");
    // Relative values are to be ignored: they would move with the working folder.
    if (xdg && !xdg->empty() && fs::path(*xdg).is_absolute()) return (fs::path(*xdg) / "vostrel").string();
    // An unset, empty or relative XDG_DATA_HOME ends up here; a HOME of /home/user gives
    // /home/user/.local/share/vostrel.
    const std::optional<std::string> home = env().get("HOME");
    if (home && !home->empty()) return (fs::path(*home) / ".local" / "share" / "vostrel").string();
    log_warn("[files] neither XDG_DATA_HOME nor HOME is set; keeping user data in ./vostrel_data");
    return "vostrel_data";
#endif
}

// An empty function means that no hook is installed and writes run in full.
SaveWriteHook& write_hook() {
    static SaveWriteHook hook;
    return hook;
}

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        // write may take only part of the data or be interrupted by a signal. A result of 0 counts
        // as failure, as retrying it could loop forever.
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// "a.cfg" gives ".", "/a.cfg" gives "/" and "/x/a.cfg" gives "/x".
std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a rename in the folder durable; some file systems cannot sync a folder, which costs nothing but
// safety.
void sync_folder_of(const std::string& path) {
    const int folder = ::open(folder_of(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void set_error(std::string* error, const std::string& why) {
    if (error != nullptr) *error = why;
}

}  // namespace

std::string user_data_dir() {
    const std::string path = data_dir_path();
    // The path is returned even when the folder cannot be made, so a failure shows up again when a
    // file in it is opened.
    if (!make_dirs(path)) log_warn("[files] cannot create the user data folder {}", path);
    return path;
}

bool read_file(const std::string& path, std::string& out) {
    out.clear();
    std::error_code error;
    // On Linux fopen can open a folder for reading and fail only at the first read, so folders are
    // turned away first.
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
    // Filled only after a complete read, so an error midway leaves out empty rather than holding
    // part of the file.
    out = std::move(text);
    return true;
}

bool write_file(const std::string& path, const std::string& text) {
    // Opening this way empties the target at once, so a failure midway loses the old contents,
    // unlike with replace_file.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool flushed = std::fflush(file) == 0;
    // Buffered data may fail to reach the file only at the flush or the close, so both results
    // count. Separate variables make sure the file is closed even after a failed write.
    const bool closed = std::fclose(file) == 0;
    persist_user_data();
    return written && flushed && closed;
}

// The order matters: the bytes are written and synced before the rename, so the target's name
// never leads to unfinished data, and the folder is synced last to make the rename itself last.
// The temporary file sits in the same folder because a rename cannot cross file systems.
bool replace_file(const std::string& path, std::string_view bytes, std::string* error) {
    const std::string temporary = temporary_path(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        set_error(error, std::strerror(errno));
        return false;
    }
    size_t allowed = bytes.size();
    // The hook answers how many bytes may be written. If it says 10 for 100 bytes, 10 reach the
    // temporary file, the call fails and the target stays as it was.
    if (write_hook()) allowed = std::min(write_hook()(bytes), bytes.size());
    bool ok = write_all(fd, bytes.data(), allowed);
    if (ok && allowed < bytes.size()) {
        ::close(fd);  // interrupted on purpose: leave the partial file as a crash would
        set_error(error, "write interrupted");
        return false;
    }
    std::string why;
    // Taken at once, because the close and unlink below may overwrite errno.
    if (!ok) why = std::strerror(errno);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    // close comes first in the condition so that it runs even after a failure, while ok keeps the
    // earlier error's text from being replaced.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        set_error(error, why);
        return false;
    }
    // The new file is already in place, so trouble with this sync does not turn the result into a
    // failure.
    sync_folder_of(path);
    persist_user_data();
    return true;
}

// An empty path gives the bare ending, which remove_stale_temporaries uses to recognise such
// files.
std::string temporary_path(const std::string& path) {
    return path + ".tmp";
}

bool copy_file(const std::string& from, const std::string& to) {
    std::error_code error;
    // Leaves out folders, pipes and devices, where reading to the end might never finish.
    if (!fs::is_regular_file(from, error)) return false;
    std::string bytes;
    return read_file(from, bytes) && replace_file(to, bytes);
}

bool rename_file(const std::string& from, const std::string& to) {
    // rename would silently replace an existing file, so a taken target name is refused. Folders
    // are not accepted as the source.
    if (!file_exists(from) || file_exists(to) || dir_exists(to)) return false;
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    sync_folder_of(to);
    persist_user_data();
    return true;
}

// Follows symbolic links, so one that leads nowhere counts as missing. Anything that exists and is
// not a folder counts as a file, pipes and devices included.
bool file_exists(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && fs::exists(status) && !fs::is_directory(status);
}

bool dir_exists(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// Having no answer differs from 0, which is the size of an empty file.
std::optional<uint64_t> file_size(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    const uintmax_t size = fs::file_size(path, error);
    if (error) return std::nullopt;
    return static_cast<uint64_t>(size);
}

bool make_dirs(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    fs::create_directories(path, error);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // looking at the result.
    return dir_exists(path);
}

std::vector<std::string> list_dir(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(path, error);
    const fs::directory_iterator end;
    for (; !error && it != end; it.increment(error)) names.push_back(it->path().filename().string());
    // A listing that breaks off is dropped whole; the caller sees the same empty list as for an
    // empty folder.
    if (error) return {};
    std::sort(names.begin(), names.end());
    return names;
}

bool remove_file(const std::string& path) {
    std::error_code error;
    // fs::remove gives false when nothing was there, and it also removes an empty folder.
    const bool removed = fs::remove(path, error) && !error;
    if (removed) persist_user_data();
    return removed;
}

int remove_stale_temporaries(const std::string& path) {
    const fs::path target(path);
    const std::string name = target.filename().string();
    if (name.empty()) return 0;
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    const std::string tail = temporary_path("");
    // Ours: the temporary file of path itself, or of path plus ".something".
    auto is_ours = [&](const std::string& entry) {
        if (entry == temporary_path(name)) return true;
        // For save.cfg this accepts save.cfg.bak.tmp but not save2.cfg.tmp. The length test needs
        // at least one character between the dots and keeps the positions used after it inside the
        // entry.
        return entry.size() > name.size() + 1 + tail.size() && entry.compare(0, name.size(), name) == 0 &&
               entry[name.size()] == '.' && entry.compare(entry.size() - tail.size(), tail.size(), tail) == 0;
    };
    int removed = 0;
    for (const std::string& entry : list_dir(folder)) {
        const std::string entry_path = (fs::path(folder) / entry).string();
        // file_exists keeps folders with a matching name from reaching remove_file, which would
        // delete an empty one.
        if (is_ours(entry) && file_exists(entry_path) && remove_file(entry_path)) ++removed;
    }
    return removed;
}

void persist_user_data() {
#ifdef __EMSCRIPTEN__
    // The page's script (persistent_data.js) owns the browser storage and its copies.
    EM_ASM({
        if (Module.vostrelPersist) Module.vostrelPersist();
    });
#endif
}

// Passing an empty function removes the hook.
void set_save_write_hook(SaveWriteHook hook) {
    write_hook() = std::move(hook);
}

}  // namespace engine
