/*
 * Checks stored values against one table of rules, looked up by save key. A caller fetches the
 * rule with saved_rule and hands it to check_saved_value, which turns numbers and numeric texts
 * into a double, tests the range and returns a value of the rule's kind. The outcome is a verdict
 * beside the value, so reporting a change is left to the caller. Nothing here keeps state between
 * calls.
 */
#include "game/career/save_values.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/math.hpp"
#include "engine/core/variant_text.hpp"
#include "game/career/belts.hpp"
#include "game/career/shops.hpp"
#include "game/career/training.hpp"

namespace vostrel {

using engine::Variant;

namespace {

constexpr size_t EXCERPT_CHARS = 40;
constexpr double CONDITION_TOP = 100.0;
constexpr double NATURE_SPAN = 100.0;

// Leaves both damaged flags false, so numbers beyond either end are clamped. Rules that must
// reject an end are written out as SavedRule in the table.
constexpr SavedRule whole(std::string_view key, double lo, double hi) {
    return SavedRule{key, SavedKind::WHOLE, lo, hi};
}
constexpr SavedRule real(std::string_view key, double lo, double hi) {
    return SavedRule{key, SavedKind::REAL, lo, hi};
}
// The bounds stay 0 and are never read, as flags are answered before the range test.
constexpr SavedRule flag(std::string_view key) {
    return SavedRule{key, SavedKind::FLAG};
}

constexpr double COUNTS = static_cast<double>(COUNT_CAP);
constexpr double DAYS = static_cast<double>(LIFE_DAYS_CAP);

// clang-format off
constexpr SavedRule RULES[] = {
    whole("lifespan_base_days", 0, DAYS),
    whole("lifespan_bonus_days", 0, DAYS),
    real("strain", 0, CONDITION_TOP),
    whole("momentum", 0, static_cast<double>(MOMENTUM_FULL)),
    whole("peak_left", 0, static_cast<double>(PEAK_FORM_DRILLS)),
    real("form", -NATURE_SPAN, NATURE_SPAN),
    whole("fame", 0, COUNTS),
    whole("battles_lost", 0, COUNTS),
    whole("discgolf_wins", 0, COUNTS),
    whole("generation", 0, COUNTS),
    whole("edition_number", 0, COUNTS),
    whole("edition_max", 0, COUNTS),
    flag("retired"),
    whole("money", 0, static_cast<double>(MONEY_CAP)),
    whole("year", 1, static_cast<double>(YEAR_CAP)),
    whole("month", 1, 12),
    whole("week", 1, 4),
    real("fatigue", 0, CONDITION_TOP),
    whole("barn_level", 1, static_cast<double>(TOP_UPGRADE_LEVEL)),
    whole("house_level", 1, static_cast<double>(TOP_UPGRADE_LEVEL)),
    whole("battles_won", 0, COUNTS),
    flag("pending_feed"),
    whole("rank", 0, static_cast<double>(TOP_BELT)),
    whole("rank_wins", 0, COUNTS),
    real("fear", 0, CONDITION_TOP),
    real("spoil", 0, CONDITION_TOP),
    SavedRule{"age_weeks", SavedKind::WHOLE, 0, DAYS, true, true},
    SavedRule{"lifespan_weeks", SavedKind::WHOLE, 1, DAYS, true, false},
    flag("pending_farewell"),
    flag("train_hard"),
    real("stress", 0, CONDITION_TOP),
    real("nature", -NATURE_SPAN, NATURE_SPAN),
    whole("scold_count", 0, COUNTS),
    whole("praise_count", 0, COUNTS),
    whole("last_scold_week", -99, COUNTS),
    flag("pending_mail"),
    // Day numbers and unix times; the loader also checks them against today.
    SavedRule{"clock_day", SavedKind::WHOLE, -1, COUNTS, true, true},
    SavedRule{"resting_since", SavedKind::WHOLE, 0, 1e12, true, true},
};
// clang-format on

// The number a stored value stands for, if any: texts count when they hold nothing but a number.
bool number_of(const Variant& stored, double& out) {
    // The double serves the range test; a large int may lose digits in it, so check_saved_value
    // takes the stored int again for its result.
    if (stored.is_int() || stored.is_real()) {
        out = stored.to_real();
        return true;
    }
    if (!stored.is_string()) return false;
    const std::string& text = stored.as_string();
    const size_t first = text.find_first_not_of(" \t");
    // A blank text holds no number, and leaving here keeps npos out of the substr below.
    if (first == std::string::npos) return false;
    const size_t last = text.find_last_not_of(" \t");
    const std::string_view trimmed = std::string_view(text).substr(first, last - first + 1);
    int64_t whole_value = 0;
    if (engine::parse_int_text(trimmed, whole_value)) {
        out = static_cast<double>(whole_value);
        return true;
    }
    return engine::parse_real_text(trimmed, out);
}

}  // namespace

const SavedRule* saved_rule(std::string_view key) {
    // The pointer refers to the constant table, so it stays valid for the whole run and must not
    // be freed.
    for (const SavedRule& rule : RULES)
        if (rule.key == key) return &rule;
    return nullptr;
}

CheckedValue check_saved_value(const SavedRule& rule, const Variant& stored) {
    const CheckedValue damaged{Verdict::DAMAGED, Variant()};
    if (rule.kind == SavedKind::FLAG) {
        if (stored.is_bool()) return {Verdict::FINE, stored};
        // A stored 1.0 becomes true, but the text "1" is damaged, since texts are parsed only for
        // numeric rules.
        if (stored.is_number() && (stored.to_real() == 0.0 || stored.to_real() == 1.0))
            return {Verdict::FINE, Variant(stored.to_real() != 0.0)};
        return damaged;
    }
    double number = 0;
    // NaN compares false with both bounds and would pass as FINE without the finite test.
    if (!number_of(stored, number) || !std::isfinite(number)) return damaged;
    Verdict verdict = Verdict::FINE;
    // The bounds themselves are valid. Money of -5 becomes 0 and CLAMPED, while an age_weeks of -5
    // is DAMAGED and carries no value.
    if (number < rule.lo) {
        if (rule.damaged_below) return damaged;
        number = rule.lo;
        verdict = Verdict::CLAMPED;
    } else if (number > rule.hi) {
        if (rule.damaged_above) return damaged;
        number = rule.hi;
        verdict = Verdict::CLAMPED;
    }
    // The range is tested before the cut: a month of 12.9 is above 12 and so CLAMPED, while 11.9
    // becomes 11 and stays FINE. FINE therefore doesn't mean the stored form was unchanged.
    if (rule.kind == SavedKind::REAL) return {verdict, Variant(number)};
    // Exact for the stored int itself; a real or a text is cut toward zero, as the int reading does.
    const int64_t value =
        stored.is_int() && verdict == Verdict::FINE ? stored.to_int() : engine::truncate_to_int(number);
    return {verdict, Variant(value)};
}

std::string value_excerpt(const Variant& stored) {
    std::string text = engine::to_text(stored);
    if (text.size() > EXCERPT_CHARS) text = text.substr(0, EXCERPT_CHARS) + "...";
    return text;
}

int64_t default_fame(int64_t battles_won, int64_t rank) {
    // Both inputs are clamped before multiplying, so the products cannot overflow and negative
    // counts add nothing: 10 wins at rank 0 give 20, and -3 wins count as 0.
    return 2 * std::clamp<int64_t>(battles_won, 0, COUNT_CAP) + 8 * std::clamp<int64_t>(rank, 0, TOP_BELT);
}

}  // namespace vostrel
