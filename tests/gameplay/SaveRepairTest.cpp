/*
 * Damages a save document in one field at a time and checks that the repair brings it back to
 * something the tables know. Each case passes through the same steps: a starting document, the
 * damage, a first repair that must report changes, and a second that must report none. A separate
 * test makes sure that a valid document is neither changed nor marked for saving.
 */
#include "save/SaveRepair.h"

#include <gtest/gtest.h>

#include "RulesFixture.h"

namespace nomlet {
namespace {

// The fixture's tables: ages 1-2, foods 1, 2, 3, 10 and the gold food 999, items of levels 1-5
// in every slot.
class SaveRepairTest : public test::RulesFixture {};

TEST_F(SaveRepairTest, UnknownIdsFallBackToTheNearestOneTheTablesHave) {
    // The lambdas capture nothing, so they convert to plain function pointers and a row stays a
    // simple aggregate.
    struct Row {
        const char* what;
        void (*corrupt)(AttributeDocData&);
        bool (*repaired)(const AttributeDocData&);
    };
    // Array indexes count from 0 and slots from 1: Equipment[2] belongs to slot 3, so its fallback
    // is 301, and 203 in Equipment[0] is a slot 2 item, replaced by 101. Ages and levels are
    // clamped to the ends of their tables, so age 77 becomes 2 and best level 40 becomes 5.
    const Row rows[] = {
        {"negative age", [](AttributeDocData& d) { d.Age = -4; }, [](const AttributeDocData& d) { return d.Age == 1; }},
        {"age past the last", [](AttributeDocData& d) { d.Age = 77; }, [](const AttributeDocData& d) { return d.Age == 2; }},
        {"unknown current food", [](AttributeDocData& d) { d.UnlockFood = 10; d.CurFood = 77; },
         [](const AttributeDocData& d) { return d.CurFood == 10; }},
        {"current food beyond the unlocked", [](AttributeDocData& d) { d.UnlockFood = 2; d.CurFood = 10; },
         [](const AttributeDocData& d) { return d.CurFood == 2; }},
        {"gold food as the unlocked food", [](AttributeDocData& d) { d.UnlockFood = 999; d.CurFood = 1; },
         [](const AttributeDocData& d) { return d.UnlockFood == 10; }},
        {"unknown equipped item", [](AttributeDocData& d) { d.Equipment[2] = 999; },
         [](const AttributeDocData& d) { return d.Equipment[2] == 301; }},
        {"item of another slot", [](AttributeDocData& d) { d.Equipment[0] = 203; },
         [](const AttributeDocData& d) { return d.Equipment[0] == 101; }},
        {"best level past the table", [](AttributeDocData& d) { d.EquipmentLv[4] = 40; },
         [](const AttributeDocData& d) { return d.EquipmentLv[4] == 5; }},
        {"best level below 1", [](AttributeDocData& d) { d.EquipmentLv[4] = 0; },
         [](const AttributeDocData& d) { return d.EquipmentLv[4] == 1; }},
        {"attribute level below 1", [](AttributeDocData& d) { d.AttributeLv[6] = -3; },
         [](const AttributeDocData& d) { return d.AttributeLv[6] == 1; }},
        {"count of an unknown item", [](AttributeDocData& d) { d.EquipCount[777] = 4; d.EquipCount[102] = 2; },
         [](const AttributeDocData& d) { return !d.EquipCount.count(777) && d.EquipCount.at(102) == 2; }},
    };
    for (const Row& row : rows) {
        // A local document for each row keeps one row's damage out of the next.
        AttributeDoc doc;
        doc.Init();
        row.corrupt(doc.Data);
        const auto changes = SaveRepair::Apply(doc, *tables);
        EXPECT_FALSE(changes.empty()) << row.what;
        // Checked apart from the list of changes, because a reported change need not be the right
        // one.
        EXPECT_TRUE(row.repaired(doc.Data)) << row.what;
        EXPECT_TRUE(doc.IsNeedSave()) << row.what;
        EXPECT_TRUE(SaveRepair::Apply(doc, *tables).empty()) << row.what << ": a repaired document needs nothing more";
    }
}

// The values reach high but stay within the tables: age 2 is the last, food 3 is below the
// unlocked 10, and 804 is a level 4 item in slot 8, its own slot.
TEST_F(SaveRepairTest, AValidDocumentIsLeftAsItIs) {
    AttributeDoc doc;
    doc.Init();
    doc.Data.Age = 2;
    doc.Data.UnlockFood = 10;
    doc.Data.CurFood = 3;
    doc.Data.Equipment[7] = 804;
    doc.Data.EquipCount[503] = 2;
    (void)doc.Serialize(); // clears the dirty flag
    EXPECT_TRUE(SaveRepair::Apply(doc, *tables).empty());
    EXPECT_FALSE(doc.IsNeedSave());
}

} // namespace
} // namespace nomlet
