// The text form of a Variant, used by saves: one value on one line that reads back with identical types.
//   null  true  false  42  -7  2.5  0.0  1e+20  inf  -inf  nan  "text with \"quotes\"\n"
//   [1, "two", 3.0]  {"name": "x", 1: "jab"}
//   Vector2(1.0, 2.0)  Vector3(1.0, 2.0, 3.0)  Color(1.0, 0.5, 0.0, 1.0)
// Reals are written with the shortest text that reads back to the same double, and always carry a '.' or an
// exponent so that they stay reals; ints are bare. Strings escape '"', '\\', and control characters; every
// other byte (any UTF-8) is kept as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"

namespace engine {

// Nesting deeper than this is refused by the parser (hostile input must not exhaust the stack).
constexpr int MAX_TEXT_DEPTH = 64;

std::string to_text(const Variant& value);
// Parses exactly one value (blanks around it allowed). On failure returns false and leaves out unchanged.
bool parse_text(std::string_view text, Variant& out);

// The shortest round-trip text of a real, with ".0" added when it would otherwise read as an int.
std::string format_real(double value);
// The quoted, escaped text form of a string.
std::string quote_text(std::string_view text);

// Locale-independent number readers of the whole text (no blanks, no trailing characters).
// Integers: optional '-', digits, within 64 bits. Reals: signed decimal forms read as in the C locale,
// "inf" and "nan".
bool parse_int_text(std::string_view text, int64_t& out);
bool parse_real_text(std::string_view text, double& out);

}  // namespace engine
