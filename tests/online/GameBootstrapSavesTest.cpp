// The frames and the save writes of a game with deterministic saves at its start: the writes of
// entering the game are not waited for while the passes after them would do nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "online/GameBootstrap.h"
#include "save/SaveDocManager.h"
#include "support/ShippedGameOptions.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

// Holds every document write until released; a frame that waits for a held write would hang, so
// a watchdog releases the writes after a long while and says so.
class HeldWrites {
public:
    HeldWrites() {
        watchdog_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            if (!changed_.wait_for(lock, std::chrono::seconds(60), [this] { return released_; })) {
                releasedByWatchdog_ = true;
                released_ = true;
                changed_.notify_all();
            }
        });
    }
    ~HeldWrites() {
        Release();
        watchdog_.join();
    }
    std::function<void(const std::string&)> Hook() {
        return [this](const std::string&) {
            std::unique_lock lock(mutex_);
            ++held_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        };
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Whether a writer reached its write within the time: a writer thread may start late.
    bool WaitUntilHeld(std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return held_ > 0 || released_; }) && held_ > 0;
    }
    bool ReleasedByWatchdog() {
        std::lock_guard lock(mutex_);
        return releasedByWatchdog_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    bool releasedByWatchdog_ = false;
    int held_ = 0;
    std::thread watchdog_;
};

// The first pass after entering the game writes every document of a new data folder; the frames
// that follow within the write spacing (their passes write nothing, there is no account to upload
// for) go on while those writes are held, and leaving the game writes everything as before.
TEST(GameBootstrapSavesTest, StartFramesGoOnBesideWritesTheirPassesCannotFollow) {
    test::TempDir dir;
    HeldWrites writes;
    GameOptions options = test::ShippedGameOptions();
    options.dataDir = dir.path();
    options.log = false;
    options.beforeSaveWrite = writes.Hook();
    {
        GameBootstrap game(options);
        ASSERT_TRUE(game.Start(nullptr, nullptr).ok());
        ASSERT_TRUE(game.InGame());
        for (int frame = 0; frame < 5; ++frame) game.StepFrame();
        EXPECT_FALSE(writes.ReleasedByWatchdog()) << "a frame waited for a write its pass could not follow";
        EXPECT_TRUE(writes.WaitUntilHeld(std::chrono::seconds(30)));
        EXPECT_GT(SaveDocManager::Instance().PendingWrites(), 0);
        writes.Release();
        ASSERT_TRUE(game.Shutdown().ok());
    }
    for (std::string_view key : SaveDocManager::kDocKeys) {
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "Doc" / key)) << key;
    }
}

} // namespace
} // namespace nomlet
