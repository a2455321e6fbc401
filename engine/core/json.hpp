// JSON in and out, converted to and from Variant. Object keys keep their order; ints stay ints and reals stay
// reals (2 and 2.0 differ) in both directions. Nothing here throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"

namespace engine {

// Parses one JSON document. On any error (bad syntax, invalid UTF-8, nesting deeper than MAX_JSON_DEPTH) logs
// nothing, returns false and leaves out unchanged; callers log with their own tag.
constexpr int MAX_JSON_DEPTH = 256;
bool parse_json(std::string_view text, Variant& out);

// Compact JSON. Non-string dictionary keys are written as their to_string() text; vectors and colours as
// arrays of numbers; inf and nan as null; invalid UTF-8 bytes as U+FFFD.
std::string to_json(const Variant& value);
// The same, one value per line with `indent` blanks per level.
std::string to_json_pretty(const Variant& value, int indent = 2);

// Tolerant readers of one field of a parsed object: a missing key, a non-object or a wrong type gives the
// fallback. Ints and reals both count as numbers (json_int truncates a real); bools are not numbers.
int64_t json_int(const Variant& object, std::string_view key, int64_t fallback);
double json_real(const Variant& object, std::string_view key, double fallback);
bool json_bool(const Variant& object, std::string_view key, bool fallback);
std::string json_string(const Variant& object, std::string_view key, const std::string& fallback);
// An empty list or dictionary on a missing key or wrong type.
Array json_array(const Variant& object, std::string_view key);
Dictionary json_dictionary(const Variant& object, std::string_view key);

}  // namespace engine
