#pragma once
// The rules that turn a UTC instant into the device's local reading and back: a fixed offset, or
// the process's zone (the TZ variable, else /etc/localtime) through the C library, daylight saving
// included, so that every instant gets the offset that held at that instant. A small value type.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace nomlet {

class TimeZone {
public:
    // The offsets real zones use lie between these (UTC-12:00 to UTC+14:00).
    static constexpr int kMinOffsetSeconds = -12 * 3600;
    static constexpr int kMaxOffsetSeconds = 14 * 3600;

    // A zone that is `offsetSeconds` (local minus UTC) ahead of UTC all year; the offset must lie
    // within the range above (asserted).
    static TimeZone Fixed(int offsetSeconds);
    // The process's zone as the C library sees it.
    static TimeZone System();

    bool IsFixed() const { return fixed_.has_value(); }
    // Local minus UTC, in seconds, at the instant `utcMs` (milliseconds since the Unix epoch).
    int OffsetAt(int64_t utcMs) const;
    // The offset that maps the local reading `localMs` back to UTC. A reading that happens twice (the
    // hour a clock is set back) or never (the hour it skips) takes the smaller, standard, offset.
    int OffsetOfLocal(int64_t localMs) const;
    // "UTC+08:00" for a fixed zone, "the device's zone" otherwise.
    std::string Describe() const;

    // "+08:00", "-05:30": a sign, two digits of hours and two of minutes, within the range above.
    static Result<int> ParseUtcOffset(std::string_view text);
    // "+08:00" of an offset in seconds (seconds of a minute are dropped).
    static std::string FormatUtcOffset(int offsetSeconds);
    // An IANA zone name ("Asia/Shanghai") that the zone database of this machine holds.
    static Status CheckZoneName(std::string_view name);
    // Makes the zone `name` (checked first) the process's zone, through TZ, and returns the value TZ
    // had before (none when it was unset) for RestoreProcessZone. Call it while no other thread
    // reads the clock.
    static Result<std::optional<std::string>> SetProcessZone(std::string_view name);
    static void RestoreProcessZone(const std::optional<std::string>& previous);

private:
    explicit TimeZone(std::optional<int> fixed) : fixed_(fixed) {}

    std::optional<int> fixed_; // none: the process's zone
};

} // namespace nomlet
