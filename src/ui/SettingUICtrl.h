#pragma once
// The settings screen. Its sound switches show and set AudioManager's music and effects switches
// (remembered in the preferences); its name editing and policy links belong to later work.

#include "engine/Result.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class SettingUI : public UIView {
public:
    Handle<Button> CloseBtn;
    Handle<Toggle> MusicToggle;
    Handle<Toggle> SfxToggle;

protected:
    void BindWidgets(WidgetBinder& b) override {
        b.Bind(CloseBtn, "CloseBtn");
        b.Bind(MusicToggle, "MusicToggle");
        b.Bind(SfxToggle, "SfxToggle");
    }
};

class SettingUICtrl : public BaseUI<SettingUI> {
public:
    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Setting/SettingUI"; }
    void OnInitRoot() override;
    void OnOpen() override { Refresh(); }

    // The toggles show the stored switches.
    void Refresh();
    Status OnMusic(bool on);
    Status OnSfx(bool on);
};

} // namespace nomlet
