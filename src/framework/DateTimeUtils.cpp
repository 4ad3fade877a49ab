#include "framework/DateTimeUtils.h"

#include <cmath>
#include <limits>

#include "engine/Engine.h"

namespace nomlet {

namespace {

// At least two digits, a minus sign in front of a negative value ("-05").
std::string TwoDigits(int64_t value) {
    std::string text = std::to_string(value < 0 ? -value : value);
    if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

// Truncation toward zero that stays defined for values an int cannot hold.
int TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

DateTime LocalEpoch() { return DateTime::UnixEpoch().ToLocalTime(); }

} // namespace

int64_t DateTimeUtils::GetTimeStamp() { return Engine::Current().Device().UtcNowMs(); }

int64_t DateTimeUtils::GetTimeStampForSecond() { return Engine::Current().Device().UtcNowMs() / 1000; }

int64_t DateTimeUtils::GetTimeStamp(bool local, bool second) {
    const IDeviceClock& device = Engine::Current().Device();
    // The epoch in local time takes the offset of 1970, local now today's: where they differ (a
    // zone in summer time, or one that moved) the local stamp differs from the UTC one by that.
    const int64_t epochOffsetMs = int64_t{device.Zone().OffsetAt(0)} * 1000;
    const int64_t milliseconds = local ? device.LocalNowMs() - epochOffsetMs : device.UtcNowMs();
    if (!second) return milliseconds;
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(milliseconds) / 1000.0));
}

DateTime DateTimeUtils::GetDateTime(int timeStamp) {
    if (std::to_string(timeStamp).size() == 10) return LocalEpoch().AddTicks(int64_t{timeStamp} * TimeSpan::kTicksPerSecond);
    return LocalEpoch().AddTicks(int64_t{timeStamp} * TimeSpan::kTicksPerMillisecond);
}

Result<DateTime> DateTimeUtils::GetDateTime(std::string_view timeStamp) {
    if (timeStamp.empty()) return MakeError("time stamp: empty text");
    for (char c : timeStamp) {
        if (c < '0' || c > '9') return MakeError("time stamp \"" + std::string(timeStamp) + "\": not digits only");
    }
    const std::string digits = std::string(timeStamp) + (timeStamp.size() == 10 ? "0000000" : "0000");
    // Compare as text first: a value beyond the last date may not even fit in 64 bits.
    const size_t firstNonZero = digits.find_first_not_of('0');
    const std::string significant = firstNonZero == std::string::npos ? "0" : digits.substr(firstNonZero);
    const std::string maxTicks = std::to_string(DateTime::kMaxTicks);
    if (significant.size() > maxTicks.size() || (significant.size() == maxTicks.size() && significant > maxTicks)) {
        return MakeError("time stamp \"" + std::string(timeStamp) + "\": beyond the last representable date");
    }
    const int64_t ticks = std::stoll(significant);
    const DateTime epoch = LocalEpoch();
    if (ticks > DateTime::kMaxTicks - epoch.Ticks()) {
        return MakeError("time stamp \"" + std::string(timeStamp) + "\": beyond the last representable date");
    }
    return epoch.AddTicks(ticks);
}

std::string DateTimeUtils::GetDateTimeToString(int timeStamp, std::string_view format) {
    return GetDateTime(timeStamp).ToString(format);
}

std::string DateTimeUtils::GetTimeCountDown(float seconds) {
    const TimeSpan span = TimeSpan::FromSeconds(seconds);
    return TwoDigits(span.Minutes()) + ":" + TwoDigits(span.Seconds());
}

std::string DateTimeUtils::GetTimeCountDownHours(float second) {
    const int hours = TruncateToInt(second / 3600.0f);
    const int minutes = TruncateToInt(std::fmod(second, 3600.0f) / 60.0f);
    const int seconds = TruncateToInt(std::fmod(second, 60.0f));
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

} // namespace nomlet
