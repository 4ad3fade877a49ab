/*
 * Shows an amount of gold and settles it through Claim, which both buttons call, so closing the
 * window claims the gold too.
 */
#include "ui/GoldResultUICtrl.h"

#include "framework/GlobalEvent.h"
#include "framework/UIManager.h"
#include "gameplay/Tools.h"
#include "save/GameDoc.h"

namespace nomlet {

void GoldResultUI::BindWidgets(WidgetBinder& b) {
    b.Bind(CloseBtn, "CloseBtn");
    b.Bind(Claim, "Claim");
    b.Bind(GoldNum, "GoldNum");
}

void GoldResultUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { (void)Claim(); });
    view->Claim->onClick.AddListener([this] { (void)Claim(); });
}

void GoldResultUICtrl::OnOpen() { view->GoldNum->SetText(Tools::AmountToString(gold)); }

Status GoldResultUICtrl::Claim() {
    if (!IsOpen()) return MakeError("the gold result window is not open");
    // Cleared before the event: the main screen's handler then either records the amount as gold
    // in flight or pays it at once.
    GameDoc::Doc().SetUnclaimedGold(0);
    GlobalEvent::Dispatcher().Dispatch(EventName::FlyGold, gold);
    // Last: the controller is gone once the frame ends.
    UIManager::Instance().DestroyUI(this);
    return Status::Ok();
}

} // namespace nomlet
