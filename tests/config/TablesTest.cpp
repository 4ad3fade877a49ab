/*
 * Loads the binary tables through a TableLoader, a function that returns a file's bytes by name,
 * and checks values, load order and errors. Most tests take the one-row tables of SampleFiles,
 * damage or remove some bytes and load the result from memory. Bad data has to come back as a
 * failed Result whose message names the file. One test damages the compiled shipped tables at
 * random instead, and the last one reads from a directory.
 */
#include "config/Tables.h"

#include <gtest/gtest.h>

#include <random>

#include "config/TableCompiler.h"
#include "engine/AtomicFile.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

using Files = std::map<std::string, std::string, std::less<>>;

// A small but complete set of the seven files.
Files SampleFiles() {
    Tables tables;
    GlobalSetting global;
    global.attributeFormular1 = {1.1f, 0, 0, 10};
    global.intervalEat = 0.2f;
    global.goldFoodCD = 50;
    global.openChestCost = {30, 270, 500};
    // This table holds exactly one row, so Assign takes the settings themselves, while the other
    // tables take a list and return a result to check.
    tables.TbGlobalSetting.Assign(global);

    Age age;
    age.Id = 1;
    age.Type = 1;
    age.Name = "age_1";
    age.Attribute = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_TRUE(tables.TbAge.Assign({age}).ok());

    Chest chest;
    chest.Id = 1;
    chest.Type = 1;
    chest.Lv = 1;
    // Id 102 has no row in the sample's TbEquip, yet the sample must load. The tests therefore
    // depend on Load not checking links between tables.
    chest.Weight = {{101, 10}, {102, 1}};
    EXPECT_TRUE(tables.TbChest.Assign({chest}).ok());

    Equip equip;
    equip.Id = 101;
    equip.Lv = 1;
    equip.Type = 1;
    equip.Icon = "knife_1";
    equip.Attribute = 1.0;
    EXPECT_TRUE(tables.TbEquip.Assign({equip}).ok());

    Food food;
    food.Id = 999;
    food.Type = 1;
    // In UTF-8 these characters take three bytes each, so the truncation test also cuts in the
    // middle of a character.
    food.Name = "金苹果";
    food.Gold = 10.0;
    EXPECT_TRUE(tables.TbFood.Assign({food}).ok());

    LocalizationData text;
    text.KEY = "age_1";
    text.ZH = "婴儿";
    EXPECT_TRUE(tables.TbLocalizationData.Assign({text}).ok());

    Module module;
    module.Id = 1;
    module.Condition = 3;
    EXPECT_TRUE(tables.TbModule.Assign({module}).ok());
    return tables.EncodeAll();
}

TEST(TablesTest, LoadsEveryTableFromTheLoader) {
    Files files = SampleFiles();
    ASSERT_EQ(files.size(), 7u);
    Result<std::shared_ptr<const Tables>> loaded = Tables::Load(MemoryTableLoader(files));
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    // Refers to the root owned by `loaded`, so it is valid only while `loaded` keeps its pointer.
    const Tables& t = **loaded;
    EXPECT_EQ(t.TbGlobalSetting.goldFoodCD(), 50);
    EXPECT_EQ(t.TbGlobalSetting.attributeFormular1(), (std::vector<float>{1.1f, 0, 0, 10}));
    EXPECT_EQ(t.TbGlobalSetting.Data().openChestCost.size(), 3u);
    EXPECT_EQ(t.TbAge.Get(1).Name, "age_1");
    EXPECT_EQ(t.TbChest.Get(1).Weight.back(), (std::vector<int32_t>{102, 1}));
    EXPECT_EQ(t.TbEquip.Get(101).Icon, "knife_1");
    EXPECT_EQ(t.TbFood.Get(999).Gold, 10.0);
    EXPECT_EQ(t.TbLocalizationData.Get("age_1").ZH, "婴儿");
    EXPECT_EQ(t.TbModule.Get(1).Condition, 3);
    // Encoding a loaded root gives the same bytes back.
    EXPECT_EQ(t.EncodeAll(), files);
}

TEST(TablesTest, LoadsInTheDocumentedOrder) {
    Files files = SampleFiles();
    std::vector<std::string> asked;
    TableLoader inner = MemoryTableLoader(files);
    // The wrapper notes each name before passing the call on, so `asked` holds the names in the
    // order Load requests them.
    ASSERT_TRUE(Tables::Load([&](const std::string& name) {
                    asked.push_back(name);
                    return inner(name);
                }).ok());
    // The global settings come first, and the other tables follow in alphabetical order.
    EXPECT_EQ(asked, (std::vector<std::string>{"tbglobalsetting", "tbage", "tbchest", "tbequip", "tbfood",
                                               "tblocalizationdata", "tbmodule"}));
}

TEST(TablesTest, MissingFileNamesTheFile) {
    for (std::string_view name : Tables::kFileNames) {
        Files files = SampleFiles();
        // The map's std::less<> lets find take a string_view without building a string. Erasing
        // through the iterator avoids needing an erase that accepts one.
        files.erase(files.find(name));
        Result<std::shared_ptr<const Tables>> loaded = Tables::Load(MemoryTableLoader(files));
        ASSERT_FALSE(loaded.ok());
        // rfind with position 0 can match only at the start, so this tests that the message begins
        // with the name.
        EXPECT_EQ(loaded.message().rfind(std::string(name) + ": missing file", 0), 0u) << loaded.message();
    }
}

TEST(TablesTest, GlobalSettingsWithZeroOrTwoRowsFail) {
    Files files = SampleFiles();
    // The first byte is the row count, so the rest is the encoded row alone.
    const std::string row = files["tbglobalsetting"].substr(1);
    // The first variant is a count of 0 with no rows, the second a count of 2 followed by the row
    // twice. The zero byte needs the (count, char) constructor, because a string made from "\0"
    // would be empty.
    for (const std::string& bytes : {std::string(1, '\0'), "\x02" + row + row}) {
        files["tbglobalsetting"] = bytes;
        Result<std::shared_ptr<const Tables>> loaded = Tables::Load(MemoryTableLoader(files));
        ASSERT_FALSE(loaded.ok());
        EXPECT_NE(loaded.message().find("tbglobalsetting: table mode=one, but size != 1"), std::string::npos)
            << loaded.message();
    }
}

TEST(TablesTest, EveryTruncationOfEveryFileFailsCleanlyWithTheFileName) {
    const Files good = SampleFiles();
    for (const auto& [name, bytes] : good) {
        // Covers each shorter length, from an empty file to one missing its last byte. The full
        // length is left out because it is valid.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            Files files = good;
            files[name] = bytes.substr(0, cut);
            Result<std::shared_ptr<const Tables>> loaded = Tables::Load(MemoryTableLoader(files));
            ASSERT_FALSE(loaded.ok()) << name << " cut at " << cut;
            EXPECT_EQ(loaded.message().rfind(name + ": ", 0), 0u) << loaded.message();
        }
    }
}

TEST(TablesTest, RandomlyDamagedShippedTablesNeverCrashTheLoader) {
    Result<CompiledTables> compiled = TableCompiler::CompileDirectory(test::SourceDir() / "data" / "tables");
    ASSERT_TRUE(compiled.ok()) << compiled.message();
    // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
    std::mt19937 random(20261223);
    int refused = 0;
    for (int round = 0; round < 1000; ++round) {
        Files files = compiled->files;
        auto it = files.begin();
        std::advance(it, random() % files.size());
        std::string& bytes = it->second;
        // Overwrites one to three bytes of a single file. A new byte may equal the old one, so a
        // round can leave the file as it was.
        for (int flips = 1 + static_cast<int>(random() % 3); flips > 0; --flips) {
            bytes[random() % bytes.size()] = static_cast<char>(random());
        }
        Result<std::shared_ptr<const Tables>> loaded = Tables::Load(MemoryTableLoader(files));
        // Either outcome is accepted here, but a refusal must name the damaged file, since the
        // other six are intact.
        if (!loaded.ok()) {
            ++refused;
            EXPECT_EQ(loaded.message().rfind(it->first + ": ", 0), 0u) << loaded.message();
        }
    }
    // Most damage is caught; a flipped byte inside a number or a text can still read as valid.
    EXPECT_GT(refused, 0);
}

TEST(TablesTest, TruncatedRowNamesRowAndField) {
    Files files = SampleFiles();
    std::string& age = files["tbage"];
    // The list ends the file, and its 8 floats take 32 bytes. With 3 bytes gone, the eighth float
    // has only 1 of its 4 bytes left.
    age.resize(age.size() - 3); // inside the Attribute list
    Result<std::shared_ptr<const Tables>> loaded = Tables::Load(MemoryTableLoader(files));
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.message().rfind("tbage: row 1 of 1: field Attribute: a float needs 4 bytes", 0), 0u)
        << loaded.message();
}

TEST(TablesTest, GarbageAfterTheLastRowIsRefused) {
    Files files = SampleFiles();
    // The row count still says 1, so the added byte belongs to no row and must not be passed over
    // in silence.
    files["tbmodule"] += "\x01";
    Result<std::shared_ptr<const Tables>> loaded = Tables::Load(MemoryTableLoader(files));
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.message(), "tbmodule: 1 bytes after the last of 1 rows");
}

TEST(TablesTest, DirectoryLoaderReadsFilesByNameAndRefusesPaths) {
    test::TempDir dir;
    for (const auto& [name, bytes] : SampleFiles()) ASSERT_TRUE(WriteFileAtomically(dir / name, bytes).ok());
    TableLoader loader = DirectoryTableLoader(dir.path());
    Result<std::shared_ptr<const Tables>> loaded = Tables::Load(loader);
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    EXPECT_EQ((*loaded)->TbModule.Get(1).Condition, 3);

    Result<std::string> escaped = loader("../tbage");
    EXPECT_FALSE(escaped.ok());
    // The file is removed after a successful load through the same loader, so the next call must
    // look at the disk again instead of returning bytes it kept.
    std::filesystem::remove(dir / "tbfood");
    Result<std::string> missing = loader("tbfood");
    ASSERT_FALSE(missing.ok());
    // The error code lets a caller tell an absent file from other failures without reading the
    // message.
    EXPECT_EQ(missing.error().code, kFileMissing);
}

} // namespace
} // namespace nomlet
