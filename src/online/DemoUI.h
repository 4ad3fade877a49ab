#pragma once
// A small window of the game's own layout set, there for trying the window manager and the
// headless UI commands (open, click, tree) before the game's screens exist: a counter, a button
// that adds one and a button that closes it.

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class DemoUI : public UIView {
public:
    Handle<Text> Count;
    Handle<Button> AddBtn;
    Handle<Button> CloseBtn;

protected:
    void BindWidgets(WidgetBinder& b) override {
        b.Bind(Count, "Count");
        b.Bind(AddBtn, "AddBtn");
        b.Bind(CloseBtn, "CloseBtn");
    }
};

class DemoUICtrl : public BaseUI<DemoUI> {
public:
    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Demo/DemoUI"; }
    void OnInitRoot() override;
    void OnOpen() override;

private:
    int count_ = 0;
};

// Makes the demo window known to prefabs and to the window manager; safe to call more than once.
void RegisterDemoWindow();

} // namespace nomlet
