#pragma once
// The shop: automatic eating (row 0) and diamond packages (rows 1 on, the setting
// shopDiamondPackage: [diamonds, price]), all paid with ad coupons. The rows' displays are not
// driven yet: the layout shows its frame, and the handlers below are what its buttons call.

#include "engine/Result.h"
#include "engine/ui/Button.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

// A shop row; its display is not driven yet.
class ShopListItem : public UIView {};

class ShopUI : public UIView {
public:
    Handle<Button> CloseBtn;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class ShopUICtrl : public BaseUI<ShopUI> {
public:
    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Shop/ShopUI"; }
    void OnInitRoot() override;
    void OnClose() override;

    // Row 0: automatic eating for the setting shopNewbiePackage's ad coupons.
    Status OnBuyAutoEat();
    // Row idx + 1: diamond package idx.
    Status OnBuyDiamonds(int idx);
};

} // namespace nomlet
