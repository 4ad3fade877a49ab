#pragma once
// The leaderboard. Its scrolling list of ranks belongs to later work; for now the layout shows
// its frame and its close button closes it.

#include "engine/ui/Button.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class RankUI : public UIView {
public:
    Handle<Button> CloseBtn;

protected:
    void BindWidgets(WidgetBinder& b) override { b.Bind(CloseBtn, "CloseBtn"); }
};

class RankUICtrl : public BaseUI<RankUI> {
public:
    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Rank/RankUI"; }
    void OnInitRoot() override {
        view->CloseBtn->onClick.AddListener([this] { Close(); });
    }
};

} // namespace nomlet
