/*
 * Checks the attribute document: its starting values, equipment and merge counts, and progress
 * through food challenges. The document reads its limits from the global settings and announces
 * changes on the global bus, where a spy records them. The fixture therefore installs settings
 * before each test and resets them afterwards.
 */
#include "save/AttributeDoc.h"

#include <gtest/gtest.h>

#include "EventSpy.h"
#include "SaveTestSupport.h"

namespace nomlet {
namespace {

class AttributeDocTest : public ::testing::Test {
protected:
    // The second list has three entries, so its last index, 2, is where the challenge level stops.
    void SetUp() override { test::InstallGlobalSettings({5, 10, 20}, {10, 20, 30}); }
    void TearDown() override { ConfigManager::Reset(); }

    AttributeDoc doc;
    test::EventSpy events;
};

TEST_F(AttributeDocTest, StartValues) {
    EXPECT_EQ(doc.Age(), 0);
    doc.Init();
    EXPECT_EQ(doc.Age(), 1);
    EXPECT_EQ(doc.CurFood(), 1);
    EXPECT_EQ(doc.UnlockFood(), 1);
    EXPECT_FALSE(doc.IsNeedSave());
    for (int type = 1; type <= 8; ++type) {
        // An equipment id is the slot times 100 plus the level, so slot 2 starts with 201.
        EXPECT_EQ(doc.GetEquip(type), type * 100 + 1);
        EXPECT_EQ(doc.GetEquipLevel(type), 1);
        EXPECT_EQ(doc.GetAttributeLevel(type - 1), 1);
    }
    EXPECT_EQ(doc.BetterEquipCount(), 0);
    EXPECT_EQ(doc.CanMergeEquipCount(), 0);
}

TEST_F(AttributeDocTest, BetterEquipmentCountsSlotsBelowTheBestLevel) {
    // Slot 2 now has best level 3 while 201 is still worn, so it counts as one slot to improve
    // until 203 is put on.
    doc.SetEquipLevel(2, 3);
    EXPECT_TRUE(doc.IsNeedSave());
    EXPECT_EQ(doc.BetterEquipCount(), 1);
    doc.Equip(203);
    EXPECT_EQ(doc.GetEquip(2), 203);
    EXPECT_EQ(doc.BetterEquipCount(), 0);
    EXPECT_EQ(events.refreshEquip, 1);
}

TEST_F(AttributeDocTest, MergeCountsItemsOwnedMoreThanTwice) {
    EXPECT_EQ(doc.GetEquipCount(102), 0);
    doc.SetEquipCount(102, 3);
    doc.SetEquipCount(205, 2);
    doc.SetEquipCount(801, 9);
    EXPECT_EQ(doc.GetEquipCount(205), 2);
    // The result counts kinds of item, not pieces: 102 with 3 and 801 with 9 qualify, 205 with 2
    // does not.
    EXPECT_EQ(doc.CanMergeEquipCount(), 2);
}

TEST_F(AttributeDocTest, ChallengeSuccessUnlocksTheNextFoodAndCapsTheLevel) {
    doc.Init();
    doc.ChallengeSuccess(1);
    EXPECT_EQ(doc.UnlockFood(), 2);
    EXPECT_EQ(events.unlockedFoods, std::vector<int>{2});
    EXPECT_EQ(doc.GetChallengeLevel(1), 1);
    doc.ChallengeSuccess(1); // a food below UnlockFood announces nothing
    doc.ChallengeSuccess(1);
    EXPECT_EQ(events.unlockedFoods.size(), 1u);
    EXPECT_EQ(doc.GetChallengeLevel(1), 2); // the last index of foodChallengeCount
    // Serializing clears the need-save flag, so the check below shows that the call at the cap
    // sets it again.
    doc.Serialize();
    doc.ChallengeSuccess(1);
    EXPECT_EQ(doc.GetChallengeLevel(1), 2);
    EXPECT_TRUE(doc.IsNeedSave()); // still saved at the cap
    EXPECT_EQ(doc.GetChallengeLevel(4), 0);
}

} // namespace
} // namespace nomlet
