// The daily board: the battle cards and disc golf rounds offered on a calendar date to a monster of a belt.
// A pure function of the date and the belt, so the same day always shows the same board and the next day
// rotates it; only the marks of cards already won live in the career. Also the older week-based schedule
// that the town's disc shack and the battle's developer hooks still read.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"
#include "game/career/belts.hpp"
#include "game/career/calendar.hpp"

namespace vostrel {

// The two fighter names the board gives an opponent of each species.
struct FoeNamesRow {
    std::string_view species;
    std::array<std::string_view, 2> names;
};

extern const std::array<FoeNamesRow, 25> FOE_NAMES;

using FoeNameTable = std::span<const FoeNamesRow>;
using BeltTable = std::span<const std::string_view>;

// names[index mod count] of the species' row; the single name fallback for a species without one.
std::string foe_name_at(FoeNameTable table, std::string_view species, int64_t index,
                        std::string_view fallback);

// CalendarDate: {year, month, day}; other keys are ignored. BattleCard and DiscEvent: see the functions.
class DailySchedule {
public:
    DailySchedule() = delete;

    static constexpr int CUP_DAYS = 3;
    // The calendar's names, "Sunday" and "January" first.
    static constexpr const std::array<std::string_view, 7>& DAYS = WEEKDAY_NAMES;
    static constexpr const std::array<std::string_view, 12>& MONTHS = MONTH_NAMES;
    // The week-based open of each month, January first.
    static constexpr std::array<std::string_view, 12> MONTH_OPENS = {
        "Snowmelt Open", "Sprout Open",      "Meadow Open", "Bloom Open",
        "Hayfield Open", "Longday Open",     "Scythe Open", "Goldgrass Open",
        "Lantern Open",  "Bare-Branch Open", "Ember Open",  "Frost Open"};
    // The daily open, by the date's seed.
    static constexpr std::array<std::string_view, 7> DAILY_OPENS = {
        "Windmill Open", "Meadow Open",   "Creekside Open", "Pasture Open",
        "Longday Open",  "Barnyard Open", "Riverside Open"};
    static constexpr std::array<std::string_view, 3> PRIZE_DISCS = {"putter", "fairway", "driver"};

    // The local date of the process-wide clock.
    static engine::Dictionary today();
    static engine::Dictionary date(int64_t year, int64_t month, int64_t day);
    // "2026-09-16".
    static std::string key(const engine::Dictionary& date);
    // year x 10000 + month x 100 + day.
    static int64_t seed_for(const engine::Dictionary& date);
    // "Wednesday, September 16".
    static std::string heading(const engine::Dictionary& date);
    static int days_in_month(int64_t year, int64_t month);
    static int cup_first_day(int64_t year, int64_t month);
    // The last CUP_DAYS days of the month, when a fourth card is offered.
    static bool is_cup_day(const engine::Dictionary& date);
    // 0 = Sunday.
    static int weekday_of(int64_t year, int64_t month, int64_t day);
    // The special days of a month: none are scheduled, so always empty.
    static engine::Dictionary events_for(int64_t year, int64_t month);

    // The day's BattleCards in slot order: three, and a fourth on a cup day. level is clamped to the belts.
    static engine::Array battle_cards(const engine::Dictionary& date, int64_t level,
                                      FoeNameTable names_by_species = FOE_NAMES, BeltTable belts = BELTS);
    // "disc_casual" then "disc_open"; the purses use rank as given (bounded, so that none overflows).
    static engine::Array disc_events(const engine::Dictionary& date, int64_t rank);

    // The week-based schedule of a career calendar week (1..4) for a monster of that rank, clamped to the
    // belts.
    static engine::Array week_battle_cards(int64_t year, int64_t month, int64_t week, int64_t rank);
    // Always exactly one DiscEvent.
    static engine::Array week_disc_events(int64_t year, int64_t month, int64_t week, int64_t rank);
};

// The key under which a won card is remembered: "belt|YYYY-MM" for an official card (one promotion a month),
// "YYYY-MM-DD|<id or name>" for any other; "" for a card without a date, which is never marked.
std::string board_key(const engine::Dictionary& card);
// Marks the card won and forgets every mark but this day's and the card's month's belt mark.
void mark_board_won(engine::Dictionary& board_won, const engine::Dictionary& card);

}  // namespace vostrel
