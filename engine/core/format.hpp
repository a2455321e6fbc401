// printf-style formatting of the game's texts with Variant arguments, identical under every C and C++ locale.
//   strf("%04d-%02d-%02d", y, m, d)    strf("%s has %d G", name, gold)    strf("%.1f%%", 42.25)
// Conversions: d i u (whole number; a real truncates toward zero), x X o (sign and magnitude in base 16
// or 8), f F e E g G (reals, rounded from the exact binary value as C does: "%.1f" of 2.25 is "2.2"), s (any
// Variant's to_string()), c (a code point, or the first character of a text), %% (one '%').
// Flags '-' (left align), '0' (zero pad), '+' and ' ' (sign); a width and a precision, each a number or '*'
// (taken from the arguments). Widths count UTF-8 characters; C length modifiers (l, ll, h, z) are accepted
// and ignored. A missing argument prints "%!d(MISSING)", a bad spec "%!(BADFORMAT)"; extra arguments are
// ignored. Nothing here throws or fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"

namespace engine {

// The arguments as one list (a single Array argument is taken as the list, not printed as one value).
std::string strf(std::string_view format, const Array& args);

template <typename... Args>
std::string strf(std::string_view format, const Args&... args) {
    return strf(format, Array{Variant(args)...});
}

// A whole number with a comma between groups of three digits: 10,200 and -1,000.
std::string thousands(int64_t value);

}  // namespace engine
