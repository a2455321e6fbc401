// Whole-file reads and writes, copies, existence, listings and the per-user data folder. Every call answers
// with a result (false, empty) on failure; nothing throws.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// $XDG_DATA_HOME/vostrel (when that is an absolute path), else $HOME/.local/share/vostrel, created if missing.
// Both variables are read through env(), so tests can redirect it. In the web build it is "/vostrel", which
// lies in the browser's lasting storage (persistent_data.js), its files loaded before main runs; see
// persist_user_data.
std::string user_data_dir();

// The whole file, byte for byte; false (and out empty) when it cannot be read or is a folder.
bool read_file(const std::string& path, std::string& out);
// Creates or replaces the file with exactly text. Not atomic: see replace_file.
bool write_file(const std::string& path, const std::string& text);
// Replaces the file with exactly bytes, all or nothing: they go to temporary_path(path), are flushed to disk
// and renamed over the file, so a crash or a full disk leaves the previous file whole. On failure the
// temporary file is removed (a crash can still leave it: see remove_stale_temporaries) and error says why.
bool replace_file(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// The temporary file that replace_file writes beside path.
std::string temporary_path(const std::string& path);
// A byte copy that replaces an existing destination, all or nothing (through replace_file).
bool copy_file(const std::string& from, const std::string& to);
// Renames a file within its file system; never replaces: false when to exists or the rename fails.
bool rename_file(const std::string& from, const std::string& to);

// Something that exists and is not a folder.
bool file_exists(const std::string& path);
bool dir_exists(const std::string& path);
// The size in bytes of a file; nothing for a folder or a path that does not exist.
std::optional<uint64_t> file_size(const std::string& path);
// Creates the folder and any missing parents; true when it exists as a folder afterwards.
bool make_dirs(const std::string& path);
// The names (not paths) of the folder's entries, files and folders alike, sorted by byte value; empty on error.
std::vector<std::string> list_dir(const std::string& path);
// Removes a file (or an empty folder); true when something was removed.
bool remove_file(const std::string& path);
// Removes what an interrupted replace_file of path, or of a file named path plus a suffix beginning with
// '.', left beside it ("ranch.save.tmp", "ranch.save.unreadable-2.tmp"); answers how many went.
int remove_stale_temporaries(const std::string& path);

// Hands the user data folder's changes to lasting storage. A no-op on the desktop, where files are on
// disk once written; in the web build it starts a copy to the browser's storage (several requests while
// one copy runs make one more copy after it) and a failed copy is logged, nothing more.
void persist_user_data();

// Test seam for interrupted writes: called with the bytes about to go into replace_file's temporary file,
// it answers how many of them really get written. Fewer than all stops the write there, as a crash would
// (the partial temporary file stays, nothing is renamed, the call answers false). nullptr restores normal
// writing.
using SaveWriteHook = std::function<size_t(std::string_view data)>;
void set_save_write_hook(SaveWriteHook hook);

}  // namespace engine
