/*
 * Drives ConfigManager through loading, a failed reload, a missing file and use before loading,
 * with table files held in memory. The manager's loader and tables are static, so what one test
 * installs would be seen by the next unless Reset() runs between them. A load either replaces the
 * whole set of tables or leaves the earlier set in place.
 */
#include "config/ConfigManager.h"

#include <gtest/gtest.h>

#include "engine/Log.h"

namespace nomlet {
namespace {

using Files = std::map<std::string, std::string, std::less<>>;

// Encodes a full set of files in which only the module table has a row. The condition serves as a
// mark that tells which set is installed.
Files FilesWithModuleCondition(int condition) {
    Tables tables;
    Module module;
    module.Id = 1;
    module.Condition = condition;
    EXPECT_TRUE(tables.TbModule.Assign({module}).ok());
    return tables.EncodeAll();
}

class ConfigManagerTest : public ::testing::Test {
protected:
    // LoadAllWithoutSourceFails and the checks that nothing is loaded depend on this.
    void TearDown() override { ConfigManager::Reset(); }
};

TEST_F(ConfigManagerTest, LoadAllInstallsTheTables) {
    EXPECT_FALSE(ConfigManager::IsLoaded());
    ConfigManager::SetLoader(MemoryTableLoader(FilesWithModuleCondition(3)));
    ASSERT_TRUE(ConfigManager::LoadAll().ok());
    ASSERT_TRUE(ConfigManager::IsLoaded());
    EXPECT_EQ(ConfigManager::tables().TbModule.Get(1).Condition, 3);
}

TEST_F(ConfigManagerTest, FailedReloadKeepsThePreviousTablesAndHeldRecordsStayValid) {
    ConfigManager::SetLoader(MemoryTableLoader(FilesWithModuleCondition(3)));
    ASSERT_TRUE(ConfigManager::LoadAll().ok());
    // Shares ownership of the first set, so the reference taken from it below stays valid after
    // the manager moves on to another set.
    std::shared_ptr<const Tables> held = ConfigManager::SharedTables();
    const Module& module = held->TbModule.Get(1);

    Files broken = FilesWithModuleCondition(4);
    // A row count of 5 with no rows behind it, so reading stops at row 1.
    broken["tbchest"] = "\x05";
    ConfigManager::SetLoader(MemoryTableLoader(broken));
    Status status = ConfigManager::LoadAll();
    ASSERT_FALSE(status.ok());
    // rfind with position 0 matches only at the start of the text, so this tests for a prefix.
    EXPECT_EQ(status.message().rfind("tbchest: row 1 of 5", 0), 0u) << status.message();
    EXPECT_EQ(ConfigManager::SharedTables(), held);

    ConfigManager::SetLoader(MemoryTableLoader(FilesWithModuleCondition(4)));
    ASSERT_TRUE(ConfigManager::LoadAll().ok());
    EXPECT_EQ(ConfigManager::tables().TbModule.Get(1).Condition, 4);
    // The old root lives on in `held`.
    EXPECT_EQ(module.Condition, 3);
}

TEST_F(ConfigManagerTest, MissingFileIsLoggedWithItsBundlePath) {
    Files files = FilesWithModuleCondition(3);
    files.erase("tbequip");
    ConfigManager::SetLoader(MemoryTableLoader(files));
    // Must exist before LoadAll(), or the error would be logged before the capture begins.
    ScopedLogCapture log;
    Status status = ConfigManager::LoadAll();
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(log.Contains("Failed to load config file: Gen/CfgData/tbequip")) << log.Text();
    EXPECT_EQ(status.message().rfind("tbequip: ", 0), 0u) << status.message();
    EXPECT_FALSE(ConfigManager::IsLoaded());
}

TEST_F(ConfigManagerTest, LoadAllWithoutSourceFails) {
    Status status = ConfigManager::LoadAll();
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.message().find("no table source"), std::string::npos) << status.message();
}

TEST(ConfigManagerDeathTest, TablesBeforeLoadingStopsWithAMessage) {
    // This test is outside the fixture, so it clears the state itself. EXPECT_DEATH runs the call
    // in a child process, and the test program goes on.
    ConfigManager::Reset();
    EXPECT_DEATH((void)ConfigManager::tables(), "before the configuration was loaded");
}

} // namespace
} // namespace nomlet
