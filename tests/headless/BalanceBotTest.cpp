// The balance bot on the shipped data: its report, and the designers' curve held against it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "engine/AtomicFile.h"
#include "headless/BalanceBot.h"
#include "support/ShippedGameOptions.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

GameOptions Options(uint64_t seed) {
    GameOptions options = test::ShippedGameOptions();
    options.seed = seed;
    options.log = false;
    return options;
}

std::filesystem::path Curve() { return test::SourceDir() / BalanceBot::kCurvePath; }

BotReport PlayBot(std::string_view profile, double hours, uint64_t seed) {
    auto found = BalanceBot::FindProfile(profile);
    EXPECT_TRUE(found.ok());
    BalanceBot bot(Options(seed), *found);
    auto report = bot.Run(hours * 3600, Curve());
    EXPECT_TRUE(report.ok()) << (report.ok() ? "" : report.message());
    return report.ok() ? std::move(report).value() : BotReport();
}

TEST(BalanceBotTest, ReadsTheCurveOfEachProfile) {
    auto active = BotCurve::Read(Curve(), "active");
    auto casual = BotCurve::Read(Curve(), "casual");
    ASSERT_TRUE(active.ok()) << active.message();
    ASSERT_TRUE(casual.ok()) << casual.message();
    ASSERT_GE(active->size(), 3u);
    EXPECT_EQ(active->front().age, 2);
    ASSERT_TRUE(active->front().playMinutes.has_value());
    EXPECT_EQ(*active->front().playMinutes, 10);
    const auto day = std::find_if(active->begin(), active->end(), [](const CurvePoint& p) { return p.age == 7; });
    ASSERT_NE(day, active->end());
    EXPECT_EQ(day->dayFrom, 4);
    EXPECT_EQ(day->dayTo, 5);
    EXPECT_FALSE(BotCurve::Read(Curve(), "speedrunner").ok());

    test::TempDir dir;
    EXPECT_FALSE(BotCurve::Read(dir / "missing.md", "active").ok());
    EXPECT_FALSE(BalanceBot::FindProfile("speedrunner").ok());
}

// A bad curve file is an error naming the file, the line and what is wrong.
TEST(BalanceBotTest, BadCurveFilesAreClearErrors) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"age\tactive\n2\tsoon\n", "curve.tsv:2: age 2: cannot read \"soon\""},
        {"age\tactive\n2\tday 5-3\n", "curve.tsv:2"},
        {"age\tactive\nx\t10 min\n", "curve.tsv:2: expected an age"},
        {"age\tcasual\n2\t10 min\n", "no column for the profile active"},
        {"when\tactive\n2\t10 min\n", "the header must start with \"age\""},
        {"age\tactive\n", "has no ages"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(WriteFileAtomically(dir / "curve.tsv", c.text).ok());
        auto curve = BotCurve::Read(dir / "curve.tsv", "active");
        ASSERT_FALSE(curve.ok());
        EXPECT_NE(curve.message().find(c.expected), std::string::npos) << curve.message();
    }
    ASSERT_TRUE(WriteFileAtomically(dir / "huge.tsv", std::string(BotCurve::kMaxFileBytes + 1, '#')).ok());
    auto huge = BotCurve::Read(dir / "huge.tsv", "active");
    ASSERT_FALSE(huge.ok());
    EXPECT_NE(huge.message().find("more than"), std::string::npos) << huge.message();
}

TEST(BalanceBotTest, ReportRepeatsWithTheSeedAndListsProgress) {
    BotReport a = PlayBot("active", 0.25, 3);
    BotReport b = PlayBot("active", 0.25, 3);
    EXPECT_EQ(a.Table(), b.Table());
    EXPECT_EQ(a.Csv(), b.Csv());
    EXPECT_GT(a.upgradesBought, 0);
    EXPECT_GE(a.foods.size(), 2u) << "the first challenge was not won";
    EXPECT_NE(a.Table().find("Ages reached"), std::string::npos);

    std::istringstream csv(a.Csv());
    std::string header;
    std::getline(csv, header);
    EXPECT_EQ(header, "time_s,play_s,age,unlock_food,attribute_levels,gold,gold_per_min,diamonds,ad_coupons");
    int rows = 0;
    for (std::string line; std::getline(csv, line);) ++rows;
    EXPECT_EQ(static_cast<size_t>(rows), a.samples.size());

    test::TempDir dir;
    ASSERT_TRUE(a.WriteCsv(dir / "bot.csv").ok());
    EXPECT_FALSE(a.WriteCsv(dir / "no/such/folder/bot.csv").ok());
}

// A day of the casual player (the one who is away longest) on the shipped tables: the breaks pay
// offline earnings, and less than the day's play does.
TEST(BalanceBotTest, ADaysOfflineGoldStaysBelowThatDaysPlay) {
    for (uint64_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        BotReport report = PlayBot("casual", 24, seed);
        EXPECT_GT(report.offlineGold, 0) << "no offline earnings were offered";
        EXPECT_GT(report.playGold, 0);
        EXPECT_LE(report.offlineGold, report.playGold) << report.Table();
    }
}

// The shipped tables against data/tables/README.md: for each age, the median over a few seeds
// of when the bot reaches it, as a ratio to the curve. Age 2 rests on the first chests' luck
// (either at once or after the advert cooldown), so it only has to come within the first hour.
TEST(BalanceBotTest, ShippedDataStaysNearTheDesignersCurve) {
#ifdef NOMLET_SANITIZED_BUILD
    GTEST_SKIP() << "a week of play under the sanitizers outlasts the test timeout; the Release suite checks the curve";
#endif
    constexpr double kFar = 2.5; // further than this from the curve, either way, is a drift
    struct Plan {
        const char* profile;
        double hours;
        std::vector<uint64_t> seeds;
    };
    const Plan plans[] = {{"active", 2, {1, 2, 3}}, {"casual", 24 * 7, {1, 2}}};
    for (const Plan& plan : plans) {
        std::map<int, std::vector<double>> ratios;
        std::map<int, std::string> targets;
        std::vector<double> ageTwo;
        for (uint64_t seed : plan.seeds) {
            BotReport report = PlayBot(plan.profile, plan.hours, seed);
            ASSERT_FALSE(report.curve.empty());
            for (const auto& d : report.CurveDeviations()) {
                ratios[d.age].push_back(d.ratio);
                targets[d.age] = d.target;
            }
            auto two = report.ages.find(2);
            ageTwo.push_back(two == report.ages.end() ? 1e9 : two->second.playTime / 60);
        }
        std::sort(ageTwo.begin(), ageTwo.end());
        EXPECT_LE(ageTwo[ageTwo.size() / 2], 60) << plan.profile << ": age 2 takes more than an hour of play";
        for (auto& [age, list] : ratios) {
            if (age == 2) continue;
            std::sort(list.begin(), list.end());
            const double median = list.size() % 2 ? list[list.size() / 2] : (list[list.size() / 2 - 1] + list[list.size() / 2]) / 2;
            EXPECT_TRUE(median >= 1 / kFar && median <= kFar)
                << plan.profile << ": age " << age << " comes at " << median << " times the curve's " << targets[age];
        }
    }
}

} // namespace
} // namespace nomlet
