#include "config/KeyedTable.h"

#include <gtest/gtest.h>

#include "config/TbLocalizationData.h"
#include "config/TbModule.h"
#include "engine/Log.h"

namespace nomlet {
namespace {

Module MakeModule(int id, int condition) {
    Module m;
    m.Id = id;
    m.Condition = condition;
    return m;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes.push_back(static_cast<char>(v));
    return bytes;
}

TEST(KeyedTableTest, ReadsModuleFileIntoListAndMap) {
    ByteBuf buf(Bytes({0x02, 0x03, 0x02, 0x05, 0x04}));
    TbModule table;
    ASSERT_TRUE(table.Deserialize(buf).ok());
    ASSERT_EQ(table.DataList().size(), 2u);
    EXPECT_EQ(table.DataList()[0].Id, 3);
    EXPECT_EQ(table.DataList()[1].Condition, 4);
    EXPECT_EQ(table.Get(5).Condition, 4);
    EXPECT_EQ(table[3].Condition, 2);
    EXPECT_EQ(table.DataMap().size(), 2u);
    EXPECT_EQ(table.GetOrDefault(4), nullptr);

    ByteBuf out;
    table.Serialize(out);
    EXPECT_EQ(out.Bytes(), Bytes({0x02, 0x03, 0x02, 0x05, 0x04}));
}

// The index probes past collisions: clustered, negative and extreme ids are all found, absent ones
// (between, around and colliding with them) are not, and a duplicate far down is still caught.
TEST(KeyedTableTest, IndexFindsEveryKeyOfALargeTableAndNoOther) {
    std::vector<Module> rows;
    std::vector<int> ids;
    for (int slot = 1; slot <= 8; ++slot) {
        for (int level = 1; level <= 20; ++level) ids.push_back(slot * 100 + level);
    }
    for (int i = 0; i < 300; ++i) ids.push_back(4096 * (i + 1)); // the same low bits
    ids.insert(ids.end(), {0, -1, -2147483647 - 1, 2147483647});
    for (size_t i = 0; i < ids.size(); ++i) rows.push_back(MakeModule(ids[i], static_cast<int>(i)));
    TbModule table;
    ASSERT_TRUE(table.Assign(rows).ok());
    EXPECT_EQ(table.DataMap().size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        const Module* row = table.GetOrDefault(ids[i]);
        ASSERT_NE(row, nullptr) << ids[i];
        EXPECT_EQ(row->Condition, static_cast<int>(i)) << ids[i];
    }
    for (int absent : {100, 121, 900, 4096 * 301, 4095, -3, 2147483646}) EXPECT_EQ(table.GetOrDefault(absent), nullptr) << absent;
    EXPECT_THROW((void)table.DataMap().at(4095), std::out_of_range);

    rows.push_back(MakeModule(4096 * 7, 0));
    Status status = table.Assign(rows);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.message(), "tbmodule: row " + std::to_string(rows.size()) + ": duplicate Id " + std::to_string(4096 * 7));
}

TEST(KeyedTableTest, EmptyFileCountGivesEmptyTable) {
    ByteBuf buf(Bytes({0x00}));
    TbModule table;
    ASSERT_TRUE(table.Deserialize(buf).ok());
    EXPECT_TRUE(table.DataList().empty());
    EXPECT_EQ(table.GetOrDefault(1), nullptr);
}

TEST(KeyedTableTest, DuplicateKeyNamesTableRowAndKeyAndLeavesTableEmpty) {
    TbModule table;
    Status status = table.Assign({MakeModule(1, 1), MakeModule(12, 3), MakeModule(12, 4)});
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.message(), "tbmodule: row 3: duplicate Id 12");
    EXPECT_TRUE(table.DataList().empty());
    EXPECT_TRUE(table.DataMap().empty());

    ByteBuf buf(Bytes({0x02, 0x07, 0x01, 0x07, 0x02}));
    status = table.Deserialize(buf);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.message(), "tbmodule: row 2: duplicate Id 7");
}

TEST(KeyedTableTest, TextKeysAreFoundByStringView) {
    TbLocalizationData table;
    LocalizationData a;
    a.KEY = "daily_gold";
    a.ZH = "每日金币";
    ASSERT_TRUE(table.Assign({a}).ok());
    std::string_view key = "daily_gold";
    ASSERT_NE(table.GetOrDefault(key), nullptr);
    EXPECT_EQ(table.Get(key).ZH, "每日金币");
    EXPECT_EQ(table.GetOrDefault("daily"), nullptr);

    LocalizationData b = a;
    Status status = table.Assign({a, b});
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.message(), "tblocalizationdata: row 2: duplicate KEY daily_gold");
}

// The localization texts are views: the table must own what they view, whether the rows came
// from a file or from the caller, and whatever happens to the source afterwards.
TEST(KeyedTableTest, TextFieldsOutliveTheirSource) {
    TbLocalizationData table;
    {
        std::string key = "daily_gold";
        std::string zh = "每日金币，每日金币";
        LocalizationData row;
        row.KEY = key;
        row.ZH = zh;
        LocalizationData empty;
        empty.KEY = "blank";
        ASSERT_TRUE(table.Assign({row, empty}).ok());
        key.assign(key.size(), 'x');
        zh.assign(zh.size(), 'x');
    }
    EXPECT_EQ(table.Get("daily_gold").ZH, "每日金币，每日金币");
    EXPECT_EQ(table.Get("blank").ZH, "");

    // Rows viewing the table's own text can be assigned back to it.
    const std::vector<LocalizationData> again(table.DataList().begin(), table.DataList().end());
    ASSERT_TRUE(table.Assign(again).ok());
    EXPECT_EQ(table.Get("daily_gold").ZH, "每日金币，每日金币");

    ByteBuf out;
    table.Serialize(out);
    TbLocalizationData read;
    ByteBuf in(out.Bytes());
    ASSERT_TRUE(read.Deserialize(in).ok());
    std::string file = in.Release();
    file.assign(file.size(), 'x'); // the table read from it must not view the file
    const TbLocalizationData moved = std::move(read);
    EXPECT_EQ(moved.Get("daily_gold").ZH, "每日金币，每日金币");
    EXPECT_EQ(moved.GetOrDefault("blank")->KEY, "blank");
}

TEST(KeyedTableTest, RecordsStayInPlaceWhenTheTableMoves) {
    TbModule table;
    ASSERT_TRUE(table.Assign({MakeModule(1, 2), MakeModule(2, 3)}).ok());
    const Module* before = &table.Get(2);
    TbModule moved = std::move(table);
    EXPECT_EQ(&moved.Get(2), before);
    EXPECT_EQ(moved.DataMap().at(2), before);
}

// A missing key fails the look-up, not the process: an error names it and the caller gets the
// one empty record of the type.
TEST(KeyedTableTest, GetOfMissingKeyLogsTheKeyAndGivesTheEmptyRecord) {
    TbModule table;
    ASSERT_TRUE(table.Assign({MakeModule(1, 2)}).ok());
    ScopedLogCapture log;
    const Module& missing = table.Get(9);
    EXPECT_TRUE(log.Contains("tbmodule: no row with Id 9")) << log.Text();
    EXPECT_EQ(missing.Id, 0);
    EXPECT_EQ(missing.Condition, 0);
    EXPECT_EQ(&table[-4], &missing) << "one shared empty record";
    EXPECT_EQ(table.Get(1).Condition, 2) << "present keys are unaffected";
}

} // namespace
} // namespace nomlet
