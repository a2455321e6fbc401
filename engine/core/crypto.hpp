// Digests of text as lower-case hex, and secure random bytes from the operating system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// SHA-256 of the bytes of text, 64 lower-case hex digits (empty only if the library fails, which is logged).
std::string sha256_hex(std::string_view text);
// MD5 of the bytes of text, 32 lower-case hex digits (empty only if the library fails, which is logged).
std::string md5_hex(std::string_view text);

// Fills out[0, n) from the operating system; false (logged) when no secure source answered, and then out
// holds zeros, never bytes that look random.
bool secure_random_bytes(uint8_t* out, size_t n);
// n secure random bytes, or an empty vector (logged) when no secure source answered.
std::vector<uint8_t> secure_random_bytes(size_t n);
// 2 * n_bytes lower-case hex digits of secure random bytes, or empty (logged) on failure.
std::string random_hex(size_t n_bytes);

}  // namespace engine
