// The advert network's adapter over a scripted SDK: the stock of loaded adverts, when loads start,
// and which verdicts reach the show's receiver.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gameplay/CSJManager.h"

namespace nomlet {
namespace {

struct FakeAd : IRewardVideoAd {
    explicit FakeAd(int id) : id(id) {}
    void SetRewardAdInteractionListener(std::shared_ptr<IRewardAdInteractionListener> l) override { listener = std::move(l); }
    void ShowRewardVideoAd() override { shown = true; }
    void Dispose() override { disposed = true; }
    int id;
    bool shown = false, disposed = false;
    // Kept so that a test can play the network's part and raise the advert's events by hand, in
    // the order it wants.
    std::shared_ptr<IRewardAdInteractionListener> listener;
};

struct FakeFullScreenAd : IFullScreenVideoAd {
    explicit FakeFullScreenAd(int id) : id(id) {}
    void ShowFullScreenVideoAd() override { shown = true; }
    void Dispose() override { disposed = true; }
    int id;
    bool shown = false, disposed = false;
};

// Load requests stay open until a test answers them, so a test decides how long a load is in
// flight and how it ends.
struct FakeSdk : IAdSdk {
    void Init(const AdSdkConfig& c) override { config = c; }
    // Answers before it returns, so the manager's state is settled as soon as Init comes back.
    void Start(std::function<void(bool, const std::string&)> done) override { done(startOk, startOk ? "" : "no network"); }
    void LoadRewardVideoAd(const AdSlot& s, std::shared_ptr<IRewardVideoAdListener> l) override {
        slot = s;
        requests.push_back(std::move(l));
    }
    // Answers the oldest open request with a new advert, or with an error.
    std::shared_ptr<FakeAd> Answer(bool filled) {
        // There must be an open request. It leaves the queue before its listener is called,
        // because a listener that asks for another load would add to the same vector.
        auto listener = requests.front();
        requests.erase(requests.begin());
        if (!filled) {
            listener->OnError(1, "no fill");
            return nullptr;
        }
        // The counter is shared with the full-screen adverts, so ids start at 1 and are unique
        // across both kinds.
        auto ad = std::make_shared<FakeAd>(++made);
        listener->OnRewardVideoAdLoad(ad);
        return ad;
    }
    void LoadFullScreenVideoAd(const AdSlot& s, std::shared_ptr<IFullScreenVideoAdListener> l) override {
        fullScreenSlot = s;
        fullScreenRequests.push_back(std::move(l));
    }
    std::shared_ptr<FakeFullScreenAd> AnswerFullScreen(bool filled) {
        auto listener = fullScreenRequests.front();
        fullScreenRequests.erase(fullScreenRequests.begin());
        if (!filled) {
            listener->OnError(1, "no fill");
            return nullptr;
        }
        auto ad = std::make_shared<FakeFullScreenAd>(++made);
        listener->OnFullScreenVideoAdLoad(ad);
        return ad;
    }
    bool startOk = true;
    AdSdkConfig config;
    AdSlot fullScreenSlot;
    std::vector<std::shared_ptr<IFullScreenVideoAdListener>> fullScreenRequests;
    AdSlot slot;
    std::vector<std::shared_ptr<IRewardVideoAdListener>> requests;
    int made = 0;
};

// Asks for an instance first, so that a reset does not create a manager merely to destroy it. The
// next call of Instance starts with an empty stock.
void Reset() {
    if (CSJManager::HasInstance()) CSJManager::Instance().Destroy();
}

class CSJManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        CSJManager::Instance().SetSdk(&sdk);
    }
    // The manager holds a plain pointer to the fixture's SDK, so it has to go before the fixture
    // does.
    void TearDown() override { Reset(); }
    FakeSdk sdk;
};

TEST_F(CSJManagerTest, AStartLoadsOnceAndAFailedStartLoadsNothing) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        Reset();
        FakeSdk fresh;
        fresh.startOk = ok;
        CSJManager& csj = CSJManager::Instance();
        csj.SetSdk(&fresh);
        csj.Init();
        EXPECT_EQ(csj.State, ok ? 1 : -1);
        EXPECT_EQ(fresh.requests.size(), ok ? 1u : 0u);
        EXPECT_EQ(fresh.config.privacy.latitude, 39.4);
        EXPECT_FALSE(fresh.config.privacy.canUseLocation);
        // A failed start still loads at the first readiness query.
        EXPECT_FALSE(csj.IsRewardAdReady());
        // Both rows reach one request by different ways: after a good start the load from Init is
        // still in flight and the query adds none, while after a failed start the query itself
        // opens it.
        EXPECT_EQ(fresh.requests.size(), 1u);
        // The SDK lives for this pass of the loop alone, so the manager pointing at it is
        // destroyed first.
        Reset();
    }
}

TEST_F(CSJManagerTest, AskingWithAnEmptyStockStartsExactlyOneLoad) {
    CSJManager& csj = CSJManager::Instance();
    EXPECT_FALSE(csj.IsRewardAdReady());
    EXPECT_FALSE(csj.IsRewardAdReady());
    EXPECT_EQ(sdk.requests.size(), 1u) << "no second load while one is in flight";
    sdk.Answer(false);
    EXPECT_FALSE(csj.loadingRewardAd);
    EXPECT_TRUE(sdk.requests.empty()) << "no retry of its own";
    // This query opens the request that the next line fills; without it there would be nothing to
    // answer.
    EXPECT_FALSE(csj.IsRewardAdReady());
    sdk.Answer(true);
    EXPECT_TRUE(csj.IsRewardAdReady());
    EXPECT_EQ(sdk.requests.size(), 0u);
}

TEST_F(CSJManagerTest, TheNewestAdvertShowsFirstAndItsCloseLoadsTheNext) {
    CSJManager& csj = CSJManager::Instance();
    // Called directly, LoadReward opens a request even while another is in flight, unlike the
    // readiness query. That is how the stock gets two adverts.
    csj.LoadReward();
    csj.LoadReward();
    sdk.Answer(true);
    auto newest = sdk.Answer(true);
    std::vector<bool> verdicts;
    csj.ShowRewardAd([&](bool rewarded) { verdicts.push_back(rewarded); });
    ASSERT_TRUE(newest->shown);
    EXPECT_EQ(csj.rewardAdList.size(), 1u);
    EXPECT_TRUE(csj.IsShowing());

    // Neither the end of the video nor the close gives a verdict: the two entries checked below
    // come from the two OnRewardArrived calls.
    newest->listener->OnVideoComplete();
    newest->listener->OnRewardArrived(true, 0, "");
    newest->listener->OnRewardArrived(true, 0, ""); // a second verdict reaches the receiver again
    newest->listener->OnAdClose();
    EXPECT_EQ(verdicts, (std::vector<bool>{true, true}));
    EXPECT_TRUE(newest->disposed);
    EXPECT_FALSE(csj.IsShowing());
    // One advert is still in stock at this point, so the close loads without waiting for the stock
    // to run out.
    EXPECT_EQ(sdk.requests.size(), 1u) << "the close preloads the next advert";
}

TEST_F(CSJManagerTest, ShowingAnEmptyStockAnswersFalseAtOnce) {
    std::vector<bool> verdicts;
    // The receiver is called before ShowRewardAd returns, so a caller is not left waiting for an
    // advert that will not play.
    CSJManager::Instance().ShowRewardAd([&](bool rewarded) { verdicts.push_back(rewarded); });
    EXPECT_EQ(verdicts, std::vector<bool>{false});
    EXPECT_FALSE(CSJManager::Instance().IsShowing());
}

// The full-screen path keeps its own stock like the rewarded one: a query on an empty stock loads
// once, the newest shows first, an empty stock shows nothing, and the next load disposes the video
// last shown.
TEST_F(CSJManagerTest, FullScreenVideosLoadShowAndDisposeLikeTheRewardedOnes) {
    CSJManager& csj = CSJManager::Instance();
    EXPECT_FALSE(csj.IsFullScreenVideoAdReady());
    EXPECT_FALSE(csj.IsFullScreenVideoAdReady());
    ASSERT_EQ(sdk.fullScreenRequests.size(), 1u) << "one load, however often it is asked";
    EXPECT_TRUE(sdk.requests.empty()) << "the rewarded stock is not touched";
    sdk.AnswerFullScreen(false);
    EXPECT_FALSE(csj.loadingFullScreenVideoAd);
    // The failed load cleared the flag, so this query opens a new request, which the next line
    // answers with the first video.
    EXPECT_FALSE(csj.IsFullScreenVideoAdReady());
    auto first = sdk.AnswerFullScreen(true);
    csj.LoadFullScreenVideoAd();
    auto second = sdk.AnswerFullScreen(true);
    EXPECT_TRUE(csj.IsFullScreenVideoAdReady());
    csj.ShowFullScreenVideoAd();
    EXPECT_TRUE(second->shown);
    EXPECT_FALSE(first->shown);
    // The video last shown is kept here after it leaves the stock, so that a later load can
    // dispose it.
    EXPECT_EQ(csj.fullScreenVideoAd, second);
    csj.ShowFullScreenVideoAd();
    EXPECT_TRUE(first->shown);
    EXPECT_TRUE(csj.fullScreenVideoAdList.empty());
    csj.ShowFullScreenVideoAd(); // nothing left: an error, nothing shown
    // The stock is empty again, so this query starts a load, and starting it is what disposes the
    // first video.
    EXPECT_FALSE(csj.IsFullScreenVideoAdReady());
    ASSERT_EQ(sdk.fullScreenRequests.size(), 1u);
    EXPECT_TRUE(first->disposed) << "the next load disposes the one shown last";
    EXPECT_FALSE(second->disposed);
}

} // namespace
} // namespace nomlet
