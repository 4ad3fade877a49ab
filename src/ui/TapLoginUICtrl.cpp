/*
 * Passes the player's answer to the receiver set for it. ShowAccount and Dismiss may both come
 * before the window is open; account_ and dismissed_ keep them until OnOpen acts on them. Both
 * buttons end in Choose, which empties both receivers, so one answer calls at most one of them,
 * once.
 */
#include "ui/TapLoginUICtrl.h"

#include "engine/Format.h"
#include "gameplay/Tools.h"

namespace nomlet {

void TapLoginUI::BindWidgets(WidgetBinder& b) {
    b.Bind(ConfirmBtn, "ConfirmBtn");
    b.Bind(CancelBtn, "CancelBtn");
    b.Bind(Account, "Account");
}

void TapLoginUICtrl::OnInitRoot() {
    view->ConfirmBtn->onClick.AddListener([this] { (void)OnConfirmBtn(); });
    view->CancelBtn->onClick.AddListener([this] { (void)OnCancelBtn(); });
}

void TapLoginUICtrl::OnOpen() {
    if (dismissed_) {
        dismissed_ = false;
        Close();
        return;
    }
    ShowAccount(account_);
}

void TapLoginUICtrl::Dismiss() {
    onConfirm = nullptr;
    onCancel = nullptr;
    if (IsOpen()) Close();
    else dismissed_ = true;
}

void TapLoginUICtrl::ShowAccount(const std::string& unionId) {
    // A new account withdraws a Dismiss still waiting for OnOpen, which would otherwise close the
    // window instead of showing the account.
    dismissed_ = false;
    account_ = unionId;
    if (view) view->Account->SetText(Format(Tools::GetLocalString("ui_tap_login_account"), unionId));
}

Status TapLoginUICtrl::OnConfirmBtn() { return Choose(onConfirm); }

Status TapLoginUICtrl::OnCancelBtn() { return Choose(onCancel); }

Status TapLoginUICtrl::Choose(std::function<void()>& choice) {
    if (!IsOpen()) return MakeError("the TapTap login dialog is not on screen");
    // Both are taken first: the receiver may open the dialog again for another login.
    std::function<void()> chosen = std::move(choice);
    onConfirm = nullptr;
    onCancel = nullptr;
    Close();
    if (chosen) chosen();
    return Status::Ok();
}

} // namespace nomlet
