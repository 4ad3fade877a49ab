#pragma once
// The debug console (GM layer), opened by the back-quote key: moves the game clock on, unlocks
// the next food, grants currencies and items, offers an hour of offline earnings.

#include "engine/ui/Button.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class ConsoleUI : public UIView {
public:
    Handle<Button> CloseBtn, TimeOffset1M, TimeOffset1H, TimeOffset1D, UnlockNextFood, AddDiamond, AddGold, AddAdCoupon,
        AddOffline, AddAllEquip;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class ConsoleUICtrl : public BaseUI<ConsoleUI> {
public:
    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::GM; }
    std::string Prefab() const override { return "ConsoleUI"; }
    void OnInitRoot() override;
};

} // namespace nomlet
