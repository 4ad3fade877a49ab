#pragma once
// The item-gain screen, opened at once above the equipment screen after a merge: what the merge
// produced (item id -> count). The reward grid is not drawn yet; the window shows its frame and
// its close button closes it.

#include <map>

#include "engine/ui/Button.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class GetItemUI : public UIView {
public:
    Handle<Button> CloseBtn;
    Handle<GameObject> Grid;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class GetItemUICtrl : public BaseUI<GetItemUI> {
public:
    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    void OnInitRoot() override;
    void OnOpen() override;

    // Set before the window opens, so that its showing is this merge's.
    void Show(std::map<int, int> reward) { m_reward = std::move(reward); }
    const std::map<int, int>& Reward() const { return m_reward; }

private:
    std::map<int, int> m_reward;
};

} // namespace nomlet
