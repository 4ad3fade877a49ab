/*
 * Checks reading and raising achievement levels, both on a document filled by Init and on one
 * whose list is short or absent.
 */
#include "save/AchievementDoc.h"

#include <gtest/gtest.h>

namespace nomlet {
namespace {

TEST(AchievementDocTest, ClaimsRaiseLevelsFromSixZeros) {
    AchievementDoc doc;
    EXPECT_FALSE(doc.Data.AchievementLevel.has_value());
    doc.Init();
    EXPECT_EQ(doc.Data.AchievementLevel, (std::vector<int32_t>(6, 0)));
    doc.ClaimAchievement(4);
    doc.ClaimAchievement(4);
    EXPECT_EQ(doc.GetAchievementLevel(4), 2);
    EXPECT_EQ(doc.GetAchievementLevel(0), 0);
    EXPECT_TRUE(doc.IsNeedSave());
}

TEST(AchievementDocTest, ShortOrMissingListFromAFileReadsAsZero) {
    AchievementDoc doc;
    ASSERT_TRUE(doc.Deserialize(R"({"AchievementLevel":[3,1]})").ok());
    EXPECT_EQ(doc.GetAchievementLevel(1), 1);
    EXPECT_EQ(doc.GetAchievementLevel(5), 0);
    // Claiming index 5 of a two-entry list first fills it with zeros up to six entries, then
    // raises the last one to 1.
    doc.ClaimAchievement(5);
    EXPECT_EQ(doc.Data.AchievementLevel, (std::vector<int32_t>{3, 1, 0, 0, 0, 1}));

    AchievementDoc none;
    EXPECT_EQ(none.GetAchievementLevel(2), 0);
    // Without Init there is no list yet, so the claim has to create it.
    none.ClaimAchievement(0);
    EXPECT_EQ(none.GetAchievementLevel(0), 1);
}

} // namespace
} // namespace nomlet
