// Rewarded adverts: the offer's reward runs only for a confirmed view, every confirmed view pays
// one ad coupon, and a view confirmed before the game was left is granted once at the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gameplay/ADManager.h"
#include "gameplay/AnalyticsEvent.h"
#include "save/AchievementDoc.h"
#include "save/SaveTestSupport.h"
#include "save/SignInDoc.h"
#include "save/GameDoc.h"
#include "RulesFixture.h"

namespace nomlet {
namespace {

struct FakeNetwork : IRewardedAds {
    bool IsRewardAdReady() override { return ready; }
    void ShowRewardAd(std::function<void(bool)> result) override {
        ++shown;
        seenPending = GameDoc::Doc().PendingAd().value_or("");
        if (verdicts > 0) result(grants);
        if (verdicts > 1) result(grants);
    }
    bool ready = true;
    bool grants = true;
    int verdicts = 1; // how many verdicts the network sends for one show
    int shown = 0;
    std::string seenPending;
};

struct CountingAnalytics : IAnalytics {
    void SendEvent(std::string_view name, const std::map<std::string, std::string>&) override { events.emplace_back(name); }
    std::vector<std::string> events;
};

class ADManagerTest : public test::RulesFixture {
protected:
    void SetUp() override {
        test::RulesFixture::SetUp();
        ADManager::Instance().RegisterOffer("gift", [this](int32_t arg) {
            rewards.push_back(arg);
            couponsSeenByReward = GameDoc::Doc().AdCoupon();
        });
        AnalyticsEvent::SetService(&analytics);
    }
    void TearDown() override {
        ADManager::Instance().SetNetwork(nullptr);
        ADManager::Instance().RegisterOffer("gift", {}); // the fixture goes
        AnalyticsEvent::SetService(nullptr);
        test::RulesFixture::TearDown();
    }
    std::vector<int32_t> rewards;
    int couponsSeenByReward = -1;
    CountingAnalytics analytics;
};

TEST_F(ADManagerTest, ConfirmedViewGrantsTheOfferThenOneCoupon) {
    struct Row {
        const char* name;
        bool installed, ready, grants;
        int verdicts;
        bool shows;
        int rewards;
    } rows[] = {
        {"no network", false, true, true, 1, false, 0},
        {"nothing loaded", true, false, true, 1, false, 0},
        {"closed early", true, true, false, 1, true, 0},
        {"no verdict at all", true, true, true, 0, true, 0},
        {"confirmed", true, true, true, 1, true, 1},
        {"confirmed twice", true, true, true, 2, true, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        rewards.clear();
        analytics.events.clear();
        FakeNetwork network;
        network.ready = row.ready;
        network.grants = row.grants;
        network.verdicts = row.verdicts;
        ADManager::Instance().SetNetwork(row.installed ? &network : nullptr);
        const int coupons = GameDoc::Doc().AdCoupon();
        const int watched = AchievementDoc::Doc().AdCount();
        Status shown = ADManager::Instance().ShowVideoAD(AdOffer{"gift", 3});
        EXPECT_EQ(shown.ok(), row.shows);
        EXPECT_EQ(network.shown, row.shows ? 1 : 0);
        if (row.shows) {
            EXPECT_EQ(network.seenPending, "gift:3") << "recorded before the advert plays";
        }
        EXPECT_EQ(rewards, std::vector<int32_t>(row.rewards, 3));
        EXPECT_EQ(GameDoc::Doc().AdCoupon(), coupons + row.rewards);
        EXPECT_EQ(AchievementDoc::Doc().AdCount(), watched + row.rewards) << "the achievement counts confirmed views";
        if (row.rewards) {
            EXPECT_EQ(couponsSeenByReward, coupons + row.rewards - 1) << "the reward runs before its coupon";
            EXPECT_FALSE(GameDoc::Doc().PendingAd()) << "a granted view leaves no record";
        }
        // One event per advert shown, confirmed or not.
        EXPECT_EQ(analytics.events, std::vector<std::string>(row.shows ? 1 : 0, "total_ads"));
        GameDoc::Doc().ClearPendingAd();
    }
}

TEST_F(ADManagerTest, AnUnknownOfferShowsNothing) {
    FakeNetwork network;
    ADManager::Instance().SetNetwork(&network);
    Status shown = ADManager::Instance().ShowVideoAD(AdOffer{"nothing"});
    ASSERT_FALSE(shown);
    EXPECT_EQ(shown.message(), "no advert offer is called nothing");
    EXPECT_EQ(network.shown, 0);
}

// What the last run left in the game document decides the reward at the next start.
TEST_F(ADManagerTest, SettlingARecordedViewGrantsOnlyAConfirmedOneOnce) {
    struct Row {
        const char* name;
        std::optional<std::string> pending;
        bool confirmed;
        std::vector<int32_t> rewards;
        int coupons;
    } rows[] = {
        {"nothing recorded", std::nullopt, false, {}, 0},
        {"shown, never confirmed", "gift:2", false, {}, 0},
        {"confirmed, not granted", "gift:2", true, {2}, 1},
        {"confirmed, no argument", "gift", true, {0}, 1},
        {"confirmed, offer gone", "vanished:1", true, {}, 1},
        {"confirmed, unreadable", "gift:x", true, {}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        rewards.clear();
        GameDoc& game = GameDoc::Doc();
        if (row.pending) game.SetPendingAd(*row.pending, row.confirmed);
        const int coupons = game.AdCoupon();
        const int watched = AchievementDoc::Doc().AdCount();
        ADManager::Instance().SettlePendingReward();
        EXPECT_EQ(rewards, row.rewards);
        EXPECT_EQ(game.AdCoupon(), coupons + row.coupons);
        EXPECT_EQ(AchievementDoc::Doc().AdCount(), watched + row.coupons);
        EXPECT_FALSE(game.PendingAd());
        ADManager::Instance().SettlePendingReward();
        EXPECT_EQ(rewards, row.rewards) << "a second start grants nothing more";
        EXPECT_EQ(game.AdCoupon(), coupons + row.coupons);
    }
}

// A reward changes several documents, each its own file. The game is killed (its save folder
// copied as it stands) before each write of the grant in turn; the next start from that copy has
// the reward, its coupon and its count exactly once, however many of the files had been written.
TEST_F(ADManagerTest, AGameKilledAtAnyWriteOfAGrantHasItOnce) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    ADManager::Instance().RegisterOffer("claim", [](int32_t) { SignInDoc::Doc().ClaimDailyGold(); });
    // Start: a fresh save folder, every document written once.
    auto startGame = [&](const fs::path& docDir, std::function<void(const std::string&)> beforeWrite) {
        if (SaveDocManager::Exists()) {
            SaveDocManager::Instance().WaitForWrites();
            SaveDocManager::Instance().Destroy();
            engine.Step(0);
        }
        SaveDocManagerConfig config = test::TestConfig(docDir);
        config.writerThreads = 1; // one write at a time, so each kill falls between two writes
        config.beforeWrite = std::move(beforeWrite);
        ASSERT_TRUE(SaveDocManager::Instance().Initialize(std::move(config)));
        ADManager::RestoreGrantedDocuments();
    };
    struct Kill {
        std::mutex lock;
        int at = -1; // the write (counted from the confirmation's) before which the game dies
        int writes = 0;
        std::vector<std::string> keys; // the documents written, in order
        bool armed = false;
        fs::path from, to;
    };
    int row = 0;
    for (bool more = true; more; ++row) {
        SCOPED_TRACE("killed before write " + std::to_string(row));
        const fs::path docs = dir / ("run" + std::to_string(row)), killed = dir / ("killed" + std::to_string(row));
        auto kill = std::make_shared<Kill>();
        kill->at = row;
        kill->from = docs;
        kill->to = killed;
        startGame(docs, [kill](const std::string& key) {
            std::lock_guard guard(kill->lock);
            if (!kill->armed) return;
            if (kill->writes++ == kill->at) fs::copy(kill->from, kill->to, fs::copy_options::recursive);
            kill->keys.push_back(key);
        });
        SaveDocManager::Instance().SaveAll();
        SaveDocManager::Instance().SavePass();
        SaveDocManager::Instance().WaitForWrites();
        {
            std::lock_guard guard(kill->lock);
            kill->armed = true;
        }
        FakeNetwork network;
        ADManager::Instance().SetNetwork(&network);
        ASSERT_TRUE(ADManager::Instance().ShowVideoAD(AdOffer{"claim"}));
        ADManager::Instance().SetNetwork(nullptr);
        // The next frame's pass: the game document without the texts.
        SaveDocManager::Instance().WaitForWrites();
        SaveDocManager::Instance().SavePass();
        SaveDocManager::Instance().WaitForWrites();
        EXPECT_EQ(SignInDoc::Doc().DailyGoldClaimCount(), 1);
        more = kill->writes > row;
        if (!more) break; // this run had no write left to die before
        // Confirmed once the confirmation's game document was on disk (the commit and the
        // documents follow it; the game document without the texts comes last).
        const auto before = kill->keys.begin() + row;
        const bool confirmed = std::find(kill->keys.begin(), before, "Game") != before;
        SCOPED_TRACE("written before: " + [&] {
            std::string list;
            for (auto key = kill->keys.begin(); key != before; ++key) list += *key + " ";
            return list;
        }());

        startGame(killed, {});
        ADManager::Instance().SettlePendingReward();
        EXPECT_EQ(SignInDoc::Doc().DailyGoldClaimCount(), confirmed ? 1 : 0);
        EXPECT_EQ(GameDoc::Doc().AdCoupon(), confirmed ? 1 : 0);
        EXPECT_EQ(AchievementDoc::Doc().AdCount(), confirmed ? 1 : 0);
        EXPECT_FALSE(GameDoc::Doc().PendingAd());
        EXPECT_FALSE(GameDoc::Doc().GrantedDocs());
        // And the start after that grants nothing more.
        SaveDocManager::Instance().SavePass();
        startGame(killed, {});
        ADManager::Instance().SettlePendingReward();
        EXPECT_EQ(SignInDoc::Doc().DailyGoldClaimCount(), confirmed ? 1 : 0);
        EXPECT_EQ(GameDoc::Doc().AdCoupon(), confirmed ? 1 : 0);
    }
    EXPECT_GE(row, 4) << "the confirmation, then the grant's documents: several writes";
    ADManager::Instance().RegisterOffer("claim", {});
    SaveDocManager::Instance().WaitForWrites();
    SaveDocManager::Instance().Destroy();
    engine.Step(0);
}

// The frame waits for one write of the game document alone, the confirmation. The commit carrying
// the other documents' texts is the first write of the pass that follows, on a worker, and is on
// disk before those documents are written; the game document drops the texts only in the pass
// after them.
TEST_F(ADManagerTest, AGrantWaitsForTheConfirmationAloneAndCommitsBeforeTheOthers) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    ADManager::Instance().RegisterOffer("claim", [](int32_t) { SignInDoc::Doc().ClaimDailyGold(); });
    std::mutex lock;
    struct Written {
        std::string key;
        bool onMain;
        bool afterCommit; // the game document's file held the texts already
    };
    std::vector<Written> writes;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool hold = false;
    if (SaveDocManager::Exists()) {
        SaveDocManager::Instance().WaitForWrites();
        SaveDocManager::Instance().Destroy();
        engine.Step(0);
    }
    SaveDocManagerConfig config = test::TestConfig(dir.path());
    config.beforeWrite = [&](const std::string& key) {
        const bool onMain = std::this_thread::get_id() == mainThread;
        bool wait = false;
        {
            std::lock_guard guard(lock);
            wait = hold && !onMain;
        }
        if (wait) released.wait(); // the workers' writes wait until the frame has gone on
        const auto game = SaveDocManager::Instance().ReadFromFile("Game");
        std::lock_guard guard(lock);
        writes.push_back({key, onMain, game && game->find("GrantedDocs") != std::string::npos});
    };
    ASSERT_TRUE(SaveDocManager::Instance().Initialize(std::move(config)));
    SaveDocManager& saves = SaveDocManager::Instance();
    saves.SaveAll();
    saves.SavePass();
    saves.WaitForWrites();
    {
        std::lock_guard guard(lock);
        writes.clear();
        hold = true;
    }
    FakeNetwork network;
    ADManager::Instance().SetNetwork(&network);
    ASSERT_TRUE(ADManager::Instance().ShowVideoAD(AdOffer{"claim"}));
    ADManager::Instance().SetNetwork(nullptr);
    {
        // Granted in the game, the confirmation alone on disk.
        std::lock_guard guard(lock);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].key, "Game");
        EXPECT_TRUE(writes[0].onMain) << "the confirmation";
        EXPECT_EQ(SignInDoc::Doc().DailyGoldClaimCount(), 1);
        EXPECT_GT(saves.PendingWrites(), 0);
        EXPECT_FALSE(GameDoc::Doc().GrantedDocs());
    }
    release.set_value();
    saves.WaitForWrites();
    {
        std::lock_guard guard(lock);
        ASSERT_GE(writes.size(), 4u);
        EXPECT_EQ(writes[1].key, "Game") << "the commit";
        EXPECT_FALSE(writes[1].onMain);
        std::vector<std::string> rest;
        for (size_t i = 2; i < writes.size(); ++i) {
            EXPECT_FALSE(writes[i].onMain) << writes[i].key << " is written by a worker";
            EXPECT_TRUE(writes[i].afterCommit) << writes[i].key << " is written after the commit is on disk";
            rest.push_back(writes[i].key);
        }
        EXPECT_EQ(std::count(rest.begin(), rest.end(), "Game"), 0) << "the texts stay until the others are on disk";
        EXPECT_EQ(std::count(rest.begin(), rest.end(), "SignIn"), 1);
        EXPECT_EQ(std::count(rest.begin(), rest.end(), "Achievement"), 1);
        writes.clear();
        hold = false;
    }
    auto fileText = [&](const char* key) { return saves.ReadFromFile(key).value(); };
    EXPECT_NE(fileText("Game").find("GrantedDocs"), std::string::npos);
    EXPECT_FALSE(GameDoc::Doc().GrantedDocs());
    EXPECT_TRUE(GameDoc::Doc().IsNeedSave());
    saves.SavePass();
    saves.WaitForWrites();
    EXPECT_EQ(fileText("Game").find("GrantedDocs"), std::string::npos);
    EXPECT_EQ(fileText("Game").find("PendingAd"), std::string::npos);
    ADManager::Instance().RegisterOffer("claim", {});
    saves.Destroy();
    engine.Step(0);
}

TEST(AdOfferTest, EncodesAndDecodes) {
    EXPECT_EQ((AdOffer{"chest", 2}).Encode(), "chest:2");
    EXPECT_EQ((AdOffer{"dailyGold", 0}).Encode(), "dailyGold");
    for (const char* bad : {"", ":1", "chest:", "chest:1x", "chest:99999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(AdOffer::Decode(bad));
    }
    std::optional<AdOffer> chest = AdOffer::Decode("chest:-1");
    ASSERT_TRUE(chest);
    EXPECT_EQ(chest->name, "chest");
    EXPECT_EQ(chest->arg, -1);
}

} // namespace
} // namespace nomlet
