#pragma once
// The flying-item layer (SubMenu): a full-screen layer without a view that the coins of eaten
// food and the unlock screen's module icons fly across. It loads the flying-item template
// ("Prefab/FlyItem") once its layout exists. Items that landed wait hidden under the layer and are
// handed out again, put back as the template made them (scale, icon) and moved to the top; a new
// one is made only when none waits. Opened at the start with the main screen and never closed.

#include <memory>
#include <string>

#include "engine/Prefab.h"
#include "engine/TaskScope.h"
#include "framework/BaseUI.h"
#include "framework/GameObjectPool.h"

namespace nomlet {

class FlyItemBehaviour;

class FlyItemUICtrl : public BaseUI<> {
public:
    static constexpr const char* kTemplatePath = "Prefab/FlyItem";

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::SubMenu; }
    std::string Prefab() const override { return "FlyItemUI"; }
    void OnInitRoot() override;

    // A flying item on top of the layer's others, or nullptr while the template is not loaded.
    static FlyItemBehaviour* RequestFlyItem();
    bool TemplateLoaded() const { return itemTemplate_ != nullptr; }
    // Items made so far and items waiting to fly again (tests).
    size_t ItemsMade() const { return items_ ? items_->CountAll() : 0; }
    size_t ItemsWaiting() const { return items_ ? items_->CountInactive() : 0; }

private:
    Task<void> LoadTemplate();
    GameObject* MakeItem();
    void TakeBack(FlyItemBehaviour& item);

    PrefabPtr itemTemplate_; // empty until loaded
    std::unique_ptr<GameObjectPool> items_; // with the template
    std::string iconSprite_;                // the template's icon, put back on a landed item
    TaskScope tasks_{"FlyItemUICtrl"};
};

} // namespace nomlet
