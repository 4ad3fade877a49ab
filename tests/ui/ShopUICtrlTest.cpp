// The shop on the shipped layout and settings: its rows show the packages of the global settings,
// and every purchase goes through a finger's tap on the row's button.
#include "ScreensFixture.h"

#include "save/AttributeDoc.h"
#include "save/GameDoc.h"
#include "ui/ShopUICtrl.h"

namespace nomlet {
namespace {

using test::ScreensFixture;

// Buys from the shop by tapping its rows and checks coupons, diamonds and automatic eating in the
// save documents. Row 0 sells automatic eating, and row k from 1 on sells diamond package k - 1,
// so the row number and the package index are always one apart. Coupons are set through a helper
// that also announces the change, because the open shop shows the balance. Buy returns the status
// the shop kept from the press, while TipShown tells whether a refusal reached the player.
const GlobalSetting& Global() { return ConfigManager::tables().TbGlobalSetting.Data(); }

class ShopUICtrlTest : public ScreensFixture {
protected:
    ShopUICtrl& OpenShop() {
        ShopUICtrl* shop = UIManager::Instance().Open<ShopUICtrl>();
        EXPECT_TRUE(RunUntil([shop] { return shop->IsOpen(); }, 90));
        return *shop;
    }
    // A tap on row k's buy button; what the row's handler said.
    Status Buy(ShopUICtrl& shop, int row) {
        // The row number is part of the node's name and counts from zero.
        auto clicked = UIDriver::Click("ShopUI:Panel/Scroll/Content/ShopListItem_" + std::to_string(row) + "/Button");
        EXPECT_TRUE(clicked.ok()) << (clicked.ok() ? "" : clicked.message());
        if (clicked.ok()) {
            EXPECT_EQ(clicked->clicked, clicked->target) << "the tap reached " << clicked->hit;
        }
        return shop.LastPress();
    }
    static void SetCoupons(int coupons) {
        GameDoc::Doc().SetAdCoupon(coupons);
        // Sent after the document is written, so a listener that reads the balance gets the new
        // count.
        GlobalEvent::Dispatcher().Dispatch(EventName::RefreshAdCoupon);
    }
    // Right after a tap the tip may still be waiting in the top group's queue, so a queued window
    // counts as shown too. With neither, the result is empty.
    static std::string TipShown() {
        TipsUICtrl* tips = UIManager::Instance().Get<TipsUICtrl>();
        return tips->IsOpen() || !UIManager::Instance().QueuedWindows(EWinSortingGroup::Top).empty() ? tips->text : std::string();
    }
};

TEST_F(ShopUICtrlTest, RowsShowTheAutoEatPriceAndEachDiamondPackageOfTheSettings) {
    ShopUICtrl& shop = OpenShop();
    const auto& packages = Global().shopDiamondPackage;
    ASSERT_GE(packages.size(), 2u);
    const auto& items = shop.Items();
    // Strictly more rows than packages, since row 0 is not a package.
    ASSERT_GT(items.size(), packages.size()) << "a row for automatic eating and one per package";
    EXPECT_EQ(TextOf(items[0]->PriceTxt), "x" + std::to_string(Global().shopNewbiePackage));
    for (size_t k = 1; k < items.size(); ++k) {
        SCOPED_TRACE(k);
        // With two packages, rows 1 and 2 are on offer and a row 3 would have to be hidden.
        const bool offered = k - 1 < packages.size();
        EXPECT_EQ(items[k]->gameObject().activeSelf(), offered) << "a row without a package is hidden";
        if (!offered) continue;
        // A package holds its diamonds first and its coupon price second: {100, 5} would read
        // "100" with the diamond label, and "x5".
        EXPECT_EQ(TextOf(items[k]->ContentTxt), std::to_string(packages[k - 1][0]) + Tools::GetLocalString("shop_diamond"));
        EXPECT_EQ(TextOf(items[k]->PriceTxt), "x" + std::to_string(packages[k - 1][1]));
    }
    // The shop is already open, so its text has to change without reopening.
    SetCoupons(37);
    EXPECT_EQ(TextOf(shop.view->CouponTxt), "37") << "the balance follows the coupons";
}

// Exactly enough coupons buys and leaves none; one short shows a tip and spends nothing.
TEST_F(ShopUICtrlTest, ExactlyEnoughCouponsBuyAndOneShortShowsATipAndSpendsNothing) {
    const int autoEatPrice = Global().shopNewbiePackage;
    const int packagePrice = Global().shopDiamondPackage.at(1)[1];
    const int packageDiamonds = Global().shopDiamondPackage.at(1)[0];
    struct Case {
        const char* what;
        int row, price;
    };
    // Row 2 goes with package index 1, the one whose price and diamonds were read above.
    for (const Case& c : {Case{"automatic eating", 0, autoEatPrice}, Case{"the second diamond package", 2, packagePrice}}) {
        SCOPED_TRACE(c.what);
        ShopUICtrl& shop = OpenShop();
        const int diamonds = GameDoc::Doc().Diamonds();
        SetCoupons(c.price - 1);
        EXPECT_FALSE(Buy(shop, c.row));
        EXPECT_EQ(GameDoc::Doc().AdCoupon(), c.price - 1);
        EXPECT_EQ(GameDoc::Doc().Diamonds(), diamonds);
        // Holds for both cases only because the first one switches automatic eating off again at
        // its end.
        EXPECT_FALSE(AttributeDoc::Doc().AutoEat());
        EXPECT_EQ(TipShown(), Tools::GetLocalString("tips_adcoupon_lack"));

        SetCoupons(c.price);
        EXPECT_TRUE(Buy(shop, c.row)) << shop.LastPress().message();
        // The exact price leaves zero, in the document and in the text on the screen.
        EXPECT_EQ(GameDoc::Doc().AdCoupon(), 0);
        EXPECT_EQ(TextOf(shop.view->CouponTxt), "0");
        if (c.row == 0) {
            EXPECT_TRUE(AttributeDoc::Doc().AutoEat());
            EXPECT_TRUE(Controller().autoEat) << "the controller eats by itself from now on";
            // Undoes the purchase for the next case; the refresh brings the controller back in
            // line with the document.
            AttributeDoc::Doc().SetAutoEat(false);
            Controller().RefreshAttrubute();
        } else {
            EXPECT_EQ(GameDoc::Doc().Diamonds(), diamonds + packageDiamonds);
        }
        shop.Close();
        // Six frames for the close to settle before the next case opens the shop again.
        Run(0.2);
    }
}

TEST_F(ShopUICtrlTest, AutomaticEatingBoughtTwiceSpendsTwice) {
    ShopUICtrl& shop = OpenShop();
    const int price = Global().shopNewbiePackage;
    // One coupon more than two purchases cost, so the remainder shows that both were charged in
    // full: at a price of 10, 21 - 10 - 10 leaves 1.
    SetCoupons(2 * price + 1);
    EXPECT_TRUE(Buy(shop, 0));
    // Already owning automatic eating neither blocks the second purchase nor makes it free.
    EXPECT_TRUE(Buy(shop, 0)) << "the row stays on offer";
    EXPECT_EQ(GameDoc::Doc().AdCoupon(), 1);
    EXPECT_TRUE(AttributeDoc::Doc().AutoEat());
}

} // namespace
} // namespace nomlet
