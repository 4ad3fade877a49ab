#pragma once
// The item-gain screen, opened at once above the equipment screen after a merge: what the merge
// produced (item id -> count), each item shown with the number gained. Its items are copies of
// the equipment item layout, made on first need and reused; those beyond the reward stay hidden.

#include <map>
#include <optional>
#include <vector>

#include "engine/Prefab.h"
#include "engine/TaskScope.h"
#include "engine/ui/Button.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class EquipItem;

class GetItemUI : public UIView {
public:
    Handle<Button> CloseBtn;
    Handle<GameObject> Grid;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class GetItemUICtrl : public BaseUI<GetItemUI> {
public:
    static constexpr const char* kItemPath = "Prefab/UI/Equip/EquipItem";

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    void OnInitRoot() override;
    void OnOpen() override;
    void OnClose() override;

    // Set before the window opens, so that its showing is this merge's.
    void Show(std::map<int, int> reward) { m_reward = std::move(reward); }
    const std::map<int, int>& Reward() const { return m_reward; }
    const std::vector<Handle<EquipItem>>& GridItems() const { return chestInfoItems; }

private:
    Task<void> ShowAsync(std::map<int, int> reward);

    std::optional<nomlet::Prefab> equipItemPrefab;
    std::vector<Handle<EquipItem>> chestInfoItems;
    std::map<int, int> m_reward;
    TaskScope tasks_{"GetItemUICtrl"};
};

} // namespace nomlet
