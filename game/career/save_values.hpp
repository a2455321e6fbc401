// The types and valid ranges of the saved numbers and flags (of the save and of every MonsterRecord), and
// how a stored value is checked against them. A file is only written by the game, so a value outside its
// rule is damage: the loader (ranch_save.cpp) takes a clamped or a safe value for it and says so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"

namespace vostrel {

constexpr int64_t MONEY_CAP = 999'999'999;
// Wins, losses, counts, fame, generations, editions.
constexpr int64_t COUNT_CAP = 1'000'000'000;
// Ages and life spans in days: far beyond any life, immortal or not.
constexpr int64_t LIFE_DAYS_CAP = 100'000;
// A day number or a time further than this from today is damage, not a career left alone for a while.
constexpr int64_t PLAUSIBLE_SPAN_DAYS = 30 * 365;
constexpr int64_t IV_MAX = 31;
constexpr int64_t YEAR_CAP = 9999;

enum class SavedKind { WHOLE, REAL, FLAG };

struct SavedRule {
    std::string_view key;
    SavedKind kind;
    double lo = 0;
    double hi = 0;
    // A number beyond that end is damage (taking a safe value) rather than clamped to it: a life span of 0
    // or an age below 0 tells nothing of the monster, and an age beyond every life would end it.
    bool damaged_below = false;
    bool damaged_above = false;
};

// The rule of a saved number or flag; nullptr for any other key (texts, records, containers).
const SavedRule* saved_rule(std::string_view key);

enum class Verdict { FINE, CLAMPED, DAMAGED };

struct CheckedValue {
    Verdict verdict = Verdict::FINE;
    engine::Variant value;  // of the rule's kind; null when DAMAGED
};

// Whole numbers take ints, finite reals (cut toward zero) and texts holding a number; reals the same;
// flags take booleans and the numbers 0 and 1. Anything else, NaN and infinities are DAMAGED.
CheckedValue check_saved_value(const SavedRule& rule, const engine::Variant& stored);

// A short text of a stored value for a warning: its text form, cut to a readable length.
std::string value_excerpt(const engine::Variant& stored);

// The fame of a monster whose record has none: 2 per win and 8 per belt, free of overflow for any input.
int64_t default_fame(int64_t battles_won, int64_t rank);

}  // namespace vostrel
