#include "save/IsoDateTime.h"

#include "engine/Engine.h"

namespace nomlet {

namespace {

// Days since 0001-01-01 of a proleptic Gregorian date (after H. Hinnant's days_from_civil,
// shifted from the Unix epoch to year 1).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    constexpr int64_t kDaysFromYear1ToUnixEpoch = 719'162;
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468 + kDaysFromYear1ToUnixEpoch;
}

// Reads exactly `width` digits at `pos`.
bool Digits(std::string_view text, size_t& pos, size_t width, int& out) {
    if (pos + width > text.size()) return false;
    int value = 0;
    for (size_t i = 0; i < width; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += width;
    out = value;
    return true;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// The writing side runs in the save pass and is marked hot (see SaveDocManager::RunPass).
// Digits written by hand, straight into the caller's room: the save pass formats every date of a
// dirty document on the main thread, and the printf machinery's code and locale data cost more
// than the text itself when they are not in the caches.
[[gnu::hot]] char* PutDigits(char* out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

[[gnu::hot]] char* PutOffset(char* out, int offsetSeconds) {
    const int magnitude = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    *out++ = offsetSeconds < 0 ? '-' : '+';
    out = PutDigits(out, magnitude / 3600 % 100, 2);
    *out++ = ':';
    return PutDigits(out, magnitude % 3600 / 60, 2);
}

[[gnu::hot]] int DeviceOffsetFor(const DateTime& value) {
    const bool zoned = value.Kind() == DateTimeKind::Local && Engine::HasCurrent();
    return zoned ? value.DeviceOffsetOfLocal() : 0;
}

} // namespace

std::string FormatIsoDateTime(const DateTime& value) { return FormatIsoDateTime(value, DeviceOffsetFor(value)); }

void AppendIsoDateTime(std::string& out, const DateTime& value) { AppendIsoDateTime(out, value, DeviceOffsetFor(value)); }

std::optional<DateTime> ParseIsoDateTime(std::string_view text) {
    std::optional<DateTime> parsed = ParseIsoDateTime(text, 0);
    // A text with an offset was read as a local time at offset 0, which is its UTC instant; the
    // device zone then gives that instant's own offset.
    if (parsed && parsed->Kind() == DateTimeKind::Local && Engine::HasCurrent()) {
        return DateTime(parsed->Ticks(), DateTimeKind::Utc).ToLocalTime();
    }
    return parsed;
}

std::string FormatIsoDateTime(const DateTime& value, int deviceOffsetSeconds) {
    std::string out;
    AppendIsoDateTime(out, value, deviceOffsetSeconds);
    return out;
}

void AppendIsoDateTime(std::string& out, const DateTime& value, int deviceOffsetSeconds) {
    char text[kMaxIsoDateTimeSize];
    out.append(text, WriteIsoDateTime(text, value, deviceOffsetSeconds));
}

[[gnu::hot]] char* WriteIsoDateTime(char* out, const DateTime& value) { return WriteIsoDateTime(out, value, DeviceOffsetFor(value)); }

[[gnu::hot]] char* WriteIsoDateTime(char* out, const DateTime& value, int deviceOffsetSeconds) {
    out = PutDigits(out, value.Year(), 4);
    *out++ = '-';
    out = PutDigits(out, value.Month(), 2);
    *out++ = '-';
    out = PutDigits(out, value.Day(), 2);
    *out++ = 'T';
    out = PutDigits(out, value.Hour(), 2);
    *out++ = ':';
    out = PutDigits(out, value.Minute(), 2);
    *out++ = ':';
    out = PutDigits(out, value.Second(), 2);
    int fraction = static_cast<int>(value.Ticks() % TimeSpan::kTicksPerSecond);
    if (fraction != 0) {
        int width = 7;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --width;
        }
        *out++ = '.';
        out = PutDigits(out, fraction, width);
    }
    switch (value.Kind()) {
    case DateTimeKind::Utc: *out++ = 'Z'; break;
    case DateTimeKind::Local: out = PutOffset(out, deviceOffsetSeconds); break;
    case DateTimeKind::Unspecified: break;
    }
    return out;
}

std::optional<DateTime> ParseIsoDateTime(std::string_view text, int deviceOffsetSeconds) {
    size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!Digits(text, pos, 4, year) || !Expect(text, pos, '-') || !Digits(text, pos, 2, month) ||
        !Expect(text, pos, '-') || !Digits(text, pos, 2, day)) {
        return std::nullopt;
    }
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DateTime::DaysInMonth(year, month)) return std::nullopt;
    int64_t subTicks = 0;
    if (pos < text.size() && text[pos] == 'T') {
        ++pos;
        if (!Digits(text, pos, 2, hour) || !Expect(text, pos, ':') || !Digits(text, pos, 2, minute)) return std::nullopt;
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!Digits(text, pos, 2, second)) return std::nullopt;
            if (pos < text.size() && text[pos] == '.') {
                ++pos;
                const size_t start = pos;
                int64_t scale = TimeSpan::kTicksPerSecond;
                while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                    // Digits below a tick are dropped.
                    if (scale > 1) {
                        scale /= 10;
                        subTicks += (text[pos] - '0') * scale;
                    }
                    ++pos;
                }
                if (pos == start) return std::nullopt;
            }
        }
        if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    }
    const int64_t ticks = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) *
                              TimeSpan::kTicksPerDay +
                          (int64_t{hour} * 3600 + minute * 60 + second) * TimeSpan::kTicksPerSecond + subTicks;
    if (pos == text.size()) return DateTime(ticks, DateTimeKind::Unspecified);
    if (text[pos] == 'Z' && pos + 1 == text.size()) return DateTime(ticks, DateTimeKind::Utc);
    if (text[pos] != '+' && text[pos] != '-') return std::nullopt;
    const int sign = text[pos] == '-' ? -1 : 1;
    ++pos;
    int offsetHours = 0, offsetMinutes = 0;
    if (!Digits(text, pos, 2, offsetHours) || !Expect(text, pos, ':') || !Digits(text, pos, 2, offsetMinutes) ||
        pos != text.size() || offsetHours > 14 || offsetMinutes > 59) {
        return std::nullopt;
    }
    const int offset = sign * (offsetHours * 3600 + offsetMinutes * 60);
    // The instant, then the device's local reading of it.
    return DateTime(ticks, DateTimeKind::Local).ToUniversalTime(offset).ToLocalTime(deviceOffsetSeconds);
}

} // namespace nomlet
