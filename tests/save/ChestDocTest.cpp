/*
 * Checks how chests gain levels through openings and how advert openings are counted, stamped and
 * refilled. Levels depend on a list of thresholds in the global settings, installed by the
 * fixture; the stamp comes from a save clock the test sets.
 */
#include "save/ChestDoc.h"

#include <gtest/gtest.h>

#include "SaveTestSupport.h"

namespace nomlet {
namespace {

class ChestDocTest : public ::testing::Test {
protected:
    void SetUp() override { test::InstallGlobalSettings({5, 10, 20}, {10}); }
    void TearDown() override { ConfigManager::Reset(); }

    ChestDoc doc;
};

TEST_F(ChestDocTest, OpeningsRaiseTheLevelUntilTheLastEntry) {
    // The thresholds are 5, 10 and 20. Four openings stay at level 1, the fifth reaches level 2
    // and resets the count, and ten more reach level 3.
    for (int i = 0; i < 4; ++i) doc.OpenChest(1);
    EXPECT_EQ(doc.GetChestLv(1), 1);
    EXPECT_EQ(doc.GetOpenCount(1), 4);
    doc.OpenChest(1);
    EXPECT_EQ(doc.GetChestLv(1), 2);
    EXPECT_EQ(doc.GetOpenCount(1), 0);
    for (int i = 0; i < 10; ++i) doc.OpenChest(1);
    EXPECT_EQ(doc.GetChestLv(1), 3);
    EXPECT_EQ(doc.GetOpenCount(1), 0);

    // At level 3, the length of the list, openings count no more and nothing is saved.
    doc.Serialize();
    for (int i = 0; i < 25; ++i) doc.OpenChest(1);
    EXPECT_EQ(doc.GetChestLv(1), 3);
    EXPECT_EQ(doc.GetOpenCount(1), 0);
    EXPECT_FALSE(doc.IsNeedSave());
    EXPECT_EQ(doc.GetChestLv(0), 1); // other kinds untouched
}

TEST_F(ChestDocTest, AdvertOpeningsAreStampedAndRefilledEachDay) {
    test::ManualSaveClock clock(DateTime(2026, 4, 5, 6, 7, 8, 0, DateTimeKind::Local));
    doc.CostAdRemainCount(3);
    doc.CostAdRemainCount(3);
    EXPECT_EQ(doc.GetAdRemainCount(3), ChestDoc::MaxAdCount - 2);
    EXPECT_EQ(doc.GetChestOpenTimeStamp(3), DateTime(2026, 4, 5, 6, 7, 8));
    EXPECT_EQ(doc.GetChestOpenTimeStamp(0).Ticks(), 0);
    doc.Serialize();
    // Two of the three advert openings were used, and the new day restores the full number.
    // Serializing beforehand shows that the refill itself asks for a save.
    doc.OnNewDay();
    EXPECT_EQ(doc.GetAdRemainCount(3), 3);
    EXPECT_TRUE(doc.IsNeedSave());
}

TEST_F(ChestDocTest, LevelBelowOneFromAFileCountsNothing) {
    // Level 1 uses the first threshold, so level 0 has no entry in the list. The level from the
    // file is kept as it is.
    ASSERT_TRUE(doc.Deserialize(R"({"ChestLv":[0,1,1,1]})").ok());
    doc.OpenChest(0);
    EXPECT_EQ(doc.GetOpenCount(0), 0);
    EXPECT_EQ(doc.GetChestLv(0), 0);
}

} // namespace
} // namespace nomlet
