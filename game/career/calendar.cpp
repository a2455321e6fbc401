// The calendar rules, and GameState's operations that follow the system date: sync_clock, stages, age
// texts, life spans, immortality and the life earned by care.
#include "game/career/calendar.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "engine/core/env.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rng.hpp"
#include "game/career/game_state.hpp"

namespace vostrel {

namespace {

// Gain multipliers by life stage, returned by stage_gain_mult; an adult gets 1.0.
constexpr double BABY_GAIN = 0.7;
constexpr double ADOLESCENT_GAIN = 1.35;
constexpr double OLD_GAIN_FLOOR = 0.65;  // at the very end of life; 1.0 on entering old age
// Mean month length for showing bonus days in longevity_summary; the age texts count months of 30
// days.
constexpr double BONUS_DAYS_PER_MONTH = 30.4;

// Lets an override such as " Pale_Echo " match the lower-case keys of the kinds; text made only of
// whitespace gives an empty string.
std::string lower_trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    std::string out(text.substr(first, last - first + 1));
    // tolower is undefined for negative values other than EOF, so each char goes through unsigned
    // char first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and is never
// freed.
const ImmortalInfo* find_immortal_info(std::string_view kind) {
    for (const ImmortalInfo& info : IMMORTAL_INFO)
        if (info.kind == kind) return &info;
    return nullptr;
}

int64_t lifespan_ratio(std::string_view species) {
    for (const LifespanRatio& row : SPECIES_LIFESPAN)
        if (row.species == species) return row.ratio;
    return DEFAULT_LIFESPAN_RATIO;
}

// The division is done in doubles so that the fraction survives for the rounding: ratio 320 gives
// 1946.67, hence 1947 days, and ratio 240 gives exactly 1460.
int64_t lifespan_centre(std::string_view species) {
    return engine::round_half_away(static_cast<double>(NATURAL_LIFE_DAYS) *
                                   static_cast<double>(lifespan_ratio(species)) / 300.0);
}

// Day 7 gives 1 and day 8 gives 2; day 29 would give 5, and the clamp brings it back to 4 so that
// week_index can count on four weeks a month.
int64_t week_of_month(int day) {
    return std::clamp<int64_t>((day - 1) / 7 + 1, 1, 4);
}

int64_t day_number(const engine::Date& date) {
    return engine::days_from_civil(date.year, date.month, date.day);
}

std::string date_key(const engine::Date& date) {
    return fmt::format("{:04d}-{:02d}-{:02d}", date.year, date.month, date.day);
}

// Youth is tested first, so an immortal still passes through baby and adolescent and only skips
// old age. With a life span of 1825 days, old age begins on day 1825 - 270 = 1555.
std::string_view stage_for(int64_t age_days, int64_t lifespan_days, bool immortal) {
    if (age_days < STAGE_BABY_END) return "baby";
    if (age_days < STAGE_TEEN_END) return "adolescent";
    if (!immortal && age_days >= lifespan_days - STAGE_OLD_SPAN) return "old";
    return "adult";
}

// ---- GameState: the calendar ----

void GameState::sync_clock() {
    // The date fields follow the system clock even when there is no monster to age.
    const engine::Date today_date = engine::clock().local_date();
    year = today_date.year;
    month = today_date.month;
    week = week_of_month(today_date.day);
    if (retired || species.empty()) return;  // a pasture monster does not age

    const int64_t today = day_number(today_date);
    if (clock_day < 0 || today < clock_day) {
        // The first count, or a clock set back: start counting from today, never make the monster younger.
        clock_day = today;
        save_game();
        return;
    }
    // Days missed since the last call are caught up in one step: a gap of 3 adds 3 days of age,
    // yet only one feeding becomes pending.
    const int64_t days = today - clock_day;
    if (days == 0) return;

    clock_day = today;
    // Read before the age moves, to be compared with the stage afterwards; a jump over several
    // stages reports just the last one.
    const std::string before = stage();
    // Both age_weeks and lifespan_weeks hold days, whatever their names say; stage_for and
    // age_text_for read them as days.
    age_weeks += days;
    pending_feed = true;
    const std::string after = stage();
    if (after != before) pending_stage = after;
    // A catch-up can jump past the exact last day, hence the >= test. Only a flag is raised here;
    // the monster is not retired.
    if (!is_immortal() && age_weeks >= lifespan_weeks) pending_farewell = true;
    save_game();
}

// Uses the stored date fields, not the clock. The index runs on without a gap over New Year:
// December week 4 of 2024 is 2024 x 48 + 44 + 4 = 97200, and January week 1 of 2025 is 97201.
int64_t GameState::week_index() const {
    return year * WEEKS_PER_YEAR + (month - 1) * 4 + week;
}

int64_t GameState::now_unix() {
    return engine::clock().unix_seconds();
}

int64_t GameState::local_day() {
    return day_number(engine::clock().local_date());
}

std::string GameState::date_text() {
    const engine::Date today = engine::clock().local_date();
    // Weekday 0 is Sunday, while months start at 1 and are shifted to index 0; the clamps keep an
    // odd date from reading outside the tables.
    const std::string_view weekday = WEEKDAY_NAMES[static_cast<size_t>(std::clamp(today.weekday, 0, 6))];
    const std::string_view month_name = MONTH_NAMES[static_cast<size_t>(std::clamp(today.month, 1, 12) - 1)];
    return fmt::format("{}, {} {}", weekday, month_name, today.day);
}

std::string GameState::stage() const {
    return std::string(stage_for(age_weeks, lifespan_weeks, is_immortal()));
}

// The young stages are tested before immortality, so an immortal shows its kind's name only once
// it is grown.
std::string GameState::stage_label() const {
    const std::string current = stage();
    if (current == "baby") return "Baby";
    if (current == "adolescent") return "Adolescent";
    if (current == "old") return "Old age";
    if (is_immortal()) {
        const ImmortalInfo* info = find_immortal_info(immortal_kind);
        return info != nullptr ? std::string(info->name) : "Ageless";
    }
    return "Adult";
}

double GameState::stage_gain_mult() const {
    const std::string current = stage();
    if (current == "baby") return BABY_GAIN;
    if (current == "adolescent") return ADOLESCENT_GAIN;
    if (current == "old") {
        // The share of old age still ahead. With 135 of the 270 days left it is 0.5 and the gain
        // is 0.65 + 0.35 x 0.5 = 0.825; past the end of life the clamp holds the gain at 0.65.
        const double left =
            static_cast<double>(lifespan_weeks - age_weeks) / static_cast<double>(STAGE_OLD_SPAN);
        return OLD_GAIN_FLOOR + (1.0 - OLD_GAIN_FLOOR) * std::clamp(left, 0.0, 1.0);
    }
    return 1.0;
}

std::string GameState::age_text() const {
    return age_text_for(age_weeks);
}

// Switches units as the age grows: 59 gives "59 days", 60 gives "2 mo" and 400 gives "1 yr 1 mo".
// Zero and negative ages read as newborn.
std::string GameState::age_text_for(int64_t days) {
    if (days < 1) return "Newborn";
    if (days == 1) return "1 day";
    if (days < 60) return fmt::format("{} days", days);
    if (days < DAYS_PER_YEAR) return fmt::format("{} mo", days / 30);
    return fmt::format("{} yr {} mo", days / DAYS_PER_YEAR, (days % DAYS_PER_YEAR) / 30);
}

// The limits can cut a roll short: a centre of 1947 with an offset of 40 would be 1987 and becomes
// 1980, and a centre of 1460 turns every negative offset into 1460.
int64_t GameState::roll_natural_lifespan(std::string_view species_id) {
    const int64_t offset = engine::rng().randi_range(-LIFESPAN_ROLL_DAYS, LIFESPAN_ROLL_DAYS);
    return std::clamp(lifespan_centre(species_id) + offset, LIFESPAN_MIN_DAYS, LIFESPAN_MAX_DAYS);
}

// Returns a kind's key, or an empty string for a mortal. VOSTREL_IMMORTAL beats the dice when it
// names a known kind; any other value falls through to the normal roll.
std::string GameState::roll_immortal_kind(double rare_boost) {
    const std::optional<std::string> forced = engine::env().get("VOSTREL_IMMORTAL");
    if (forced) {
        const std::string kind = lower_trimmed(*forced);
        if (find_immortal_info(kind) != nullptr) return kind;
    }
    // The boost is added to the chance, not multiplied: a boost of 0.02 makes it 0.038.
    if (engine::rng().randf() < IMMORTAL_CHANCE + rare_boost) {
        const int64_t pick = engine::rng().randi_range(0, static_cast<int64_t>(IMMORTAL_INFO.size()) - 1);
        // The 2 is the last index of the three-row table and has to grow with it.
        return std::string(IMMORTAL_INFO[static_cast<size_t>(std::clamp<int64_t>(pick, 0, 2))].kind);
    }
    return "";
}

// Immortality depends on the table, not on the field being set: text that names no known kind
// counts as mortal.
bool GameState::is_immortal() const {
    return find_immortal_info(immortal_kind) != nullptr;
}

engine::Dictionary GameState::immortal_info() const {
    const ImmortalInfo* info = find_immortal_info(immortal_kind);
    if (info == nullptr) return {};
    return engine::Dictionary{{"name", info->name}, {"caveat", info->caveat}};
}

// Returns the days really granted, which may be fewer than asked for. The bonus may not exceed the
// base, so care can at most double a life: with a base of 1800 and a bonus of 1795, asking for 10
// grants 5. Nothing is saved here; feed and rest_end save after calling it.
int64_t GameState::earn_longevity_days(int64_t days) {
    if (days <= 0 || retired || species.empty() || is_immortal()) return 0;
    const int64_t base = std::max(lifespan_base_days, LIFESPAN_MIN_DAYS);
    const int64_t room = std::max<int64_t>(base - lifespan_bonus_days, 0);
    const int64_t add = std::min(days, room);
    if (add == 0) return 0;
    const int64_t years_before = lifespan_bonus_days / DAYS_PER_YEAR;
    // The two move together: lifespan_weeks is the total that the stages and the farewell test
    // read, lifespan_bonus_days the earned part that the cap is measured on.
    lifespan_bonus_days += add;
    lifespan_weeks += add;
    const int64_t years_after = lifespan_bonus_days / DAYS_PER_YEAR;
    // Recorded only when the bonus crosses a full year: going from 364 to 366 days writes an
    // entry, from 366 to 368 does not.
    if (years_after > years_before)
        record_provenance("LONGEVITY", fmt::format("Dedicated care & training added +{} full year{} of life",
                                                   years_after, years_after == 1 ? "" : "s"));
    return add;
}

std::string GameState::longevity_summary() const {
    if (is_immortal()) {
        const ImmortalInfo* info = find_immortal_info(immortal_kind);
        return fmt::format("Immortal \u00b7 {} \u2014 {}", info != nullptr ? info->name : "Ageless",
                           info != nullptr ? info->caveat : "");
    }
    const double base_yr = static_cast<double>(std::max(lifespan_base_days, LIFESPAN_MIN_DAYS)) /
                           static_cast<double>(DAYS_PER_YEAR);
    // Twice the base, the same cap that earn_longevity_days applies.
    const double max_yr = 2.0 * base_yr;
    if (lifespan_bonus_days <= 0)
        return fmt::format("~{:.1f} yr natural  (good training can extend up to ~{:.1f} yr)", base_yr,
                           max_yr);
    // Below 12 rounded months the bonus is shown in months, otherwise in years: 100 days read "3
    // mo", 400 days "1.1 yr".
    const int64_t bonus_mo =
        engine::round_half_away(static_cast<double>(lifespan_bonus_days) / BONUS_DAYS_PER_MONTH);
    const std::string earned = bonus_mo < 12
                                   ? fmt::format("{} mo", bonus_mo)
                                   : fmt::format("{:.1f} yr", static_cast<double>(lifespan_bonus_days) /
                                                                  static_cast<double>(DAYS_PER_YEAR));
    return fmt::format("~{:.1f} yr natural  \u00b7  +{} earned from training (cap ~{:.1f} yr)", base_yr,
                       earned, max_yr);
}

// Touches no date or age itself, since those follow the system date in sync_clock; it closes an
// activity just as free_time does.
void GameState::advance_week() {
    activity_done();
}

}  // namespace vostrel
