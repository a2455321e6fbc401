/*
 * Derives the battle and disc golf offers from a date and a rank by plain arithmetic, with no
 * random draws and no stored state. The date is packed into a seed, and small offsets of that seed
 * pick species, names, opens and rewards through wrapped table indexes, while the rank scales
 * tiers and purses. The daily offers carry a date and an id, from which board_key builds the mark
 * that mark_board_won keeps in the caller's Dictionary. The week-based offers carry no date, so
 * they never get a mark. Changing an offset, a multiplier or the order of a table changes the
 * board of every date.
 */
#include "game/career/daily_schedule.hpp"

#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"
#include "engine/core/math.hpp"
#include "game/career/species.hpp"

namespace vostrel {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

// foe_name_at searches by species, so the row order is free, but the order of the two names
// decides who appears on which day. constinit has the table ready before any dynamic
// initialisation runs.
constinit const std::array<FoeNamesRow, 25> FOE_NAMES = {{
    {"vesper", {"Vesper", "Starwake"}},
    {"spirit_puppet", {"Wick", "Tatter"}},
    {"traveller", {"Trunk", "Wayfarer"}},
    {"ghost_armor", {"Rattle", "Sir Hollow"}},
    {"lamp_spirit", {"Glow", "Kasa"}},
    {"haunted_armor", {"Cinder", "Old Iron"}},
    {"door", {"Latch", "Hinge"}},
    {"cairn", {"Barrow", "Memento"}},
    {"haunt", {"Gloam", "Mourner"}},
    {"kettlewisp", {"Scaldy", "Whistler"}},
    {"hare", {"Marquis", "Thumper"}},
    {"sproingo", {"Boing", "Zipper"}},
    {"champ", {"Bruiser", "Southpaw"}},
    {"hatter", {"Brim", "Millinger"}},
    {"spectre", {"Vesper", "Pale Jack"}},
    {"sasquatch", {"Timber", "Bigfoot"}},
    {"chefghost", {"Saucier", "Le Mort"}},
    {"golem", {"Rubble", "Cairn"}},
    {"purrbot", {"Patches", "Mewler"}},
    {"patchpaw", {"Tatters", "Stitch"}},
    {"mossback", {"Bramble", "Old Tusker"}},
    {"postlurk", {"Dead Letter", "Parcel"}},
    {"coppershade", {"Velvet", "Vesper"}},
    {"filament", {"Sparks", "Tungsten"}},
    {"bellwraith", {"Knell", "Vespers"}},
}};

namespace {

// Never negative, whatever the sign of value (the seeds of a date before year 0 are).
int64_t wrap(int64_t value, int64_t count) {
    // The remainder by zero is undefined, so an empty count answers 0. Otherwise a negative
    // remainder is lifted by one count: -1 over 7 gives 6.
    if (count <= 0) return 0;
    const int64_t rest = value % count;
    return rest < 0 ? rest + count : rest;
}

int64_t field(const Dictionary& date, const char* key) {
    return date.get(key).to_int();
}

std::string_view pool_species(int64_t index) {
    return Species::ORDER[static_cast<size_t>(wrap(index, static_cast<int64_t>(Species::ORDER.size())))];
}

// Purses grow with the rank as given, beyond the belts too, but no rank may overflow them.
int64_t purse_rank(int64_t level) {
    // At this limit the largest product, 120 * rank, is about 1.2e11, far inside int64_t.
    constexpr int64_t LIMIT = 1'000'000'000;
    return engine::clamp(level, -LIMIT, LIMIT);
}

// The caller asks only below the top belt, so the next belt exists there; the bounds check keeps
// any other rank from reading past the table.
std::string next_belt_cup(BeltTable belts, int64_t rank, std::string_view tail) {
    const auto next = static_cast<size_t>(rank + 1);
    return next < belts.size() ? std::string(belts[next]) + std::string(tail) : std::string(tail);
}

}  // namespace

// Neighbouring indexes alternate between the two names, and a negative index is valid: -1 picks
// the second name.
std::string foe_name_at(FoeNameTable table, std::string_view species, int64_t index,
                        std::string_view fallback) {
    for (const FoeNamesRow& row : table)
        if (row.species == species)
            return std::string(
                row.names[static_cast<size_t>(wrap(index, static_cast<int64_t>(row.names.size())))]);
    return std::string(fallback);
}

Dictionary DailySchedule::today() {
    const engine::Date now = engine::clock().local_date();
    return date(now.year, now.month, now.day);
}

Dictionary DailySchedule::date(int64_t year, int64_t month, int64_t day) {
    return Dictionary{{"year", year}, {"month", month}, {"day", day}};
}

// The zero padding matters beyond display: board_key cuts the first seven characters as year and
// month, which holds for four-digit years.
std::string DailySchedule::key(const Dictionary& date) {
    return engine::strf("%04d-%02d-%02d", field(date, "year"), field(date, "month"), field(date, "day"));
}

// For 16 September 2026 this gives 20260916. Two digits each for month and day keep different
// calendar dates from sharing a seed.
int64_t DailySchedule::seed_for(const Dictionary& date) {
    return field(date, "year") * 10000 + field(date, "month") * 100 + field(date, "day");
}

std::string DailySchedule::heading(const Dictionary& date) {
    const int64_t year = field(date, "year");
    const int64_t month = field(date, "month");
    const int64_t day = field(date, "day");
    // A month outside 1..12 is named as the nearest valid one instead of indexing outside the
    // table.
    const auto month_index = static_cast<size_t>(engine::clamp(month, int64_t{1}, int64_t{12}) - 1);
    return engine::strf("%s, %s %d", DAYS[static_cast<size_t>(weekday_of(year, month, day))],
                        MONTHS[month_index], day);
}

// Century years are leap only when divisible by 400: 2000 has a 29 February, 1900 does not. A
// month number outside 1..12 counts as 31 days.
int DailySchedule::days_in_month(int64_t year, int64_t month) {
    if (month == 2) return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    return 31;
}

// The + 1 makes the range inclusive: a 30-day month gives 30 - 3 + 1 = 28, so the cup days are 28,
// 29 and 30.
int DailySchedule::cup_first_day(int64_t year, int64_t month) {
    return days_in_month(year, month) - CUP_DAYS + 1;
}

bool DailySchedule::is_cup_day(const Dictionary& date) {
    return field(date, "day") >= cup_first_day(field(date, "year"), field(date, "month"));
}

int DailySchedule::weekday_of(int64_t year, int64_t month, int64_t day) {
    // Day 0 of the count is 1 January 1970, a Thursday, which is 4 when Sunday is 0. Earlier dates
    // count negative, and wrap still returns 0..6.
    return static_cast<int>(wrap(
        engine::days_from_civil(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)) + 4,
        7));
}

Dictionary DailySchedule::events_for(int64_t, int64_t) {
    return Dictionary{};
}

Array DailySchedule::battle_cards(const Dictionary& date, int64_t level, FoeNameTable names_by_species,
                                  BeltTable belts) {
    // With no belts at all, top and rank are both 0, so a cup day offers the Champions' Cup rather
    // than a belt cup.
    const int64_t top = belts.empty() ? 0 : static_cast<int64_t>(belts.size()) - 1;
    const int64_t rank = engine::clamp(level, int64_t{0}, top);
    const int64_t seed = seed_for(date);
    const double base_tier = 1.0 + 0.22 * static_cast<double>(rank);
    const std::string date_key = key(date);
    const bool cup_day = is_cup_day(date);

    Array cards;
    for (int64_t slot = 0; slot < 4; ++slot) {
        if (slot == 3 && !cup_day) break;
        // The rank is part of the sum, so monsters of different belts can meet different species
        // on the same day.
        const std::string species(pool_species(seed * 7 + slot * 13 + rank));
        // These are the full values for slots 0 and 1; slots 2 and 3 overwrite the tier and prize
        // below. The id must stay stable, because board_key uses it to recognise a won card.
        // Prizes are truncated: at rank 1, slot 1 pays 250 * 1.35 = 337.5, so 337.
        Dictionary card{{"id", engine::strf("battle_%d", slot)},
                        {"date", date_key},
                        {"seed", seed + 97 * slot},
                        {"kind", "exhibition"},
                        {"name", ""},
                        {"arena", "stone"},
                        {"venue", "Stone Arena"},
                        {"species", species},
                        {"foe_name", foe_name_at(names_by_species, species, seed + slot, "Challenger")},
                        {"tier", base_tier * (slot == 0 ? 0.9 : 1.04)},
                        {"prize", engine::truncate_to_int(static_cast<double>(160 + 90 * rank) *
                                                          (slot == 0 ? 1.0 : 1.35))}};
        switch (slot) {
            case 0:
                card.set("name", "Warm-up Match");
                break;
            case 1:
                card.set("name", "Black Box Showcase");
                card.set("arena", "blackbox");
                card.set("venue", "Black Box Theatre");
                break;
            case 2:
                card.set("kind", "prize");
                card.set("tier", base_tier * 1.1);
                card.set("prize", 280 + 180 * rank);
                // Only the day decides whether the seed is even, so even days give a disc and odd
                // days the whetstone. On 16 September 2026 at rank 0, 20260916 mod 3 is 2, the
                // "driver".
                if (wrap(seed, 2) == 0) {
                    card.set("name", "Quimble's Plastic Classic");
                    card.set("reward_disc", PRIZE_DISCS[static_cast<size_t>(wrap(seed + rank, 3))]);
                } else {
                    card.set("name", "Fergus's Challenger Cup");
                    card.set("reward_item", "champion_whetstone");
                }
                break;
            default:
                // The kind also decides how a win is remembered. An official card has one mark for
                // the month, so the belt cup has the same key on all three cup days, while the top
                // belt's prize card is keyed by day.
                if (rank < top) {
                    card.set("kind", "official");
                    card.set("name", next_belt_cup(belts, rank, " Belt Cup"));
                } else {
                    card.set("kind", "prize");
                    card.set("name", "Champions' Cup");
                }
                card.set("tier", base_tier * 1.18);
                card.set("prize", 400 + 260 * rank);
                card.set("reward_item", "champion_whetstone");
                break;
        }
        cards.push_back(std::move(card));
    }
    return cards;
}

Array DailySchedule::disc_events(const Dictionary& date, int64_t level) {
    // Unlike the battle cards, the purses go on growing past the last belt: rank 2 pays 170 and
    // 500, and higher ranks continue the same steps.
    const int64_t rank = purse_rank(level);
    const std::string date_key = key(date);
    // 20260916 mod 7 is 4, so that day plays the "Longday Open".
    const auto open = static_cast<size_t>(wrap(seed_for(date), static_cast<int64_t>(DAILY_OPENS.size())));
    return Array{Dictionary{{"id", "disc_casual"},
                            {"date", date_key},
                            {"kind", "casual"},
                            {"name", "Casual Disc Golf"},
                            {"purse", 90 + 40 * rank}},
                 Dictionary{{"id", "disc_open"},
                            {"date", date_key},
                            {"kind", "open"},
                            {"name", DAILY_OPENS[open]},
                            {"purse", 260 + 120 * rank}}};
}

Array DailySchedule::week_battle_cards(int64_t year, int64_t month, int64_t week, int64_t level) {
    const int64_t rank = engine::clamp(level, int64_t{0}, TOP_BELT);
    // September 2026, week 2, gives 2026092. The week takes the last digit and the month the
    // digits before it, so no two career weeks share a seed.
    const int64_t seed = year * 1000 + month * 10 + week;
    const double base_tier = 1.0 + 0.22 * static_cast<double>(rank);

    Array cards;
    // The factors work out as in the daily slots 0 and 1: tiers 0.9 and 1.04, prizes 1.0 and 1.35.
    for (int64_t i = 0; i < 2; ++i) {
        const std::string species(pool_species(seed * 7 + i * 13 + rank));
        cards.push_back(
            Dictionary{{"kind", "exhibition"},
                       {"name", "Exhibition"},
                       {"species", species},
                       {"foe_name", foe_name_at(FOE_NAMES, species, seed + i, "Challenger")},
                       {"tier", base_tier * (0.9 + 0.14 * static_cast<double>(i))},
                       {"prize", engine::truncate_to_int(static_cast<double>(160 + 90 * rank) *
                                                         (1.0 + 0.35 * static_cast<double>(i)))}});
    }
    // A monster on the top belt has no promotion left, so its week 4 holds just the two
    // exhibitions.
    if (week == 4 && rank < TOP_BELT) {
        const std::string species(pool_species(seed * 11 + 5 + rank * 3));
        cards.push_back(Dictionary{{"kind", "official"},
                                   {"name", belt_label(rank + 1) + " Cup"},
                                   {"species", species},
                                   {"foe_name", foe_name_at(FOE_NAMES, species, seed, "Champion")},
                                   {"tier", base_tier * 1.18},
                                   {"prize", 400 + 260 * rank},
                                   {"reward_item", "champion_whetstone"}});
    }
    if (week == 2 || week == 3) {
        // Copies the first exhibition, so the cup has the same species and foe name and differs in
        // kind, name, tier, prize and reward. The loop above has always added two cards, so
        // front() is valid.
        Dictionary cup = cards.front().as_dictionary();
        cup.set("kind", "prize");
        cup.set("tier", base_tier * 1.1);
        cup.set("prize", 280 + 180 * rank);
        if (week == 2) {
            cup.set("name", "Quimble's Plastic Classic");
            // The month rather than the seed turns the disc here: September at rank 0 gives 8 mod
            // 3 = 2, the "driver".
            cup.set("reward_disc", PRIZE_DISCS[static_cast<size_t>(wrap(month - 1 + rank, 3))]);
        } else {
            cup.set("name", "Fergus's Challenger Cup");
            cup.set("reward_item", "champion_whetstone");
        }
        cards.push_back(std::move(cup));
    }
    return cards;
}

Array DailySchedule::week_disc_events(int64_t year, int64_t month, int64_t week, int64_t level) {
    const int64_t rank = purse_rank(level);
    // Only week 2 holds an open; any other week number falls through to the casual round. The
    // month index is wrapped, so month 13 reads as January.
    if (week == 2)
        return Array{Dictionary{{"kind", "open"},
                                {"name", MONTH_OPENS[static_cast<size_t>(wrap(month - 1, 12))]},
                                {"purse", 260 + 120 * rank},
                                {"y", year},
                                {"m", month},
                                {"w", week}}};
    return Array{Dictionary{{"kind", "casual"},
                            {"name", "Casual Round"},
                            {"purse", 90 + 40 * rank},
                            {"y", year},
                            {"m", month},
                            {"w", week}}};
}

std::string board_key(const Dictionary& card) {
    const std::string date = card.get("date").to_string();
    if (!card.has("date") || date.empty()) return "";
    // Tested before the id, so an official card's own id and day play no part: a belt cup won on
    // 28 September 2026 yields "belt|2026-09".
    if (card.get("kind").to_string() == "official") return "belt|" + date.substr(0, 7);
    const Variant* id = card.find("id");
    // The daily cards give keys such as "2026-09-16|battle_2" or "2026-09-16|disc_open", so
    // battles and disc rounds can share one Dictionary. The name serves only a card without an id.
    return date + "|" + (id != nullptr ? id->to_string() : card.get("name").to_string());
}

void mark_board_won(Dictionary& board_won, const Dictionary& card) {
    const std::string key = board_key(card);
    // A card without a key leaves the marks wholly untouched, old ones included.
    if (key.empty()) return;
    board_won.set(key, true);
    const std::string date = card.get("date").to_string();
    // Computed for any kind of card, so winning an exhibition on 30 September still keeps that
    // month's belt mark; the first dated win in October drops it.
    const std::string belt_key = "belt|" + date.substr(0, 7);
    const std::string day_prefix = date + "|";
    // The survivors go into a new Dictionary because removing entries from board_won while looping
    // over it could upset the iteration. The new mark is set before the loop and always passes the
    // filter, as it is either the month's belt key or starts with the day.
    Dictionary kept;
    for (const auto& [mark, value] : board_won) {
        const std::string text = mark.to_string();
        if (text == belt_key || text.compare(0, day_prefix.size(), day_prefix) == 0) kept.set(mark, value);
    }
    board_won = std::move(kept);
}

}  // namespace vostrel
