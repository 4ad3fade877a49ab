#pragma once
// HTTP dates (the Date, Last-Modified and Expires fields), always in UTC. Reading accepts the
// three forms HTTP allows: the preferred "Sun, 06 Nov 1994 08:49:37 GMT" and the obsolete
// "Sunday, 06-Nov-94 08:49:37 GMT" and "Sun Nov  6 08:49:37 1994"; writing gives the first.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nomlet {

class HttpDate {
public:
    // Milliseconds since 1970-01-01 00:00:00 UTC; nothing when the text is not an HTTP date or
    // names a day that does not exist.
    static std::optional<int64_t> Parse(std::string_view text);
    // Whole seconds are written; milliseconds are dropped. Dates before 1970 are not written.
    static std::string Format(int64_t unixMs);
};

} // namespace nomlet
