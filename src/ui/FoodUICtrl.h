#pragma once
// The food screen: one row per food of the food table (the gold food left out), showing whether
// it is unlocked and which one is served; choosing a row serves that food from then on. The rows
// are built from the item layout "Prefab/UI/Food/FoodTypeItem" at the first opening; each opening
// scrolls to the food served.

#include <vector>

#include "engine/Result.h"
#include "engine/TaskScope.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class FoodTypeItem : public UIView {
public:
    Handle<Image> Icon;
    Handle<Text> NameTxt, LevelTxt, CountTxt;
    Handle<nomlet::Button> Button;
    int foodId = 0; // the row's food

    void Refresh();

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class FoodUI : public UIView {
public:
    Handle<nomlet::Button> CloseBtn;
    Handle<GameObject> Content;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class FoodUICtrl : public BaseUI<FoodUI> {
public:
    static constexpr const char* kItemPath = "Prefab/UI/Food/FoodTypeItem";

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Food/FoodUI"; }
    void OnInitRoot() override;
    void OnOpen() override;
    void OnClose() override;

    // A row's button: serves food `id` from now on (an unlocked food of the list).
    Status OnSelectFood(int id);

private:
    Task<void> ShowAsync();
    void Refresh();
    // Scrolls the list so that the row of the food served is in view.
    void ScrollToServed();

    std::vector<Handle<FoodTypeItem>> itemList;
    TaskScope tasks_{"FoodUICtrl"};
};

} // namespace nomlet
