#pragma once
// The equipment screen: wearing an owned item, and merging every three equal items into one of
// the next level across all types at once (then wearing the best item of each type and showing
// what the merge produced in the item-gain screen). The scrolling lists of the eight types are
// not built yet: the layout shows its frame, and the handlers below are what its rows and its
// merge button call.

#include <map>

#include "config/EquipSlots.h"
#include "engine/Result.h"
#include "engine/ui/Button.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

// The rows of the type lists; their displays are not driven yet.
class EquipTypeItem : public UIView {};
class EquipItem : public UIView {};

class EquipUI : public UIView {
public:
    Handle<Button> CloseBtn, MergeAllBtn, CloseResultBtn;
    Handle<GameObject> Content, MergeResult;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class EquipUICtrl : public BaseUI<EquipUI> {
public:
    static constexpr int kLevels = kEquipLevelCount; // items per type list; the last level is never merged

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Equip/EquipUI"; }
    void OnInitRoot() override;
    void OnClose() override;

    // A row of the lists: wears owned item `id` (type x 100 + level).
    Status OnItemClick(int id);
    // The merge button. `produced` receives what the merge left at each level, when given.
    Status OnClickMergeAll(std::map<int, int>* produced = nullptr);
    void OnClickCloseResult();
    // Whether a merge would combine anything.
    static bool CanMerge();
};

} // namespace nomlet
