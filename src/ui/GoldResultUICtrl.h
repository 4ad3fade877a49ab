#pragma once
// The daily gold bonus's result: shows the amount and, when closed, flies it to the gold balance
// (the main screen pays it when the coin lands). The amount stays owed in the game document
// (UnclaimedGold) until then, so a game that dies first offers it again at its next start. Each
// showing is a fresh controller, destroyed on closing.

#include "engine/Result.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class GoldResultUI : public UIView {
public:
    Handle<Button> CloseBtn, Claim;
    Handle<Text> GoldNum;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class GoldResultUICtrl : public BaseUI<GoldResultUI> {
public:
    double gold = 0;

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    void OnInitRoot() override;
    void OnOpen() override;

    void Show(double goldCount) { gold = goldCount; }
    // The close button: settles the owed gold, publishes FlyGold with the amount, then destroys
    // the window.
    Status Claim();
};

} // namespace nomlet
