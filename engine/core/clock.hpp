// The date and time as the game sees them: the system's local calendar, unix time and milliseconds since
// start, behind one process-wide Clock that tests replace with a FakeClock. Also civil-date arithmetic on the
// proleptic Gregorian calendar, without time zones.
#pragma once

#include <cstdint>

namespace engine {

struct Date {
    int year = 1970;
    int month = 1;    // 1 .. 12
    int day = 1;      // 1 .. 31
    int weekday = 4;  // 0 = Sunday .. 6 = Saturday
};

struct TimeOfDay {
    int hour = 0;    // 0 .. 23
    int minute = 0;  // 0 .. 59
    int second = 0;  // 0 .. 60 (a leap second, where the system reports one)
};

struct DateTime {
    Date date;
    TimeOfDay time;
};

class Clock {
public:
    virtual ~Clock() = default;

    // The local calendar date and time of day, read together so they never straddle midnight.
    virtual DateTime local_date_time() const = 0;
    // Whole seconds since 1970-01-01 00:00 UTC.
    virtual int64_t unix_seconds() const = 0;
    // Seconds since 1970-01-01 00:00 UTC with the fraction.
    virtual double unix_time() const = 0;
    // Milliseconds since the program started, never going backwards.
    virtual int64_t msec_since_start() const = 0;

    Date local_date() const { return local_date_time().date; }
    TimeOfDay local_time() const { return local_date_time().time; }
    int local_hour() const { return local_time().hour; }
    int local_minute() const { return local_time().minute; }
};

// The operating system's clock and time zone.
class SystemClock : public Clock {
public:
    DateTime local_date_time() const override;
    int64_t unix_seconds() const override;
    double unix_time() const override;
    int64_t msec_since_start() const override;
};

// A clock that stands still until told otherwise. Local time is unix time plus a fixed offset (0 unless set),
// so setting or advancing one keeps every reading consistent.
class FakeClock : public Clock {
public:
    FakeClock() = default;
    // Starts at this local date and time, with msec_since_start() at 0.
    FakeClock(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    DateTime local_date_time() const override;
    int64_t unix_seconds() const override;
    double unix_time() const override;
    int64_t msec_since_start() const override { return msec_since_start_; }

    // Moves unix time and msec_since_start together (negative moves unix time back; msec never goes below 0).
    void advance_seconds(double seconds);
    void advance_msec(int64_t msec);

    void set_local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // Changes the date and keeps the time of day.
    void set_date(int year, int month, int day);
    // Changes the time of day and keeps the date.
    void set_time(int hour, int minute, int second = 0);
    void set_unix_seconds(int64_t seconds);
    void set_msec_since_start(int64_t msec) { msec_since_start_ = msec; }
    // Local time minus UTC, e.g. 3600 for one hour east of Greenwich; unix time stays, local time moves.
    void set_utc_offset_seconds(int64_t offset) { utc_offset_seconds_ = offset; }

private:
    int64_t unix_msec_ = 0;
    int64_t msec_since_start_ = 0;
    int64_t utc_offset_seconds_ = 0;
};

// The process-wide clock: the SystemClock unless a ScopedClock replaces it.
Clock& clock();

// Replaces the process-wide clock for its lifetime and restores the previous one after.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_ = nullptr;
};

// Days since 1970-01-01 (negative before). A month outside 1 .. 12 carries into the year and a day outside the
// month carries into the neighbouring months, so (2024, 1, 32) is 2024-02-01.
int64_t days_from_civil(int year, int month, int day);
// The date (with its weekday) that many days after 1970-01-01.
Date civil_from_days(int64_t days);
// 0 = Sunday .. 6 = Saturday.
int weekday_of(int year, int month, int day);
bool is_leap_year(int year);
// 28 .. 31; 0 for a month outside 1 .. 12.
int days_in_month(int year, int month);

}  // namespace engine
