// Colour helpers: reading a colour from its hexadecimal code or its CSS name.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/variant.hpp"

namespace engine {

// "#rgb", "#rrggbb" or "#rrggbbaa", the "#" optional, digits in either case; nothing for any other text.
std::optional<Color> color_from_code(std::string_view text);
// A CSS colour name ("white", "DarkSlateGray", "transparent"), in any letter case; nothing when unknown.
std::optional<Color> color_from_name(std::string_view text);

}  // namespace engine
