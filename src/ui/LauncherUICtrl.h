#pragma once
// The login screen's window (Top layer, under the tips): the login buttons (guest, platform), the
// account's user id (lblInfo), the number of the last failed step (lblErrorCode) and a notice with
// a retry button for a backend out of reach. It only shows what the login flow (Launcher, in the
// online layer) tells it and hands the presses back through its callbacks.

#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class LauncherUI : public UIView {
public:
    Handle<GameObject> buttons, notice;
    Handle<Button> BtnGuest, BtnTap, BtnRetry;
    Handle<Text> lblInfo, lblErrorCode, lblNotice;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class LauncherUICtrl : public BaseUI<LauncherUI> {
public:
    std::function<void()> onGuest, onTap, onRetry;

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Top; }
    std::string Prefab() const override { return "Launcher/LauncherUI"; }
    void OnInitRoot() override;
    void OnOpen() override;

    void ShowButtons(bool show);
    bool ButtonsShown() const { return buttonsShown_; }
    void SetInfo(std::string text);
    // 0 clears the number.
    void SetErrorCode(int result);
    // A localization key, or empty to hide the notice; `retry` shows its retry button.
    void ShowNotice(std::string key, bool retry);
    const std::string& NoticeKey() const { return noticeKey_; }
    const std::string& Info() const { return info_; }
    int ErrorCode() const { return errorCode_; }

private:
    void Apply();

    bool buttonsShown_ = false;
    std::string info_;
    int errorCode_ = 0;
    std::string noticeKey_;
    bool retry_ = false;
};

} // namespace nomlet
