#include "ui/ChestUICtrl.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "config/ConfigManager.h"
#include "framework/GlobalEvent.h"
#include "engine/Log.h"
#include "gameplay/ADManager.h"
#include "gameplay/Sfx.h"
#include "gameplay/Tools.h"
#include "save/ChestDoc.h"
#include "ui/MainUICtrl.h"

namespace nomlet {

void ChestUI::BindWidgets(WidgetBinder& b) {
    b.Bind(CloseBtn, "CloseBtn");
    b.Node(ResultPanel, "Result");
}

void ChestUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { Close(); });
    // Each row's advert and diamond buttons open chests of its kind.
    for (int kind = 0; kind < kKinds; ++kind) {
        GameObject* row = root()->Find("Panel/Content/ChestListItem_" + std::to_string(kind));
        if (!row) continue;
        auto wire = [row](const char* name, std::function<void()> press) {
            if (GameObject* node = row->Find(name); node && node->GetComponent<Button>()) node->GetComponent<Button>()->onClick.AddListener(std::move(press));
        };
        wire("BuyAdBtn", [this, kind] { (void)OnClickAd(kind); });
        wire("BuyBtn1", [this, kind] { (void)OnClickBuy(kind, 1); });
        wire("BuyBtn2", [this, kind] { (void)OnClickBuy(kind, 2); });
        wire("BuyBtn3", [this, kind] { (void)OnClickBuy(kind, 3); });
    }
}

void ChestUICtrl::OnClose() { GlobalEvent::Dispatcher().Dispatch(EventName::CloseMainMenu); }

Status ChestUICtrl::OnClickBuy(int typeIdx, int button) {
    if (typeIdx < 0 || typeIdx >= kKinds) return MakeError("chest rows run 0 to 3");
    if (button < 1 || button > 3) return MakeError("chest buttons are 1, 2 and 3");
    static constexpr int kCounts[] = {1, 10, 20};
    const int price = ConfigManager::tables().TbGlobalSetting.Data().openChestCost.at(static_cast<size_t>(button - 1));
    if (!Tools::CostDiamond(price, true)) return MakeError("not enough diamonds: " + std::to_string(price) + " needed");
    Sfx::Play("OpenChest");
    // Every draw first, then the items are added in id order.
    std::vector<int> draws;
    for (int i = 0; i < kCounts[button - 1]; ++i) {
        draws.push_back(Tools::OpenChest(typeIdx).first);
        ChestDoc::Doc().OpenChest(typeIdx);
    }
    std::sort(draws.begin(), draws.end());
    for (int id : draws) Tools::AddEquipCount(id, 1);
    return Status::Ok();
}

bool ChestUICtrl::CanOpenWithAdvert(int typeIdx) {
    if (typeIdx < 0 || typeIdx >= kKinds) return false;
    const ChestDoc& chests = ChestDoc::Doc();
    return chests.GetAdRemainCount(typeIdx) > 0 && Tools::GetAdCooldown(chests.GetChestOpenTimeStamp(typeIdx)) <= 0;
}

Status ChestUICtrl::OnClickAd(int typeIdx) {
    if (typeIdx < 0 || typeIdx >= kKinds) return MakeError("chest rows run 0 to 3");
    ChestDoc& chests = ChestDoc::Doc();
    if (chests.GetAdRemainCount(typeIdx) <= 0) return MakeError("no advert openings left today for this chest");
    if (const float cd = Tools::GetAdCooldown(chests.GetChestOpenTimeStamp(typeIdx)); cd > 0) {
        return MakeError("the chest's advert is cooling down (" + MainUICtrl::DailyGoldCooldownText(cd) + ")");
    }
    return ADManager::Instance().ShowVideoAD(AdOffer{kAdvertOffer, typeIdx});
}

void ChestUICtrl::GrantAdvertOpening(int typeIdx) {
    if (typeIdx < 0 || typeIdx >= kKinds) {
        Log::Error("chest: an advert opening for chest kind {0}, which does not exist", typeIdx);
        return;
    }
    ChestDoc& doc = ChestDoc::Doc();
    doc.CostAdRemainCount(typeIdx);
    Sfx::Play("OpenChest");
    const int id = Tools::OpenChest(typeIdx).first;
    doc.OpenChest(typeIdx);
    Tools::AddEquipCount(id, 1);
}

} // namespace nomlet
