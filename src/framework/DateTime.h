#pragma once
// A calendar date and time of day in 100-ns ticks since 0001-01-01 00:00:00, with a kind that says
// whether it is UTC, the device's local time, or unspecified. Local means UTC plus the offset the
// device's zone (the device clock of the running engine) has at that instant, so a summer and a
// winter time convert each with its own offset; an unspecified time is taken as local when
// converted to UTC and as UTC when converted to local. Comparisons look at the ticks
// only, whatever the kinds.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/TimeSpan.h"

namespace nomlet {

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
public:
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999; // 9999-12-31 23:59:59.9999999
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified) : ticks_(ticks), kind_(kind) {}
    // The fields must name a real date and time (asserted); out-of-range values give 0001-01-01.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime Now();    // device local time
    static DateTime UtcNow(); // device UTC time
    // 1970-01-01 00:00:00 UTC.
    static constexpr DateTime UnixEpoch() { return DateTime(kUnixEpochTicks, DateTimeKind::Utc); }
    static DateTime FromUnixTimeMilliseconds(int64_t milliseconds);
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    constexpr int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerHour % 24); }
    int Minute() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMinute % 60); }
    int Second() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMillisecond % 1000); }
    int DayOfWeek() const; // 0 Sunday .. 6 Saturday
    int DayOfYear() const; // 1 .. 366
    DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::kTicksPerDay, kind_); }
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::kTicksPerDay); }

    // Results are clamped to the representable range of dates.
    DateTime Add(TimeSpan span) const;
    DateTime AddTicks(int64_t ticks) const { return Add(TimeSpan(ticks)); }
    DateTime AddMilliseconds(double value) const { return Add(TimeSpan::FromMilliseconds(value)); }
    DateTime AddSeconds(double value) const { return Add(TimeSpan::FromSeconds(value)); }
    DateTime AddMinutes(double value) const { return Add(TimeSpan::FromMinutes(value)); }
    DateTime AddHours(double value) const { return Add(TimeSpan::FromHours(value)); }
    DateTime AddDays(double value) const { return Add(TimeSpan::FromDays(value)); }

    // With the running engine's device zone, or with an explicit offset (local minus UTC).
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime(int utcOffsetSeconds) const;
    DateTime ToLocalTime(int utcOffsetSeconds) const;
    // The device zone's offset for this value read as a local time, or read as a UTC instant.
    int DeviceOffsetOfLocal() const;
    int DeviceOffsetAtUtc() const;

    // Custom date format: yyyy yy MM M MMM MMMM dd d ddd dddd HH H hh h mm m ss s f..fffffff F..FFFFFFF
    // tt t, 'quoted' or "quoted" literals, \x escapes; every other character stands for itself.
    std::string ToString(std::string_view format) const;
    std::string ToString() const { return ToString("yyyy-MM-dd HH:mm:ss"); }

    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.ticks_ - b.ticks_); }
    friend bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }
    friend std::strong_ordering operator<=>(DateTime a, DateTime b) { return a.ticks_ <=> b.ticks_; }

private:
    struct Civil {
        int year, month, day;
    };
    Civil ToCivil() const;

    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

} // namespace nomlet
