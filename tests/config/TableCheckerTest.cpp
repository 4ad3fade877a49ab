/*
 * Checks the shipped source tables with TableChecker, first untouched and then with small edits to
 * their text, and compares the reported problems with exact strings. The table tests load a fresh
 * copy of the sources and required keys, change it, compile it and pass the result to the checker,
 * so an edited table must still compile for the checker to see it. Expected line numbers are
 * mostly searched for in the text after the edits, because an edit can add or remove lines. The
 * last test feeds the parser of the required keys file directly.
 */
#include "config/TableChecker.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace nomlet {
namespace {

// Holds both inputs of a check, so a test can change the table texts and the required keys
// independently before calling Check.
struct Data {
    TableCompiler::Sources sources;
    std::vector<TableChecker::RequiredKey> keys;
};

// A read failure is recorded with EXPECT, because ASSERT can't be used in a function that returns
// a value. The part that failed to load then stays empty in the returned data.
Data Shipped() {
    const std::filesystem::path dir = test::SourceDir() / "data" / "tables";
    Data data;
    Result<TableCompiler::Sources> sources = TableCompiler::ReadSources(dir);
    EXPECT_TRUE(sources.ok()) << sources.message();
    if (sources.ok()) data.sources = *sources;
    Result<std::vector<TableChecker::RequiredKey>> keys = TableChecker::ReadRequiredKeys(dir / "required_keys.txt");
    EXPECT_TRUE(keys.ok()) << keys.message();
    if (keys.ok()) data.keys = *keys;
    return data;
}

// A failed compile returns one made-up problem instead of an empty list, since an empty list means
// that the data passed.
std::vector<std::string> Check(const Data& data) {
    Result<CompiledTables> compiled = TableCompiler::Compile(data.sources);
    EXPECT_TRUE(compiled.ok()) << compiled.message();
    return compiled.ok() ? TableChecker::Check(*compiled, data.keys) : std::vector<std::string>{"not compiled"};
}

// Only the first match is replaced, so `from` needs enough context to pick the right cell. If it
// isn't found, ASSERT leaves this function only; the calling test goes on with the text unchanged.
void Edit(Data& data, const std::string& table, const std::string& from, const std::string& to) {
    std::string& text = data.sources.at(table).text;
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// Gives the 1-based line on which the needle starts, by counting the line breaks before it, or -1
// if it is absent. A needle that starts with a line break is found on the line before its row, so
// callers then add 1.
int LineOf(const Data& data, const std::string& table, const std::string& needle) {
    const std::string& text = data.sources.at(table).text;
    size_t at = text.find(needle);
    return at == std::string::npos ? -1 : 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

std::string Where(const Data& data, const std::string& table, int line) {
    return data.sources.at(table).path + ":" + std::to_string(line);
}

// A problem must match as a whole, not in part. On a miss the failure lists all reported problems,
// which shows whether the wording or the line was off.
testing::AssertionResult Has(const std::vector<std::string>& problems, const std::string& expected) {
    for (const std::string& p : problems) {
        if (p == expected) return testing::AssertionSuccess();
    }
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    return testing::AssertionFailure() << "no \"" << expected << "\" among:" << all;
}

TEST(TableCheckerTest, ShippedDataPasses) {
    std::vector<std::string> problems = Check(Shipped());
    // The streamed text is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(TableCheckerTest, ChestPrizeThatIsNoEquipmentPointsAtItsRow) {
    Data data = Shipped();
    // Only the Id of the second pair changes, so the cell still compiles. Prizes are counted from
    // 1, hence "prize 2" in the message.
    Edit(data, "tbchest", "101;50|301;50", "101;50|905;50");
    const int line = LineOf(data, "tbchest", "905;50");
    EXPECT_TRUE(Has(Check(data), Where(data, "tbchest", line) + ": field Weight: prize 2: 905 is not an equipment Id"));
}

TEST(TableCheckerTest, MissingEquipmentLevelBreaksTheSlotAndTheAgeThatNeedsIt) {
    Data data = Shipped();
    // The line break goes with the row, so no blank line stays behind. An equipment Id is the slot
    // times 100 plus the level: 3 * 100 + 7 = 307.
    Edit(data, "tbequip", "307\t7\t3\tpot_07\t7\n", "");
    Edit(data, "tbchest", "307;45", "306;45"); // keep the chests valid
    Edit(data, "tbchest", "307;22", "306;22");
    Edit(data, "tbchest", "307;25", "306;25");
    Edit(data, "tbchest", "307;8", "306;8");
    const std::vector<std::string> problems = Check(data);
    EXPECT_TRUE(Has(problems, Where(data, "tbequip", 2) + ": field Id: slot 3 has no level 7 (Id 307)"));
    // The leading line break ties the 7 to the start of a row, so 17 or a 7 in a later column
    // can't match. The match begins at the end of the previous line, hence the + 1.
    EXPECT_TRUE(Has(problems, Where(data, "tbage", LineOf(data, "tbage", "\n7\t") + 1) +
                                  ": field Id: age 7 needs level 7 equipment in every slot, but there is no Id 307"));
}

TEST(TableCheckerTest, GoldFoodModulesAndChestRowsAreChecked) {
    Data data = Shipped();
    Edit(data, "tbfood", "999\t1\t", "999\t0\t");
    Edit(data, "tbmodule", "1\t3", "1\t30");
    // One edit causes two problems: level 19 is above the highest chest level, 18, and kind 2 is
    // left without a row for level 3.
    Edit(data, "tbchest", "\n203\t2\t3\t", "\n203\t2\t19\t");
    const std::vector<std::string> problems = Check(data);
    EXPECT_TRUE(Has(problems, Where(data, "tbfood", LineOf(data, "tbfood", "999\t")) + ": field Type: the gold food 999 must have Type 1"));
    EXPECT_TRUE(Has(problems, Where(data, "tbmodule", LineOf(data, "tbmodule", "1\t30")) + ": field Condition: food level 30 does not exist"));
    EXPECT_TRUE(Has(problems, Where(data, "tbchest", LineOf(data, "tbchest", "203\t2\t19")) +
                                  ": field Lv: chest levels run 1 to 18 (the entries of chestUpgradeCount)"));
    EXPECT_TRUE(Has(problems, Where(data, "tbchest", 3) + ": field Lv: kind 2 has no row for level 3"));
}

TEST(TableCheckerTest, GlobalSettingListLengths) {
    Data data = Shipped();
    Edit(data, "tbglobalsetting", "\t30;270;500\t", "\t30;270\t");
    Edit(data, "tbglobalsetting", "1.05;0;1;4\t", "1.05;0;1\t");
    // The line is looked up after both edits, because the needle is the edited cell. Both problems
    // lie in the table's single row and share this line.
    const int line = LineOf(data, "tbglobalsetting", "1.05;0;1\t");
    const std::vector<std::string> problems = Check(data);
    EXPECT_TRUE(Has(problems, Where(data, "tbglobalsetting", line) + ": field openChestCost: needs 3 entries, found 2"));
    EXPECT_TRUE(Has(problems, Where(data, "tbglobalsetting", line) +
                                  ": field attributeFormular1: a formula is four numbers a;b;c;d, found 3"));
}

TEST(TableCheckerTest, TextsUsedByTablesAndCodeMustExist) {
    Data data = Shipped();
    Edit(data, "tblocalizationdata", "age_3\t", "age_three\t");
    // The checker builds this key from the equipment row: Id 512 is level 12 of slot 5, which
    // gives equipment_wall12. Its absence is therefore reported at the row in tbequip, not in
    // tblocalizationdata.
    Edit(data, "tblocalizationdata", "equipment_wall12\t", "equipment_wall_12\t");
    Edit(data, "tblocalizationdata", "cacha_time\t开启{0}次", "cacha_time\t开启");
    // This key is added in memory only. Its location text comes back unchanged at the front of the
    // problem.
    data.keys.push_back({"ui_not_there", {}, "required_keys.txt:40"});
    const std::vector<std::string> problems = Check(data);
    EXPECT_TRUE(Has(problems, Where(data, "tbage", LineOf(data, "tbage", "age_3")) +
                                  ": field Name: localization key \"age_3\" has no row in tblocalizationdata"));
    EXPECT_TRUE(Has(problems, Where(data, "tbequip", LineOf(data, "tbequip", "512\t")) +
                                  ": field Id: the item's name: localization key \"equipment_wall12\" has no row in tblocalizationdata"));
    EXPECT_TRUE(Has(problems, Where(data, "tblocalizationdata", LineOf(data, "tblocalizationdata", "cacha_time")) +
                                  ": field ZH: the text of \"cacha_time\" must hold {0}"));
    EXPECT_TRUE(Has(problems, "required_keys.txt:40: field KEY: localization key \"ui_not_there\" has no row in tblocalizationdata"));
}

TEST(TableCheckerTest, RequiredKeysFileFormat) {
    std::vector<TableChecker::RequiredKey> keys =
        TableChecker::ParseRequiredKeys("# comment\n\ncacha_time {0}  # trailing\n  daily_gold\n", "keys.txt");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key, "cacha_time");
    EXPECT_EQ(keys[0].placeholders, (std::vector<std::string>{"{0}"}));
    EXPECT_EQ(keys[0].location, "keys.txt:3");
    EXPECT_EQ(keys[1].key, "daily_gold");
    EXPECT_EQ(keys[1].location, "keys.txt:4");
}

} // namespace
} // namespace nomlet
