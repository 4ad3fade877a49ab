#pragma once
// The stand-in TapTap platform's login dialog (BlockRaycast layer, above the login screen): the
// account it would log in and two buttons, confirm and cancel. The platform drives it: it opens
// the window with the account and learns of the player's choice through onConfirm and onCancel;
// the window holds no rule of its own.

#include <functional>
#include <string>

#include "engine/Result.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class TapLoginUI : public UIView {
public:
    Handle<Button> ConfirmBtn, CancelBtn;
    Handle<Text> Account;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class TapLoginUICtrl : public BaseUI<TapLoginUI> {
public:
    std::function<void()> onConfirm, onCancel;

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::BlockRaycast; }
    void OnInitRoot() override;
    void OnOpen() override;

    void ShowAccount(const std::string& unionId);
    // The login was answered elsewhere: closes the window, also one still loading (it closes as
    // soon as it is open). Forgets both receivers.
    void Dismiss();
    const std::string& AccountShown() const { return account_; }
    // The buttons: each closes the window, then tells the platform.
    Status OnConfirmBtn();
    Status OnCancelBtn();

private:
    Status Choose(std::function<void()>& choice);
    std::string account_;
    bool dismissed_ = false; // a Dismiss came while the window was opening
};

} // namespace nomlet
