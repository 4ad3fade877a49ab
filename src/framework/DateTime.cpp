/*
 * Turns calendar fields into one tick count and back, shifts it, converts it between local time
 * and UTC, and formats it. The fields are worked out afresh from ticks_ on each call, the date
 * through a day number counted from 1970. Shifts and zone conversions go through Add, which clamps
 * at both ends of the range. The device clock and zone come from the running engine, so Now,
 * UtcNow and conversions without an explicit offset need one.
 */
#include "framework/DateTime.h"

#include <algorithm>
#include <cassert>

#include "engine/CivilDate.h"
#include "engine/Engine.h"

namespace nomlet {

namespace {

// Bridges the two day counts: 719162 days of 864,000,000,000 ticks make kUnixEpochTicks.
constexpr int64_t kDaysTo1970 = 719'162; // 0001-01-01 to 1970-01-01

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Pads to at least the given digits and never cuts; the sign stays outside the padding, so -5 with
// 2 digits gives "-05".
std::string Padded(int64_t value, int digits) {
    std::string text = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

int64_t ClampTicks(int64_t ticks) { return std::clamp<int64_t>(ticks, 0, DateTime::kMaxTicks); }

// Milliseconds since the Unix epoch of a reading (UTC or local alike), rounded down.
int64_t EpochMs(int64_t ticks) {
    const int64_t since = ticks - DateTime::kUnixEpochTicks;
    // Division truncates toward zero, so a negative remainder takes one more off: one tick before
    // the epoch gives 0 - 1 = -1 ms.
    return since / TimeSpan::kTicksPerMillisecond - (since % TimeSpan::kTicksPerMillisecond < 0);
}

const TimeZone& DeviceZone() { return Engine::Current().Device().Zone(); }

} // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : kind_(kind) {
    const bool valid = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                       day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
                       second >= 0 && second < 60 && millisecond >= 0 && millisecond < 1000;
    assert(valid && "DateTime: fields out of range");
    // Where asserts are compiled out, ticks_ keeps its initial 0, while kind_ is already the
    // requested one.
    if (!valid) return;
    const int64_t days = civil::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
    ticks_ = days * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour + minute * TimeSpan::kTicksPerMinute +
             second * TimeSpan::kTicksPerSecond + millisecond * TimeSpan::kTicksPerMillisecond;
}

DateTime DateTime::UtcNow() { return FromUnixTimeMilliseconds(Engine::Current().Device().UtcNowMs()); }

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::FromUnixTimeMilliseconds(int64_t milliseconds) {
    // Clamped first, so that the conversion to ticks cannot overflow.
    constexpr int64_t kFirstMs = -kUnixEpochTicks / TimeSpan::kTicksPerMillisecond;
    // The division drops the sub-millisecond rest of kMaxTicks, so the latest result ends in .999.
    constexpr int64_t kLastMs = (kMaxTicks - kUnixEpochTicks) / TimeSpan::kTicksPerMillisecond;
    return UnixEpoch().Add(TimeSpan(std::clamp(milliseconds, kFirstMs, kLastMs) * TimeSpan::kTicksPerMillisecond));
}

bool DateTime::IsLeapYear(int year) { return civil::IsLeapYear(year); }

int DateTime::DaysInMonth(int year, int month) {
    // A month outside 1 to 12 has 0 days, so no day can be valid in it.
    if (month < 1 || month > 12) return 0;
    return civil::DaysInMonth(year, month);
}

DateTime::Civil DateTime::ToCivil() const {
    int64_t y = 0;
    unsigned m = 0, d = 0;
    civil::CivilFromDays(ticks_ / TimeSpan::kTicksPerDay - kDaysTo1970, y, m, d);
    return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

int DateTime::Year() const { return ToCivil().year; }
int DateTime::Month() const { return ToCivil().month; }
int DateTime::Day() const { return ToCivil().day; }

// Day number plus one, modulo 7: 1970-01-01 is day 719162, and 719163 % 7 = 4, a Thursday.
int DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<int>((ticks_ / TimeSpan::kTicksPerDay + 1) % 7);
}

// Distance from January 1 of the same year, plus one: February 1 gives 31 + 1 = 32.
int DateTime::DayOfYear() const {
    const Civil c = ToCivil();
    return static_cast<int>(civil::DaysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) -
                            civil::DaysFromCivil(c.year, 1, 1)) +
           1;
}

DateTime DateTime::Add(TimeSpan span) const {
    const int64_t delta = span.Ticks();
    // Clamp before adding so that the sum cannot overflow.
    if (delta > kMaxTicks - ticks_) return DateTime(kMaxTicks, kind_);
    // Negates ticks_ and not delta, because the smallest 64-bit value has no positive counterpart.
    if (delta < -ticks_) return DateTime(0, kind_);
    return DateTime(ClampTicks(ticks_ + delta), kind_);
}

// Add keeps the source's kind, so its ticks are wrapped again as Utc: local 12:00 with offset 7200
// gives 10:00 UTC. The offset is widened before multiplying, as 7200 seconds in ticks already
// exceed an int.
DateTime DateTime::ToUniversalTime(int utcOffsetSeconds) const {
    if (kind_ == DateTimeKind::Utc) return *this;
    return DateTime(Add(TimeSpan(-int64_t{utcOffsetSeconds} * TimeSpan::kTicksPerSecond)).ticks_, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime(int utcOffsetSeconds) const {
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime(Add(TimeSpan(int64_t{utcOffsetSeconds} * TimeSpan::kTicksPerSecond)).ticks_, DateTimeKind::Local);
}

// The milliseconds passed here are a wall-clock reading counted as if it were UTC, not a real
// instant; the zone works out the offset from that reading.
int DateTime::DeviceOffsetOfLocal() const { return DeviceZone().OffsetOfLocal(EpochMs(ticks_)); }

int DateTime::DeviceOffsetAtUtc() const { return DeviceZone().OffsetAt(EpochMs(ticks_)); }

// Testing the kind first means a value already in UTC never asks the engine for its zone.
DateTime DateTime::ToUniversalTime() const {
    return kind_ == DateTimeKind::Utc ? *this : ToUniversalTime(DeviceOffsetOfLocal());
}

DateTime DateTime::ToLocalTime() const {
    return kind_ == DateTimeKind::Local ? *this : ToLocalTime(DeviceOffsetAtUtc());
}

// Reads the format as runs of one repeated character; the run's length picks the width or the
// short or full name. Names are always the English ones from the tables above.
std::string DateTime::ToString(std::string_view format) const {
    const Civil c = ToCivil();
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        const char ch = format[i];
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == ch) ++run;
        const int n = static_cast<int>(run);
        switch (ch) {
        case 'y':
            // For 2005, "y" gives "5", "yy" gives "05", and three or more letters give the whole
            // year.
            out += n <= 2 ? Padded(c.year % 100, n) : Padded(c.year, n);
            break;
        case 'M':
            if (n <= 2) out += Padded(c.month, n);
            else if (n == 3) out += std::string(kMonthNames[c.month - 1]).substr(0, 3);
            else out += kMonthNames[c.month - 1];
            break;
        case 'd':
            if (n <= 2) out += Padded(c.day, n);
            else if (n == 3) out += std::string(kDayNames[DayOfWeek()]).substr(0, 3);
            else out += kDayNames[DayOfWeek()];
            break;
        case 'H':
            // Runs longer than two still print two digits, so "HHHH" reads like "HH".
            out += Padded(Hour(), std::min(n, 2));
            break;
        case 'h':
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            out += Padded(Hour() % 12 == 0 ? 12 : Hour() % 12, std::min(n, 2));
            break;
        case 'm':
            out += Padded(Minute(), std::min(n, 2));
            break;
        case 's':
            out += Padded(Second(), std::min(n, 2));
            break;
        case 'f':
        case 'F': {
            const int digits = std::min(n, 7);
            // Padding to all 7 digits before cutting keeps leading zeros: 50 ms is 500000 ticks,
            // "0500000", and "fff" gives "050". Digits are cut, not rounded.
            std::string fraction = Padded(ticks_ % TimeSpan::kTicksPerSecond, 7).substr(0, static_cast<size_t>(digits));
            // "F" drops trailing zeros, so 50 ms under "FFF" gives "05" and a whole second gives
            // nothing.
            if (ch == 'F') {
                while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
            }
            out += fraction;
            break;
        }
        case 't':
            out += n == 1 ? (Hour() < 12 ? "A" : "P") : (Hour() < 12 ? "AM" : "PM");
            break;
        case '\'':
        case '"': {
            // A quoted literal runs to the matching quote; the run length does not matter here.
            size_t end = format.find(ch, i + 1);
            // Without a closing quote the rest of the format is literal, and the index set below
            // then ends the loop.
            if (end == std::string_view::npos) end = format.size();
            out.append(format.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        case '\\':
            // A backslash at the very end prints nothing. Only one pair is consumed, whatever the
            // run length, so two backslashes print one.
            if (i + 1 < format.size()) out += format[i + 1];
            i += 2;
            continue;
        default:
            out.append(run, ch);
            break;
        }
        // Quotes and escapes set the index themselves and skip this step.
        i += run;
    }
    return out;
}

} // namespace nomlet
