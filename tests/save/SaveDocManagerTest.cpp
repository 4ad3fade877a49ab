#include "save/SaveDocManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <mutex>

#include "engine/AtomicFile.h"
#include "engine/DataPaths.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "framework/GlobalEvent.h"
#include "save/SaveInspector.h"
#include "save/SaveStore.h"
#include "SaveTestSupport.h"

namespace nomlet {
namespace {

namespace fs = std::filesystem;
using test::SaveRun;

class SaveDocManagerTest : public ::testing::Test {
protected:
    void SetUp() override { test::InstallGlobalSettings({5, 10, 20}, {10, 20, 30}); }
    void TearDown() override { ConfigManager::Reset(); }

    fs::path DocDir() const { return dir_ / "Doc"; }
    SaveStore Store() const { return SaveStore(DocDir(), test::TestCipher()); }
    std::string FileText(std::string_view key) const { return Store().ReadText(key).value(); }

    test::TempDir dir_;
};

TEST_F(SaveDocManagerTest, FirstStartWritesEightFilesAndARestartReadsThemBack) {
    std::map<std::string, std::string> written;
    {
        SaveRun run(DocDir());
        SaveDocManager& m = run.manager();
        ASSERT_EQ(m.AllDocs.size(), 8u);
        const ISaveDoc* accessors[] = {&VersionDoc::Doc(), &PlayerDoc::Doc(),  &GameDoc::Doc(),    &AttributeDoc::Doc(),
                                       &SignInDoc::Doc(),  &ChestDoc::Doc(),   &OfflineDoc::Doc(), &AchievementDoc::Doc()};
        for (size_t k = 0; k < 8; ++k) EXPECT_EQ(m.Find(SaveDocManager::kDocKeys[k]), accessors[k]);
        for (auto& [key, doc] : m.AllDocs) {
            EXPECT_TRUE(doc->IsNeedSave()) << key;
            EXPECT_EQ(doc->player_uid(), "") << key;
            EXPECT_FALSE(fs::exists(DocDir() / key)) << key;
        }
        EXPECT_EQ(m.Attribute.Age(), 1);
        EXPECT_EQ(m.Achievement.GetAchievementLevel(5), 0);
        ASSERT_TRUE(m.Achievement.Data.AchievementLevel.has_value());

        run.Pass();
        EXPECT_EQ(m.Version.Version(), 1);
        ASSERT_EQ(m.toSync.size(), 8u);
        size_t i = 0;
        for (auto& [key, text] : m.toSync) {
            EXPECT_EQ(key, SaveDocManager::kDocKeys[i++]); // queued in registration order
            EXPECT_EQ(FileText(key), text) << key;
            written[key] = text;
        }
        // A document that starts before login carries an empty account, not none.
        EXPECT_NE(written["Game"].find(R"("account":"")"), std::string::npos);

        m.Game.SetGold(1234.5678);
        m.Attribute.Equip(305);
        m.Chest.CostAdRemainCount(2);
        run.Pass();
        EXPECT_EQ(m.Version.Version(), 2);
        written.clear();
        for (auto& [key, doc] : m.AllDocs) written[key] = FileText(key);
    }
    SaveRun restart(DocDir());
    SaveDocManager& m = restart.manager();
    EXPECT_EQ(m.Version.Version(), 2);
    EXPECT_EQ(m.Game.Gold(), 1234.5678);
    EXPECT_EQ(m.Attribute.GetEquip(3), 305);
    EXPECT_EQ(m.Chest.GetAdRemainCount(2), 2);
    for (auto& [key, doc] : m.AllDocs) {
        EXPECT_FALSE(doc->IsNeedSave()) << key;
        EXPECT_EQ(doc->Serialize(), written[key]) << key;
    }
    restart.Pass();
    EXPECT_TRUE(m.toSync.empty()); // nothing was dirty
    EXPECT_EQ(m.Version.Version(), 2);
}

TEST_F(SaveDocManagerTest, GenerationRisesOnlyWhenAnotherDocumentIsWritten) {
    SaveRun run(DocDir());
    SaveDocManager& m = run.manager();
    run.Pass();
    ASSERT_EQ(m.Version.Version(), 1);
    run.Pass();
    EXPECT_EQ(m.Version.Version(), 1);
    m.Version.Save();
    run.Pass();
    EXPECT_EQ(m.Version.Version(), 1);
    m.Offline.SetOfflineDate(DateTime(2026, 5, 1, 8, 0, 0, 0, DateTimeKind::Local));
    run.Pass();
    EXPECT_EQ(m.Version.Version(), 2);
    EXPECT_NE(FileText("Version").find(R"("version":2)"), std::string::npos);
}

TEST_F(SaveDocManagerTest, DamagedFilesAreSetAsideAndTheirDocumentsStartOver) {
    {
        SaveRun run(DocDir());
        run.manager().Game.SetGold(99);
        run.Pass();
    }
    const std::string garbage = "definitely not AES";
    ASSERT_TRUE(WriteFileAtomically(DocDir() / "Game", garbage).ok());
    ASSERT_TRUE(Store().WriteText("Attribute", R"({"Age":"old"})").ok());
    ASSERT_TRUE(Store().WriteText("Chest", "{not json").ok());
    test::ManualSaveClock clock(DateTime(2026, 7, 8, 9, 10, 11, 0, DateTimeKind::Local));

    ScopedLogCapture log;
    SaveRun run(DocDir());
    SaveDocManager& m = run.manager();
    EXPECT_EQ(m.Game.Gold(), 0);
    EXPECT_EQ(m.Attribute.Age(), 1); // start values, not half of the bad text
    EXPECT_EQ(m.Chest.GetAdRemainCount(0), 3);
    EXPECT_TRUE(m.Game.IsNeedSave());
    EXPECT_TRUE(log.Contains("Game is damaged"));
    EXPECT_TRUE(log.Contains("member Age"));

    const auto aside = Store().DamagedFiles();
    ASSERT_EQ(aside.size(), 3u);
    EXPECT_EQ(aside[0].filename(), "Attribute-20260708T091011");
    EXPECT_EQ(aside[2].filename(), "Game-20260708T091011");
    EXPECT_EQ(ReadWholeFile(aside[2]).value(), garbage); // the bad bytes are kept as they were

    run.Pass();
    EXPECT_TRUE(SaveInspector::ValidateDocText("Game", FileText("Game")).ok());

    // The reset documents must not overwrite their cloud copies; the mark outlives the run.
    for (const char* key : {"Game", "Attribute", "Chest"}) EXPECT_TRUE(m.NeedsCloudCopy(key)) << key;
    EXPECT_FALSE(m.NeedsCloudCopy("SignIn"));
    m.ClearCloudCopyMark("Game");
    EXPECT_FALSE(m.NeedsCloudCopy("Game"));
    EXPECT_TRUE(m.NeedsCloudCopy("Chest"));
}

// A file that exists but cannot be read may still be good: it is neither set aside nor written
// over, and what the player does with that document is reported as unsaved.
TEST_F(SaveDocManagerTest, UnreadableFileIsLeftAloneAndItsDocumentReportedUnsaved) {
    { SaveRun run(DocDir()); }
    // A folder in the file's place cannot be read as a file by anyone, root included.
    fs::remove(DocDir() / "Game");
    ASSERT_TRUE(fs::create_directory(DocDir() / "Game"));
    ScopedLogCapture log;
    SaveRun run(DocDir());
    SaveDocManager& m = run.manager();
    EXPECT_TRUE(log.Contains("Game cannot be read"));
    EXPECT_EQ(m.Game.Gold(), 0);
    m.Game.SetGold(5);
    run.Pass();
    EXPECT_FALSE(log.Contains("writing Game")); // never written over the file
    EXPECT_TRUE(fs::is_directory(DocDir() / "Game"));
    EXPECT_TRUE(Store().DamagedFiles().empty());
    EXPECT_FALSE(m.NeedsCloudCopy("Game"));
    EXPECT_EQ(m.UnsavedDocuments(), std::vector<std::string>{"Game"});
    EXPECT_FALSE(m.AllSaved());
}

// A quit must be able to say which documents did not reach the disk.
TEST_F(SaveDocManagerTest, FailedWritesAreReportedUnsavedUntilAWriteSucceeds) {
    SaveRun run(DocDir());
    SaveDocManager& m = run.manager();
    run.Pass();
    EXPECT_TRUE(m.UnsavedDocuments().empty());
    EXPECT_TRUE(m.AllSaved());
    fs::remove_all(DocDir());
    m.Game.SetGold(42);
    m.Chest.CostAdRemainCount(1);
    {
        ScopedLogCapture log;
        run.Pass();
    }
    EXPECT_EQ(m.UnsavedDocuments(), (std::vector<std::string>{"Version", "Game", "Chest"}));
    EXPECT_FALSE(m.AllSaved());
    ASSERT_TRUE(fs::create_directories(DocDir()));
    run.Pass();
    EXPECT_TRUE(m.UnsavedDocuments().empty());
    EXPECT_TRUE(m.AllSaved());
}

TEST_F(SaveDocManagerTest, DocumentChangedTwiceBeforeUploadIsQueuedOnceWithLaterText) {
    SaveRun run(DocDir());
    SaveDocManager& m = run.manager();
    std::vector<SaveDocManager::SyncQueue> uploads;
    m.SetSyncHandler([&](SaveDocManager::SyncQueue& queue) {
        uploads.push_back(queue);
        queue.clear();
    });
    run.Pass();
    m.Game.SetGold(1);
    run.Pass();
    m.Game.SetGold(2);
    run.Pass();
    EXPECT_TRUE(uploads.empty()); // nobody logged in yet
    ASSERT_EQ(m.toSync.size(), 8u);
    EXPECT_NE(m.toSync["Game"].find(R"("Gold":2.0)"), std::string::npos);

    // The cadence counts from login: passes before it never reach the upload step.
    m.player_uid = "u-1";
    run.engine().Step(0.5);
    EXPECT_TRUE(uploads.empty());
    run.engine().Step(0.6);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].size(), 8u);
    EXPECT_EQ(uploads[0]["Game"], FileText("Game"));
    EXPECT_TRUE(m.synchronizing);
}

TEST_F(SaveDocManagerTest, ChangeDuringUploadIsWrittenButNotQueued) {
    SaveRun run(DocDir());
    SaveDocManager& m = run.manager();
    int uploads = 0;
    m.SetSyncHandler([&](SaveDocManager::SyncQueue& queue) {
        ++uploads;
        queue.clear();
    });
    m.player_uid = "u-1";
    run.engine().Step(2);
    run.manager().WaitForWrites();
    ASSERT_EQ(uploads, 1);
    ASSERT_TRUE(m.synchronizing);

    m.Game.SetDiamonds(7);
    run.engine().Step(2);
    m.WaitForWrites();
    EXPECT_NE(FileText("Game").find(R"("Diamonds":7)"), std::string::npos);
    EXPECT_TRUE(m.toSync.empty());
    EXPECT_EQ(uploads, 1);

    // The upload's exchange is over: the next change goes out in the same frame, since more than
    // a second has gathered since the last start.
    m.synchronizing = false;
    m.Game.SetDiamonds(8);
    run.engine().Step(0.1);
    EXPECT_EQ(uploads, 2);
    m.synchronizing = false;
    m.WaitForWrites();
    m.Game.SetDiamonds(9);
    run.engine().Step(0.1);
    EXPECT_EQ(uploads, 2); // 0.1 s since the last start; the write waits for its second too
    EXPECT_TRUE(m.toSync.empty());
    m.WaitForWrites();
    std::map<std::string, std::string> uploaded;
    m.SetSyncHandler([&](SaveDocManager::SyncQueue& queue) {
        ++uploads;
        uploaded = std::map<std::string, std::string>(queue.begin(), queue.end());
        queue.clear();
    });
    run.engine().Step(1.0);
    EXPECT_EQ(uploads, 3);
    ASSERT_NE(uploaded.find("Game"), uploaded.end());
    EXPECT_NE(uploaded.find("Game")->second.find(R"("Diamonds":9)"), std::string::npos);
}

// Frame passes coalesce: a change after a quiet spell is written in its own frame, the changes of
// the following second are one write per document at its end, and a direct pass (leaving the
// game) writes what is dirty at once.
TEST_F(SaveDocManagerTest, FramePassesWriteABurstOfChangesOnce) {
    std::mutex lock;
    std::map<std::string, int> writes;
    SaveRun run(DocDir(), [&](SaveDocManagerConfig& config) {
        config.beforeWrite = [&](const std::string& key) {
            std::lock_guard guard(lock);
            ++writes[key];
        };
    });
    SaveDocManager& m = run.manager();
    auto frame = [&](double seconds) {
        run.engine().Step(seconds);
        m.WaitForWrites();
    };
    frame(0.25); // the first start's eight documents
    writes.clear();

    // Quarter seconds: exact in binary, so the second ends on a frame.
    for (int i = 1; i <= 3; ++i) {
        m.Game.SetDiamonds(i);
        frame(0.25);
    }
    // The start's write was less than a second ago: the three changes wait for its end.
    EXPECT_EQ(writes["Game"], 0);
    frame(0.25);
    EXPECT_EQ(writes["Game"], 1);
    EXPECT_EQ(writes["Version"], 1);
    EXPECT_NE(FileText("Game").find(R"("Diamonds":3)"), std::string::npos);
    for (int i = 0; i < 6; ++i) frame(0.25);
    EXPECT_EQ(writes["Game"], 1) << "nothing changed since";

    // After the quiet spell a change is written in its own frame.
    m.Game.SetDiamonds(20);
    frame(0.25);
    EXPECT_EQ(writes["Game"], 2);
    m.Game.SetDiamonds(21);
    frame(0.25);
    EXPECT_EQ(writes["Game"], 2);
    run.Pass(); // what leaving the game does
    EXPECT_EQ(writes["Game"], 3);
    EXPECT_NE(FileText("Game").find(R"("Diamonds":21)"), std::string::npos);
}

TEST_F(SaveDocManagerTest, PassWaitsWhileWritesOfThePreviousPassArePending) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    SaveRun run(DocDir(), [&](SaveDocManagerConfig& config) {
        config.beforeWrite = [released](const std::string&) { released.wait(); };
    });
    SaveDocManager& m = run.manager();
    m.SavePass();
    EXPECT_EQ(m.PendingWrites(), 8);
    m.Game.SetGold(5);
    m.SavePass();
    EXPECT_TRUE(m.Game.IsNeedSave());
    EXPECT_EQ(m.Version.Version(), 1);
    release.set_value();
    m.WaitForWrites();
    EXPECT_EQ(m.PendingWrites(), 0);
    run.Pass();
    EXPECT_FALSE(m.Game.IsNeedSave());
    EXPECT_EQ(m.Version.Version(), 2);
    EXPECT_NE(FileText("Game").find(R"("Gold":5.0)"), std::string::npos);
}

TEST_F(SaveDocManagerTest, APassCountsItsFilesWrittenOnlyOnceTheLastIsWritten) {
    // One writer takes the documents in order: when the last one is about to be written, the
    // seven before it are on disk, but none may count as written until the folder holding all
    // their names has been synced after the last.
    std::atomic<int> pendingAtLast{-1};
    SaveRun run(DocDir(), [&](SaveDocManagerConfig& config) {
        config.writerThreads = 1;
        config.beforeWrite = [&pendingAtLast](const std::string& key) {
            if (key == SaveDocManager::kDocKeys.back()) pendingAtLast = SaveDocManager::Instance().PendingWrites();
        };
    });
    run.Pass();
    EXPECT_EQ(pendingAtLast.load(), 8);
    EXPECT_EQ(run.manager().PendingWrites(), 0);
    for (std::string_view key : SaveDocManager::kDocKeys) EXPECT_FALSE(FileText(key).empty()) << key;
}

TEST_F(SaveDocManagerTest, FailedWriteIsLoggedAndRetriedByALaterPass) {
    SaveRun run(DocDir());
    SaveDocManager& m = run.manager();
    run.Pass();
    fs::remove_all(DocDir());
    m.Game.SetGold(42);
    {
        ScopedLogCapture log;
        run.Pass();
        EXPECT_EQ(m.PendingWrites(), 0);
        EXPECT_TRUE(log.Contains("writing Game failed"));
    }
    run.Pass(); // the folder is still gone: written again, failing again
    ASSERT_TRUE(fs::create_directories(DocDir()));
    run.Pass();
    EXPECT_NE(FileText("Game").find(R"("Gold":42.0)"), std::string::npos);
    EXPECT_FALSE(m.Game.IsNeedSave());
}

// A commit's file is written and its name synced before any other file of its pass is written;
// when it cannot be written, the others are not written either (they depend on it) and a later
// pass writes them all.
TEST_F(SaveDocManagerTest, ACommitIsOnDiskBeforeTheRestOfItsPassAndAFailedOneStopsIt) {
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "the commit fails" : "the commit is written");
        fs::remove_all(DocDir());
        std::mutex lock;
        std::vector<std::string> keys;  // in the order written
        std::vector<std::string> early; // written while the commit's text was not yet in its file
        bool armed = false;
        SaveRun run(DocDir(), [&](SaveDocManagerConfig& config) {
            config.beforeWrite = [&](const std::string& key) {
                std::lock_guard guard(lock);
                if (!armed) return;
                keys.push_back(key);
                if (key == "Game" && fail) fs::remove_all(DocDir());
                const auto game = Store().ReadText("Game");
                if (key != "Game" && (!game || game->find(R"("Gold":7.0)") == std::string::npos)) early.push_back(key);
            };
        });
        SaveDocManager& m = run.manager();
        run.Pass();
        m.Game.SetGold(7);
        m.SignIn.ClaimDailyGold();
        m.Achievement.SetAdCount(3);
        {
            std::lock_guard guard(lock);
            armed = true;
        }
        ScopedLogCapture log;
        m.CommitPass("Game");
        m.WaitForWrites();
        {
            std::lock_guard guard(lock);
            armed = false;
        }
        ASSERT_FALSE(keys.empty());
        EXPECT_EQ(keys.front(), "Game");
        if (!fail) {
            EXPECT_EQ(keys.size(), 4u) << "Game, then Version, SignIn and Achievement";
            EXPECT_TRUE(early.empty());
            EXPECT_TRUE(m.AllSaved());
            continue;
        }
        EXPECT_EQ(keys.size(), 1u) << "nothing written after the failed commit";
        EXPECT_EQ(m.UnsavedDocuments(), (std::vector<std::string>{"Version", "Game", "SignIn", "Achievement"}));
        ASSERT_TRUE(fs::create_directories(DocDir()));
        run.Pass();
        EXPECT_TRUE(m.AllSaved());
        EXPECT_NE(FileText("SignIn").find("DailyGold"), std::string::npos) << FileText("SignIn");
        EXPECT_NE(FileText("Game").find(R"("Gold":7.0)"), std::string::npos);
    }
}

class CountingDoc : public SaveDoc<GameDocData> {
public:
    void OnNewDay() override { ++newDays; }
    int newDays = 0;
};

TEST_F(SaveDocManagerTest, NewDayRunsEveryDocumentsHookOnce) {
    SaveRun run(DocDir());
    SaveDocManager& m = run.manager();
    ASSERT_TRUE(m.Initialize(test::TestConfig(DocDir())).ok()); // again: still one subscription
    run.Pass();
    m.SignIn.Data.Index = 7;
    m.SignIn.Data.DailyGoldClaimCount = 2;
    m.Chest.Data.AdRemainCount = {0, 1, 2, 3};
    CountingDoc counting;
    m.AllDocs["Game"] = &counting;

    GlobalEvent::Dispatcher().Dispatch(EventName::NewDay);
    EXPECT_EQ(counting.newDays, 1);
    EXPECT_EQ(m.SignIn.Index(), 0);
    EXPECT_EQ(m.SignIn.DailyGoldClaimCount(), 0);
    EXPECT_EQ(m.Chest.Data.AdRemainCount, (std::array<int32_t, 4>{3, 3, 3, 3}));
    EXPECT_TRUE(m.Player.IsNeedSave()); // written and uploaded once a day
    EXPECT_FALSE(m.Offline.IsNeedSave());
    m.AllDocs["Game"] = &m.Game;
}

TEST_F(SaveDocManagerTest, ClearAllKeepsFilesAndClearAllDockFileKeepsMemory) {
    SaveRun run(DocDir());
    SaveDocManager& m = run.manager();
    m.Game.SetGold(10);
    run.Pass();
    const std::string file = FileText("Game");
    m.ClearAll();
    EXPECT_EQ(m.Game.Gold(), 0);
    EXPECT_FALSE(m.Game.IsNeedSave());
    EXPECT_EQ(FileText("Game"), file);

    m.Game.SetGold(11);
    ASSERT_TRUE(m.ClearAllDockFile().ok());
    EXPECT_TRUE(fs::is_directory(DocDir()));
    EXPECT_TRUE(fs::is_empty(DocDir()));
    EXPECT_EQ(m.Game.Gold(), 11);
}

TEST_F(SaveDocManagerTest, DirectWriteAndReadUseTheFileFormat) {
    SaveRun run(DocDir());
    SaveDocManager& m = run.manager();
    ASSERT_TRUE(m.Write("Game", R"({"Gold":3.5})").ok());
    EXPECT_EQ(m.ReadFromFile("Game").value(), R"({"Gold":3.5})");
    EXPECT_EQ(m.ReadFromFile("Nothing").value(), "");
    EXPECT_EQ(m.SavePath(), DocDir());

    const auto dump = nlohmann::json::parse(m.Dump());
    ASSERT_EQ(dump.size(), 8u);
    EXPECT_TRUE(dump["Chest"].is_string());
    EXPECT_FALSE(m.Chest.IsNeedSave());
}

TEST_F(SaveDocManagerTest, SetUpComesFromSettingsAndRejectsBadKeys) {
    auto settings = Settings::Load(test::SourceDir() / "settings" / "nomlet.json", [](const std::string&) {
        return std::optional<std::string>();
    });
    ASSERT_TRUE(settings.ok());
    auto config = SaveDocManagerConfig::FromSettings(*settings, DataPaths(dir_.path()));
    ASSERT_TRUE(config.ok()) << config.message();
    EXPECT_EQ(config->docDir, DocDir());
    EXPECT_EQ(config->aesKey.size(), 32u);
    EXPECT_EQ(config->aesIv.size(), 16u);

    Settings missing(nlohmann::json::object());
    auto none = SaveDocManagerConfig::FromSettings(missing, DataPaths(dir_.path()));
    ASSERT_FALSE(none.ok());
    EXPECT_NE(none.message().find("save.aesKey"), std::string::npos);

    Engine engine;
    SaveDocManagerConfig bad = test::TestConfig(DocDir());
    bad.aesKey = "too short";
    Status status = SaveDocManager::Instance().Initialize(bad);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.message().find("too short"), std::string::npos); // the key itself is never shown
    EXPECT_FALSE(SaveDocManager::Instance().Initialized());
}

} // namespace
} // namespace nomlet
