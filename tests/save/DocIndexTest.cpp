// An index outside a document's fixed arrays is refused in every build: logged, nothing changed,
// and a read gives 0.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "SaveTestSupport.h"
#include "engine/Log.h"
#include "save/AchievementDoc.h"
#include "save/AttributeDoc.h"
#include "save/ChestDoc.h"

namespace nomlet {
namespace {

// Holds one document of each kind, so that every row can run against the same set and a change in
// any of them is noticed.
struct Docs {
    AttributeDoc attribute;
    AchievementDoc achievement;
    ChestDoc chest;
    // Joins the text of all three documents for comparison. Serializing also clears their
    // need-save flags, so when it is called matters.
    std::string Text() { return attribute.Serialize() + achievement.Serialize() + chest.Serialize(); }
};

// One row of the table: a name for the test, the text the log must contain, and the call to make
// with an index out of range.
struct OutOfRange {
    const char* name;
    const char* logged;
    std::function<int32_t(Docs&)> call; // the value read, or 0 for a write
};

// The settings are installed because opening a chest or finishing a challenge reads limits from
// them.
class DocIndexTest : public ::testing::TestWithParam<OutOfRange> {
protected:
    void SetUp() override { test::InstallGlobalSettings({5, 10, 20}, {10}); }
    void TearDown() override { ConfigManager::Reset(); }
};

TEST_P(DocIndexTest, IsLoggedAndChangesNothing) {
    Docs docs;
    docs.attribute.Init();
    docs.achievement.Init();
    // Taken after Init, this is the state to compare with, and it leaves the need-save flags clear
    // before the call.
    const std::string before = docs.Text();
    ScopedLogCapture log;
    EXPECT_EQ(GetParam().call(docs), 0);
    EXPECT_TRUE(log.Contains(GetParam().logged)) << log.Text();
    EXPECT_TRUE(log.Contains("refused")) << log.Text();
    // The flags have to be checked before the text is taken again, since that would clear them and
    // hide a wrongly requested save.
    EXPECT_FALSE(docs.attribute.IsNeedSave());
    EXPECT_FALSE(docs.achievement.IsNeedSave());
    EXPECT_FALSE(docs.chest.IsNeedSave());
    EXPECT_EQ(docs.Text(), before);
}

// Valid ranges are equipment slots 1 to 8, attribute indexes 0 to 7, achievement indexes 0 to 5
// and chest types 0 to 3; rows use values outside them. Item 1205 means slot 12, as 1205 / 100 =
// 12. For calls used as writes, the comma expression drops the call's result and returns 0. Names
// become part of the test names, where GoogleTest does not allow a minus sign, hence Minus1.
INSTANTIATE_TEST_SUITE_P(
    Documents, DocIndexTest,
    ::testing::Values(
        OutOfRange{"GetEquipSlot0", "equipment slot 0", [](Docs& d) { return d.attribute.GetEquip(0); }},
        OutOfRange{"GetEquipLevelSlot9", "equipment slot 9", [](Docs& d) { return d.attribute.GetEquipLevel(9); }},
        OutOfRange{"SetEquipLevelSlotMinus1", "equipment slot -1",
                   [](Docs& d) { return d.attribute.SetEquipLevel(-1, 7), 0; }},
        OutOfRange{"EquipUnknownSlot", "equipment slot 12", [](Docs& d) { return d.attribute.Equip(1205), 0; }},
        OutOfRange{"GetAttribute8", "attribute index 8", [](Docs& d) { return d.attribute.GetAttributeLevel(8); }},
        OutOfRange{"SetAttributeMinus1", "attribute index -1",
                   [](Docs& d) { return d.attribute.SetAttributeLevel(-1, 5), 0; }},
        OutOfRange{"GetAchievement6", "achievement index 6",
                   [](Docs& d) { return d.achievement.GetAchievementLevel(6); }},
        OutOfRange{"ClaimAchievement1000", "achievement index 1000",
                   [](Docs& d) { return d.achievement.ClaimAchievement(1000), 0; }},
        OutOfRange{"ChestLv4", "chest type 4", [](Docs& d) { return d.chest.GetChestLv(4); }},
        OutOfRange{"ChestAdCountMinus1", "chest type -1", [](Docs& d) { return d.chest.GetAdRemainCount(-1); }},
        OutOfRange{"OpenChest7", "chest type 7", [](Docs& d) { return d.chest.OpenChest(7), 0; }},
        OutOfRange{"CostAdChest4", "chest type 4", [](Docs& d) { return d.chest.CostAdRemainCount(4), 0; }}),
    [](const ::testing::TestParamInfo<OutOfRange>& info) { return std::string(info.param.name); });

} // namespace
} // namespace nomlet
