/*
 * Turns the time since a last-seen date into a gold offer and pays it when either button is
 * pressed. The check hands the span to Show, which only stores the amount in gold. OnOpen writes
 * that stored amount to the label, so Show must have run by then.
 */
#include "ui/OfflineUICtrl.h"

#include <cmath>

#include "config/ConfigManager.h"
#include "framework/UIManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/Tools.h"
#include "save/OfflineDoc.h"

namespace nomlet {

namespace {
const GlobalSetting& Global() { return ConfigManager::tables().TbGlobalSetting.Data(); }
} // namespace

void OfflineUI::BindWidgets(WidgetBinder& b) {
    b.Bind(CloseBtn, "CloseBtn");
    b.Bind(ClaimBtn, "ClaimBtn");
    b.Bind(Icon, "Icon");
    b.Bind(GoldCount, "GoldCount");
}

bool OfflineUICtrl::CheckOfflineReward() { return CheckOfflineReward(OfflineDoc::Doc().OfflineDate()); }

bool OfflineUICtrl::CheckOfflineReward(const DateTime& lastSeen) {
    if (!Tools::IsModuleUnlock(2)) return false;
    // A default DateTime means no date was recorded; without this test the span would run from
    // that default date.
    if (lastSeen == DateTime()) return false;
    const TimeSpan span = GameManager::Instance().ServerTime() - lastSeen;
    // The limit is in minutes and strict: at a limit of 10, exactly 10 minutes away offers
    // nothing.
    if (!(span.TotalMinutes() > Global().offlineMinTime)) return false;
    UIManager::Instance().Open<OfflineUICtrl>()->Show(span);
    return true;
}

void OfflineUICtrl::Show(TimeSpan offlineTime) {
    // For example 601 seconds at 1.5 gold per second and an attenuation of 0.5 give 450.75, stored
    // as 450.
    gold = std::floor(offlineTime.TotalSeconds() * Tools::GetGoldPerSecond() * Global().offlineAttenuation);
}

void OfflineUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { (void)Claim(); });
    view->ClaimBtn->onClick.AddListener([this] { (void)Claim(); });
}

void OfflineUICtrl::OnOpen() { view->GoldCount->SetText(Tools::AmountToString(gold)); }

Status OfflineUICtrl::Claim() {
    if (!IsOpen()) return MakeError("the offline earnings window is not open");
    // A negative cost is a payment. Zeroing gold afterwards keeps a repeated claim from paying the
    // same offer twice.
    Tools::CostGold(-gold, true);
    gold = 0;
    Close();
    return Status::Ok();
}

} // namespace nomlet
