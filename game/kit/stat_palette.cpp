/*
 * Finds a stat's colour by lowering the key and scanning a small fixed table for an exact match.
 */
#include "game/kit/stat_palette.hpp"

#include <cctype>
#include <string>

namespace vostrel {

namespace {

struct KeyColor {
    std::string_view key;
    engine::Color color;
};

// Full names and aliases are separate rows, so a new alias needs its own row, in lower case.
constexpr KeyColor KEYS[] = {
    {"life", StatPalette::LIFE},       {"lif", StatPalette::LIFE},
    {"power", StatPalette::POWER},     {"pow", StatPalette::POWER},
    {"smart", StatPalette::SMART},     {"int", StatPalette::SMART},     {"intelligence", StatPalette::SMART},
    {"skill", StatPalette::SKILL},     {"ski", StatPalette::SKILL},
    {"speed", StatPalette::SPEED},     {"spd", StatPalette::SPEED},
    {"defense", StatPalette::DEFENSE}, {"def", StatPalette::DEFENSE},
    {"guts", StatPalette::GUTS},       {"gut", StatPalette::GUTS},
};

}  // namespace

engine::Color StatPalette::color(std::string_view key) {
    std::string lowered(key);
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF, which a plain char may hold.
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const KeyColor& entry : KEYS)
        if (entry.key == lowered) return entry.color;
    return engine::Color{1, 1, 1, 1};
}

}  // namespace vostrel
