#include "engine/TimeZone.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace nomlet {

namespace {

constexpr int64_t kDayMs = 86'400'000;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Bumped whenever this process changes its zone, so that no thread keeps an offset of the old one.
std::atomic<uint64_t> zoneGeneration{0};

int SystemOffsetAt(int64_t utcMs) {
    const std::time_t seconds = static_cast<std::time_t>(FloorDiv(utcMs, 1000));
    // Zones change their offsets only on whole seconds, and the clock is read many times a second:
    // the last second's answer serves until the second or the zone changes (localtime_r is a few
    // hundred instructions and a lock).
    struct Last {
        std::time_t seconds = 0;
        uint64_t generation = 0;
        int offset = 0;
        bool known = false;
    };
    thread_local Last last;
    const uint64_t generation = zoneGeneration.load(std::memory_order_acquire);
    if (last.known && last.seconds == seconds && last.generation == generation) return last.offset;
    std::tm local{};
    const int offset = localtime_r(&seconds, &local) ? static_cast<int>(local.tm_gmtoff) : 0;
    last = {seconds, generation, offset, true};
    return offset;
}

bool TwoDigits(std::string_view text, size_t at, int& out) {
    if (at + 2 > text.size()) return false;
    const char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    out = (a - '0') * 10 + (b - '0');
    return true;
}

std::filesystem::path ZoneDatabase() {
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path("/usr/share/zoneinfo");
}

} // namespace

TimeZone TimeZone::Fixed(int offsetSeconds) {
    assert(offsetSeconds >= kMinOffsetSeconds && offsetSeconds <= kMaxOffsetSeconds && "TimeZone: offset out of range");
    return TimeZone(offsetSeconds);
}

TimeZone TimeZone::System() { return TimeZone(std::nullopt); }

int TimeZone::OffsetAt(int64_t utcMs) const { return fixed_ ? *fixed_ : SystemOffsetAt(utcMs); }

int TimeZone::OffsetOfLocal(int64_t localMs) const {
    if (fixed_) return *fixed_;
    // The offsets on either side of a change near this reading; one of them maps it back onto
    // itself unless the reading falls in a skipped hour, and both do in a repeated hour.
    const int before = OffsetAt(localMs - kDayMs);
    const int after = OffsetAt(localMs + kDayMs);
    const bool beforeFits = OffsetAt(localMs - int64_t{before} * 1000) == before;
    const bool afterFits = OffsetAt(localMs - int64_t{after} * 1000) == after;
    if (beforeFits != afterFits) return beforeFits ? before : after;
    return std::min(before, after);
}

std::string TimeZone::Describe() const { return fixed_ ? "UTC" + FormatUtcOffset(*fixed_) : "the device's zone"; }

Result<int> TimeZone::ParseUtcOffset(std::string_view text) {
    const std::string quoted = "\"" + std::string(text) + "\"";
    int hours = 0, minutes = 0;
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || !TwoDigits(text, 1, hours) || text[3] != ':' ||
        !TwoDigits(text, 4, minutes)) {
        return MakeError("the UTC offset " + quoted + " is not of the form +HH:MM or -HH:MM");
    }
    if (minutes > 59) return MakeError("the UTC offset " + quoted + " has " + std::to_string(minutes) + " minutes (at most 59)");
    const int seconds = (text[0] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
    if (seconds < kMinOffsetSeconds || seconds > kMaxOffsetSeconds) {
        return MakeError("the UTC offset " + quoted + " is outside -12:00 to +14:00");
    }
    return seconds;
}

std::string TimeZone::FormatUtcOffset(int offsetSeconds) {
    const int magnitude = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", offsetSeconds < 0 ? '-' : '+', magnitude / 3600, magnitude % 3600 / 60);
    return buffer;
}

Status TimeZone::CheckZoneName(std::string_view name) {
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (name.empty() || name.size() > 64) return MakeError("the time zone " + quoted + " is not a zone name");
    // Only names of the database's form, so that the name cannot lead outside it.
    for (char c : name) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                             c == '_' || c == '-' || c == '+';
        if (!allowed) return MakeError("the time zone " + quoted + " is not a zone name (letters, digits, / _ - + only)");
    }
    if (name.front() == '/' || name.back() == '/' || name.find("//") != std::string_view::npos) {
        return MakeError("the time zone " + quoted + " is not a zone name");
    }
    const std::filesystem::path file = ZoneDatabase() / std::string(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return MakeError("the time zone " + quoted + " is unknown: " + file.string() + " does not exist");
    }
    // A zone file starts with "TZif"; only those four bytes are read.
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    if (!in.read(magic, sizeof magic) || std::string_view(magic, sizeof magic) != "TZif") {
        return MakeError("the time zone " + quoted + " is unknown: " + file.string() + " is not a zone file");
    }
    return Status::Ok();
}

Result<std::optional<std::string>> TimeZone::SetProcessZone(std::string_view name) {
    if (Status checked = CheckZoneName(name); !checked) return checked.error();
    std::optional<std::string> previous;
    if (const char* tz = std::getenv("TZ")) previous = tz;
    ::setenv("TZ", std::string(name).c_str(), 1);
    ::tzset();
    zoneGeneration.fetch_add(1, std::memory_order_release);
    return previous;
}

void TimeZone::RestoreProcessZone(const std::optional<std::string>& previous) {
    if (previous) {
        ::setenv("TZ", previous->c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
    zoneGeneration.fetch_add(1, std::memory_order_release);
}

} // namespace nomlet
