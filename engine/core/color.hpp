// Colour helpers: reading a colour from its hexadecimal code or its CSS name, six-digit colours written as
// constants ("909f9f"), and lightening, darkening and mixing as the game's palettes use them.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/variant.hpp"

namespace engine {

// "#rgb", "#rrggbb" or "#rrggbbaa", the "#" optional, digits in either case; nothing for any other text.
std::optional<Color> color_from_code(std::string_view text);
// A CSS colour name ("white", "DarkSlateGray", "transparent"), in any letter case; nothing when unknown.
std::optional<Color> color_from_name(std::string_view text);

namespace detail {

constexpr int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace detail

// An opaque colour from six hexadecimal digits ("909f9f", an optional leading '#'); anything else gives
// opaque magenta, so that a mistyped code stands out on screen.
constexpr Color hex_color(std::string_view code) {
    if (!code.empty() && code.front() == '#') code.remove_prefix(1);
    if (code.size() != 6) return Color{1, 0, 1, 1};
    float channels[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const int high = detail::hex_digit(code[static_cast<size_t>(2 * i)]);
        const int low = detail::hex_digit(code[static_cast<size_t>(2 * i + 1)]);
        if (high < 0 || low < 0) return Color{1, 0, 1, 1};
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], 1};
}

// Red, green and blue moved toward 1 by the fraction `amount`; alpha kept.
Color lightened(Color color, float amount);
// Red, green and blue scaled toward 0 by (1 - amount); alpha kept.
Color darkened(Color color, float amount);
// All four channels `t` of the way from `from` to `to`.
Color mixed(Color from, Color to, float t);

}  // namespace engine
