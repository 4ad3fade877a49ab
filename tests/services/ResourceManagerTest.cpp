/*
 * Checks sprite loading through ResourceManager's pool and plain loading by path, both from files
 * in a temporary resources folder. The pool is static, so it is reset together with the asset
 * manager before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "services/AssetManager.h"
#include "services/ResourceManager.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

class ResourceManagerTest : public testing::Test {
protected:
    void SetUp() override {
        AssetManager::Reset();
        ResourceManager::Reset();
        std::filesystem::create_directories(resources / "Atlas/Icons");
        ASSERT_TRUE(WriteFileAtomically(resources / "Atlas/Icons/coin.svg", "<svg id='coin'/>", FileMode::Shared).ok());
        AssetManager::SetResourcesRoot(resources.path());
    }
    void TearDown() override {
        ResourceManager::Reset();
        AssetManager::Reset();
    }
    test::TempDir resources;
};

TEST_F(ResourceManagerTest, ASpriteIsReadOnceAndAMissOnlyLogsOnce) {
    AssetPtr coin = ResourceManager::LoadSprite("Atlas/Icons", "coin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->Bytes(), "<svg id='coin'/>");
    // The file is gone, but the pool still answers with what it read.
    std::filesystem::remove(resources / "Atlas/Icons/coin.svg");
    // Compares the pointers: the pool gives back the same asset, not an equal copy.
    EXPECT_EQ(ResourceManager::LoadSprite("Atlas/Icons", "coin"), coin);

    ScopedLogCapture log;
    EXPECT_FALSE(ResourceManager::LoadSprite("Atlas/Icons", "gem"));
    ASSERT_TRUE(WriteFileAtomically(resources / "Atlas/Icons/gem.svg", "<svg/>", FileMode::Shared).ok());
    // The miss itself is pooled, so a file that appears later is not found and nothing more is
    // logged.
    EXPECT_FALSE(ResourceManager::LoadSprite("Atlas/Icons", "gem"));
    EXPECT_EQ(log.Text(), "找不到资源：Atlas/Icons/gem\n");
    // The coin and the miss for the gem each take one entry.
    EXPECT_EQ(ResourceManager::CachedSpriteCount(), 2u);
}

TEST_F(ResourceManagerTest, LoadIsTheBuiltInLoader) {
    EXPECT_EQ(ResourceManager::Load("Atlas/Icons/coin", AssetKind::Image)->Bytes(), "<svg id='coin'/>");
    ScopedLogCapture log;
    EXPECT_FALSE(ResourceManager::Load("UIRoot"));
    EXPECT_TRUE(log.Contains("找不到资源：UIRoot"));
}

} // namespace
} // namespace nomlet
