/*
 * Sells the newbie package and the diamond packages for ad coupons. The layout's rows are matched
 * to the settings by position: row 0 is the newbie package and row k offers diamond package k - 1.
 * A click takes the coupons first and grants the goods only if that worked. The coupon label
 * follows the balance through an event and is also rewritten on opening, while closing the shop
 * announces CloseMainMenu.
 */
#include "ui/ShopUICtrl.h"

#include "config/ConfigManager.h"
#include "engine/Log.h"
#include "framework/EventHandler.h"
#include "framework/GlobalEvent.h"
#include "gameplay/ClickerMain.h"
#include "gameplay/Tools.h"
#include "save/AttributeDoc.h"
#include "save/GameDoc.h"

namespace nomlet {

namespace {
const GlobalSetting& Global() { return ConfigManager::tables().TbGlobalSetting.Data(); }

std::string PriceText(int price) { return "x" + std::to_string(price); }

// A shortage is the player's, not an error of the game: a tip says it, nothing is spent.
Status NotEnoughCoupons(int price) {
    Tools::ShowTips("tips_adcoupon_lack");
    return MakeError("not enough ad coupons: " + std::to_string(price) + " needed, " + std::to_string(GameDoc::Doc().AdCoupon()) +
                     " held");
}
} // namespace

void ShopListItem::BindWidgets(WidgetBinder& b) {
    b.Bind(TitleTxt, "TitleTxt");
    b.Bind(Icon, "Icon");
    b.Bind(Image, "Image");
    b.Bind(PriceTxt, "PriceTxt");
    b.Bind(Button, "Button");
    b.Bind(Text, "Text");
    b.Bind(ContentTxt, "ContentTxt");
}

void ShopUI::BindWidgets(WidgetBinder& b) {
    b.Bind(CloseBtn, "CloseBtn");
    b.Node(Content, "Content");
    b.Bind(CouponTxt, "CouponTxt");
}

void ShopUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { Close(); });
    WidgetBinder finder(*root(), LayoutPath());
    // This collects the rows under Content; each row then binds its own widgets in the loop.
    finder.BindAll(items, "Content");
    for (size_t k = 0; k < items.size(); ++k) {
        ShopListItem* item = items[k].Get();
        if (Status bound = item->Bind(LayoutPath()); !bound) {
            Log::Error("{0}", bound.message());
            // A row that fails to bind is skipped but keeps its position, so the later rows still
            // match their packages: if row 2 fails, row 3 still sells package 2.
            continue;
        }
        if (k == 0) {
            item->PriceTxt->SetText(PriceText(Global().shopNewbiePackage));
            item->Button->onClick.AddListener([this] { lastPress_ = ClickPackage(); });
            continue;
        }
        const int idx = static_cast<int>(k) - 1;
        Result<std::pair<int, int>> package = GetDiamondPackageInfo(idx);
        // The layout holds more rows than the settings have packages: the spare ones stay hidden.
        item->gameObject().SetActive(package.ok());
        // A hidden row gets no texts and no click listener.
        if (!package) continue;
        item->ContentTxt->SetText(std::to_string(package->first) + Tools::GetLocalString("shop_diamond"));
        item->PriceTxt->SetText(PriceText(package->second));
        // idx is captured by value because the click comes long after the loop has ended.
        // ClickDiamond reads the package again from the settings.
        item->Button->onClick.AddListener([this, idx] { lastPress_ = ClickDiamond(idx); });
    }
    // One row more than the number of packages is needed, for the newbie row. With five packages
    // and only four rows, packages 3 and 4 have no row.
    if (items.size() < Global().shopDiamondPackage.size() + 1) {
        Log::Warning("ShopUICtrl: {0} has {1} rows for {2} diamond packages; the last ones are not offered", LayoutPath(), items.size(),
                     Global().shopDiamondPackage.size());
    }
}

void ShopUICtrl::OnOpen() { RefreshCoupons(); }

void ShopUICtrl::OnClose() { GlobalEvent::Dispatcher().Dispatch(EventName::CloseMainMenu); }

void ShopUICtrl::OnRegister(bool subscribe) {
    // Subscribing and unsubscribing share this line, so both name the same event and handler.
    GlobalEvent::Dispatcher().RegisterEvent(EventName::RefreshAdCoupon, MakeHandler<&ShopUICtrl::RefreshCoupons>(this), subscribe);
}

void ShopUICtrl::RefreshCoupons() {
    // The event may arrive while there is no view; the label is then filled by OnOpen.
    if (view && view->CouponTxt) view->CouponTxt->SetText(std::to_string(GameDoc::Doc().AdCoupon()));
}

Result<std::pair<int, int>> ShopUICtrl::GetDiamondPackageInfo(int idx) {
    const auto& packages = Global().shopDiamondPackage;
    if (idx < 0 || static_cast<size_t>(idx) >= packages.size()) return MakeError("no diamond package " + std::to_string(idx));
    const auto& package = packages[static_cast<size_t>(idx)];
    if (package.size() < 2) return MakeError("diamond package " + std::to_string(idx) + " is incomplete");
    // The first number is the diamonds given, the second the price in coupons: an entry of 100 and
    // 3 sells 100 diamonds for 3 coupons.
    return std::make_pair(package[0], package[1]);
}

Status ShopUICtrl::ClickPackage() {
    const int price = Global().shopNewbiePackage;
    if (!Tools::CostAdCoupon(price, true)) return NotEnoughCoupons(price);
    AttributeDoc::Doc().SetAutoEat(true);
    // The clicker refreshes after the document has changed, so that it can pick up the new
    // auto-eat state.
    ClickerMain::Instance().RefreshAttrubute();
    return Status::Ok();
}

Status ShopUICtrl::ClickDiamond(int idx) {
    Result<std::pair<int, int>> package = GetDiamondPackageInfo(idx);
    // A bad index or an incomplete package ends here, before any coupons are taken.
    if (!package) return package.status();
    if (!Tools::CostAdCoupon(package->second, true)) return NotEnoughCoupons(package->second);
    Tools::AddDiamond(package->first);
    return Status::Ok();
}

} // namespace nomlet
