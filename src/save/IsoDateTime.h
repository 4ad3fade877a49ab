#pragma once
// The text form of date-times in the save documents and backend messages (ISO 8601):
//   local time     "2026-12-18T11:06:35.25+08:00"  (the device's UTC offset appended)
//   UTC            "2026-12-18T03:06:35.25Z"
//   unspecified    "0001-01-01T00:00:00"           (the zero date, for one)
// Fractions of a second take up to seven digits, trailing zeros dropped. A text with an offset
// is read as that instant in the device's local time; "Z" gives UTC; no suffix gives an
// unspecified time with the digits as written.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "framework/DateTime.h"

namespace nomlet {

// With the running engine's device zone: a local time carries the offset its zone had at that
// moment (a winter time "+01:00", a summer one "+02:00" in Berlin), and a text with an offset
// becomes the device's reading of that instant. Without an engine (tools) the zone is UTC.
std::string FormatIsoDateTime(const DateTime& value);
// The same text appended to `out` (no allocation once `out` has room).
void AppendIsoDateTime(std::string& out, const DateTime& value);
std::optional<DateTime> ParseIsoDateTime(std::string_view text);

// The same with a fixed device offset (local minus UTC, seconds).
std::string FormatIsoDateTime(const DateTime& value, int deviceOffsetSeconds);
void AppendIsoDateTime(std::string& out, const DateTime& value, int deviceOffsetSeconds);

// The same text into the room at `out` (at least kMaxIsoDateTimeSize bytes); returns its end.
inline constexpr size_t kMaxIsoDateTimeSize = 40;
char* WriteIsoDateTime(char* out, const DateTime& value);
char* WriteIsoDateTime(char* out, const DateTime& value, int deviceOffsetSeconds);
std::optional<DateTime> ParseIsoDateTime(std::string_view text, int deviceOffsetSeconds);

} // namespace nomlet
