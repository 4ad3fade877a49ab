// Rewarded adverts: the screen's action runs only for a granted view, and every granted view
// pays one ad coupon, whatever the network.
#include <gtest/gtest.h>

#include "gameplay/ADManager.h"
#include "save/GameDoc.h"
#include "RulesFixture.h"

namespace nomlet {
namespace {

struct FakeNetwork : IRewardedAds {
    bool IsRewardAdReady() override { return ready; }
    void ShowRewardAd(std::function<void(bool)> result) override {
        ++shown;
        result(grants);
    }
    bool ready = true;
    bool grants = true;
    int shown = 0;
};

class ADManagerTest : public test::RulesFixture {
protected:
    void TearDown() override { ADManager::Instance().SetNetwork(nullptr); }
};

TEST_F(ADManagerTest, GrantedViewRunsTheActionThenPaysOneCoupon) {
    struct Row {
        const char* name;
        bool installed, ready, grants;
        bool shows, rewards;
    } rows[] = {
        {"no network", false, true, true, false, false},
        {"nothing loaded", true, false, true, false, false},
        {"watched, not granted", true, true, false, true, false},
        {"granted", true, true, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeNetwork network;
        network.ready = row.ready;
        network.grants = row.grants;
        ADManager::Instance().SetNetwork(row.installed ? &network : nullptr);
        const int coupons = GameDoc::Doc().AdCoupon();
        int actions = 0;
        int couponsSeenByAction = -1;
        Status shown = ADManager::Instance().ShowVideoAD([&] {
            ++actions;
            couponsSeenByAction = GameDoc::Doc().AdCoupon();
        });
        EXPECT_EQ(shown.ok(), row.shows);
        EXPECT_EQ(network.shown, row.shows ? 1 : 0);
        EXPECT_EQ(actions, row.rewards ? 1 : 0);
        EXPECT_EQ(GameDoc::Doc().AdCoupon(), coupons + (row.rewards ? 1 : 0));
        if (row.rewards) {
            EXPECT_EQ(couponsSeenByAction, coupons) << "the action runs before the coupon is added";
        }
    }
}

} // namespace
} // namespace nomlet
