#pragma once
// The leaderboard: a long list of rank rows (LoopListBehaviour) and the close button. Nothing
// fills it yet: the backend's leaderboard is not asked for, so it opens empty and says so
// (EmptyTxt); SetEntries shows a list given by whoever has one (a later backend source, the
// tests). The player's own rank and score are left as the layout has them ("--"), and the info
// button, which has nothing to show, stays hidden.

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/LoopListBehaviour.h"
#include "framework/UIView.h"
#include "ui/RankItem.h"

namespace nomlet {

class RankUI : public UIView {
public:
    Handle<Button> CloseBtn;
    Handle<Button> InfoBtn;
    Handle<GameObject> Content;
    Handle<Text> MyScoreTxt, MyRankTxt;
    Handle<LoopListBehaviour> List;
    Handle<GameObject> Row; // the row template, inactive
    Handle<GameObject> EmptyTxt; // shown while there are no entries

protected:
    void BindWidgets(WidgetBinder& b) override {
        b.Bind(CloseBtn, "CloseBtn");
        b.Bind(InfoBtn, "InfoBtn");
        b.Node(Content, "Content");
        b.Bind(MyScoreTxt, "MyScoreTxt");
        b.Bind(MyRankTxt, "MyRankTxt");
        b.Bind(List, "Scroll");
        b.Node(Row, "RankItem");
        b.Node(EmptyTxt, "EmptyTxt");
    }
};

class RankUICtrl : public BaseUI<RankUI> {
public:
    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Rank/RankUI"; }
    void OnInitRoot() override;
    void Refresh() {}

    // Shows `entries` from the first one.
    void SetEntries(std::vector<RankEntry> entries);
    const std::vector<RankEntry>& Entries() const { return entries_; }

private:
    std::vector<RankEntry> entries_;
};

} // namespace nomlet
