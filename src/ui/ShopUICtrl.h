#pragma once
// The shop: automatic eating (row 0) and the diamond packages (row k >= 1 is entry k - 1 of the
// setting shopDiamondPackage: [diamonds, price]), all paid with ad coupons. The rows are the
// ShopListItems of the layout's Content, in layout order; a row without a package is hidden. The
// rows' texts are set once, when the layout is made; the coupon balance follows RefreshAdCoupon.
// A purchase the balance does not cover shows a tip and spends nothing.

#include <vector>

#include "engine/Result.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

// One shop row.
class ShopListItem : public UIView {
public:
    Handle<nomlet::Text> TitleTxt, PriceTxt, Text, ContentTxt;
    Handle<nomlet::Image> Icon, Image;
    Handle<nomlet::Button> Button;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class ShopUI : public UIView {
public:
    Handle<Button> CloseBtn;
    Handle<GameObject> Content;
    Handle<Text> CouponTxt; // the ad coupons the player holds

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class ShopUICtrl : public BaseUI<ShopUI> {
public:
    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Shop/ShopUI"; }
    void OnInitRoot() override;
    void OnOpen() override;
    void OnClose() override;
    void OnRegister(bool subscribe) override;

    // Entry idx of shopDiamondPackage as [diamonds, price], or an error for a missing or
    // incomplete entry.
    static Result<std::pair<int, int>> GetDiamondPackageInfo(int idx);
    // Row 0: automatic eating for shopNewbiePackage ad coupons. Buying it again spends again.
    Status ClickPackage();
    // Row idx + 1: diamond package idx.
    Status ClickDiamond(int idx);

    // What the last click on a row's button said (the headless player reads it).
    const Status& LastPress() const { return lastPress_; }
    const std::vector<Handle<ShopListItem>>& Items() const { return items; }

private:
    void RefreshCoupons();

    std::vector<Handle<ShopListItem>> items; // in layout order, hidden rows included
    Status lastPress_;
};

} // namespace nomlet
