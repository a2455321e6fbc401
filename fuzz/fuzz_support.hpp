// What every fuzz target shares: the fuzzer's bytes as text, a scratch folder of the process, silence for
// the log (a hostile input is expected to be refused with a warning), and a check that aborts with a message,
// so that a broken invariant is reported as a crash with its input kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

inline std::string_view bytes_text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// An empty folder of this process (in /dev/shm, else the temporary folder), made on the first call.
const std::string& scratch_folder();
// Empties the scratch folder.
void clear_scratch();
// Writes the bytes to the file (replacing it); aborts when it cannot.
void write_scratch_file(const std::string& path, std::string_view bytes);
// The log drops every line from here on.
void silence_log();

// What a broken invariant reports besides its own message (the values it looked at); kept until replaced.
void note(std::string text);
// Aborts with the message (and the note) when the condition is false.
void require(bool condition, const char* what);

}  // namespace fuzz
