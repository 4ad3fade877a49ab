// A game killed at any instant while it saves never leaves a file that cannot be read back: a
// child process saves changing documents as fast as it can and is killed with SIGKILL at random
// moments; after every kill all eight files must decrypt and parse.

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/Log.h"
#include "save/SaveInspector.h"
#include "SaveTestSupport.h"

namespace nomlet {
namespace {

namespace fs = std::filesystem;

// Runs in the child: saves until killed. Writes one byte to `ready` once every file exists.
[[noreturn]] void SaveForever(const fs::path& docDir, int ready, int round) {
    Log::SetEnabled(false);
    {
        test::SaveRun run(docDir);
        SaveDocManager& m = run.manager();
        run.Pass();
        const char byte = 1;
        if (::write(ready, &byte, 1) != 1) ::_exit(3);
        for (int i = 0;; ++i) {
            m.Game.SetGold(m.Game.Gold() + 1.5);
            m.Game.SetDiamonds(round * 100000 + i);
            m.Attribute.SetEquipCount(100 + i % 50, i);
            // Large texts keep each write busy long enough for kills to land inside it.
            m.Player.SetUserName(std::string(static_cast<size_t>(64 * 1024 + (i % 7) * 40 * 1024), 'n'));
            if (i % 3 == 0) m.SaveAll();
            m.SavePass();
            std::this_thread::yield();
        }
    }
}

TEST(SaveDocManagerCrashTest, KilledWhileSavingLeavesEveryFileReadable) {
    test::TempDir dir;
    const fs::path docDir = dir / "Doc";
    std::mt19937 random(20260101);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    double lastGold = -1;
    for (int round = 0; round < 20; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            SaveForever(docDir, pipeFds[1], round);
        }
        ::close(pipeFds[1]);
        char byte = 0;
        const bool started = ::read(pipeFds[0], &byte, 1) == 1;
        ::close(pipeFds[0]);
        // The moment of the kill is the point of this test, so here a delay is what is wanted.
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "round " << round << ": the child exited early, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        SaveStore store(docDir, test::TestCipher());
        for (auto key : SaveDocManager::kDocKeys) {
            auto text = store.ReadText(key);
            ASSERT_TRUE(text.ok()) << "round " << round << ": " << key << ": " << text.message();
            ASSERT_FALSE(text->empty()) << "round " << round << ": " << key;
            Status valid = SaveInspector::ValidateDocText(key, *text);
            ASSERT_TRUE(valid.ok()) << "round " << round << ": " << valid.message();
        }
        // Progress is never lost across a kill: gold only grows.
        GameDoc game;
        ASSERT_TRUE(game.Deserialize(store.ReadText("Game").value()).ok());
        EXPECT_GE(game.Gold(), lastGold) << "round " << round;
        lastGold = game.Gold();
        EXPECT_TRUE(store.DamagedFiles().empty());
    }
}

} // namespace
} // namespace nomlet
