// The main screen through its buttons, on the shipped layouts and data.
#include <gtest/gtest.h>
#include <utility>

#include "config/ConfigManager.h"
#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "framework/GlobalEvent.h"
#include "gameplay/FoodBehaviour.h"
#include "save/AttributeDoc.h"
#include "save/GameDoc.h"
#include "save/SaveDocManager.h"
#include "engine/ui/Image.h"
#include "gameplay/FlyItemBehaviour.h"
#include "ui/ChallengeResultUICtrl.h"
#include "ui/FlyItemUICtrl.h"
#include "ui/ScreensFixture.h"
#include "ui/UnlockUICtrl.h"

namespace nomlet {
namespace {

using test::ScreensFixture;

// Taps the main screen's buttons or dispatches global events, lets frames run, and then reads
// labels, cooldowns, the game document and the clicker's state. LastPress tells whether the screen
// accepted the latest press, which is separate from whether the tap reached the button at all. A
// challenge goes through set-up, play and result, and the fixture's two helpers carry a test into
// play and out of the result window. Many checks depend on how much time has passed, so adding or
// removing a frame can change the expected numbers.
const GlobalSetting& Global() { return ConfigManager::tables().TbGlobalSetting.Data(); }

// The helpers are public because the challenge table's lambdas call them through a MainUICtrlTest
// reference, which protected access would not allow from a test's derived class.
class MainUICtrlTest : public ScreensFixture {
public:
    // Starts the current food's challenge with the button and lets its set-up run out.
    void StartChallenge() {
        // The path of the object that took the tap is compared first, so a widget lying over the
        // button fails here and not as a puzzling refusal. ASSERT needs a void function and leaves
        // only this helper when it fails.
        ASSERT_EQ(Tap("NormalGroup/ChallengeBtn").clicked, "UIRoot/MainMenu/MainUI/NormalGroup/ChallengeBtn");
        ASSERT_TRUE(Main().LastPress()) << Main().LastPress().message();
        // The press only begins the set-up; the challenge counts as started once the controller
        // raises this flag some frames later.
        ASSERT_TRUE(RunUntil([] { return Controller().isChallengeStart; }, 150)) << "the set-up did not end";
    }
    // Closes the challenge result with its button once it is open.
    void CloseResult() {
        ChallengeResultUICtrl* result = UIManager::Instance().Get<ChallengeResultUICtrl>();
        ASSERT_TRUE(RunUntil([result] { return result->IsOpen(); }, 90));
        auto closed = UIDriver::Click("ChallengeResultUI:Panel/CloseBtn");
        ASSERT_TRUE(closed.ok()) << closed.message();
        Frame();
    }
};

TEST_F(MainUICtrlTest, GoldFoodServesOnlyWhenCharged) {
    const int needed = Global().goldFoodCD;
    // With more than one bite needed, the charge of needed - 1 set below is partly filled and not
    // simply zero.
    ASSERT_GT(needed, 1);
    GameDoc::Doc().SetGoldFoodCD(needed - 1);
    const size_t waiting = Controller().FoodsOnTable();
    Tap("GoldFoodBtn");
    EXPECT_FALSE(Main().LastPress()) << "one bite short";
    EXPECT_EQ(Controller().FoodsOnTable(), waiting);

    GameDoc::Doc().SetGoldFoodCD(needed);
    Tap("GoldFoodBtn");
    EXPECT_TRUE(Main().LastPress()) << Main().LastPress().message();
    ASSERT_EQ(Controller().FoodsOnTable(), waiting + 1);
    // The new piece joins the table at the back, behind those already waiting.
    EXPECT_EQ(Controller().TableFoods().back()->FoodData().Id, Food::kGoldFoodId);
    // Serving spends the whole charge: if 50 bites were needed, the label goes back to "0/50".
    EXPECT_EQ(TextOf(Main().view->GoldFoodProgressTxt), "0/" + std::to_string(needed));
}

TEST_F(MainUICtrlTest, CooldownsShowTheirSecondsAsTheFrameCountsThemDown) {
    // The challenge label rounds up, so 19.2 gives "20s" and 0.4 still gives "1s". The daily gold
    // label drops the fraction, so 125.7 gives 2 minutes 5 seconds, "02:05". Minutes do not roll
    // over into hours: 6005.5 gives "100:05".
    struct Row {
        float challenge, dailyGold;
        const char* challengeText;
        const char* dailyGoldText;
    } rows[] = {{19.2f, 125.7f, "20s", "02:05"}, {0.4f, 60.5f, "1s", "01:00"}, {2.5f, 9.5f, "3s", "00:09"}, {1.5f, 6005.5f, "2s", "100:05"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.challengeText);
        // The frame takes its own duration off first.
        Main().ChallengeCD = row.challenge + 1.0f / 30;
        Main().DailyGoldCD = row.dailyGold + 1.0f / 30;
        Frame();
        EXPECT_EQ(TextOf(Main().view->ChallengeCDTxt), row.challengeText);
        EXPECT_EQ(TextOf(Main().view->DailyGoldCDTxt), row.dailyGoldText);
        EXPECT_TRUE(Main().view->ChallengeCD->gameObject().activeSelf());
    }
    // Half a frame's worth is left, so the next frame takes the cooldown past zero.
    Main().ChallengeCD = 0.5f / 30;
    Frame();
    EXPECT_FALSE(Main().view->ChallengeCD->gameObject().activeSelf()) << "hidden once the cooldown is over";
}

TEST_F(MainUICtrlTest, LostAndAbandonedChallengesBlockTheButtonWonOnesDoNot) {
    // Each row ends a challenge in its own way and says whether the button must then be blocked.
    struct Row {
        const char* name;
        std::function<void(MainUICtrlTest&)> play;
        bool blocked;
    } rows[] = {
        {"abandoned",
         [](MainUICtrlTest& t) {
             t.StartChallenge();
             EXPECT_EQ(t.Tap("ChallengeGroup/GiveUpChallengeBtn").clicked, "UIRoot/MainMenu/MainUI/ChallengeGroup/GiveUpChallengeBtn");
             t.CloseResult();
         },
         true},
        {"lost",
         [](MainUICtrlTest& t) {
             t.StartChallenge();
             ASSERT_TRUE(t.RunUntil([] { return Main().ChallengeStatus() == "result"; }, 30 * 60)) << "the time never ran out";
             t.CloseResult();
         },
         true},
        {"won",
         [](MainUICtrlTest&) {
             // The win is not played out: the controller's flags are set by hand and the finishing
             // event is dispatched directly.
             ClickerMain& c = Controller();
             c.challengeSuccess = true;
             c.giveUpChallenge = false;
             GlobalEvent::Dispatcher().Dispatch(EventName::FinishChallenge);
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one screen, so a cooldown left by one row would otherwise refuse the next
        // row's start.
        Main().ChallengeCD = 0;
        row.play(*this);
        EXPECT_FALSE(Controller().isInChallenge);
        if (row.blocked) {
            // The tolerance covers the frames that run after the cooldown was set, such as the one
            // in CloseResult.
            EXPECT_NEAR(Main().ChallengeCD, MainUICtrl::CHALLENGECD, 0.05);
            Tap("NormalGroup/ChallengeBtn");
            EXPECT_FALSE(Main().LastPress()) << "the button works during the cooldown";
            EXPECT_FALSE(Controller().isInChallenge);
            // This run must outlast CHALLENGECD, so a longer cooldown needs a longer run here.
            Run(20.1);
            EXPECT_LE(Main().ChallengeCD, 0);
        } else {
            EXPECT_LE(Main().ChallengeCD, 0);
        }
    }
}

TEST_F(MainUICtrlTest, EveryFinishedPieceGivesTheChallengeOneMoreSecond) {
    StartChallenge();
    const float before = Controller().ChallengeRemainTime;
    GlobalEvent::Dispatcher().Dispatch(EventName::EatUpFood);
    GlobalEvent::Dispatcher().Dispatch(EventName::EatUpFood);
    // No frame has run since the two events, so the gain is exactly two seconds with nothing
    // counted down yet.
    EXPECT_FLOAT_EQ(Controller().ChallengeRemainTime, before + 2);
    Frame();
    // One frame has now taken 1/30 second, and the label rounds to two decimals. From 30 seconds
    // the value is 31.9667 and the label "31.97", well inside the tolerance.
    EXPECT_NEAR(std::stof(TextOf(Main().view->ChallengeTimeTxt)), before + 2 - 1.0f / 30, 0.011);
    // Outside a challenge a finished piece gives nothing.
    Tap("ChallengeGroup/GiveUpChallengeBtn");
    CloseResult();
    // Read after the window has closed and with no frame before the comparison, so the value must
    // be exactly unchanged.
    const float after = Controller().ChallengeRemainTime;
    GlobalEvent::Dispatcher().Dispatch(EventName::EatUpFood);
    EXPECT_EQ(Controller().ChallengeRemainTime, after);
}

TEST_F(MainUICtrlTest, TheChallengeTimeShowsTwoDecimalsRoundedToTheNearest) {
    // The float nearest 12.345 lies slightly above it and so rounds up to "12.35", while 59.999
    // carries over to "60.00". Negative time keeps its sign, and 1234567 is small enough for a
    // float to hold exactly.
    const std::pair<float, const char*> rows[] = {{30, "30.00"}, {12.345f, "12.35"}, {2.5f / 3, "0.83"}, {59.999f, "60.00"},
                                                  {0.004f, "0.00"}, {-0.25f, "-0.25"}, {1234567.0f, "1234567.00"}};
    for (const auto& [remain, text] : rows) {
        GlobalEvent::Dispatcher().Dispatch(EventName::RefreshChallengeTime, remain);
        EXPECT_EQ(TextOf(Main().view->ChallengeTimeTxt), text) << remain;
    }
}

TEST_F(MainUICtrlTest, EachCoinPaysItsGoldWhenItLands) {
    const double gold = GameDoc::Doc().Gold();
    GlobalEvent::Dispatcher().Dispatch(EventName::FlyGold, 5.0);
    // The waits bracket the flight time. The first coin must be in the air at 0.3 seconds and down
    // by 0.65; the second, sent off at 0.3, must still fly 0.35 seconds later and be down after
    // 0.65. A flight shorter than 0.35 or longer than 0.65 seconds breaks these checks.
    Run(0.3);
    GlobalEvent::Dispatcher().Dispatch(EventName::FlyGold, 7.0);
    EXPECT_EQ(Main().CoinsInFlight(), 2);
    EXPECT_EQ(GameDoc::Doc().Gold(), gold) << "paid before landing";
    Run(0.35);
    EXPECT_EQ(GameDoc::Doc().Gold(), gold + 5);
    EXPECT_EQ(TextOf(Main().view->AddGoldText), "+5");
    EXPECT_EQ(TextOf(Main().view->GoldTxt), Tools::AmountToString(gold + 5));
    Run(0.3);
    EXPECT_EQ(GameDoc::Doc().Gold(), gold + 12);
    // The label shows the latest coin's own gold, "+7", and not the sum of 12.
    EXPECT_EQ(TextOf(Main().view->AddGoldText), "+7");
    EXPECT_EQ(Main().CoinsInFlight(), 0);
}

// A landed coin waits hidden and flies again as the template made it (its scale after the swell,
// its icon after another user changed it), drawn over the coins still flying.
TEST_F(MainUICtrlTest, LandedCoinsFlyAgainAsNewOnTopOfTheOthers) {
    FlyItemUICtrl& layer = *UIManager::Instance().Get<FlyItemUICtrl>();
    GlobalEvent::Dispatcher().Dispatch(EventName::FlyGold, 1.0);
    // The coin just sent off is the layer's last child, which is the one drawn on top.
    FlyItemBehaviour* first = layer.root()->Child(layer.root()->ChildCount() - 1)->GetComponent<FlyItemBehaviour>();
    ASSERT_NE(first, nullptr);
    // Icon and scale are noted right after take-off as the template's values. The icon is then
    // changed on purpose, so that the second flight has something to restore.
    const std::string icon = first->Icon->sprite;
    const Vector3 scale = first->gameObject().transform().localScale;
    first->Icon->sprite = "Sprite/UI/other";
    Run(0.7);
    ASSERT_EQ(Main().CoinsInFlight(), 0);
    EXPECT_FALSE(first->gameObject().activeSelf()) << "a landed coin waits hidden";
    // ItemsMade counts coins created, so it must stay the same when a waiting coin is used again.
    const size_t made = layer.ItemsMade();
    EXPECT_EQ(layer.ItemsWaiting(), 1u);

    GlobalEvent::Dispatcher().Dispatch(EventName::FlyGold, 2.0);
    EXPECT_EQ(layer.ItemsMade(), made) << "the landed coin flies again";
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_EQ(first->Icon->sprite, icon);
    EXPECT_EQ(first->gameObject().transform().localScale, scale);
    // A short wait keeps the first coin in flight, so the next request finds none waiting and has
    // to make one.
    Run(0.1);
    FlyItemBehaviour* second = FlyItemUICtrl::RequestFlyItem();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(layer.ItemsMade(), made + 1) << "the first coin is in the air: the second is new";
    EXPECT_EQ(layer.root()->Child(layer.root()->ChildCount() - 1), &second->gameObject());
    // Destroyed in mid-air, the second coin never lands. Of the two coins made only the first
    // comes back, hence one waiting and not two.
    GameObject::Destroy(&second->gameObject());
    Run(0.7);
    EXPECT_EQ(Main().CoinsInFlight(), 0);
    EXPECT_EQ(layer.ItemsMade(), made + 1);
    EXPECT_EQ(layer.ItemsWaiting(), 1u) << "a coin destroyed in the air is forgotten";
}

TEST_F(MainUICtrlTest, UnlockNewFoodOpensTheUnlockScreenOnlyForAModule) {
    UIManager& ui = UIManager::Instance();
    // No module has the id 99, so a window must neither open nor wait in the queue.
    GlobalEvent::Dispatcher().Dispatch(EventName::UnlockNewFood, 99);
    Run(0.3);
    EXPECT_TRUE(ui.OpenWindows(EWinSortingGroup::Normal).empty());
    EXPECT_TRUE(ui.QueuedWindows(EWinSortingGroup::Normal).empty());

    GlobalEvent::Dispatcher().Dispatch(EventName::UnlockNewFood, 2); // the food menu
    UnlockUICtrl* unlock = ui.Get<UnlockUICtrl>();
    // The module id is set during the dispatch, before the window has finished opening.
    EXPECT_EQ(unlock->moduleId, 2);
    EXPECT_TRUE(RunUntil([unlock] { return unlock->IsOpen(); }, 90));
    // Callers must be ready for null: the screen has no icon position to give for module 3.
    EXPECT_EQ(Main().GetModuleIconPos(3), nullptr);
}

TEST_F(MainUICtrlTest, TapsAreSwallowedWhileAChallengeIsSetUpAndTheBlockIsReleasedOnce) {
    UIManager& ui = UIManager::Instance();
    ASSERT_EQ(ui.BlockCount(), 0);
    Tap("NormalGroup/ChallengeBtn");
    Frame();
    ASSERT_EQ(Main().ChallengeStatus(), "setup");
    // Blocked means that the tap reached no button, unlike a press that the screen receives and
    // refuses.
    EXPECT_TRUE(Tap("EatBtn").blocked);
    EXPECT_TRUE(Tap("ChallengeGroup/GiveUpChallengeBtn").blocked);
    ASSERT_TRUE(RunUntil([] { return Controller().isChallengeStart; }, 150));
    EXPECT_EQ(ui.BlockCount(), 0) << "the set-up's block was not released exactly once";
    const auto tap = Tap("EatBtn");
    EXPECT_FALSE(tap.blocked);
    // The same button that was blocked during the set-up takes the tap now.
    EXPECT_EQ(tap.clicked, "UIRoot/MainMenu/MainUI/EatBtn");
}

// Overlapping set-ups (block, block, release) leave one block held; a release the screen does not
// hold is refused.
TEST_F(MainUICtrlTest, TouchBlocksAreCountedThroughTheWindowManager) {
    UIManager& ui = UIManager::Instance();
    ASSERT_EQ(ui.BlockCount(), 0);
    Main().BlockTouches(true);
    Main().BlockTouches(true);
    Main().BlockTouches(false);
    // Two blocks and one release leave a count of 1, and a single remaining block is enough to
    // swallow taps.
    EXPECT_EQ(ui.BlockCount(), 1);
    EXPECT_TRUE(Main().TouchesBlocked());
    EXPECT_TRUE(Tap("EatBtn").blocked);
    Main().BlockTouches(false);
    EXPECT_EQ(ui.BlockCount(), 0);
    {
        // The refusal shows only in the log and in the count, which stays at 0 and does not drop
        // to -1.
        ScopedLogCapture log;
        Main().BlockTouches(false);
        EXPECT_TRUE(log.Contains("refused to release a touch block")) << log.Text();
    }
    EXPECT_EQ(ui.BlockCount(), 0);
    EXPECT_FALSE(Tap("EatBtn").blocked);
}

// While documents fail to save the main screen says so, naming them; the notice goes once the
// writes work again. A file in place of the Doc folder makes every write fail, even for root.
TEST_F(MainUICtrlTest, ANoticeShowsWhileSavesFail) {
    SaveDocManager& saves = SaveDocManager::Instance();
    // SavePass starts the writes, waiting lets their outcome become known, and the frame then lets
    // the screen show or hide its notice.
    const auto save = [&] {
        saves.SavePass();
        saves.WaitForWrites();
        Frame();
        // The frame's own save pass may have started writes (a retry); none may run while the
        // test swaps the folder.
        saves.WaitForWrites();
    };
    // A first pass on the intact folder shows that the notice exists but stays hidden while saves
    // work.
    save();
    ASSERT_NE(Main().SaveFailureNotice(), nullptr);
    EXPECT_FALSE(Main().SaveFailureNotice()->gameObject().activeInHierarchy());

    // The folder has to go first, since a file cannot take the path while the folder is there.
    std::filesystem::remove_all(dir / "Doc");
    ASSERT_TRUE(WriteFileAtomically(dir / "Doc", "not a folder").ok());
    // Asks for the game document to be written, so that the coming pass has a write that can fail.
    GameDoc::Doc().Save();
    save();
    const Text* notice = Main().SaveFailureNotice();
    EXPECT_TRUE(notice->gameObject().activeInHierarchy());
    EXPECT_NE(notice->text().find("not saved:"), std::string::npos) << notice->text();
    EXPECT_NE(notice->text().find("Game"), std::string::npos) << notice->text();

    std::filesystem::remove(dir / "Doc");
    std::filesystem::create_directories(dir / "Doc");
    // Save is not called again: the document that failed must still be pending and be written by
    // this pass.
    save();
    EXPECT_TRUE(saves.UnsavedDocuments().empty());
    // The pointer taken during the failure is used again: the same label is hidden, not replaced.
    EXPECT_FALSE(notice->gameObject().activeInHierarchy());
}

TEST_F(MainUICtrlTest, DailyGoldNeedsAnAdvertAndItsCooldownAndPaysThroughTheResultWindow) {
    // The fixture's adverts are switched by hand, so the first refusal can only come from there
    // being no advert and the later one from the cooldown.
    ads.ready = false;
    Tap("DailyGoldBtn");
    EXPECT_FALSE(Main().LastPress()) << "no advert ready";
    ads.ready = true;
    const int coupons = GameDoc::Doc().AdCoupon();
    Tap("DailyGoldBtn");
    ASSERT_TRUE(Main().LastPress()) << Main().LastPress().message();
    EXPECT_EQ(GameDoc::Doc().AdCoupon(), coupons + 1) << "every rewarded view pays one ad coupon";
    EXPECT_GT(Main().DailyGoldCD, 0);
    Tap("DailyGoldBtn");
    EXPECT_FALSE(Main().LastPress()) << "cooling down";
    // Of the three taps only the accepted one showed an advert; a refused press must not use one
    // up.
    EXPECT_EQ(ads.shown, 1);
}

} // namespace
} // namespace nomlet
