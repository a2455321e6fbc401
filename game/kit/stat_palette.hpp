// StatPalette: one colour per stat, found by the stat key or its short alias in any letter case ("LIF",
// "power", "int"); white for anything else.
#pragma once

#include <string_view>

#include "engine/core/color.hpp"

namespace vostrel {

class StatPalette {
public:
    static constexpr engine::Color LIFE = engine::hex_color("e6d86a");
    static constexpr engine::Color POWER = engine::hex_color("ed7778");
    static constexpr engine::Color SMART = engine::hex_color("82d587");
    static constexpr engine::Color SKILL = engine::hex_color("ce91df");
    static constexpr engine::Color SPEED = engine::hex_color("73d6e6");
    static constexpr engine::Color DEFENSE = engine::hex_color("899fff");
    static constexpr engine::Color GUTS = engine::hex_color("eab16d");

    static engine::Color color(std::string_view key);
};

}  // namespace vostrel
