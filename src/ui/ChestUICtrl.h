#pragma once
// The chest screen: four kinds of chest, each opened once by watching an advert (three times a
// day, 900 s apart) or 1, 10 or 20 times for diamonds (the setting openChestCost, in button
// order). Each opening draws one equipment item. The rows' displays are not driven yet: the layout
// shows its frame, and the handlers below are what its buttons call.

#include "engine/Result.h"
#include "engine/ui/Button.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

// The chest rows and the prize list's entries; their displays are not driven yet.
class ChestListItem : public UIView {};
class ChestInfoItem : public UIView {};

class ChestUI : public UIView {
public:
    Handle<Button> CloseBtn;
    Handle<GameObject> ResultPanel;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class ChestUICtrl : public BaseUI<ChestUI> {
public:
    static constexpr int kKinds = 4;

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Chest/ChestUI"; }
    void OnInitRoot() override;
    void OnClose() override;

    // Buy button 1, 2 or 3 of chest row `typeIdx` (0 to 3): 1, 10 or 20 openings for diamonds.
    Status OnClickBuy(int typeIdx, int button);
    // The advert button of row `typeIdx`: one opening after a rewarded advert.
    Status OnClickAd(int typeIdx);
    // The advert opening's reward: one opening of that chest kind, its item added.
    static constexpr const char* kAdvertOffer = "chest";
    static void GrantAdvertOpening(int typeIdx);
    // Whether row `typeIdx`'s advert button may be pressed now (openings left, cooled down).
    static bool CanOpenWithAdvert(int typeIdx);
};

} // namespace nomlet
