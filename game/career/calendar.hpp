// The career calendar: weeks of the month, day numbers of the local date, life stages, natural life spans
// by species, the immortal kinds and the age texts. The operations that move a career along the calendar
// (sync_clock, earn_longevity_days, ...) are GameState's; these are the rules and tables they use.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/clock.hpp"

namespace vostrel {

constexpr int64_t WEEKS_PER_YEAR = 48;  // four per month, for week_index and the oldest saves
constexpr int64_t DAYS_PER_YEAR = 365;
constexpr int64_t NATURAL_LIFE_DAYS = 1825;  // natural life of a species with ratio 300
constexpr double IMMORTAL_CHANCE = 0.018;
constexpr int64_t STAGE_BABY_END = 2;    // a baby is younger than this many days
constexpr int64_t STAGE_TEEN_END = 10;   // an adolescent is younger than this
constexpr int64_t STAGE_OLD_SPAN = 270;  // a mortal monster is old in the last days of its life span
constexpr int64_t LIFESPAN_MIN_DAYS = 1460;
constexpr int64_t LIFESPAN_MAX_DAYS = 1980;
constexpr int64_t LIFESPAN_ROLL_DAYS = 65;  // the natural life varies by this much either way
constexpr int64_t DEFAULT_LIFESPAN_RATIO = 295;

inline constexpr std::array<std::string_view, 12> MONTH_NAMES = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
inline constexpr std::array<std::string_view, 7> WEEKDAY_NAMES = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

struct LifespanRatio {
    std::string_view species;
    int64_t ratio;  // read over 300
};

// Natural life ratio by species; any species not listed uses DEFAULT_LIFESPAN_RATIO.
inline constexpr std::array<LifespanRatio, 22> SPECIES_LIFESPAN = {{
    {"vesper", 320},        {"cairn", 320},       {"coppershade", 315}, {"spirit_puppet", 310},
    {"lamp_spirit", 310},   {"ghost_armor", 310}, {"door", 310},        {"chefghost", 310},
    {"haunted_armor", 305}, {"haunt", 300},       {"spectre", 300},     {"traveller", 295},
    {"postlurk", 295},      {"kettlewisp", 290},  {"mossback", 285},    {"hatter", 280},
    {"hare", 270},          {"patchpaw", 270},    {"purrbot", 265},     {"sproingo", 260},
    {"champ", 250},         {"sasquatch", 240},
}};

struct ImmortalInfo {
    std::string_view kind;
    std::string_view name;
    std::string_view caveat;
};

// The three immortal kinds, in the order a roll picks from.
inline constexpr std::array<ImmortalInfo, 3> IMMORTAL_INFO = {{
    {"hollow_ember", "Undying Ember",
     "Never ages out, but past 5 yrs training gains drop 45% and fatigue builds 30% faster."},
    {"clockwork_vow", "Bound Soul",
     "Never ages out, but high stress (75+) suppresses combat strength by 20%."},
    {"pale_echo", "Timeless Echo",
     "Never ages out, but carries a frail vessel (-15% battle Life, -12% Guts recovery)."},
}};

// The kind's row, or nullptr for "" and any other text.
const ImmortalInfo* find_immortal_info(std::string_view kind);

int64_t lifespan_ratio(std::string_view species);
// The centre of a species' natural life: 1825 x ratio / 300, rounded half away from zero.
int64_t lifespan_centre(std::string_view species);

// Week of the month, 1 to 4: days 22 to the month's end are all week 4.
int64_t week_of_month(int day);

// Days since 1970-01-01 of a calendar date: it changes exactly at local midnight whatever the UTC offset.
int64_t day_number(const engine::Date& date);

// "%04d-%02d-%02d", the date form inside records.
std::string date_key(const engine::Date& date);

// "baby", "adolescent", "old" or "adult" for an age and life span in days.
std::string_view stage_for(int64_t age_days, int64_t lifespan_days, bool immortal);

}  // namespace vostrel
