/*
 * Checks the conversion between HTTP date text and Unix time in milliseconds in both directions.
 * Reading is tested with a table of accepted and refused texts, and writing with fixed results and
 * a round trip back through the parser.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/HttpDate.h"

namespace nomlet {
namespace {

constexpr int64_t k1994 = 784111777000; // 1994-11-06 08:49:37 UTC

TEST(HttpDateTest, ReadsTheThreeFormsHttpAllows) {
    struct Row {
        const char* text;
        // Empty means that Parse must refuse the text.
        std::optional<int64_t> unixMs;
    };
    const Row rows[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", k1994},
        {"Sunday, 06-Nov-94 08:49:37 GMT", k1994},
        {"Sun Nov  6 08:49:37 1994", k1994},
        {"Fri, 18 Dec 2026 03:06:35 GMT", 1797563195000},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
        {"Thu, 29 Feb 2024 23:59:59 GMT", 1709251199000},
        {"Wed, 31 Dec 2025 23:59:60 GMT", 1767225599000}, // a leap second is the minute's last second
        // Not HTTP dates, or days that do not exist.
        {"", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 UTC", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 GMT ", std::nullopt},
        {"Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 8:49:37 GMT", std::nullopt},
        {"Sun, 06 Nvm 1994 08:49:37 GMT", std::nullopt},
        {"Mon, 29 Feb 2027 10:00:00 GMT", std::nullopt},
        {"Mon, 31 Apr 2027 10:00:00 GMT", std::nullopt},
        {"Mon, 12 Apr 2027 24:00:00 GMT", std::nullopt},
        {"Mon, 12 Apr 2027 10:60:00 GMT", std::nullopt},
        {"2026-12-18T03:06:35Z", std::nullopt},
    };
    // Quotes around the text make the empty row and the one with a trailing space readable in a
    // failure.
    for (const Row& row : rows) EXPECT_EQ(HttpDate::Parse(row.text), row.unixMs) << '"' << row.text << '"';
}

TEST(HttpDateTest, WritesThePreferredFormAndReadsItBack) {
    // The format has whole seconds only: 999 ms more still gives :37, so the fraction is dropped
    // and not rounded up.
    EXPECT_EQ(HttpDate::Format(k1994 + 999), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(HttpDate::Format(0), "Thu, 01 Jan 1970 00:00:00 GMT");
    // All three are whole seconds, as a fraction would not survive the round trip. They include a
    // leap day, 29 Feb 2000, and the last second of 2099.
    for (int64_t ms : {int64_t{951782400000}, int64_t{1797563195000}, int64_t{4102444799000}}) {
        EXPECT_EQ(HttpDate::Parse(HttpDate::Format(ms)), ms) << HttpDate::Format(ms);
    }
}

} // namespace
} // namespace nomlet
