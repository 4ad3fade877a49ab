#pragma once
// The age-upgrade screen, shown at once after moving on to a new age: the eight attribute
// multipliers of the previous age beside those of the new one.

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class AgeUpgradeAttributeItem : public UIView {
public:
    Handle<Text> FromTxt, ToTxt;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class AgeUpgradeUI : public UIView {
public:
    Handle<Button> CloseBtn;
    Handle<Text> AgeLevelTxt;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class AgeUpgradeUICtrl : public BaseUI<AgeUpgradeUI> {
public:
    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Age/AgeUpgradeUI"; }
    void OnInitRoot() override;
    void OnOpen() override;

private:
    std::vector<Handle<AgeUpgradeAttributeItem>> attributeList;
};

} // namespace nomlet
