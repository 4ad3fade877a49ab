/*
 * Compares the attributes of two neighbouring ages each time it opens. It is not told which ages:
 * it reads the current one from AttributeDoc and takes the row before it, so the new age must
 * already be stored, as AgeUICtrl does. At age 4 it shows row 3 beside row 4.
 */
#include "ui/AgeUpgradeUICtrl.h"

#include "config/ConfigManager.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "framework/Selector.h"
#include "gameplay/Sfx.h"
#include "gameplay/Tools.h"
#include "save/AttributeDoc.h"

namespace nomlet {

void AgeUpgradeAttributeItem::BindWidgets(WidgetBinder& b) {
    b.Bind(FromTxt, "FromTxt");
    b.Bind(ToTxt, "ToTxt");
}

void AgeUpgradeUI::BindWidgets(WidgetBinder& b) {
    b.Bind(CloseBtn, "CloseBtn");
    b.Bind(AgeLevelTxt, "AgeLevelTxt");
}

void AgeUpgradeUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { Close(); });
    WidgetBinder finder(*root(), LayoutPath());
    // The order found here matters: item i shows Attribute[i].
    finder.BindAll(attributeList);
    for (auto& item : attributeList) {
        if (Status bound = item->Bind(LayoutPath()); !bound) Log::Error("{0}", bound.message());
    }
}

void AgeUpgradeUICtrl::OnOpen() {
    const int age = AttributeDoc::Doc().Age();
    const auto& ages = ConfigManager::tables().TbAge;
    const Age& now = ages.Get(age);
    const Age* before = ages.GetOrDefault(age - 1);
    for (size_t i = 0; i < attributeList.size(); ++i) {
        AgeUpgradeAttributeItem* item = attributeList[i].Get();
        if (!item || !item->Bound()) continue;
        // With no row for the age before, or too few attributes in it, the text keeps what it
        // showed; the new value is still set.
        if (before && i < before->Attribute.size()) item->FromTxt->SetText(Format("{0}", before->Attribute[i]));
        if (i < now.Attribute.size()) item->ToTxt->SetText(Format("{0}", now.Attribute[i]));
    }
    view->AgeLevelTxt->SetText(Tools::GetLocalString(now.Name));
    if (Selector* selector = view->Selector()) {
        if (SelectorEntity* entity = selector->Get("age")) entity->Select(std::to_string(now.Type));
    }
    Sfx::Play("AgeEvelution");
}

} // namespace nomlet
