#pragma once
// The age screen: the current age with its eight attribute multipliers and the eight equipment
// slots the next age asks for (an item of the next age's number as level in every type). Its
// upgrade button moves on to the next age and shows the age-upgrade screen. At the last age of the
// table there is nothing to ask for: the slots and the button give way to the "highest age" note.

#include <memory>
#include <vector>

#include "engine/Result.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"
#include "services/SpriteAsyncLoader.h"

namespace nomlet {

class AgeUIEquipItem : public UIView {
public:
    Handle<Text> LevelTxt, NameTxt;
    Handle<Image> Icon;
    std::unique_ptr<SpriteAsyncLoader> loader; // Icon's picture loader, made on first use

    // Shows the item of `type` at `level`; returns whether that level was ever obtained.
    bool Refresh(int type, int level);

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class AgeUI : public UIView {
public:
    Handle<Button> CloseBtn, UpgradeBtn;
    Handle<Text> AgeLevelTxt;
    Handle<GameObject> EquipmentRoot, NeedTxt, MaxAge;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class AgeUICtrl : public BaseUI<AgeUI> {
public:
    bool canUpgrade = false; // recomputed at each opening

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Age/AgeUI"; }
    void OnInitRoot() override;
    void OnOpen() override;

    // Whether every equipment type has reached the next age's level (and a next age exists).
    static bool CanUpgrade();
    // The upgrade button: the next age, its music, the age-upgrade screen; this one closes.
    Status OnClickUpgrade();

private:
    void Refresh();
    std::vector<Handle<Text>> attributeList; // Attribute0 to Attribute7
    std::vector<Handle<AgeUIEquipItem>> slots;
};

} // namespace nomlet
