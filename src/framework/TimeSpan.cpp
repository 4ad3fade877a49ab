/*
 * Turns fractional days, hours, minutes, seconds or milliseconds into whole-millisecond tick
 * counts; the public factories differ only in the factor they hand to FromScaled.
 */
#include "framework/TimeSpan.h"

#include <cmath>
#include <limits>

namespace nomlet {

TimeSpan TimeSpan::FromScaled(double value, double millisecondsPerUnit) {
    if (std::isnan(value)) return TimeSpan();
    const double milliseconds = value * millisecondsPerUnit;
    // The cast below truncates toward zero, so a signed half is added first: -1.5 ms becomes -2.0,
    // then -2, then -20,000 ticks.
    const double rounded = milliseconds + (value >= 0 ? 0.5 : -0.5);
    constexpr double kMaxMilliseconds = static_cast<double>(std::numeric_limits<int64_t>::max() / kTicksPerMillisecond);
    // Clamped before the cast, because converting an out-of-range double to int64_t is undefined;
    // infinities end here too.
    if (rounded >= kMaxMilliseconds) return TimeSpan(std::numeric_limits<int64_t>::max() / kTicksPerMillisecond * kTicksPerMillisecond);
    if (rounded <= -kMaxMilliseconds) return TimeSpan(-(std::numeric_limits<int64_t>::max() / kTicksPerMillisecond * kTicksPerMillisecond));
    return TimeSpan(static_cast<int64_t>(rounded) * kTicksPerMillisecond);
}

TimeSpan TimeSpan::FromSeconds(double seconds) { return FromScaled(seconds, 1000.0); }
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) { return FromScaled(milliseconds, 1.0); }
TimeSpan TimeSpan::FromMinutes(double minutes) { return FromScaled(minutes, 60'000.0); }
TimeSpan TimeSpan::FromHours(double hours) { return FromScaled(hours, 3'600'000.0); }
TimeSpan TimeSpan::FromDays(double days) { return FromScaled(days, 86'400'000.0); }

} // namespace nomlet
