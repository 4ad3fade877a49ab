/*
 * Checks the rule that packs slot and level into one item id, slot * 100 + level, and the text key
 * that belongs to each slot.
 */
#include "config/EquipSlots.h"

#include <gtest/gtest.h>

namespace nomlet {
namespace {

TEST(EquipSlotsTest, IdRuleRoundTripsAndRefusesWhatIsNoItem) {
    EXPECT_EQ(EquipId(1, 1), 101);
    EXPECT_EQ(EquipId(8, 20), 820);
    for (int slot = 1; slot <= kEquipSlotCount; ++slot) {
        for (int level = 1; level <= kEquipLevelCount; ++level) {
            const int32_t id = EquipId(slot, level);
            EXPECT_TRUE(IsEquipId(id)) << id;
            EXPECT_EQ(EquipSlotOf(id), slot);
            EXPECT_EQ(EquipLevelOf(id), level);
        }
    }
    // 100 has level 0, 121 is past the last level, 901 is past the last slot and 1 has slot 0;
    // zero and negative ids are refused too.
    for (int32_t id : {0, -101, 100, 121, 901, 1}) EXPECT_FALSE(IsEquipId(id)) << id;
}

TEST(EquipSlotsTest, SlotNameKeysFollowTheSlotsAndOthersFallBackToTheLast) {
    EXPECT_EQ(EquipSlotNameKey(1), "equipment_knife");
    EXPECT_EQ(EquipSlotNameKey(2), "equipment_head");
    EXPECT_EQ(EquipSlotNameKey(7), "equipment_chair");
    EXPECT_EQ(EquipSlotNameKey(kEquipSlotCount), "equipment_desk");
    EXPECT_EQ(EquipSlotNameKey(0), "equipment_desk");
    // An unknown slot gets the last slot's key rather than an empty one.
    EXPECT_EQ(EquipSlotNameKey(42), "equipment_desk");
}

} // namespace
} // namespace nomlet
