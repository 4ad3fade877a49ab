#pragma once
// The attribute screen: seven rows (bite, chew, digest, mouth, chew and digest per second, stomach,
// in attribute order), each with its level, its value now and at the next level, and the gold price
// of the next level, marked "afford" "1" or "0" against the gold at hand when the screen opens and
// after each purchase. The buy buttons repeat while held.

#include <cstdint>
#include <vector>

#include "engine/Result.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class AttributeTypeItem : public UIView {
public:
    Handle<Text> LevelTxt, FromTxt, ToTxt, CostCountTxt;
    Handle<nomlet::Button> Button;
    int32_t drawnLevel = -1; // the level the texts show (they follow from it and the tables)

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class AttributeUI : public UIView {
public:
    Handle<nomlet::Button> CloseBtn;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class AttributeUICtrl : public BaseUI<AttributeUI> {
public:
    static constexpr int kRows = 7;

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Attribute/AttributeUI"; }
    void OnInitRoot() override;
    void OnOpen() override;
    void OnClose() override;

    // Row i's upgrade button: buys the next level of attribute i + 1 with gold.
    Status OnClickUpgrade(int i);

private:
    void RefreshItem(int i);
    void RefreshAfford();
    std::vector<Handle<AttributeTypeItem>> items;
};

} // namespace nomlet
