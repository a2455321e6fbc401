/*
 * Checks the calendar arithmetic against known dates and then against itself, and checks the
 * clocks built on it. Dates convert to and from a count of days since 1 January 1970, with
 * weekdays numbered from Sunday as 0. FakeClock tests set or advance a clock by hand and compare
 * its local and Unix readings, and ScopedClock swaps such a clock in for the process-wide one. The
 * system clock can only be checked for consistency, as its readings change between calls.
 */
#include "engine/core/clock.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CivilDate, DaysAndWeekdaysOfKnownDates) {
    struct Case { int year, month, day; int64_t days; int weekday; };
    // Dates before 1970 have negative counts. 1900 was no leap year, so 28 February and 1 March
    // are one day apart there, while 2000 has a 29 February between them.
    const Case cases[] = {
        {1970, 1, 1, 0, 4},        {1969, 12, 31, -1, 3},      {1900, 2, 28, -25509, 3},
        {1900, 3, 1, -25508, 4},   {2000, 2, 29, 11016, 2},    {2000, 3, 1, 11017, 3},
        {2024, 2, 29, 19782, 4},   {2024, 12, 31, 20088, 2},   {1600, 1, 1, -135140, 6},
        {2100, 3, 1, 47541, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        EXPECT_EQ(engine::days_from_civil(c.year, c.month, c.day), c.days);
        EXPECT_EQ(engine::weekday_of(c.year, c.month, c.day), c.weekday);
        const engine::Date date = engine::civil_from_days(c.days);
        EXPECT_EQ(date.year, c.year);
        EXPECT_EQ(date.month, c.month);
        EXPECT_EQ(date.day, c.day);
        EXPECT_EQ(date.weekday, c.weekday);
    }
}

TEST(CivilDate, LeapYearsAndMonthLengths) {
    struct Case { int year, month, days; };
    // Months outside 1 to 12 have zero days.
    const Case cases[] = {
        {1900, 2, 28}, {2000, 2, 29}, {2024, 2, 29}, {2023, 2, 28}, {2100, 2, 28}, {2024, 1, 31},
        {2024, 4, 30}, {2024, 6, 30}, {2024, 9, 30}, {2024, 11, 30}, {2024, 12, 31}, {2024, 0, 0}, {2024, 13, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(engine::days_in_month(c.year, c.month), c.days);
    }
    EXPECT_FALSE(engine::is_leap_year(1900));
    EXPECT_TRUE(engine::is_leap_year(2000));
    EXPECT_TRUE(engine::is_leap_year(2024));
    EXPECT_FALSE(engine::is_leap_year(2023));
    // The rule has to hold for negative years too: -4 divides by 4 but not by 100.
    EXPECT_TRUE(engine::is_leap_year(-4));
}

// Walking day by day over eight centuries, each next day is the calendar's next date and maps back.
TEST(CivilDate, EveryDayFollowsTheCalendar) {
    // The day before the loop's first, so that the first pass already has a date to follow.
    engine::Date previous = engine::civil_from_days(-150000);
    for (int64_t days = -149999; days <= 150000; ++days) {
        const engine::Date date = engine::civil_from_days(days);
        // Assertions that stop the test are used here, as one break in the calendar could
        // otherwise report a failure on each of the remaining days.
        ASSERT_EQ(engine::days_from_civil(date.year, date.month, date.day), days);
        ASSERT_EQ(date.weekday, (previous.weekday + 1) % 7);
        // The month length comes from days_in_month, so the two functions check each other: inside
        // a month only the day moves, at its end the date rolls over.
        if (previous.day < engine::days_in_month(previous.year, previous.month)) {
            ASSERT_EQ(date.day, previous.day + 1);
            ASSERT_EQ(date.month, previous.month);
        } else {
            ASSERT_EQ(date.day, 1);
            // December gives 12 % 12 + 1 = 1, so the month wraps to January and the year goes up.
            ASSERT_EQ(date.month, previous.month % 12 + 1);
            ASSERT_EQ(date.year, previous.year + (previous.month == 12 ? 1 : 0));
        }
        previous = date;
    }
}

TEST(CivilDate, OutOfRangeMonthsAndDaysCarry) {
    // Day 32 of January runs into 1 February, and day 0 is the last day of the month before.
    EXPECT_EQ(engine::days_from_civil(2024, 1, 32), engine::days_from_civil(2024, 2, 1));
    EXPECT_EQ(engine::days_from_civil(2024, 3, 0), engine::days_from_civil(2024, 2, 29));
    EXPECT_EQ(engine::days_from_civil(2024, 13, 1), engine::days_from_civil(2025, 1, 1));
    // Month 0 is December of the year before, and -11 is twelve months before January, so January
    // of that year.
    EXPECT_EQ(engine::days_from_civil(2024, 0, 1), engine::days_from_civil(2023, 12, 1));
    EXPECT_EQ(engine::days_from_civil(2024, -11, 1), engine::days_from_civil(2023, 1, 1));
}

TEST(FakeClock, AdvancingMovesEveryReadingTogether) {
    engine::FakeClock fake(2024, 2, 28, 23, 59, 30);
    const int64_t start_unix = fake.unix_seconds();
    EXPECT_EQ(start_unix, engine::days_from_civil(2024, 2, 28) * 86400 + 23 * 3600 + 59 * 60 + 30);
    // 23:59:30 plus 45.5 s crosses midnight into the leap day at 00:00:15.5. Whole-second readings
    // drop the half, while unix_time and the millisecond count keep it.
    fake.advance_seconds(45.5);
    const engine::DateTime now = fake.local_date_time();
    EXPECT_EQ(now.date.year, 2024);
    EXPECT_EQ(now.date.month, 2);
    EXPECT_EQ(now.date.day, 29);
    EXPECT_EQ(now.date.weekday, 4);
    EXPECT_EQ(now.time.hour, 0);
    EXPECT_EQ(now.time.minute, 0);
    EXPECT_EQ(now.time.second, 15);
    EXPECT_EQ(fake.unix_seconds(), start_unix + 45);
    EXPECT_DOUBLE_EQ(fake.unix_time(), static_cast<double>(start_unix) + 45.5);
    EXPECT_EQ(fake.msec_since_start(), 45500);

    // Setting the time leaves the date alone, and setting the date below leaves the time alone.
    fake.set_time(18, 5);
    EXPECT_EQ(fake.local_hour(), 18);
    EXPECT_EQ(fake.local_minute(), 5);
    EXPECT_EQ(fake.local_date().day, 29);
    fake.set_date(2023, 12, 31);
    EXPECT_EQ(fake.local_date().weekday, 0);
    EXPECT_EQ(fake.local_hour(), 18);

    // An hour east of Greenwich: the same instant reads an hour later locally.
    const int64_t unix_before = fake.unix_seconds();
    fake.set_utc_offset_seconds(3600);
    EXPECT_EQ(fake.unix_seconds(), unix_before);
    EXPECT_EQ(fake.local_hour(), 19);
    fake.set_local(2024, 7, 1, 9, 0, 0);
    // The fields given to set_local are local time: 9:00 at one hour east is 8:00 UTC.
    EXPECT_EQ(fake.unix_seconds(), engine::days_from_civil(2024, 7, 1) * 86400 + 8 * 3600);
}

TEST(FakeClock, ScopedClockReplacesAndRestoresTheProcessClock) {
    engine::Clock* original = &engine::clock();
    {
        engine::FakeClock fake(2031, 5, 17, 8, 30);
        // Declared after the fake clock and so destroyed first, which puts the original clock back
        // while the fake one still exists.
        engine::ScopedClock scoped(fake);
        EXPECT_EQ(&engine::clock(), &fake);
        EXPECT_EQ(engine::clock().local_date().year, 2031);
        EXPECT_EQ(engine::clock().local_minute(), 30);
    }
    EXPECT_EQ(&engine::clock(), original);
}

TEST(SystemClock, ReadingsAreConsistent) {
    engine::SystemClock system;
    const engine::Date date = system.local_date();
    EXPECT_EQ(date.weekday, engine::weekday_of(date.year, date.month, date.day));
    EXPECT_GT(system.unix_seconds(), int64_t{1700000000});
    // The two readings are taken at different moments and one has no fraction, so they may differ
    // by a second or so.
    EXPECT_NEAR(system.unix_time(), static_cast<double>(system.unix_seconds()), 2.0);
    const int64_t first = system.msec_since_start();
    EXPECT_GE(first, 0);
    EXPECT_GE(system.msec_since_start(), first);
}

}  // namespace
