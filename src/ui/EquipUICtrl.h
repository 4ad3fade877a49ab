#pragma once
// The equipment screen: eight horizontal lists, one per slot type, of the twenty items of that
// type with how many of each the player owns. Tapping an owned item wears it; the merge button
// turns every three equal items into one of the next level across all types at once, wears the
// best item of each type and shows what the merge produced in the item-gain screen. The 160
// items are built from "Prefab/UI/Equip/EquipItem" on the first opening and kept; all equipment
// state lives in the attribute document.

#include <map>
#include <memory>
#include <vector>

#include "config/EquipSlots.h"
#include "engine/Result.h"
#include "engine/TaskScope.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"
#include "services/SpriteAsyncLoader.h"

namespace nomlet {

// One type's list: its name and the content its items go in.
class EquipTypeItem : public UIView {
public:
    Handle<Text> TitleTxt;
    Handle<GameObject> Content;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

// One item. Selector entities "quality" (by level), "unlock" ("1" once the type has reached the
// level) and "canequip" ("1" while one is owned).
class EquipItem : public UIView {
public:
    Handle<Image> Icon;
    Handle<Text> LevelTxt, NumTxt, NameTxt, ValueTxt;
    Handle<GameObject> UsingState;
    Handle<nomlet::Button> Button;
    std::unique_ptr<SpriteAsyncLoader> loader; // of Icon, made on first use
    int32_t id = 0;                            // type x 100 + level

    void SetId(int value) { id = value; }
    // Redraws the item from its id and the attribute document (what changed since the last time).
    void Refresh();

protected:
    void BindWidgets(WidgetBinder& b) override;

private:
    // What the item shows now, as Refresh last drew it.
    struct Drawn {
        int32_t id = -1;
        int32_t owned = 0;
        bool unlocked = false, worn = false;
        bool operator==(const Drawn&) const = default;
    } drawn_;
};

class EquipUI : public UIView {
public:
    Handle<nomlet::Button> CloseBtn, MergeAllBtn, CloseResultBtn;
    Handle<GameObject> Content, MergeResult;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class EquipUICtrl : public BaseUI<EquipUI> {
public:
    static constexpr int kLevels = kEquipLevelCount; // items per type list; the last level is never merged
    static constexpr const char* kItemPath = "Prefab/UI/Equip/EquipItem";

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Equip/EquipUI"; }
    void OnInitRoot() override;
    void OnOpen() override;
    void OnClose() override;

    // A row of the lists: wears owned item `id` (type x 100 + level).
    Status OnItemClick(int id);
    // The merge button. `produced` receives what the merge left at each level, when given.
    Status OnClickMergeAll(std::map<int, int>* produced = nullptr);
    void OnClickCloseResult();
    // Whether a merge would combine anything.
    static bool CanMerge();
    // Redraws every item.
    void Refresh();

    bool Prepared() const { return prepared; }
    const std::map<int, Handle<EquipItem>>& Items() const { return items; }
    const std::vector<Handle<ScrollView>>& Scrolls() const { return scrolls; }

private:
    Task<void> ShowAsync();
    Task<bool> BuildItems();
    void PositionLists();
    void RefreshItem(int id);

    std::map<int, Handle<EquipItem>> items;
    std::vector<Handle<ScrollView>> scrolls;
    bool prepared = false;
    TaskScope tasks_{"EquipUICtrl"};
};

} // namespace nomlet
