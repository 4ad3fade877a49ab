/*
 * Checks time stamps, their conversion to local dates and countdown texts against a clock set by
 * hand, so the machine's own time and zone play no part. The static functions under test take no
 * clock argument; they read the one that the fixture's engine was given, so that engine has to be
 * alive during the calls. Tests change the time through Device().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "framework/DateTimeUtils.h"

namespace nomlet {
namespace {

constexpr int kChinaOffset = 8 * 3600;

class DateTimeUtilsTest : public ::testing::Test {
protected:
    DateTimeUtilsTest() : engine(Options()) {}
    static EngineOptions Options() {
        EngineOptions options;
        options.workerThreads = 1;
        // 2023-11-14 22:13:20.750 UTC, on a device eight hours ahead of UTC.
        options.deviceClock = std::make_unique<ManualDeviceClock>(1700000000750, kChinaOffset);
        return options;
    }
    // Dereferenced without a check: this relies on Options() having installed a manual clock.
    ManualDeviceClock& Device() { return *engine.ManualDevice(); }

    Engine engine;
};

TEST_F(DateTimeUtilsTest, TimeStampsComeFromTheDeviceClock) {
    EXPECT_EQ(DateTimeUtils::GetTimeStamp(), 1700000000750);
    // Cuts off the 750 ms, whereas GetTimeStamp with a true second argument rounds the same
    // instant up to 1700000001.
    EXPECT_EQ(DateTimeUtils::GetTimeStampForSecond(), 1700000000);
    // The second argument chooses whole seconds; the first changes none of the values checked in
    // this test.
    EXPECT_EQ(DateTimeUtils::GetTimeStamp(false, false), 1700000000750);
    EXPECT_EQ(DateTimeUtils::GetTimeStamp(true, false), 1700000000750);
    // Whole seconds round to the nearest, halves to even.
    const struct {
        int64_t nowMs;
        // 1500 ms is 1.5 s and goes to the even 2; 2500 ms is 2.5 s and goes down to 2, while 2501
        // ms is past the half and gives 3.
        int64_t seconds;
    } rounding[] = {{1700000000750, 1700000001}, {1500, 2}, {2500, 2}, {2501, 3}, {2499, 2}};
    for (const auto& r : rounding) {
        Device().SetUtcNowMs(r.nowMs);
        EXPECT_EQ(DateTimeUtils::GetTimeStamp(false, true), r.seconds) << r.nowMs;
        EXPECT_EQ(DateTimeUtils::GetTimeStamp(true, true), r.seconds) << r.nowMs;
    }
}

TEST_F(DateTimeUtilsTest, GetDateTimeReadsTenDigitStampsAsSeconds) {
    const DateTime seconds = DateTimeUtils::GetDateTime(1700000000);
    // 22:13:20 UTC plus eight hours falls on the next day.
    EXPECT_EQ(seconds.ToString("yyyy-MM-dd HH:mm:ss.fff"), "2023-11-15 06:13:20.000");
    EXPECT_EQ(seconds.Kind(), DateTimeKind::Local);
    // Not ten characters: milliseconds.
    EXPECT_EQ(DateTimeUtils::GetDateTime(123456).ToString("yyyy-MM-dd HH:mm:ss.fff"), "1970-01-01 08:02:03.456");
    EXPECT_EQ(DateTimeUtils::GetDateTimeToString(1700000000, "yyyy/MM/dd HH:mm"), "2023/11/15 06:13");
}

TEST_F(DateTimeUtilsTest, GetDateTimeOfTextAcceptsDigitsOnly) {
    auto seconds = DateTimeUtils::GetDateTime("1700000000");
    ASSERT_TRUE(seconds.ok()) << seconds.message();
    EXPECT_EQ(seconds->ToString("yyyy-MM-dd HH:mm:ss"), "2023-11-15 06:13:20");
    // Thirteen digits, so the text is read as milliseconds and keeps its .750.
    auto milliseconds = DateTimeUtils::GetDateTime("1700000000750");
    ASSERT_TRUE(milliseconds.ok()) << milliseconds.message();
    EXPECT_EQ(milliseconds->ToString("HH:mm:ss.fff"), "06:13:20.750");

    // The last text is all digits but too large for a 64-bit integer, so overflow must be reported
    // as well.
    for (const char* bad : {"", "17000x0000", "-1700000000", " 1700000000", "99999999999999999999"}) {
        auto parsed = DateTimeUtils::GetDateTime(std::string_view(bad));
        ASSERT_FALSE(parsed.ok()) << bad;
        EXPECT_NE(parsed.message().find("time stamp"), std::string::npos) << parsed.message();
    }
}

TEST_F(DateTimeUtilsTest, CountDownTexts) {
    // 3725 s is 1 h 2 min 5 s, and the minute text leaves the hour out. The hour text does not
    // wrap at 24: 90000 s gives 25:00:00.
    const struct {
        float seconds;
        const char* minutes;
        const char* hours;
    } cases[] = {
        {3725, "02:05", "01:02:05"},
        {90000, "00:00", "25:00:00"},
        {0, "00:00", "00:00:00"},
        {59.5f, "00:59", "00:00:59"},
        // The minute text rounds to the millisecond first; the hour text truncates.
        {59.9996f, "01:00", "00:00:59"},
        {3599, "59:59", "00:59:59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeUtils::GetTimeCountDown(c.seconds), c.minutes) << c.seconds;
        EXPECT_EQ(DateTimeUtils::GetTimeCountDownHours(c.seconds), c.hours) << c.seconds;
    }
}

} // namespace
} // namespace nomlet
