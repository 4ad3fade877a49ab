/*
 * Keeps the login screen's state in fields and redraws the whole window from them. Each setter
 * stores its value and calls Apply, and OnOpen calls it once more, so values set before the view
 * exists appear when the window opens. Presses go out through the three callbacks.
 */
#include "ui/LauncherUICtrl.h"

#include "services/Localization.h"

namespace nomlet {

void LauncherUI::BindWidgets(WidgetBinder& b) {
    b.Node(buttons, "buttons");
    b.Node(notice, "notice");
    b.Bind(BtnGuest, "BtnGuest");
    b.Bind(BtnTap, "BtnTap");
    b.Bind(BtnRetry, "BtnRetry");
    b.Bind(lblInfo, "lblInfo");
    b.Bind(lblErrorCode, "lblErrorCode");
    b.Bind(lblNotice, "lblNotice");
}

void LauncherUICtrl::OnInitRoot() {
    view->BtnGuest->onClick.AddListener([this] {
        // The callback may be unset; the press then does nothing.
        if (onGuest) onGuest();
    });
    view->BtnTap->onClick.AddListener([this] {
        if (onTap) onTap();
    });
    view->BtnRetry->onClick.AddListener([this] {
        if (onRetry) onRetry();
    });
}

void LauncherUICtrl::OnOpen() { Apply(); }

void LauncherUICtrl::ShowButtons(bool show) {
    buttonsShown_ = show;
    Apply();
}

void LauncherUICtrl::SetInfo(std::string text) {
    info_ = std::move(text);
    Apply();
}

void LauncherUICtrl::SetErrorCode(int result) {
    errorCode_ = result;
    Apply();
}

void LauncherUICtrl::ShowNotice(std::string key, bool retry) {
    noticeKey_ = std::move(key);
    retry_ = retry;
    Apply();
}

void LauncherUICtrl::Apply() {
    // Setters may run before there is a view; their values wait in the fields for OnOpen.
    if (!view) return;
    view->buttons->SetActive(buttonsShown_);
    view->lblInfo->SetText(info_);
    view->lblErrorCode->SetText(errorCode_ == 0 ? std::string() : std::to_string(errorCode_));
    view->notice->SetActive(!noticeKey_.empty());
    // An empty key leaves the old text in place, unseen because the notice node is hidden.
    if (!noticeKey_.empty()) view->lblNotice->SetText(Localization::GetLocalString(noticeKey_));
    view->BtnRetry->gameObject().SetActive(retry_);
}

} // namespace nomlet
