// The ranch's season from the month and this week's weather from a fixed hash of the career's date, so
// every player sees the same weather in the same week. Pure values: the ranch applies them.
#pragma once

#include <cstdint>

#include "engine/core/variant.hpp"

namespace vostrel {

struct SeasonLook {
    engine::Color grass_tint;   // before the fixed grass grade
    engine::Color season_tint;  // what the ground and blade shaders take ("season_tint")
    engine::Color sun;          // the season's sun colour
};

class RanchSeason {
public:
    static constexpr engine::Color LOOK_GRASS{0.84f, 0.82f, 0.72f, 1};

    // 0 winter (December to February), 1 spring, 2 summer, 3 autumn; month 1 .. 12.
    static int index(int64_t month) { return static_cast<int>((month % 12) / 3); }
    static SeasonLook look(int index);
    // The career's month, or VOSTREL_MONTH as a whole number clamped to 1 .. 12 when set (a word reads as
    // 0, so January).
    static int64_t month(int64_t career_month);
    // The hash's verdict on a career date: (h * 2654435761) mod 97 < 28 with h = year*613 + month*37 +
    // week*7, reduced modulo 97 before the product so that no year from a damaged save overflows.
    static bool hash_rainy(int64_t year, int64_t month, int64_t week);
    // VOSTREL_WEATHER "rain" or "clear" decide; otherwise the hash on the career's own date.
    static bool week_rainy(int64_t year, int64_t career_month, int64_t week);
    // Whether it rains on the ranch: the week's verdict, never in the shown month's winter.
    static bool raining(int64_t shown_month, int64_t year, int64_t career_month, int64_t week);
};

}  // namespace vostrel
