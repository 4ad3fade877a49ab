#pragma once
// The seven-day sign-in calendar: today's day (the sign-in document's Index) pays its diamonds
// once a day (the setting signInDiamondCount); the days before it show as claimed.

#include <vector>

#include "engine/Result.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class SignInItem : public UIView {
public:
    Handle<nomlet::Button> Button;
    Handle<GameObject> Effect;
    Handle<Text> CountTxt;

    void Refresh(int day);

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class SignInUI : public UIView {
public:
    Handle<nomlet::Button> CloseBtn;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class SignInUICtrl : public BaseUI<SignInUI> {
public:
    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "SignIn/SignInUI"; }
    void OnInitRoot() override;
    void OnOpen() override;

    // Day `day`'s button (0 to 6): only today's day, once a day.
    Status OnClickDay(int day);
    // Today's day, whichever it is.
    Status ClaimToday();

private:
    void RefreshAll();
    void RefreshItem(int day);
    std::vector<Handle<SignInItem>> itemList;
};

} // namespace nomlet
