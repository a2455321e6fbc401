// Training drills: the stat links, chances and gain of one drill, the StatChange and DrillResult records, and
// the small rules the drill shares with the rest of the career (loyalty, battle foolery, stat text).
// GameState::train and its companions (training.cpp) apply them to the active monster.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"

namespace vostrel {

// The keys of the career's stats record, in its order (the genetics order is Genetics::STAT_KEYS).
inline constexpr std::array<std::string_view, 6> CAREER_STAT_KEYS = {"life",  "power",   "skill",
                                                                     "speed", "defense", "smart"};

struct StatLink {
    std::string_view drilled;
    std::string_view other;
};

// The stat that may rise with the drilled one.
inline constexpr std::array<StatLink, 6> BUDDY = {{{"power", "life"},
                                                   {"life", "power"},
                                                   {"speed", "skill"},
                                                   {"skill", "speed"},
                                                   {"smart", "skill"},
                                                   {"defense", "life"}}};
// The stat that may drop when the drilled one rises.
inline constexpr std::array<StatLink, 6> TRADE = {{{"power", "smart"},
                                                   {"life", "skill"},
                                                   {"speed", "defense"},
                                                   {"skill", "life"},
                                                   {"smart", "power"},
                                                   {"defense", "speed"}}};

// The battle specials that care and battles can awaken, in the order they are tried.
inline constexpr std::array<std::string_view, 6> SPECIAL_UNLOCK_ORDER = {
    "iron_heart", "fury", "guts_surge", "deadeye", "crowd_favorite", "stonewall"};

inline constexpr std::string_view OUTCOME_SUCCESS = "success";
inline constexpr std::string_view OUTCOME_GREAT = "great_success";
inline constexpr std::string_view OUTCOME_CHEAT = "cheat";
inline constexpr std::string_view OUTCOME_FRAYED = "frayed";
inline constexpr std::string_view OUTCOME_SLACKED = "slacked";

// Reasons of a drill that was refused before it began.
inline constexpr std::string_view REASON_RETIRED = "retired";  // a Back Pasture monster is shown
inline constexpr std::string_view REASON_NO_MONSTER = "no_monster";
inline constexpr std::string_view REASON_UNKNOWN_STAT = "unknown_stat";

inline constexpr std::string_view SPECIAL_NOTE = "Awakened hidden Battle Special: %s";

constexpr double SPARK_HIT_BONUS = 1.15;  // a spark bonus from here on counts as a hit
constexpr int64_t PEAK_FORM_DRILLS = 4;
constexpr int64_t MOMENTUM_FULL = 100;
constexpr double FRAYED_STRESS = 85.0;  // from here on every drill frays

// {stat, delta, before, after}: one stat's change, every number truncated toward zero.
using StatChange = engine::Dictionary;
// {changes, fatigue, failed, reason, outcome, peak_triggered, in_peak, special_unlocked, spark_hit,
// longevity_days}; a refused drill has only the first five.
using DrillResult = engine::Dictionary;

// What a drill's gain is the product of; every value is taken before the drill changes anything.
struct DrillGainInputs {
    double roll = 8.0;  // the uniform draw in [8, 14]
    double aptitude_mult = 1.0;
    double rhythm_mult = 1.0;
    int64_t barn_level = 1;
    double fatigue = 0.0;
    double stress = 0.0;
    double strain = 0.0;
    double smart = 1.0;
    double stage_mult = 1.0;
    bool in_peak = false;
    bool great = false;
    bool ember_caveat = false;  // a hollow ember past its natural life
    bool hard = false;
    double spark_bonus = 1.0;
};

// The clamped shifts of the condition values: fatigue, stress, strain, fear and spoil stay in 0..100, nature
// and form in -100..100.
double shifted(double value, double delta);
double shifted_nature(double value, double delta);

bool is_stat_key(std::string_view stat);
// The linked stat of a drilled one; "" for a name that is not a stat key.
std::string_view buddy_of(std::string_view drilled);
std::string_view trade_of(std::string_view drilled);

StatChange stat_change(std::string_view stat, double before, double after);
// The short answer of a drill that did not happen.
DrillResult drill_refusal(double fatigue, std::string_view reason);

// The whole part of a non-negative value with thousands commas: 1460 -> "1,460", 999.9 -> "999".
std::string stat_text(double value);
// The mean of fear and spoil, truncated, 0..100.
int64_t loyalty_of(double fear, double spoil);
// The chance that an order is ignored in battle, before any environment override: 0..0.22.
double foolery_chance_of(int64_t loyalty, double nature);

double drill_failure_chance(double fatigue, double stress, double strain, bool hard, int64_t loyalty);
double drill_cheat_chance(double spoil, double fear);
double drill_great_chance(int64_t loyalty, bool in_peak, double spark_bonus, double strain);
// The rounded gain (halves away from zero), at least 2.
int64_t drill_gain(const DrillGainInputs& in);

}  // namespace vostrel
