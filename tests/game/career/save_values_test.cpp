/*
 * Each stored value is paired with the verdict and cleaned value it must give, and every pair goes
 * through the lookup of its key's rule and then the check itself. Two shorter tests push the
 * default fame to the ends of the integer range and cut a long value down to an excerpt.
 */
#include "game/career/save_values.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/variant_text.hpp"

namespace vostrel {
namespace {

using engine::Array;
using engine::Variant;

TEST(SaveValues, StoredValuesAreFineClampedOrDamagedByTheirRule) {
    struct Case {
        const char* key;
        Variant stored;
        Verdict verdict;
        Variant value;  // for FINE and CLAMPED
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A money value loses its fraction, so 12.9 gives 12, and text is trimmed and read as a
    // number, so " 77 " gives 77. Leaving the range has two outcomes: money -1 is raised to 0,
    // while age_weeks -1 is damaged. The text with a zero byte is built with its length of 3,
    // since a plain literal would end after the 1.
    const Case cases[] = {
        {"money", 1234, Verdict::FINE, 1234},
        {"money", 12.9, Verdict::FINE, 12},
        {"money", " 77 ", Verdict::FINE, 77},
        {"money", "1e3", Verdict::FINE, 1000},
        {"money", -1, Verdict::CLAMPED, 0},
        {"money", 1e308, Verdict::CLAMPED, MONEY_CAP},
        {"money", "text", Verdict::DAMAGED, Variant()},
        {"money", "", Verdict::DAMAGED, Variant()},
        {"money", std::string("1\0002", 3), Verdict::DAMAGED, Variant()},
        {"money", true, Verdict::DAMAGED, Variant()},
        {"money", Array{1}, Verdict::DAMAGED, Variant()},
        {"money", Variant(), Verdict::DAMAGED, Variant()},
        {"money", nan, Verdict::DAMAGED, Variant()},
        {"money", std::numeric_limits<double>::infinity(), Verdict::DAMAGED, Variant()},
        {"rank", std::numeric_limits<int64_t>::max(), Verdict::CLAMPED, 5},
        {"rank", std::numeric_limits<int64_t>::min(), Verdict::CLAMPED, 0},
        {"age_weeks", -1, Verdict::DAMAGED, Variant()},
        {"age_weeks", LIFE_DAYS_CAP + 1, Verdict::DAMAGED, Variant()},
        {"age_weeks", LIFE_DAYS_CAP, Verdict::FINE, LIFE_DAYS_CAP},
        {"lifespan_weeks", 0, Verdict::DAMAGED, Variant()},
        {"lifespan_weeks", 1e18, Verdict::CLAMPED, LIFE_DAYS_CAP},
        {"clock_day", -1, Verdict::FINE, -1},
        {"clock_day", -2, Verdict::DAMAGED, Variant()},
        {"fatigue", 150, Verdict::CLAMPED, 100.0},
        {"fatigue", "12.5", Verdict::FINE, 12.5},
        {"nature", -30, Verdict::FINE, -30.0},
        {"pending_farewell", true, Verdict::FINE, true},
        {"pending_farewell", 0, Verdict::FINE, false},
        {"pending_farewell", 1.0, Verdict::FINE, true},
        {"pending_farewell", 2, Verdict::DAMAGED, Variant()},
        {"pending_farewell", "true", Verdict::DAMAGED, Variant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << engine::to_text(c.stored));
        const SavedRule* rule = saved_rule(c.key);
        // The rule is dereferenced next, so a missing one has to end the test here.
        ASSERT_NE(rule, nullptr);
        const CheckedValue checked = check_saved_value(*rule, c.stored);
        EXPECT_EQ(checked.verdict, c.verdict);
        EXPECT_EQ(checked.value, c.value);
    }
    EXPECT_EQ(saved_rule("nickname"), nullptr);
    EXPECT_EQ(saved_rule("stats"), nullptr);
}

TEST(SaveValues, TheDefaultFameNeverOverflows) {
    // 2 * 5 + 8 * 2 = 26. At the top end the first argument stops at COUNT_CAP and the second at 5
    // before the sum.
    EXPECT_EQ(default_fame(5, 2), 26);
    EXPECT_EQ(default_fame(std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()),
              2 * COUNT_CAP + 8 * 5);
    // Negative arguments count as 0 instead of pulling the sum below it.
    EXPECT_EQ(default_fame(-3, std::numeric_limits<int64_t>::min()), 0);
}

TEST(SaveValues, ExcerptsOfLongValuesAreCut) {
    EXPECT_EQ(value_excerpt(Variant("text")), "\"text\"");
    const std::string excerpt = value_excerpt(Variant(std::string(5000, 'x')));
    EXPECT_LT(excerpt.size(), 50u);
    EXPECT_EQ(excerpt.substr(excerpt.size() - 3), "...");
}

}  // namespace
}  // namespace vostrel
