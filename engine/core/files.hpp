// Whole-file reads and writes, copies, existence, listings and the per-user data folder. Every call answers
// with a result (false, empty) on failure; nothing throws.
#pragma once

#include <string>
#include <vector>

namespace engine {

// $XDG_DATA_HOME/vostrel (when that is an absolute path), else $HOME/.local/share/vostrel, created if missing.
// Both variables are read through env(), so tests can redirect it.
std::string user_data_dir();

// The whole file, byte for byte; false (and out empty) when it cannot be read or is a folder.
bool read_file(const std::string& path, std::string& out);
// Creates or replaces the file with exactly text. Not atomic: ConfigFile saves through a temporary file.
bool write_file(const std::string& path, const std::string& text);
// A byte copy that replaces an existing destination.
bool copy_file(const std::string& from, const std::string& to);

// Something that exists and is not a folder.
bool file_exists(const std::string& path);
bool dir_exists(const std::string& path);
// Creates the folder and any missing parents; true when it exists as a folder afterwards.
bool make_dirs(const std::string& path);
// The names (not paths) of the folder's entries, files and folders alike, sorted by byte value; empty on error.
std::vector<std::string> list_dir(const std::string& path);
// Removes a file (or an empty folder); true when something was removed.
bool remove_file(const std::string& path);

}  // namespace engine
