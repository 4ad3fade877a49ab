// The window table and the rules of the reward, result and menu screens, on the shipped data.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>

#include "config/ConfigManager.h"
#include "gameplay/GameManager.h"
#include "save/AchievementDoc.h"
#include "save/AttributeDoc.h"
#include "save/GameDoc.h"
#include "save/OfflineDoc.h"
#include "save/SignInDoc.h"
#include "ui/AchieveUICtrl.h"
#include "ui/AttributeUICtrl.h"
#include "ui/ChallengeResultUICtrl.h"
#include "ui/EquipUICtrl.h"
#include "ui/GetItemUICtrl.h"
#include "ui/GoldResultUICtrl.h"
#include "ui/OfflineUICtrl.h"
#include "ui/ScreensFixture.h"
#include "ui/SignInUICtrl.h"
#include "ui/UnlockUICtrl.h"

namespace nomlet {
namespace {

using test::ScreensFixture;

// Opens windows through the UI manager, drives them by simulated clicks or direct handler calls,
// and checks the effect in the save documents. A window pointer is usable before its window is
// open, so a test fills in or asks for the window first, then steps frames until IsOpen holds.
// Balances are read just before the paying action and compared with it afterwards, which keeps the
// checks independent of the starting amounts. Many expected sums come from the configuration
// tables, so they follow the shipped numbers.
const GlobalSetting& Global() { return ConfigManager::tables().TbGlobalSetting.Data(); }

class ScreensTest : public ScreensFixture {
public:
    // Waits up to 90 frames, three seconds of game time at 30 frames a second. A window that never
    // opens is recorded as a failure, but the pointer is still returned and the test goes on.
    template <typename T>
    T* OpenWindow() {
        T* window = UIManager::Instance().Open<T>();
        EXPECT_TRUE(RunUntil([window] { return window->IsOpen(); }, 90)) << UIManager::NameOf(*window) << " did not open";
        return window;
    }
};

// Every controller of the window table opens its layout (the unlock screen, with nothing to fly,
// destroys itself as it opens) and its close button closes it.
TEST_F(ScreensTest, EveryWindowOfTheTableOpensItsLayout) {
    UIManager& ui = UIManager::Instance();
    const std::vector<std::string> names = UIManager::WindowTypeNames();
    // This list is a minimum: a further registered window passes here and is opened by the loop
    // below like the others.
    for (const char* expected : {"MainUICtrl", "FlyItemUICtrl", "AttributeUICtrl", "AgeUICtrl", "AgeUpgradeUICtrl", "FoodUICtrl",
                                 "UnlockUICtrl", "EquipUICtrl", "ChestUICtrl", "GetItemUICtrl", "SignInUICtrl", "AchieveUICtrl",
                                 "OfflineUICtrl", "GoldResultUICtrl", "ChallengeResultUICtrl", "ShopUICtrl", "SettingUICtrl",
                                 "RankUICtrl", "TipsUICtrl", "GameConsole", "ConsoleUICtrl"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }
    for (const std::string& name : names) {
        // The main and flying-item screens were already brought up by SetUp, and the unlock screen
        // needs the separate check after the loop.
        if (name == "UnlockUICtrl" || name == "MainUICtrl" || name == "FlyItemUICtrl") continue;
        SCOPED_TRACE(name);
        const auto* type = UIManager::FindWindowType(name);
        ASSERT_NE(type, nullptr);
        BaseUI<>* window = type->get(ui);
        // The handle is tested before each use in the wait, so a window that destroys itself while
        // opening fails the assertion instead of being read through a dead pointer.
        Handle<BaseUI<>> handle(window);
        type->open(ui);
        ASSERT_TRUE(RunUntil([handle] { return handle && handle->IsOpen(); }, 90));
        EXPECT_TRUE(handle->root()->activeSelf());
        handle->Close();
        Frame();
    }
    UnlockUICtrl* unlock = ui.Open<UnlockUICtrl>();
    Handle<BaseUI<>> unlockHandle(unlock);
    Run(0.3);
    // Passes both when the window is gone and when it still exists but is closed.
    EXPECT_FALSE(unlockHandle && unlockHandle->IsOpen()) << "an unlock with no module must not stay open";
}

TEST_F(ScreensTest, OfflineEarningsAreOfferedOnlyAfterTheMinimumTimeAndPaidWhenClosed) {
    AttributeDoc::Doc().ChallengeSuccess(1); // the offline module opens with food 2
    Run(0.2);
    // The new module may have raised the unlock screen; it is confirmed so that it does not stand
    // in the way of the offline window.
    if (UnlockUICtrl* unlock = UIManager::Instance().Get<UnlockUICtrl>(); unlock->IsOpen()) (void)unlock->Confirm();
    Run(1);
    const double minutes = Global().offlineMinTime;
    // The limit itself is excluded: exactly the minimum is refused, and half a minute more is
    // enough.
    struct Row {
        double awayMinutes;
        bool offered;
    } rows[] = {{minutes, false}, {minutes + 0.5, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.awayMinutes);
        // No frame runs between setting the date and the check, so the clock does not add to the
        // time away and the limit row stays exactly on the limit.
        OfflineDoc::Doc().SetOfflineDate(GameManager::Instance().ServerTime().Add(TimeSpan::FromMinutes(-row.awayMinutes)));
        EXPECT_EQ(OfflineUICtrl::CheckOfflineReward(), row.offered);
        if (!row.offered) continue;
        // The check has already filled in the amount, which is why gold can be read before the
        // window is open.
        OfflineUICtrl* offer = UIManager::Instance().Get<OfflineUICtrl>();
        // Seconds away times gold per second times the offline factor, rounded down. For 10.5
        // minutes at 2 gold a second and a factor of 0.5 that is 630 * 2 * 0.5 = 630.
        const double expected = std::floor(row.awayMinutes * 60 * Tools::GetGoldPerSecond() * Global().offlineAttenuation);
        EXPECT_NEAR(offer->gold, expected, 1.0);
        ASSERT_TRUE(RunUntil([offer] { return offer->IsOpen(); }, 90));
        const double gold = GameDoc::Doc().Gold();
        const double offered = offer->gold;
        ASSERT_TRUE(UIDriver::Click("OfflineUI:Panel/CloseBtn").ok());
        EXPECT_EQ(GameDoc::Doc().Gold(), gold + offered) << "closing pays the earnings";
        EXPECT_FALSE(offer->IsOpen());
    }
}

TEST_F(ScreensTest, ChallengeResultPaysTheWonChallengesGoldAndNothingForALoss) {
    struct Row {
        bool success;
        // The 1 and the 5 match the food and the count passed to Show below. A food worth 2 gold
        // with an extra reward of 3 and a gold factor of 1 would pay 2 * 5 * 3 * 1 = 30.
        double expected;
    } rows[] = {{false, 0}, {true, ConfigManager::tables().TbFood.Get(1).Gold * 5 * Global().foodChallengeExtraReward * Controller().goldFactor}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.success);
        int closed = 0;
        ChallengeResultUICtrl* result = UIManager::Instance().Open<ChallengeResultUICtrl>();
        result->Show(1, 5, row.success, [&closed] { ++closed; });
        ASSERT_TRUE(RunUntil([result] { return result->IsOpen(); }, 90));
        EXPECT_EQ(TextOf(result->view->Title), Tools::GetLocalString(row.success ? "challenge_success" : "challenge_lose"));
        const double gold = GameDoc::Doc().Gold();
        ASSERT_TRUE(UIDriver::Click("ChallengeResultUI:Panel/CloseBtn").ok());
        // Read with no frame in between, so the click itself has to pay, unlike the gold result,
        // which waits for its coin.
        EXPECT_NEAR(GameDoc::Doc().Gold(), gold + row.expected, 1e-6);
        // The callback runs once for a loss as well as for a win.
        EXPECT_EQ(closed, 1);
        // Destruction is checked a frame after the close; the next row then starts without the old
        // result.
        Frame();
        EXPECT_TRUE(UIManager::Instance().OpenWindows(EWinSortingGroup::Normal).empty()) << "a result is destroyed when closed";
    }
}

TEST_F(ScreensTest, GoldResultFliesItsGoldWhenClosed) {
    GoldResultUICtrl* result = UIManager::Instance().Open<GoldResultUICtrl>();
    result->Show(250);
    ASSERT_TRUE(RunUntil([result] { return result->IsOpen(); }, 90));
    const double gold = GameDoc::Doc().Gold();
    ASSERT_TRUE(UIDriver::Click("GoldResultUI:Panel/CloseBtn").ok());
    EXPECT_EQ(GameDoc::Doc().Gold(), gold) << "paid when the coin lands, not before";
    // 24 frames, enough for the coin to land and pay.
    Run(0.8);
    EXPECT_EQ(GameDoc::Doc().Gold(), gold + 250);
}

TEST_F(ScreensTest, AttributeUpgradeTakesItsPriceOrRefuses) {
    AttributeUICtrl* screen = OpenWindow<AttributeUICtrl>();
    // The price for leaving level 1, the level attribute 0 starts at.
    const double price = Tools::GetAttributeUpgradeCost(1);
    GameDoc::Doc().SetGold(price - 1);
    EXPECT_FALSE(screen->OnClickUpgrade(0));
    EXPECT_EQ(AttributeDoc::Doc().GetAttributeLevel(0), 1);
    // The exact price is enough and leaves nothing, which the zero balance below confirms.
    GameDoc::Doc().SetGold(price);
    EXPECT_TRUE(screen->OnClickUpgrade(0));
    EXPECT_EQ(AttributeDoc::Doc().GetAttributeLevel(0), 2);
    EXPECT_EQ(GameDoc::Doc().Gold(), 0);
    EXPECT_FALSE(screen->OnClickUpgrade(7)) << "the gold multiplier is not bought";
}

TEST_F(ScreensTest, MergeAllCascadesAndReportsWhatIsLeftAtEachLevel) {
    AttributeDoc& doc = AttributeDoc::Doc();
    // Three of a level make one of the next. Seven of 101 give two of 102 and leave one; the two
    // already held make four of 102, which give one of 103 and leave one.
    doc.SetEquipCount(101, 7);
    doc.SetEquipCount(102, 2);
    EquipUICtrl* screen = OpenWindow<EquipUICtrl>();
    std::map<int, int> produced;
    ASSERT_TRUE(screen->OnClickMergeAll(&produced));
    // Only the final gain is reported: the two 102 made on the way were used up again, so they do
    // not appear.
    EXPECT_EQ(produced, (std::map<int, int>{{103, 1}}));
    EXPECT_EQ(doc.GetEquipCount(101), 1);
    EXPECT_EQ(doc.GetEquipCount(102), 1);
    EXPECT_EQ(doc.GetEquipCount(103), 1);
    EXPECT_EQ(doc.GetEquip(1), 103) << "the best item of the type is worn";
    GetItemUICtrl* gain = UIManager::Instance().Get<GetItemUICtrl>();
    // The reward is handed over at once, before the gain screen has finished opening.
    EXPECT_EQ(gain->Reward(), produced);
    EXPECT_TRUE(RunUntil([gain] { return gain->IsOpen(); }, 90)) << "the item-gain screen opens above the equipment screen";
}

TEST_F(ScreensTest, SignInPaysTodaysDayOnce) {
    SignInUICtrl* screen = OpenWindow<SignInUICtrl>();
    // Counts from zero and picks today's entry in the diamond list; at() throws if the list is too
    // short.
    const int index = SignInDoc::Doc().Index();
    const int diamonds = GameDoc::Doc().Diamonds();
    // Tried before the valid claim, so a refused day is also shown not to use up today's.
    EXPECT_FALSE(screen->OnClickDay(index + 1)) << "not today's day";
    ASSERT_TRUE(screen->OnClickDay(index));
    EXPECT_EQ(GameDoc::Doc().Diamonds(), diamonds + Global().signInDiamondCount.at(static_cast<size_t>(index)));
    EXPECT_FALSE(screen->ClaimToday()) << "a second claim the same day";
}

TEST_F(ScreensTest, AchievementClaimsFollowTheirLevelTable) {
    AchieveUICtrl* screen = OpenWindow<AchieveUICtrl>();
    EXPECT_FALSE(screen->OnClickClaim(5)) << "nothing to claim at the start";
    const auto& levels = Tools::GetAchievementLevels(0);
    ASSERT_GE(levels.size(), 2u);
    // In each level row the first number is the attribute level needed and the second the diamonds
    // paid. Reaching the first number exactly is enough to claim.
    AttributeDoc::Doc().SetAttributeLevel(0, levels[0][0]);
    ASSERT_TRUE(AchieveUICtrl::CanClaim(0));
    const int diamonds = GameDoc::Doc().Diamonds();
    ASSERT_TRUE(screen->OnClickClaim(0));
    EXPECT_EQ(GameDoc::Doc().Diamonds(), diamonds + levels[0][1]);
    EXPECT_EQ(AchievementDoc::Doc().GetAchievementLevel(0), 1);
    // The same level claimed again pays nothing more.
    if (AttributeDoc::Doc().GetAttributeLevel(0) < levels[1][0]) {
        // Checked only while the attribute is below the second row's requirement; otherwise the
        // next level could rightly be claimed.
        EXPECT_FALSE(screen->OnClickClaim(0));
        EXPECT_EQ(GameDoc::Doc().Diamonds(), diamonds + levels[0][1]);
        EXPECT_EQ(AchievementDoc::Doc().GetAchievementLevel(0), 1);
    }
}

} // namespace
} // namespace nomlet
