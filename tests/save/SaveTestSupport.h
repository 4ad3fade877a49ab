#pragma once
// What the save tests share: a running engine, a temporary data folder, test key material, and
// global settings for the documents that read them.

#include <gtest/gtest.h>

#include <memory>

#include "config/ConfigManager.h"
#include "engine/Engine.h"
#include "save/SaveClock.h"
#include "save/SaveDocManager.h"
#include "support/TempDir.h"

namespace nomlet::test {

inline constexpr const char* kTestKey = "test-key-0123456789abcdef0123456";
inline constexpr const char* kTestIv = "test-iv-01234567";

inline SaveCipher TestCipher() { return SaveCipher::Create(kTestKey, kTestIv).value(); }

inline void InstallGlobalSettings(std::vector<int32_t> chestUpgradeCount, std::vector<int32_t> foodChallengeCount) {
    auto tables = std::make_shared<Tables>();
    GlobalSetting setting;
    setting.chestUpgradeCount = std::move(chestUpgradeCount);
    setting.foodChallengeCount = std::move(foodChallengeCount);
    tables->TbGlobalSetting.Assign(std::move(setting));
    ConfigManager::SetTables(std::move(tables));
}

inline SaveDocManagerConfig TestConfig(const std::filesystem::path& docDir) {
    SaveDocManagerConfig config;
    config.docDir = docDir;
    config.aesKey = kTestKey;
    config.aesIv = kTestIv;
    return config;
}

// One "run of the game": an engine and the save manager over `dataDir`.
class SaveRun {
public:
    explicit SaveRun(const std::filesystem::path& docDir, std::function<void(SaveDocManagerConfig&)> adjust = {}) {
        SaveDocManagerConfig config = TestConfig(docDir);
        if (adjust) adjust(config);
        Status started = SaveDocManager::Instance().Initialize(std::move(config));
        EXPECT_TRUE(started.ok()) << (started.ok() ? "" : started.message());
    }
    ~SaveRun() { SaveDocManager::Instance().WaitForWrites(); }

    Engine& engine() { return engine_; }
    SaveDocManager& manager() { return SaveDocManager::Instance(); }
    // A save pass whose writes have finished.
    void Pass() {
        manager().SavePass();
        manager().WaitForWrites();
    }

private:
    Engine engine_;
};

// A manual "now" for the documents, removed when the object goes.
class ManualSaveClock {
public:
    explicit ManualSaveClock(DateTime now) : now_(now) {
        SaveClock::SetSource([this] { return now_; });
    }
    ~ManualSaveClock() { SaveClock::ResetSource(); }
    void Set(DateTime now) { now_ = now; }

private:
    DateTime now_;
};

} // namespace nomlet::test
