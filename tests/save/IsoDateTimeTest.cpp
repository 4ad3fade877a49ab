/*
 * Checks writing date-times as ISO 8601 text and reading them back. The kind decides the ending:
 * local times carry an offset, UTC times a Z and unspecified times nothing. Most tests pass the
 * device offset in seconds; one leaves it out and relies on the zone of the running engine's
 * device clock. Reading text that carries an offset converts it to the device's local time.
 */
#include "save/IsoDateTime.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "support/ScopedProcessZone.h"

namespace nomlet {
namespace {

struct FormatCase {
    DateTime value;
    int deviceOffset;
    const char* text;
};

TEST(IsoDateTimeTest, FormatsEachKind) {
    // A tick is 100 ns, so fractions have up to seven digits and trailing zeros are dropped: 250
    // ms gives .25, and 10 ticks give .000001. A zero fraction leaves out the point as well.
    const FormatCase cases[] = {
        {DateTime(), 0, "0001-01-01T00:00:00"},
        {DateTime(2026, 12, 18, 11, 6, 35, 0, DateTimeKind::Local), 8 * 3600, "2026-12-18T11:06:35+08:00"},
        {DateTime(2026, 12, 18, 11, 6, 35, 250, DateTimeKind::Local), -(5 * 3600 + 30 * 60), "2026-12-18T11:06:35.25-05:30"},
        {DateTime(2026, 12, 18, 3, 6, 35, 0, DateTimeKind::Utc), 8 * 3600, "2026-12-18T03:06:35Z"},
        {DateTime(2026, 1, 2, 3, 4, 5, 0, DateTimeKind::Unspecified).AddTicks(1234567), 0, "2026-01-02T03:04:05.1234567"},
        {DateTime(2026, 1, 2, 3, 4, 5, 0, DateTimeKind::Local).AddTicks(10), 0, "2026-01-02T03:04:05.000001+00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatIsoDateTime(c.value, c.deviceOffset), c.text);
}

TEST(IsoDateTimeTest, ReadsBackWhatItWrites) {
    const int offset = 8 * 3600;
    // The values include the default date, a leap day and the last second of year 9999. The first
    // February time has 999 ms plus 9999 ticks, which needs all seven digits, .9999999.
    for (DateTime value : {DateTime(), DateTime(2026, 2, 28, 23, 59, 59, 999, DateTimeKind::Local).AddTicks(9999),
                           DateTime(2024, 2, 29, 0, 0, 0, 0, DateTimeKind::Utc),
                           DateTime(9999, 12, 31, 23, 59, 59, 0, DateTimeKind::Unspecified)}) {
        auto parsed = ParseIsoDateTime(FormatIsoDateTime(value, offset), offset);
        ASSERT_TRUE(parsed.has_value()) << FormatIsoDateTime(value, offset);
        EXPECT_EQ(parsed->Ticks(), value.Ticks());
        EXPECT_EQ(parsed->Kind(), value.Kind());
    }
}

TEST(IsoDateTimeTest, OffsetTextBecomesTheDevicesLocalTime) {
    // Written on a device at UTC+8, read on one at UTC+1: the same instant, seven hours earlier
    // on the wall clock.
    auto parsed = ParseIsoDateTime("2026-12-18T11:06:35+08:00", 3600);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->Kind(), DateTimeKind::Local);
    // 11:06:35 at +08:00 is 03:06:35 UTC, and one hour added for the device gives 04:06:35.
    EXPECT_EQ(*parsed, DateTime(2026, 12, 18, 4, 6, 35));
}

TEST(IsoDateTimeTest, DeviceZoneGivesEachStoredTimeTheOffsetOfItsOwnDate) {
    // A Berlin device in summer writes a winter time with the winter offset, and reads a text
    // written in Shanghai as the Berlin reading of that instant, summer or winter.
    test::ScopedProcessZone berlin("Europe/Berlin");
    EngineOptions options;
    // The process zone is switched before this line, so the system zone read here is Berlin.
    options.deviceClock = std::make_unique<ManualDeviceClock>(1781000000000 /* June 2026 */, TimeZone::System());
    Engine engine(std::move(options));
    // The calls from here on pass no offset. The clock stands in June, yet the January time gets
    // +01:00, so the offset depends on the value's own date and not on the current one.
    EXPECT_EQ(FormatIsoDateTime(DateTime(2026, 1, 15, 12, 0, 0, 0, DateTimeKind::Local)), "2026-01-15T12:00:00+01:00");
    EXPECT_EQ(FormatIsoDateTime(DateTime(2026, 7, 15, 12, 0, 0, 0, DateTimeKind::Local)), "2026-07-15T12:00:00+02:00");
    EXPECT_EQ(FormatIsoDateTime(DateTime(2026, 7, 15, 12, 0, 0, 0, DateTimeKind::Utc)), "2026-07-15T12:00:00Z");
    // 20:00 at +08:00 is 12:00 UTC, read as 13:00 in January and 14:00 in July.
    EXPECT_EQ(ParseIsoDateTime("2026-01-15T20:00:00+08:00"), DateTime(2026, 1, 15, 13, 0, 0));
    EXPECT_EQ(ParseIsoDateTime("2026-07-15T20:00:00+08:00"), DateTime(2026, 7, 15, 14, 0, 0));
    EXPECT_EQ(DateTime(2026, 1, 15, 12, 0, 0, 0, DateTimeKind::Utc).ToLocalTime(), DateTime(2026, 1, 15, 13, 0, 0));
    EXPECT_EQ(DateTime(2026, 7, 15, 14, 0, 0, 0, DateTimeKind::Local).ToUniversalTime(), DateTime(2026, 7, 15, 12, 0, 0));
}

TEST(IsoDateTimeTest, RejectsMalformedText) {
    // Besides broken layouts, the list holds well-shaped texts with impossible values: month 13,
    // 30 February, hour 24, year 0 and an offset of 15 hours.
    for (const char* text : {"", "2026", "2026-13-01T00:00:00", "2026-02-30T00:00:00", "2026-01-01T24:00:00",
                             "2026-01-01T00:00:00+8", "2026-01-01T00:00:00Zjunk", "2026-01-01T00:00:00.",
                             "2026-01-01 00:00:00", "0000-01-01T00:00:00", "2026-01-01T00:00:00+15:00"}) {
        EXPECT_FALSE(ParseIsoDateTime(text, 0).has_value()) << text;
    }
}

} // namespace
} // namespace nomlet
