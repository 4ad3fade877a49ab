/*
 * Claims run through OnClickDay, whether a day's button or ClaimToday started them: it checks the
 * day against SignInDoc, pays, records the sign-in and redraws that one item. The items keep no
 * claim state of their own; Refresh reads the document and the diamond setting afresh on each
 * call. An item's position in itemList is its day number, counted from 0, so the order in which
 * the Grid's items are found decides which day a button claims.
 */
#include "ui/SignInUICtrl.h"

#include "config/ConfigManager.h"
#include "engine/Log.h"
#include "framework/Selector.h"
#include "gameplay/Tools.h"
#include "save/SignInDoc.h"

namespace nomlet {

namespace {
const std::vector<int32_t>& DayDiamonds() { return ConfigManager::tables().TbGlobalSetting.Data().signInDiamondCount; }
} // namespace

void SignInItem::BindWidgets(WidgetBinder& b) {
    b.Bind(Button, "Button");
    b.Node(Effect, "Effect");
    b.Bind(CountTxt, "CountTxt");
}

void SignInItem::Refresh(int day) {
    // An item whose Bind failed in OnInitRoot stays in the list, so it is still refreshed and must
    // be skipped here.
    if (!Bound()) return;
    const SignInDoc& doc = SignInDoc::Doc();
    // The type needs the word class because the member function Selector() hides its name here.
    if (class Selector* selector = Selector()) {
        // With Index() at 2, days 0 and 1 select "1" and day 2 onwards "0".
        if (SelectorEntity* claimed = selector->Get("c1")) claimed->Select(day < doc.Index() ? "1" : "0");
    }
    const auto& days = DayDiamonds();
    if (static_cast<size_t>(day) < days.size()) CountTxt->SetText(std::to_string(days[static_cast<size_t>(day)]));
    Effect->SetActive(!doc.IsSignInToday() && day == doc.Index());
}

void SignInUI::BindWidgets(WidgetBinder& b) { b.Bind(CloseBtn, "CloseBtn"); }

void SignInUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { Close(); });
    WidgetBinder finder(*root(), LayoutPath());
    finder.BindAll(itemList, "Grid");
    for (size_t i = 0; i < itemList.size(); ++i) {
        SignInItem* item = itemList[i].Get();
        if (Status bound = item->Bind(LayoutPath()); !bound) {
            Log::Error("{0}", bound.message());
            continue;
        }
        item->Button->onClick.AddListener([this, i] { (void)OnClickDay(static_cast<int>(i)); });
    }
    RefreshAll();
}

// Every opening shows today's state: a window opened again on a later day marks that day's
// claim.
void SignInUICtrl::OnOpen() { RefreshAll(); }

void SignInUICtrl::RefreshAll() {
    for (size_t i = 0; i < itemList.size(); ++i) RefreshItem(static_cast<int>(i));
}

void SignInUICtrl::RefreshItem(int day) {
    if (day >= 0 && static_cast<size_t>(day) < itemList.size() && itemList[static_cast<size_t>(day)]) {
        itemList[static_cast<size_t>(day)]->Refresh(day);
    }
}

Status SignInUICtrl::OnClickDay(int day) {
    SignInDoc& signIn = SignInDoc::Doc();
    if (signIn.IsSignInToday()) return MakeError("already signed in today");
    if (day != signIn.Index()) return MakeError("day " + std::to_string(day + 1) + " is not today's");
    const auto& days = DayDiamonds();
    // Being today's day does not prove that the setting has an entry for it: with 7 entries, day 7
    // is refused here, before anything is paid or recorded.
    if (day < 0 || static_cast<size_t>(day) >= days.size()) return MakeError("no sign-in day " + std::to_string(day));
    Tools::AddDiamond(days[static_cast<size_t>(day)]);
    signIn.SignIn();
    RefreshItem(day);
    return Status::Ok();
}

Status SignInUICtrl::ClaimToday() { return OnClickDay(SignInDoc::Doc().Index()); }

} // namespace nomlet
