/*
 * Converts between second counts and calendar dates, and supplies the time through a replaceable
 * Clock. Both directions pass through whole days since 1970-01-01, with days_from_civil() and
 * civil_from_days() as inverses and floor_div() keeping earlier dates right. SystemClock reads the
 * system's clocks, while FakeClock holds millisecond counters that change when told to. clock()
 * returns whichever clock a ScopedClock has installed, or else one shared SystemClock.
 */
#include "engine/core/clock.hpp"

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

namespace {

const std::chrono::steady_clock::time_point PROCESS_START = std::chrono::steady_clock::now();

// Returns a reference to the pointer so that ScopedClock can replace it. Being local to the
// function, it is ready even for code that runs during static initialisation.
Clock*& installed_clock() {
    static Clock* current = nullptr;
    return current;
}

// C++ division rounds towards zero; this rounds down, so -7 / 2 gives -4 and not -3.
int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

constexpr int64_t SECONDS_PER_DAY = 86400;

DateTime date_time_from_local_seconds(int64_t local_seconds) {
    // For -1 second this gives day -1 with 86399 seconds left, which is 23:59:59 on 1969-12-31.
    const int64_t days = floor_div(local_seconds, SECONDS_PER_DAY);
    const int64_t in_day = local_seconds - days * SECONDS_PER_DAY;
    DateTime result;
    result.date = civil_from_days(days);
    result.time.hour = static_cast<int>(in_day / 3600);
    result.time.minute = static_cast<int>(in_day / 60 % 60);
    result.time.second = static_cast<int>(in_day % 60);
    return result;
}

// Fields are added up unchecked, so an hour of 24 simply lands on the next day.
int64_t local_seconds_of(int year, int month, int day, int hour, int minute, int second) {
    return days_from_civil(year, month, day) * SECONDS_PER_DAY + int64_t{hour} * 3600 + int64_t{minute} * 60 +
           second;
}

}  // namespace

// ---- civil dates ----

// The era-based day count on the proleptic Gregorian calendar: 400-year eras of 146097 days, years counted
// from March so the leap day falls at the end.
int64_t days_from_civil(int year, int month, int day) {
    // Months outside 1 .. 12 carry into the year: month 13 is January of the next year, month 0
    // December of the one before.
    int64_t y = year + floor_div(int64_t{month} - 1, 12);
    const int64_t m = int64_t{month} - 1 - floor_div(int64_t{month} - 1, 12) * 12 + 1;  // 1 .. 12
    // January and February count as the end of the previous March-based year.
    if (m <= 2) --y;
    const int64_t era = floor_div(y, 400);
    const int64_t year_of_era = y - era * 400;                                  // 0 .. 399
    // Gives the days before each month from March on: 0 for March, 31 for April, 61 for May.
    const int64_t day_of_year = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;        // 0 .. 365, before day
    const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. The day is added linearly, so
    // day 0 is the last day of the month before.
    return era * 146097 + day_of_era - 719468 + (int64_t{day} - 1);
}

Date civil_from_days(int64_t days) {
    const int64_t z = days + 719468;
    const int64_t era = floor_div(z, 146097);
    const int64_t day_of_era = z - era * 146097;                                                  // 0 .. 146096
    // The corrections take out leap days before dividing. Day 1460 is the leap day that ends year
    // 3: (1460 - 1) / 365 is 3, where a plain division would give 4.
    const int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;        // 0 .. 399
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Reverses the month formula: day 30 gives 0 (March) and day 31 gives 1 (April).
    const int64_t mp = (5 * day_of_year + 2) / 153;                                                // 0 .. 11
    Date date;
    date.day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Gives January and February back to the calendar year they belong to.
    date.year = static_cast<int>(year_of_era + era * 400 + (date.month <= 2 ? 1 : 0));
    // Sunday is 0, matching tm_wday; the floored division keeps days before 1970 within 0 .. 6.
    date.weekday = static_cast<int>(days + 4 - floor_div(days + 4, 7) * 7);  // 1970-01-01 was a Thursday
    return date;
}

int weekday_of(int year, int month, int day) { return civil_from_days(days_from_civil(year, month, day)).weekday; }

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
    static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2 && is_leap_year(year)) return 29;
    return DAYS[month - 1];
}

// ---- the system clock ----

DateTime SystemClock::local_date_time() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the local time cannot be worked out, the result is in UTC.
    if (localtime_r(&now, &local) == nullptr) return date_time_from_local_seconds(static_cast<int64_t>(now));
    DateTime result;
    result.date.year = local.tm_year + 1900;
    result.date.month = local.tm_mon + 1;
    result.date.day = local.tm_mday;
    result.date.weekday = local.tm_wday;
    result.time.hour = local.tm_hour;
    result.time.minute = local.tm_min;
    result.time.second = local.tm_sec;
    return result;
}

int64_t SystemClock::unix_seconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::unix_time() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::msec_since_start() const {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed.
    return duration_cast<milliseconds>(steady_clock::now() - PROCESS_START).count();
}

// ---- the fake clock ----

FakeClock::FakeClock(int year, int month, int day, int hour, int minute, int second) {
    set_local(year, month, day, hour, minute, second);
}

DateTime FakeClock::local_date_time() const {
    // Adds the offset that set_local() subtracts, so a date that was set reads back the same.
    return date_time_from_local_seconds(unix_seconds() + utc_offset_seconds_);
}

// Rounds down, so 1 ms before 1970 belongs to second -1.
int64_t FakeClock::unix_seconds() const { return floor_div(unix_msec_, 1000); }

double FakeClock::unix_time() const { return static_cast<double>(unix_msec_) / 1000.0; }

// Rounds to the nearest millisecond, so a step of 0.0004 s moves nothing.
void FakeClock::advance_seconds(double seconds) { advance_msec(static_cast<int64_t>(std::llround(seconds * 1000.0))); }

void FakeClock::advance_msec(int64_t msec) {
    unix_msec_ += msec;
    msec_since_start_ += msec;
    // A negative step turns the wall time back freely, but the time since start stops at 0.
    if (msec_since_start_ < 0) msec_since_start_ = 0;
}

// Moves the wall time without touching the time since start. With an offset of 3600, local noon is
// stored as 11:00 UTC.
void FakeClock::set_local(int year, int month, int day, int hour, int minute, int second) {
    unix_msec_ = (local_seconds_of(year, month, day, hour, minute, second) - utc_offset_seconds_) * 1000;
}

void FakeClock::set_date(int year, int month, int day) {
    // Read before set_local() overwrites the time it comes from. Milliseconds within the second
    // are lost.
    const TimeOfDay time = local_time();
    set_local(year, month, day, time.hour, time.minute, time.second);
}

void FakeClock::set_time(int hour, int minute, int second) {
    const Date date = local_date();
    set_local(date.year, date.month, date.day, hour, minute, second);
}

// Takes UTC, so no offset is applied.
void FakeClock::set_unix_seconds(int64_t seconds) { unix_msec_ = seconds * 1000; }

// ---- the process-wide clock ----

Clock& clock() {
    if (Clock* current = installed_clock()) return *current;
    static SystemClock system_clock;
    return system_clock;
}

// Saves the earlier clock before replacing it, so scopes can nest if they end in reverse order.
// The address is kept, so the given clock must outlive the scope.
ScopedClock::ScopedClock(Clock& clock) : previous_(installed_clock()) { installed_clock() = &clock; }

ScopedClock::~ScopedClock() { installed_clock() = previous_; }

}  // namespace engine
