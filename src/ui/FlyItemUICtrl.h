#pragma once
// The flying-item layer (SubMenu): a full-screen layer without a view that the coins of eaten
// food and the unlock screen's module icons fly across. It loads the flying-item template
// ("Prefab/FlyItem") once its layout exists and makes a new item for every request; an item
// destroys itself when it lands. Opened at the start with the main screen and never closed.

#include "engine/Prefab.h"
#include "engine/TaskScope.h"
#include "framework/BaseUI.h"

namespace nomlet {

class FlyItemBehaviour;

class FlyItemUICtrl : public BaseUI<> {
public:
    static constexpr const char* kTemplatePath = "Prefab/FlyItem";

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::SubMenu; }
    std::string Prefab() const override { return "FlyItemUI"; }
    void OnInitRoot() override;

    // A new flying item under the layer, or nullptr while the template is not loaded.
    static FlyItemBehaviour* RequestFlyItem();
    bool TemplateLoaded() const { return itemTemplate_ != nullptr; }

private:
    Task<void> LoadTemplate();

    PrefabPtr itemTemplate_; // empty until loaded
    TaskScope tasks_{"FlyItemUICtrl"};
};

} // namespace nomlet
