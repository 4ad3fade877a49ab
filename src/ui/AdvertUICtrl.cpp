/*
 * Turns the seconds left into the countdown or the closing text, and hands the close button on to
 * onClose. Seconds set before the view exists are kept and shown on opening.
 */
#include "ui/AdvertUICtrl.h"

#include "engine/Format.h"
#include "gameplay/Tools.h"

namespace nomlet {

void AdvertUI::BindWidgets(WidgetBinder& b) {
    b.Bind(CloseBtn, "CloseBtn");
    b.Bind(CountDown, "CountDown");
}

void AdvertUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { (void)OnCloseBtn(); });
}

void AdvertUICtrl::ShowSecondsLeft(int seconds) {
    secondsLeft_ = seconds;
    if (!view) return;
    const char* counting = rewarded_ ? "ui_advert_countdown" : "ui_advert_fullscreen_countdown";
    const char* done = rewarded_ ? "ui_advert_rewarded" : "ui_advert_fullscreen_ended";
    view->CountDown->SetText(seconds > 0 ? Format(Tools::GetLocalString(counting), seconds) : Tools::GetLocalString(done));
}

Status AdvertUICtrl::OnCloseBtn() {
    if (!IsOpen()) return MakeError("no advert is on screen");
    // Taken first: the receiver may show the next advert and set a new one.
    std::function<void()> closed = std::move(onClose);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    onClose = nullptr;
    // Closed before the callback runs, so an advert opened from inside it stays open.
    Close();
    if (closed) closed();
    return Status::Ok();
}

} // namespace nomlet
