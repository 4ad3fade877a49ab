/*
 * Drives the attribute screen, where each row sells the next level of one attribute. OnInitRoot
 * collects the rows and wires their buttons, and OnOpen draws the texts and then the affordable
 * marks. A purchase runs through OnClickUpgrade, which takes the gold, stores the new level and
 * redraws from AttributeDoc. Levels are held in that document; a row remembers only the level it
 * last drew.
 */
#include "ui/AttributeUICtrl.h"

#include "config/ConfigManager.h"
#include "engine/Log.h"
#include "framework/GlobalEvent.h"
#include "framework/LongPressButton.h"
#include "framework/Selector.h"
#include "gameplay/ClickerMain.h"
#include "gameplay/Sfx.h"
#include "gameplay/Tools.h"
#include "save/AttributeDoc.h"
#include "save/GameDoc.h"

namespace nomlet {

namespace {
const GlobalSetting& Global() { return ConfigManager::tables().TbGlobalSetting.Data(); }
// The gold price of any attribute's next level, from `level`.
double PriceAt(int level) { return Tools::FromFomular(static_cast<float>(level), Global().attributeUpgradeCostFormular); }
} // namespace

void AttributeTypeItem::BindWidgets(WidgetBinder& b) {
    b.Bind(LevelTxt, "LevelTxt");
    b.Bind(FromTxt, "FromTxt");
    b.Bind(ToTxt, "ToTxt");
    b.Bind(CostCountTxt, "CostCountTxt");
    b.Bind(Button, "Button");
}

void AttributeUI::BindWidgets(WidgetBinder& b) { b.Bind(CloseBtn, "CloseBtn"); }

// The order in which the rows are found under Group is the attribute index used everywhere else,
// so reordering them in the layout changes what each button buys.
void AttributeUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { Close(); });
    WidgetBinder finder(*root(), LayoutPath());
    finder.BindAll(items, "Group");
    for (size_t i = 0; i < items.size(); ++i) {
        AttributeTypeItem* item = items[i].Get();
        // A row that fails to bind gets no listener but keeps its slot, so later rows keep their
        // indexes. The refresh methods skip it by testing Bound().
        if (Status bound = item->Bind(LayoutPath()); !bound) {
            Log::Error("{0}", bound.message());
            continue;
        }
        item->Button->onClick.AddListener([this, i] { (void)OnClickUpgrade(static_cast<int>(i)); });
    }
}

void AttributeUICtrl::OnOpen() {
    for (int i = 0; i < static_cast<int>(items.size()); ++i) RefreshItem(i);
    RefreshAfford();
}

void AttributeUICtrl::RefreshAfford() {
    const double gold = GameDoc::Doc().Gold();
    for (size_t i = 0; i < items.size(); ++i) {
        AttributeTypeItem* item = items[i].Get();
        if (!item || !item->Bound()) continue;
        // A price equal to the gold at hand counts as affordable.
        const bool afford = PriceAt(AttributeDoc::Doc().GetAttributeLevel(static_cast<int>(i))) <= gold;
        if (class Selector* selector = item->Selector()) {
            if (SelectorEntity* entity = selector->Get("afford")) entity->Select(afford ? "1" : "0");
        }
    }
}

void AttributeUICtrl::OnClose() { GlobalEvent::Dispatcher().Dispatch(EventName::CloseMainMenu); }

void AttributeUICtrl::RefreshItem(int i) {
    if (i < 0 || static_cast<size_t>(i) >= items.size() || !items[static_cast<size_t>(i)]) return;
    AttributeTypeItem& item = *items[static_cast<size_t>(i)];
    if (!item.Bound()) return;
    const int level = AttributeDoc::Doc().GetAttributeLevel(i);
    // The texts depend on the level alone, so an unchanged level needs no redraw. The initial
    // drawnLevel of -1 forces the first one.
    if (item.drawnLevel == level) return;
    item.drawnLevel = level;
    // Rows count from 0 but the formulas from 1, so row 0 asks for formula 1. With no formula, the
    // two value texts stay as they are while level and price are still drawn.
    const std::vector<float>* formula = Tools::GetAttributeFormular(i + 1);
    item.LevelTxt->SetText("LV." + std::to_string(level));
    if (formula) {
        item.FromTxt->SetText(Tools::AmountToString(Tools::FromFomular(static_cast<float>(level), *formula)));
        item.ToTxt->SetText(Tools::AmountToString(Tools::FromFomular(static_cast<float>(level + 1), *formula)));
    }
    item.CostCountTxt->SetText(Tools::AmountToString(PriceAt(level)));
}

Status AttributeUICtrl::OnClickUpgrade(int i) {
    if (i < 0 || i >= kRows) return MakeError("attribute rows run 0 to 6");
    AttributeDoc& doc = AttributeDoc::Doc();
    const int level = doc.GetAttributeLevel(i);
    // The price is taken from the current level: going from level 3 to 4 costs PriceAt(3), the
    // same figure the row shows.
    const double price = PriceAt(level);
    if (!Tools::CostGold(price, true)) {
        // A held button stops repeating at the first refusal, so the tip shows once.
        if (AttributeTypeItem* item = static_cast<size_t>(i) < items.size() ? items[static_cast<size_t>(i)].Get() : nullptr; item && item->Bound()) {
            if (auto* repeat = item->Button->gameObject().GetComponent<LongPressButton>()) repeat->isPressed = false;
        }
        return MakeError("not enough gold: level " + std::to_string(level + 1) + " costs " + Tools::AmountToString(price));
    }
    Sfx::Play("UpgradeAttribute");
    // The level must be stored before the refreshes below, since RefreshItem reads it back from
    // the document and returns early if it has not changed.
    doc.SetAttributeLevel(i, level + 1);
    RefreshItem(i);
    RefreshAfford(); // the gold every row's price is measured against has changed
    ClickerMain::Instance().RefreshAttrubute();
    return Status::Ok();
}

} // namespace nomlet
