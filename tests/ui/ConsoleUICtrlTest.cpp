// The debug console on the shipped layout: the back-quote key opens it over every other window,
// and its buttons move the game clock on and grant what they say.
#include "ScreensFixture.h"

#include "engine/Input.h"
#include "gameplay/GameManager.h"
#include "save/GameDoc.h"
#include "ui/ConsoleUICtrl.h"
#include "ui/OfflineUICtrl.h"
#include "ui/ShopUICtrl.h"

namespace nomlet {
namespace {

using test::ScreensFixture;

// Each test drives the console as a player would: a queued key press opens it and hit-tested taps
// work its buttons, while the expectations read the game's state directly.
class ConsoleUICtrlTest : public ScreensFixture {
protected:
    // The press is only queued, so frames must run before the window opens. A helper that returns
    // a value cannot use ASSERT, so a failure here is recorded and the test goes on.
    ConsoleUICtrl& OpenByKey() {
        engine->Input().PushKey(Key::BackQuote);
        ConsoleUICtrl* console = UIManager::Instance().Get<ConsoleUICtrl>();
        EXPECT_TRUE(RunUntil([console] { return console->IsOpen(); }, 90)) << "the back-quote key queues the console";
        return *console;
    }
    static void Tap(const std::string& button) {
        auto clicked = UIDriver::Click("ConsoleUI:Panel/" + button);
        ASSERT_TRUE(clicked.ok()) << clicked.message();
        // Comparing the node that handled the tap with the one asked for shows that no other open
        // window took it.
        EXPECT_EQ(clicked->clicked, clicked->target) << "the tap reached " << clicked->hit;
    }
};

TEST_F(ConsoleUICtrlTest, TheBackQuoteKeyOpensItAboveAnOpenScreenAndItsButtonsGrant) {
    ShopUICtrl* shop = UIManager::Instance().Open<ShopUICtrl>();
    ASSERT_TRUE(RunUntil([shop] { return shop->IsOpen(); }, 90));
    ConsoleUICtrl& console = OpenByKey();
    EXPECT_TRUE(shop->IsOpen()) << "the console has a layer of its own";

    const DateTime before = GameManager::Instance().ServerTime();
    Tap("TimeOffset1D");
    // The tick difference becomes fractional hours. The tolerance of 0.01 hours is 36 seconds,
    // room for clock time that passes around the tap.
    const double hours = static_cast<double>(GameManager::Instance().ServerTime().Ticks() - before.Ticks()) / TimeSpan::kTicksPerHour;
    EXPECT_NEAR(hours, 24, 0.01);

    const GameDoc& game = GameDoc::Doc();
    // These are copies taken before the grants, while `game` is a reference and shows the new
    // amounts afterwards.
    const int diamonds = game.Diamonds(), coupons = game.AdCoupon();
    const double gold = game.Gold();
    Tap("AddDiamond");
    Tap("AddGold");
    Tap("AddAdCoupon");
    EXPECT_EQ(game.Diamonds(), diamonds + 99999);
    EXPECT_EQ(game.Gold(), gold + 99999);
    EXPECT_EQ(game.AdCoupon(), coupons + 999);
    EXPECT_TRUE(console.IsOpen()) << "the console stays open after a grant";

    shop->Close();
    Tap("AddOffline");
    EXPECT_FALSE(console.IsOpen()) << "the offline earnings close the console";
    OfflineUICtrl* offline = UIManager::Instance().Get<OfflineUICtrl>();
    EXPECT_TRUE(RunUntil([offline] { return offline->IsOpen(); }, 90));
    EXPECT_GT(offline->gold, 0);
}

} // namespace
} // namespace nomlet
