// The stand-in analytics: one JSON line per event, on disk as soon as it is sent, and a file it
// cannot write is an error on stderr, not a silent loss.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "platform/StandInAnalytics.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

TEST(StandInAnalyticsTest, EachEventIsALineOnDiskAtOnce) {
    test::TempDir dir;
    const auto file = dir / StandInAnalytics::kFileName;
    ASSERT_TRUE(WriteFileAtomically(file, "{\"event\":\"earlier run\"}\n").ok());
    StandInAnalytics analytics(file);
    analytics.SendEvent("total_ads", {});
    // Read while the service still holds the file open: nothing waits in a buffer.
    auto text = ReadWholeFile(file);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "{\"event\":\"earlier run\"}\n{\"event\":\"total_ads\"}\n");
    analytics.SendEvent("food_unlock", {{"food", "1"}});
    text = ReadWholeFile(file);
    ASSERT_TRUE(text);
    const std::string last = text->substr(text->rfind('\n', text->size() - 2) + 1);
    EXPECT_EQ(nlohmann::json::parse(last), (nlohmann::json{{"event", "food_unlock"}, {"values", {{"food", "1"}}}}));
}

TEST(StandInAnalyticsTest, AFileItCannotWriteIsReported) {
    test::TempDir dir;
    StandInAnalytics analytics(dir / "missing" / StandInAnalytics::kFileName);
    testing::internal::CaptureStderr();
    analytics.SendEvent("total_ads", {});
    analytics.SendEvent("total_ads", {});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("analytics: could not append the event total_ads"), std::string::npos) << err;
    EXPECT_EQ(err.find("could not", err.find("could not") + 1), std::string::npos) << "reported once while it keeps failing";
}

} // namespace
} // namespace nomlet
