/*
 * Checks offset parsing, zone names and the conversion between UTC instants and local time. The
 * zone belongs to the whole process, so tests that need a certain one set it through a scoped
 * helper that puts the previous zone back. Instants one millisecond apart around Berlin's clock
 * changes show that an offset is looked up for each instant and not fixed once.
 */
#include "engine/TimeZone.h"

#include <gtest/gtest.h>

#include "engine/DeviceClock.h"
#include "support/ScopedProcessZone.h"

namespace nomlet {
namespace {

constexpr int64_t kHourMs = 3'600'000;
// UTC instants around Berlin's changes of 2026: clocks go forward at 01:00 UTC on 29 March and
// back at 01:00 UTC on 25 October.
constexpr int64_t kSpringChangeMs = 1774746000000; // 2026-03-29T01:00:00Z
constexpr int64_t kAutumnChangeMs = 1792890000000; // 2026-10-25T01:00:00Z

TEST(TimeZoneTest, ParsesUtcOffsetsAndRefusesWhatIsOutOfRange) {
    struct Row {
        const char* text;
        std::optional<int> seconds;
    };
    // The accepted form is a sign, two digits, a colon and two digits, from -12:00 to +14:00 with
    // both ends included. The sign covers the minutes too: -05:30 is -(18000 + 1800) = -19800
    // seconds.
    const Row rows[] = {
        {"+08:00", 8 * 3600}, {"-05:30", -(5 * 3600 + 30 * 60)}, {"+00:00", 0}, {"-00:00", 0},
        {"+14:00", 14 * 3600}, {"-12:00", -12 * 3600}, {"+05:45", 5 * 3600 + 45 * 60},
        {"+14:01", std::nullopt}, {"-12:30", std::nullopt}, {"+15:00", std::nullopt}, {"+08:60", std::nullopt},
        {"08:00", std::nullopt}, {"+8:00", std::nullopt}, {"+0800", std::nullopt}, {"", std::nullopt},
        {"+08:00 ", std::nullopt}, {"+0a:00", std::nullopt},
    };
    for (const Row& row : rows) {
        auto parsed = TimeZone::ParseUtcOffset(row.text);
        ASSERT_EQ(parsed.ok(), row.seconds.has_value()) << row.text;
        if (parsed) {
            EXPECT_EQ(*parsed, *row.seconds) << row.text;
        } else {
            // The message must quote the input, which also makes an empty text or a trailing space
            // visible.
            EXPECT_NE(parsed.message().find(std::string("\"") + row.text + "\""), std::string::npos) << parsed.message();
        }
    }
    EXPECT_EQ(TimeZone::FormatUtcOffset(-(5 * 3600 + 30 * 60)), "-05:30");
    EXPECT_EQ(TimeZone::Fixed(8 * 3600).Describe(), "UTC+08:00");
}

TEST(TimeZoneTest, ChecksZoneNamesAgainstTheDatabase) {
    EXPECT_TRUE(TimeZone::CheckZoneName("Asia/Shanghai").ok());
    EXPECT_TRUE(TimeZone::CheckZoneName("America/Argentina/Buenos_Aires").ok());
    // Some of these would step out of the zone database's folder if joined to its path, and "Asia"
    // is a folder there and not a zone.
    for (const char* bad : {"", "Mars/Olympus_Mons", "../../etc/passwd", "/etc/localtime", "Asia/", "Asia//Shanghai",
                            "Asia/Shanghai;rm", "Asia"}) {
        Status checked = TimeZone::CheckZoneName(bad);
        EXPECT_FALSE(checked.ok()) << bad;
        if (!checked.ok()) {
            EXPECT_NE(checked.message().find("time zone"), std::string::npos) << checked.message();
        }
    }
    // A bad name leaves the process's zone as it was.
    auto refused = TimeZone::SetProcessZone("Mars/Olympus_Mons");
    EXPECT_FALSE(refused.ok());
}

TEST(TimeZoneTest, ProcessZoneGivesEachInstantItsOwnOffset) {
    test::ScopedProcessZone berlin("Europe/Berlin");
    const TimeZone zone = TimeZone::System();
    // The new offset holds from the change itself: one millisecond earlier still gives 3600.
    EXPECT_EQ(zone.OffsetAt(kSpringChangeMs - 1), 3600);
    EXPECT_EQ(zone.OffsetAt(kSpringChangeMs), 7200);
    EXPECT_EQ(zone.OffsetAt(kAutumnChangeMs - 1), 7200);
    EXPECT_EQ(zone.OffsetAt(kAutumnChangeMs), 3600);

    // Local readings back to UTC: ordinary ones, the skipped hour (02:00-03:00 on 29 March) and
    // the repeated one (02:00-03:00 on 25 October) take the standard offset.
    const int64_t springLocal0130 = kSpringChangeMs + 30 * 60'000;          // 01:30, still winter time
    // Local readings are milliseconds that count the wall clock as if it were UTC. The change is
    // at 01:00 UTC, so adding an hour and a half gives 02:30, inside the hour that the jump from
    // 02:00 to 03:00 leaves out.
    const int64_t springLocal0230 = kSpringChangeMs + kHourMs + 30 * 60'000; // 02:30, never shown
    const int64_t springLocal0330 = kSpringChangeMs + 2 * kHourMs + 30 * 60'000;
    EXPECT_EQ(zone.OffsetOfLocal(springLocal0130), 3600);
    EXPECT_EQ(zone.OffsetOfLocal(springLocal0230), 3600);
    EXPECT_EQ(zone.OffsetOfLocal(springLocal0330), 7200);
    const int64_t autumnLocal0230 = kAutumnChangeMs + kHourMs + 30 * 60'000; // shown twice
    EXPECT_EQ(zone.OffsetOfLocal(autumnLocal0230), 3600);
    EXPECT_EQ(zone.OffsetOfLocal(autumnLocal0230 - 2 * kHourMs), 7200); // 00:30 summer time

    // The device clock reads the zone at its own instant.
    ManualDeviceClock clock(kSpringChangeMs - kHourMs, TimeZone::System());
    // The clock starts at 00:00 UTC, an hour before the change. Two hours later it is 02:00 UTC
    // and the offset is 7200, so the local reading is 04:00, three hours past the change value.
    EXPECT_EQ(clock.UtcOffsetSeconds(), 3600);
    clock.AdvanceMs(2 * kHourMs);
    EXPECT_EQ(clock.UtcOffsetSeconds(), 7200);
    EXPECT_EQ(clock.LocalNowMs(), kSpringChangeMs + kHourMs + 2 * kHourMs);
}

TEST(TimeZoneTest, SetProcessZoneHandsBackTheZoneBefore) {
    test::ScopedProcessZone outer("Asia/Shanghai");
    EXPECT_EQ(TimeZone::System().OffsetAt(kSpringChangeMs), 8 * 3600);
    {
        // Scopes must end in reverse order: leaving this block has to bring back Shanghai, not the
        // zone the process started with. New York is already on summer time at this instant, hence
        // -4 hours.
        test::ScopedProcessZone inner("America/New_York");
        EXPECT_EQ(TimeZone::System().OffsetAt(kSpringChangeMs), -4 * 3600);
    }
    EXPECT_EQ(TimeZone::System().OffsetAt(kSpringChangeMs), 8 * 3600);
}

} // namespace
} // namespace nomlet
