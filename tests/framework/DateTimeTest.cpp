/*
 * Checks a date type that counts in ticks: calendar fields, text formats, conversion between local
 * time and UTC, and arithmetic at the ends of its range. The first two tests run tables of cases
 * and print the failing date or format. Offsets are passed in as seconds, so no result depends on
 * the machine's time zone.
 */
#include <gtest/gtest.h>

#include "framework/DateTime.h"

namespace nomlet {
namespace {

TEST(DateTimeTest, CalendarFieldsRoundTrip) {
    const struct {
        // dayOfWeek counts from 0 for Sunday and dayOfYear from 1, so 1 March 2024 is day 31 + 29
        // + 1 = 61.
        int y, mo, d, h, mi, s, ms, dayOfWeek, dayOfYear;
    } dates[] = {
        {1, 1, 1, 0, 0, 0, 0, 1, 1},               // a Monday
        {1970, 1, 1, 0, 0, 0, 0, 4, 1},            // a Thursday
        {2000, 2, 29, 23, 59, 59, 999, 2, 60},     // leap day of a leap century
        {2023, 12, 31, 12, 30, 15, 250, 0, 365},   // a Sunday
        {2024, 3, 1, 0, 0, 0, 0, 5, 61},
        {9999, 12, 31, 23, 59, 59, 999, 5, 365},
    };
    for (const auto& x : dates) {
        const DateTime t(x.y, x.mo, x.d, x.h, x.mi, x.s, x.ms);
        EXPECT_EQ(t.Year(), x.y);
        EXPECT_EQ(t.Month(), x.mo);
        EXPECT_EQ(t.Day(), x.d);
        EXPECT_EQ(t.Hour(), x.h);
        EXPECT_EQ(t.Minute(), x.mi);
        EXPECT_EQ(t.Second(), x.s);
        EXPECT_EQ(t.Millisecond(), x.ms);
        EXPECT_EQ(t.DayOfWeek(), x.dayOfWeek) << x.y << "-" << x.mo << "-" << x.d;
        EXPECT_EQ(t.DayOfYear(), x.dayOfYear) << x.y << "-" << x.mo << "-" << x.d;
    }
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::kUnixEpochTicks);
}

TEST(DateTimeTest, CustomFormats) {
    const DateTime t(2024, 3, 5, 14, 7, 9, 45);
    // With 45 ms the fraction is 045: ff cuts it to 04 and f to 0, without rounding. Quoted or
    // backslashed letters are copied as text.
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2024-03-05 14:07:09"},
        {"yy/M/d H:m:s", "24/3/5 14:7:9"},
        {"hh:mm tt", "02:07 PM"},
        {"fff|ff|f|FFF", "045|04|0|045"},
        {"ddd dddd MMM MMMM", "Tue Tuesday Mar March"},
        {"'yyyy' \\d \"MM\"", "yyyy d MM"},
        {"yyyy年MM月dd日", "2024年03月05日"},
    };
    for (const auto& c : cases) EXPECT_EQ(t.ToString(c.format), c.text) << c.format;
}

TEST(DateTimeTest, ConversionsFollowKindAndOffset) {
    const DateTime local(2024, 1, 1, 6, 0, 0, 0, DateTimeKind::Local);
    // Eight hours before 06:00 is 22:00 on the day before, which here also changes the month and
    // year.
    const DateTime utc = local.ToUniversalTime(8 * 3600);
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(utc.ToString("yyyy-MM-dd HH"), "2023-12-31 22");
    // Already UTC: unchanged whatever the offset; unspecified counts as local.
    EXPECT_EQ(utc.ToUniversalTime(3600), utc);
    EXPECT_EQ(DateTime(2024, 1, 1, 6).ToUniversalTime(8 * 3600), utc);
    EXPECT_EQ(utc.ToLocalTime(8 * 3600), local);
    // Arithmetic clamps to the representable range.
    EXPECT_EQ(DateTime(1, 1, 1).AddDays(-1).Ticks(), 0);
    EXPECT_EQ(DateTime(9999, 12, 31).AddDays(2).Ticks(), DateTime::kMaxTicks);
    // Two days, not one, because 29 February 2024 lies between them.
    EXPECT_EQ((DateTime(2024, 3, 1) - DateTime(2024, 2, 28)).TotalDays(), 2.0);
}

} // namespace
} // namespace nomlet
