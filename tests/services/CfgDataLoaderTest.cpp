/*
 * Loads the configuration tables from the "gen/cfgdata" bundle and checks what ConfigManager then
 * holds. Most tests build that bundle in memory from encoded Tables, publish it through a counting
 * source set on AssetManager, load it through the coroutine or the synchronous loader, and read
 * one localized text back. The last test uses the bundle packed by the build instead. AssetManager
 * and ConfigManager keep static state, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "config/ConfigManager.h"
#include "engine/Log.h"
#include "services/CfgDataLoader.h"

namespace nomlet {
namespace {

// The table files of a root with one localized text, as bundle entries.
std::vector<BundleFile::Source> TableEntries(const std::string& text, const std::string& leaveOut = "") {
    // Only the localization table gets a row. EncodeAll still yields the other tables, so the
    // bundle has an entry for every name it encodes except leaveOut.
    Tables tables;
    LocalizationData row;
    row.KEY = "daily_gold";
    row.ZH = text;
    EXPECT_TRUE(tables.TbLocalizationData.Assign({row}).ok());
    std::vector<BundleFile::Source> entries;
    for (auto& [name, bytes] : tables.EncodeAll()) {
        if (name != leaveOut) entries.push_back({name, AssetKind::Table, bytes});
    }
    return entries;
}

class CfgDataLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        AssetManager::Reset();
        AssetManager::SetBundleSource(reads.Source());
    }
    void TearDown() override {
        ConfigManager::Reset();
        AssetManager::Reset();
    }
    // Copies the text into a string of its own, so the result does not depend on tables that a
    // later load or reset replaces.
    std::string DailyGold() { return std::string(ConfigManager::tables().TbLocalizationData.Get("daily_gold").ZH); }

    // Must stay above reads, which is built from files.Source(): members are initialised in
    // declaration order.
    test::MemoryBundles files;
    test::CountingSource reads{files.Source()};
};

TEST_F(CfgDataLoaderTest, LoadConfigFromBundleReadsTheBundleOnceAndUnloadsIt) {
    files.PutBundle("gen/cfgdata", TableEntries("每日金币"));
    Engine engine;
    // Empty until the coroutine finishes, which lets RunUntil tell "still loading" from "finished
    // with an error".
    std::optional<Status> loaded;
    engine.Tasks().Spawn(LambdaTask([&]() -> Task<void> { loaded.emplace(co_await LoadConfigFromBundle()); }));
    ASSERT_TRUE(test::RunUntil(engine, [&] { return loaded.has_value(); }));
    ASSERT_TRUE(loaded->ok()) << loaded->message();
    EXPECT_EQ(DailyGold(), "每日金币");
    EXPECT_EQ(reads.Reads("gen/cfgdata"), 1);
    EXPECT_FALSE(AssetManager::IsLoaded(kCfgDataBundle));
}

TEST_F(CfgDataLoaderTest, TheSynchronousLoaderWorksWithoutAFrameLoop) {
    files.PutBundle("gen/cfgdata", TableEntries("每日金币"));
    ConfigManager::SetLoader(CfgDataTableLoader());
    ASSERT_TRUE(ConfigManager::LoadAll().ok());
    EXPECT_EQ(DailyGold(), "每日金币");
}

TEST_F(CfgDataLoaderTest, AMissingTableOrADamagedBundleFailsTheLoadAndKeepsTheOldTables) {
    files.PutBundle("gen/cfgdata", TableEntries("old"));
    ConfigManager::SetLoader(CfgDataTableLoader());
    ASSERT_TRUE(ConfigManager::LoadAll().ok());

    // Both the text and the table set change here, so a load that swapped in tables before finding
    // tbmodule missing would show "new" at the end.
    files.PutBundle("gen/cfgdata", TableEntries("new", "tbmodule"));
    {
        ScopedLogCapture log;
        Status status = ConfigManager::LoadAll();
        ASSERT_FALSE(status.ok());
        EXPECT_TRUE(log.Contains("Failed to load config file: Gen/CfgData/tbmodule")) << log.Text();
    }
    files.Put("gen/cfgdata", "garbage that is not a bundle file at all");
    {
        ScopedLogCapture log;
        Status status = ConfigManager::LoadAll();
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.message().find("not a bundle file"), std::string::npos) << status.message();
    }
    files.Remove("gen/cfgdata");
    EXPECT_FALSE(ConfigManager::LoadAll().ok());
    // Three loads have failed by now: a missing table, damaged bytes and no bundle. The tables of
    // the first load must still answer.
    EXPECT_EQ(DailyGold(), "old");
}

// The build packs the compiled tables into <build>/AssetBundles/gen/cfgdata; they must load.
TEST_F(CfgDataLoaderTest, TheBuildsOwnConfigurationBundleLoads) {
    const auto bundles = test::BuildDir() / "AssetBundles";
    if (!std::filesystem::exists(bundles / "gen/cfgdata")) GTEST_SKIP() << "the assets of this build are not packed";
    AssetManager::SetStreamingAssetsRoot(test::BuildDir());
    ConfigManager::SetLoader(CfgDataTableLoader());
    Status loaded = ConfigManager::LoadAll();
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    EXPECT_FALSE(ConfigManager::tables().TbLocalizationData.DataList().empty());
}

} // namespace
} // namespace nomlet
