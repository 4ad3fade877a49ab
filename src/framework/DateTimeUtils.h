#pragma once
// Unix time stamps from the device clock, conversion of stamps to local dates, and count-down
// texts. The device clock is the running engine's, never the system's directly.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Result.h"
#include "framework/DateTime.h"

namespace nomlet {

class DateTimeUtils {
public:
    DateTimeUtils() = delete;

    // Device UTC now, in whole milliseconds / whole seconds since the Unix epoch.
    static int64_t GetTimeStamp();
    static int64_t GetTimeStampForSecond();
    // Local now minus the epoch in local time, or UTC now minus the epoch; in seconds or
    // milliseconds, rounded to the nearest integer (halves to even).
    static int64_t GetTimeStamp(bool local, bool second);

    // The epoch in local time plus `timeStamp` seconds when its decimal text has exactly 10
    // characters, else plus `timeStamp` milliseconds.
    static DateTime GetDateTime(int timeStamp);
    // The same for a stamp given as text, which must be digits only.
    static Result<DateTime> GetDateTime(std::string_view timeStamp);
    static std::string GetDateTimeToString(int timeStamp, std::string_view format);

    // "mm:ss" of the minutes of the hour and seconds of the minute: 3725 s give "02:05".
    static std::string GetTimeCountDown(float seconds);
    // "hh:mm:ss" with hours not capped at 24: 3725 s give "01:02:05", 90000 s give "25:00:00".
    static std::string GetTimeCountDownHours(float second);
};

} // namespace nomlet
