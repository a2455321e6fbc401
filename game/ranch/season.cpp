/*
 * Turns a month and a career date into plain values: the season's colours, the month to show and
 * whether it rains. It keeps no state, but two environment variables can override the career.
 * raining() asks week_rainy(), which falls back to hash_rainy().
 */
#include "game/ranch/season.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/env.hpp"

namespace vostrel {

SeasonLook RanchSeason::look(int index) {
    static constexpr engine::Color GRASS[4] = {
        {1.16f, 1.1f, 1.06f, 1}, {0.98f, 1.04f, 0.96f, 1}, {1.04f, 1.01f, 0.92f, 1}, {1.08f, 0.98f, 0.85f, 1}};
    const int i = std::clamp(index, 0, 3);
    SeasonLook out;
    out.grass_tint = GRASS[i];
    // Winter's red, for example, is 1.16 * 0.84 = 0.974.
    out.season_tint = engine::Color{GRASS[i].r * LOOK_GRASS.r, GRASS[i].g * LOOK_GRASS.g,
                                    GRASS[i].b * LOOK_GRASS.b, 1};
    out.sun = i == 0 ? engine::Color{0.97f, 0.96f, 0.97f, 1} : engine::Color{1, 1, 1, 1};
    return out;
}

int64_t RanchSeason::month(int64_t career_month) {
    std::optional<std::string> text = engine::env().get("VOSTREL_MONTH");
    if (!text) return career_month;
    // A whole number; anything else reads as 0, clamped up to January.
    const char* start = text->c_str();
    char* end = nullptr;
    long long value = std::strtoll(start, &end, 10);
    if (end == start) value = 0;
    return std::clamp<int64_t>(value, 1, 12);
}

bool RanchSeason::hash_rainy(int64_t year, int64_t month, int64_t week) {
    // Each term reduced first: the sum of the residues has the residue of the sum, at any year.
    auto mod97 = [](int64_t v) { return ((v % 97) + 97) % 97; };
    // 613 % 97 is 31 and the multiplier below leaves 12. Year 1, month 1, week 1 gives 31 + 37 + 7
    // = 75, and 75 * 12 mod 97 = 27, so rain; week 4 gives 96, then 85, so dry.
    const int64_t h = mod97(mod97(year) * (613 % 97) + mod97(month) * 37 + mod97(week) * 7);
    return (h * (2654435761LL % 97)) % 97 < 28;
}

bool RanchSeason::week_rainy(int64_t year, int64_t career_month, int64_t week) {
    if (engine::env().is("VOSTREL_WEATHER", "rain")) return true;
    if (engine::env().is("VOSTREL_WEATHER", "clear")) return false;
    return hash_rainy(year, career_month, week);
}

bool RanchSeason::raining(int64_t shown_month, int64_t year, int64_t career_month, int64_t week) {
    // The winter test comes last and uses the shown month, so even VOSTREL_WEATHER "rain" gives no
    // rain in a shown winter.
    return week_rainy(year, career_month, week) && index(shown_month) != 0;
}

}  // namespace vostrel
