#pragma once
// A signed span of time in 100-ns ticks, with the component and total views the count-down texts
// and date arithmetic use. Components of a negative span are negative (or zero).

#include <compare>
#include <cstdint>

namespace nomlet {

class TimeSpan {
public:
    static constexpr int64_t kTicksPerMillisecond = 10'000;
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}

    // Rounded to the nearest millisecond, halves away from zero. Not-a-number gives zero; values
    // beyond the range of a span are clamped to it.
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromDays(double days);

    constexpr int64_t Ticks() const { return ticks_; }
    constexpr int Days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
    constexpr int Hours() const { return static_cast<int>((ticks_ / kTicksPerHour) % 24); }
    constexpr int Minutes() const { return static_cast<int>((ticks_ / kTicksPerMinute) % 60); }
    constexpr int Seconds() const { return static_cast<int>((ticks_ / kTicksPerSecond) % 60); }
    constexpr int Milliseconds() const { return static_cast<int>((ticks_ / kTicksPerMillisecond) % 1000); }

    constexpr double TotalDays() const { return static_cast<double>(ticks_) / kTicksPerDay; }
    constexpr double TotalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
    constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(ticks_) / kTicksPerMillisecond; }

    friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ + b.ticks_); }
    friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ - b.ticks_); }
    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

private:
    static TimeSpan FromScaled(double value, double millisecondsPerUnit);

    int64_t ticks_ = 0;
};

} // namespace nomlet
