#include "ui/ShopUICtrl.h"

#include "config/ConfigManager.h"
#include "framework/GlobalEvent.h"
#include "gameplay/ClickerMain.h"
#include "gameplay/Tools.h"
#include "save/AttributeDoc.h"

namespace nomlet {

namespace {
const GlobalSetting& Global() { return ConfigManager::tables().TbGlobalSetting.Data(); }
} // namespace

void ShopUI::BindWidgets(WidgetBinder& b) { b.Bind(CloseBtn, "CloseBtn"); }

void ShopUICtrl::OnInitRoot() { view->CloseBtn->onClick.AddListener([this] { Close(); }); }

void ShopUICtrl::OnClose() { GlobalEvent::Dispatcher().Dispatch(EventName::CloseMainMenu); }

Status ShopUICtrl::OnBuyAutoEat() {
    const int price = Global().shopNewbiePackage;
    if (!Tools::CostAdCoupon(price, true)) return MakeError("not enough ad coupons: " + std::to_string(price) + " needed");
    AttributeDoc::Doc().SetAutoEat(true);
    ClickerMain::Instance().RefreshAttrubute();
    return Status::Ok();
}

Status ShopUICtrl::OnBuyDiamonds(int idx) {
    const auto& packages = Global().shopDiamondPackage;
    if (idx < 0 || static_cast<size_t>(idx) >= packages.size()) return MakeError("no diamond package " + std::to_string(idx));
    const auto& package = packages[static_cast<size_t>(idx)];
    if (package.size() < 2) return MakeError("diamond package " + std::to_string(idx) + " is incomplete");
    if (!Tools::CostAdCoupon(package[1], true)) {
        return MakeError("not enough ad coupons: " + std::to_string(package[1]) + " needed");
    }
    Tools::AddDiamond(package[0]);
    return Status::Ok();
}

} // namespace nomlet
