/*
 * Shows what the next age asks for and moves the player on to it. Opening runs Refresh, where each
 * slot draws its item at level age + 1 and answers whether that level was obtained. A click does
 * not rely on that answer: CanUpgrade works it out again from the save and the age table. The new
 * age is stored before the upgrade screen opens, because that screen reads it from the same
 * document.
 */
#include "ui/AgeUICtrl.h"

#include "config/ConfigManager.h"
#include "config/EquipSlots.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "framework/Selector.h"
#include "framework/UIManager.h"
#include "gameplay/ClickerMain.h"
#include "gameplay/Tools.h"
#include "save/AttributeDoc.h"
#include "ui/AgeUpgradeUICtrl.h"

namespace nomlet {

namespace {
// Types count from 1 to 8 while slots count from 0, so slot i shows type i + 1. The attribute
// texts are sized by this number too.
constexpr int kEquipTypes = 8;

// A view without a selector, or a selector without this entity, is left as it is.
void SelectValue(UIView& view, const std::string& entity, const std::string& value) {
    if (Selector* selector = view.Selector()) {
        if (SelectorEntity* e = selector->Get(entity)) e->Select(value);
    }
}
} // namespace

void AgeUIEquipItem::BindWidgets(WidgetBinder& b) {
    b.Bind(LevelTxt, "LevelTxt");
    b.Bind(NameTxt, "NameTxt");
    b.Bind(Icon, "Icon");
}

bool AgeUIEquipItem::Refresh(int type, int level) {
    const int obtained = AttributeDoc::Doc().GetEquipLevel(type);
    // Only the drawing depends on the widgets; the answer comes from the save, so a row that
    // failed to bind does not block the upgrade.
    if (Bound()) {
        LevelTxt->SetText("Lv" + std::to_string(level));
        NameTxt->SetText(Tools::GetLocalString(std::string(Tools::GetEquipTypeNameKey(type)) + std::to_string(level)));
        SelectValue(*this, "quality", std::string(Tools::GetQualitySelectorValue(level)));
        // With level 3 obtained and level 4 asked for, the mask is "0" and the method returns
        // false.
        SelectValue(*this, "mask", obtained < level ? "0" : "1");
        // Made once and kept, so later refreshes reuse the same loader for this icon.
        if (!loader) loader = SpriteAsyncLoader::Create(Icon.Get());
        Tools::SetEquipIcon(*loader, EquipId(type, level));
    }
    return obtained >= level;
}

void AgeUI::BindWidgets(WidgetBinder& b) {
    b.Bind(CloseBtn, "CloseBtn");
    b.Bind(UpgradeBtn, "UpgradeBtn");
    b.Bind(AgeLevelTxt, "AgeLevelTxt");
    b.Node(EquipmentRoot, "EquipmentRoot");
    b.Node(NeedTxt, "NeedTxt");
    b.Node(MaxAge, "MaxAge");
}

void AgeUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { Close(); });
    view->UpgradeBtn->onClick.AddListener([this] { (void)OnClickUpgrade(); });
    WidgetBinder finder(*root(), LayoutPath());
    attributeList.resize(kEquipTypes);
    for (int i = 0; i < kEquipTypes; ++i) finder.Bind(attributeList[static_cast<size_t>(i)], "Attribute" + std::to_string(i));
    finder.BindAll(slots, "EquipmentRoot");
    // A missing text is logged and the window goes on, as Refresh tests each attribute handle
    // before using it.
    if (Status found = finder.Finish(); !found) Log::Error("{0}", found.message());
    for (auto& slot : slots) {
        if (Status bound = slot->Bind(LayoutPath()); !bound) Log::Error("{0}", bound.message());
    }
}

void AgeUICtrl::OnOpen() { Refresh(); }

bool AgeUICtrl::CanUpgrade() {
    const AttributeDoc& doc = AttributeDoc::Doc();
    const int next = doc.Age() + 1;
    // Without a row for the next age there is nothing to move on to, whatever the equipment. At
    // age 3 with a row 4, all eight types need level 4 or more.
    if (!ConfigManager::tables().TbAge.GetOrDefault(next)) return false;
    for (int type = 1; type <= kEquipTypes; ++type) {
        if (doc.GetEquipLevel(type) < next) return false;
    }
    return true;
}

void AgeUICtrl::Refresh() {
    const int age = AttributeDoc::Doc().Age();
    const auto& ages = ConfigManager::tables().TbAge;
    const Age& row = ages.Get(age);
    // Equipment levels run as far as the ages do: past the last age no item is asked for.
    const bool lastAge = ages.GetOrDefault(age + 1) == nullptr;
    canUpgrade = !lastAge;
    if (!lastAge) {
        for (size_t i = 0; i < slots.size() && i < kEquipTypes; ++i) {
            // No early exit: the remaining slots must still be drawn after one falls short.
            if (!slots[i]->Refresh(static_cast<int>(i) + 1, age + 1)) canUpgrade = false;
        }
    }
    view->EquipmentRoot->SetActive(!lastAge);
    view->NeedTxt->SetActive(!lastAge);
    view->UpgradeBtn->gameObject().SetActive(!lastAge);
    view->MaxAge->SetActive(lastAge);
    // Bounded by both sizes, so a table row with fewer attributes leaves the remaining texts
    // untouched.
    for (size_t i = 0; i < attributeList.size() && i < row.Attribute.size(); ++i) {
        if (attributeList[i]) attributeList[i]->SetText(Format("{0}", row.Attribute[i]));
    }
    view->AgeLevelTxt->SetText(Tools::GetLocalString(row.Name));
    SelectValue(*view, "age", std::to_string(row.Type));
    // "upgrade" drives the button's grey material and, for renderers without that shader, its grey picture.
    SelectValue(*view, "upgrade", canUpgrade ? "0" : "1");
}

Status AgeUICtrl::OnClickUpgrade() {
    // Worked out afresh, since the equipment may have changed after the last Refresh.
    canUpgrade = CanUpgrade();
    if (!canUpgrade) {
        return MakeError("age " + std::to_string(AttributeDoc::Doc().Age() + 1) + " needs an item of that level in every equipment type");
    }
    AttributeDoc& doc = AttributeDoc::Doc();
    doc.SetAge(doc.Age() + 1);
    ClickerMain& controller = ClickerMain::Instance();
    controller.PlayCurAgeBgm();
    UIManager::Instance().Pop<AgeUpgradeUICtrl>();
    // The method can also be called while this window is not open.
    if (IsOpen()) Close();
    controller.RefreshAttrubute();
    return Status::Ok();
}

} // namespace nomlet
