#include "ui/EquipUICtrl.h"

#include "config/ConfigManager.h"
#include "config/EquipSlots.h"
#include "framework/GlobalEvent.h"
#include "framework/UIManager.h"
#include "gameplay/ClickerMain.h"
#include "gameplay/Sfx.h"
#include "gameplay/Tools.h"
#include "save/AttributeDoc.h"
#include "ui/GetItemUICtrl.h"

namespace nomlet {

void EquipUI::BindWidgets(WidgetBinder& b) {
    b.Bind(CloseBtn, "CloseBtn");
    b.Bind(MergeAllBtn, "MergeAllBtn");
    b.Bind(CloseResultBtn, "CloseResultBtn");
    b.Node(Content, "Content");
    b.Node(MergeResult, "MergeResult");
}

void EquipUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { Close(); });
    view->MergeAllBtn->onClick.AddListener([this] { (void)OnClickMergeAll(); });
    view->CloseResultBtn->onClick.AddListener([this] { OnClickCloseResult(); });
}

void EquipUICtrl::OnClose() { GlobalEvent::Dispatcher().Dispatch(EventName::CloseMainMenu); }

void EquipUICtrl::OnClickCloseResult() {
    if (view) view->MergeResult->SetActive(false);
}

Status EquipUICtrl::OnItemClick(int id) {
    if (!ConfigManager::tables().TbEquip.GetOrDefault(id)) return MakeError("no equipment item " + std::to_string(id));
    AttributeDoc& doc = AttributeDoc::Doc();
    if (!Tools::IsEquipUnlock(id) || doc.GetEquipCount(id) <= 0) return MakeError("item " + std::to_string(id) + " is not owned");
    if (doc.GetEquip(EquipSlotOf(id)) == id) return MakeError("item " + std::to_string(id) + " is already equipped");
    Sfx::Play("Select");
    doc.Equip(id);
    ClickerMain& controller = ClickerMain::Instance();
    controller.RefreshAttrubute();
    controller.RefreshEquip();
    return Status::Ok();
}

bool EquipUICtrl::CanMerge() {
    const AttributeDoc& doc = AttributeDoc::Doc();
    for (int type = 1; type <= kEquipSlotCount; ++type) {
        if (doc.GetEquip(type) != EquipId(type, doc.GetEquipLevel(type)) && doc.GetEquipCount(EquipId(type, doc.GetEquipLevel(type))) > 0) return true;
        for (int level = 1; level < kLevels; ++level) {
            if (doc.GetEquipCount(EquipId(type, level)) >= 3) return true;
        }
    }
    return false;
}

Status EquipUICtrl::OnClickMergeAll(std::map<int, int>* produced) {
    AttributeDoc& doc = AttributeDoc::Doc();
    std::map<int, int> reward;
    for (int type = 1; type <= kEquipSlotCount; ++type) {
        for (int level = 1; level < kLevels; ++level) {
            const int id = EquipId(type, level);
            const int n = doc.GetEquipCount(id);
            if (n < 3) continue;
            const int b = n / 3;
            reward[id + 1] = b;
            // What the merge of the level below produced in this same press, less what it fed on.
            if (auto it = reward.find(id); it != reward.end()) {
                if (3 * b < it->second) {
                    it->second -= 3 * b;
                } else {
                    reward.erase(it);
                }
            }
            doc.SetEquipCount(id, n % 3);
            Tools::AddEquipCount(id + 1, b);
        }
        // Wear the best item of the type (nothing when it is worn already or not owned).
        (void)OnItemClick(EquipId(type, doc.GetEquipLevel(type)));
    }
    if (!reward.empty()) UIManager::Instance().Pop<GetItemUICtrl>()->Show(reward);
    if (produced) *produced = std::move(reward);
    return Status::Ok();
}

} // namespace nomlet
