/*
 * A console of shortcut buttons that change the game state directly: they move the clock, unlock a
 * food, add currency or equipment and show the offline window. Apart from closing windows, the
 * listeners keep no state here and act on the shared documents and managers.
 */
#include "ui/ConsoleUICtrl.h"

#include "config/ConfigManager.h"
#include "framework/TimeSpan.h"
#include "framework/UIManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/Tools.h"
#include "save/AttributeDoc.h"
#include "ui/OfflineUICtrl.h"

namespace nomlet {

namespace {
// Adds to the offset already in place, so presses accumulate: 1D followed by 1H twice puts the
// clock 26 hours ahead.
void MoveClock(TimeSpan by) {
    GameManager& clock = GameManager::Instance();
    clock.timeOffset = clock.timeOffset + by;
}
} // namespace

void ConsoleUI::BindWidgets(WidgetBinder& b) {
    b.Bind(CloseBtn, "CloseBtn");
    b.Bind(TimeOffset1M, "TimeOffset1M");
    b.Bind(TimeOffset1H, "TimeOffset1H");
    b.Bind(TimeOffset1D, "TimeOffset1D");
    b.Bind(UnlockNextFood, "UnlockNextFood");
    b.Bind(AddDiamond, "AddDiamond");
    b.Bind(AddGold, "AddGold");
    b.Bind(AddAdCoupon, "AddAdCoupon");
    b.Bind(AddOffline, "AddOffline");
    b.Bind(AddAllEquip, "AddAllEquip");
}

void ConsoleUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { Close(); });
    view->TimeOffset1M->onClick.AddListener([] { MoveClock(TimeSpan::FromMinutes(1)); });
    view->TimeOffset1H->onClick.AddListener([] { MoveClock(TimeSpan::FromHours(1)); });
    view->TimeOffset1D->onClick.AddListener([] { MoveClock(TimeSpan::FromDays(1)); });
    view->UnlockNextFood->onClick.AddListener([] {
        AttributeDoc& doc = AttributeDoc::Doc();
        // Unlocks by reporting a won challenge for the food that UnlockFood() returns, taking the
        // same document call as a success.
        doc.ChallengeSuccess(doc.UnlockFood());
    });
    view->AddDiamond->onClick.AddListener([] { Tools::AddDiamond(99999); });
    // Negative costs are credits, here and for the advert coupons below.
    view->AddGold->onClick.AddListener([] { Tools::CostGold(-99999, true); });
    view->AddAdCoupon->onClick.AddListener([] { Tools::CostAdCoupon(-999, true); });
    view->AddOffline->onClick.AddListener([this] {
        UIManager::Instance().Open<OfflineUICtrl>()->Show(TimeSpan::FromHours(1));
        Close();
    });
    view->AddAllEquip->onClick.AddListener([] {
        // Each press adds one more of every equipment row in the table, including those already
        // owned.
        for (const Equip& row : ConfigManager::tables().TbEquip.DataList()) Tools::AddEquipCount(row.Id, 1);
    });
}

} // namespace nomlet
