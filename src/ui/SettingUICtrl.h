#pragma once
// The settings screen. Its name editing, sound switches and policy links belong to later work;
// for now the layout shows its frame and its close button closes it.

#include "engine/ui/Button.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class SettingUI : public UIView {
public:
    Handle<Button> CloseBtn;

protected:
    void BindWidgets(WidgetBinder& b) override { b.Bind(CloseBtn, "CloseBtn"); }
};

class SettingUICtrl : public BaseUI<SettingUI> {
public:
    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Setting/SettingUI"; }
    void OnInitRoot() override {
        view->CloseBtn->onClick.AddListener([this] { Close(); });
    }
};

} // namespace nomlet
