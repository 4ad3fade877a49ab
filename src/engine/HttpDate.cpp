/*
 * Converts between HTTP date text and milliseconds since 1970. Parsing tries three fixed layouts
 * in turn, each with a fresh cursor over the whole text, and passes the first full match to one
 * range check and conversion. Formatting goes the other way with plain day arithmetic. Both
 * directions use the same name tables, so the order of their entries matters.
 */
#include "engine/HttpDate.h"

#include "engine/CivilDate.h"

#include <array>
#include <cstdio>

namespace nomlet {

namespace {

// An index here is the month minus one: parsing adds 1 to it and formatting subtracts 1.
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Monday must stay first, since Format computes its index on that basis. The entries are string
// literals, so data() is NUL-terminated and can go to "%s".
constexpr std::array<std::string_view, 7> kShortDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 7> kLongDays = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                                       "Friday", "Saturday", "Sunday"};

// Reads the text from left to right; every step fails once anything did not match.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Consumes the text only on a match, which lets OneOf try one name after another from the same
    // position.
    bool Literal(std::string_view expected) {
        if (!text_.starts_with(expected)) return false;
        text_.remove_prefix(expected.size());
        return true;
    }
    // Exactly `digits` decimal digits.
    bool Number(int digits, int& out) {
        // The length is checked before any indexing, and neither the text nor `out` changes on
        // failure. Signs and spaces are refused, so a parsed number is never negative.
        if (text_.size() < static_cast<size_t>(digits)) return false;
        int value = 0;
        for (int i = 0; i < digits; ++i) {
            const char c = text_[static_cast<size_t>(i)];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        text_.remove_prefix(static_cast<size_t>(digits));
        out = value;
        return true;
    }
    template <size_t N>
    bool OneOf(const std::array<std::string_view, N>& names, int& index) {
        for (size_t i = 0; i < N; ++i) {
            if (Literal(names[i])) {
                index = static_cast<int>(i);
                return true;
            }
        }
        return false;
    }
    bool Time(int& hour, int& minute, int& second) {
        return Number(2, hour) && Literal(":") && Number(2, minute) && Literal(":") && Number(2, second);
    }
    bool AtEnd() const { return text_.empty(); }

private:
    std::string_view text_;
};

// Returns nothing for out-of-range fields. The month is tested before DaysInMonth is asked about
// it. Example: 1970-01-02 00:00:01 is day 1, giving 86,400,000 + 1,000 = 86,401,000.
std::optional<int64_t> ToUnixMs(int64_t year, int month, int day, int hour, int minute, int second) {
    // HTTP allows a leap second (60); it is read as the last second of its minute.
    if (month < 1 || month > 12 || day < 1 || day > civil::DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    if (second == 60) second = 59;
    const int64_t days = civil::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return ((days * 24 + hour) * 60 + minute) * 60'000 + second * 1000LL;
}

} // namespace

std::optional<int64_t> HttpDate::Parse(std::string_view text) {
    int dayName = 0, day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    {
        // IMF-fixdate: "Sun, 06 Nov 1994 08:49:37 GMT"
        Reader r(text);
        // The weekday must be a known name but is not compared with the date. "Sunday, ..."
        // matches "Sun" here, then fails at ", " and falls through to the next form.
        if (r.OneOf(kShortDays, dayName) && r.Literal(", ") && r.Number(2, day) && r.Literal(" ") &&
            r.OneOf(kMonths, month) && r.Literal(" ") && r.Number(4, year) && r.Literal(" ") &&
            r.Time(hour, minute, second) && r.Literal(" GMT") && r.AtEnd()) {
            return ToUnixMs(year, month + 1, day, hour, minute, second);
        }
    }
    {
        // RFC 850: "Sunday, 06-Nov-94 08:49:37 GMT"; two-digit years below 50 are read as 20xx,
        // the others as 19xx.
        Reader r(text);
        // A year of 49 becomes 2049, and 50 becomes 1950.
        if (r.OneOf(kLongDays, dayName) && r.Literal(", ") && r.Number(2, day) && r.Literal("-") &&
            r.OneOf(kMonths, month) && r.Literal("-") && r.Number(2, year) && r.Literal(" ") &&
            r.Time(hour, minute, second) && r.Literal(" GMT") && r.AtEnd()) {
            return ToUnixMs(year < 50 ? 2000 + year : 1900 + year, month + 1, day, hour, minute, second);
        }
    }
    {
        // asctime: "Sun Nov  6 08:49:37 1994" (a one-digit day is padded with a space)
        Reader r(text);
        // The first space after the month is already consumed, so a second one means a one-digit
        // day: "Nov  6" reads one digit, "Nov 16" two.
        if (r.OneOf(kShortDays, dayName) && r.Literal(" ") && r.OneOf(kMonths, month) && r.Literal(" ") &&
            (r.Literal(" ") ? r.Number(1, day) : r.Number(2, day)) && r.Literal(" ") && r.Time(hour, minute, second) &&
            r.Literal(" ") && r.Number(4, year) && r.AtEnd()) {
            return ToUnixMs(year, month + 1, day, hour, minute, second);
        }
    }
    return std::nullopt;
}

std::string HttpDate::Format(int64_t unixMs) {
    // Clamping to the epoch also keeps the remainders below, and thus the weekday index, from
    // going negative.
    if (unixMs < 0) unixMs = 0;
    const int64_t seconds = unixMs / 1000;
    const int64_t days = seconds / 86'400;
    const int64_t ofDay = seconds % 86'400;
    int64_t year = 0;
    unsigned month = 0, day = 0;
    civil::CivilFromDays(days, year, month, day);
    // Day 0 gives index 3, "Thu".
    const auto weekday = static_cast<size_t>((days + 3) % 7); // 1970-01-01 was a Thursday
    // The usual text takes 29 characters plus the NUL; the rest leaves room for years longer than
    // four digits.
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02u %s %04lld %02lld:%02lld:%02lld GMT", kShortDays[weekday].data(), day,
                  kMonths[month - 1].data(), static_cast<long long>(year), static_cast<long long>(ofDay / 3600),
                  static_cast<long long>(ofDay / 60 % 60), static_cast<long long>(ofDay % 60));
    return text;
}

} // namespace nomlet
