// The balance bot's report against the designers' curve: which milestones it flags as outside
// the tolerance (5 minutes of play in the first hour, 25 % of a day target), early or late.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "headless/BotReport.h"

namespace nomlet {
namespace {

TEST(BotReportTest, FlagsEachMilestoneOutsideTheCurvesTolerance) {
    struct Row {
        const char* label;
        CurvePoint point;                      // the target (age 3)
        std::optional<BotMilestone> reached;   // when the run reached age 3, if it did
        double playedMinutes;                  // the run's play
        int endDay;                            // the run's last calendar day
        const char* mark;                      // expected mark on the age's line, "" for none
    } rows[] = {
        {"minutes, 4 min late", {3, 20.0, 0, 0}, BotMilestone{0, 24 * 60, 1}, 60, 1, ""},
        {"minutes, 6 min late", {3, 20.0, 0, 0}, BotMilestone{0, 26 * 60, 1}, 60, 1, "<< LATE"},
        {"minutes, 6 min early", {3, 20.0, 0, 0}, BotMilestone{0, 14 * 60, 1}, 60, 1, "<< EARLY"},
        {"minutes, not reached within the tolerance yet", {3, 20.0, 0, 0}, std::nullopt, 24, 1, ""},
        {"minutes, not reached", {3, 20.0, 0, 0}, std::nullopt, 26, 1, "<< LATE"},
        {"day range, on its first day", {3, std::nullopt, 4, 5}, BotMilestone{3 * 86400.0, 3600, 4}, 120, 8, ""},
        {"day range, a quarter before it", {3, std::nullopt, 4, 5}, BotMilestone{2 * 86400.0, 3600, 3}, 120, 8, ""},
        {"day range, too early", {3, std::nullopt, 4, 5}, BotMilestone{86400.0, 3600, 2}, 120, 8, "<< EARLY"},
        {"day range, too late", {3, std::nullopt, 4, 5}, BotMilestone{6 * 86400.0, 3600, 7}, 120, 8, "<< LATE"},
        {"day, not reached and overdue", {3, std::nullopt, 2, 2}, std::nullopt, 120, 3, "<< LATE"},
        {"day range, not reached, still within", {3, std::nullopt, 4, 5}, std::nullopt, 120, 6, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        BotReport report;
        report.profile = "active";
        report.curve = {row.point};
        report.endDay = row.endDay;
        report.ages[1] = BotMilestone{};
        if (row.reached) report.ages[3] = *row.reached;
        BotSample last;
        last.playTime = row.playedMinutes * 60;
        report.samples = {last};

        const auto deviations = report.CurveDeviations();
        ASSERT_EQ(deviations.size(), 1u);
        EXPECT_EQ(deviations[0].withinTolerance, std::string(row.mark).empty());
        const std::string table = report.Table();
        // The age's own line: the first one that starts with it.
        const size_t line = table.find("\n  3 ");
        ASSERT_NE(line, std::string::npos) << table;
        const std::string text = table.substr(line + 1, table.find('\n', line + 1) - line - 1);
        if (std::string(row.mark).empty()) {
            EXPECT_EQ(text.find("<<"), std::string::npos) << text;
            EXPECT_NE(table.find("Curve: 0 of 1 milestones outside"), std::string::npos) << table;
        } else {
            EXPECT_NE(text.find(row.mark), std::string::npos) << text;
            EXPECT_NE(table.find("Curve: 1 of 1 milestones outside the tolerance"), std::string::npos) << table;
            EXPECT_NE(table.find("(ages 3)"), std::string::npos) << table;
        }
    }
}

} // namespace
} // namespace nomlet
