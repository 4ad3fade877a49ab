/*
 * Runs the chest screen, from a press on a row to the items in the result panel. A diamond
 * purchase pays and draws at once, while an advert press only requests a video and
 * GrantAdvertOpening draws later, perhaps with the screen closed. Openings and items are recorded
 * before anything is shown. The result and the chances share one pool of grid items filled by
 * coroutines, and showSerial_ makes the newest request win.
 */
#include "ui/ChestUICtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "config/ConfigManager.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "framework/GlobalEvent.h"
#include "framework/Selector.h"
#include "framework/UIManager.h"
#include "gameplay/ADManager.h"
#include "gameplay/Sfx.h"
#include "gameplay/Tools.h"
#include "save/ChestDoc.h"
#include "ui/ItemGrid.h"
#include "ui/MainUICtrl.h"

namespace nomlet {

namespace {

const GlobalSetting& Global() { return ConfigManager::tables().TbGlobalSetting.Data(); }

// Indexed by button number minus 1, so button 2 opens kCounts[1] = 10 chests. The order must match
// the openChestCost setting, which is read with the same index.
constexpr int kCounts[] = {ChestUICtrl::count1, ChestUICtrl::count2, ChestUICtrl::count3};
// Five columns of cells 170 wide and 200 high. ShowPanel sizes the panel from the same shape that
// places the items, so the two stay in step.
constexpr ItemGridShape kGrid{5, {170, 200}};
constexpr float kPanelChrome = 340; // the result panel's title above its grid and hint below

// A view without a selector, or a selector without this entity, is left as it is.
void Select(UIView& view, const char* entity, const std::string& value) {
    if (Selector* selector = view.Selector()) {
        if (SelectorEntity* e = selector->Get(entity)) e->Select(value);
    }
}

std::string OpenCountText(int count) { return Format(Tools::GetLocalString("cacha_time"), count); }

// A chance as "{0:0.##}%": at most two decimals, trailing zeros and point dropped.
std::string PercentText(float percent) {
    char text[32];
    // 12.5 becomes "12.50" and ends as "12.5%"; 100 becomes "100.00", then "100.", then "100%".
    // The decimal point stops the zero stripping, so the zeros of the whole part survive.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(percent));
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s + "%";
}

} // namespace

void ChestListItem::BindWidgets(WidgetBinder& b) {
    b.Bind(LevelTxt, "LevelTxt");
    b.Bind(ProgressImg, "ProgressImg");
    b.Bind(CountTxt, "CountTxt");
    b.Bind(BuyAdBtn, "BuyAdBtn");
    b.Bind(AdBtnText, "AdBtnText");
    b.Bind(BuyBtn1, "BuyBtn1");
    b.Bind(BuyBtn2, "BuyBtn2");
    b.Bind(BuyBtn3, "BuyBtn3");
    b.Bind(Cost1, "Cost1");
    b.Bind(Cost2, "Cost2");
    b.Bind(Cost3, "Cost3");
    b.Bind(InfoBtn, "InfoBtn");
    // The three count texts share the node name Text, so each is found by a path through its own
    // button.
    b.Bind(buyTexts[0], "BuyBtn1/Text");
    b.Bind(buyTexts[1], "BuyBtn2/Text");
    b.Bind(buyTexts[2], "BuyBtn3/Text");
}

void ChestInfoItem::BindWidgets(WidgetBinder& b) {
    b.Node(Effect, "Effect");
    b.Bind(Icon, "Icon");
    b.Bind(LevelTxt, "LevelTxt");
    b.Bind(NumTxt, "NumTxt");
    b.Bind(ValueTxt, "ValueTxt");
}

void ChestInfoItem::Refresh(bool isInfo, int id) {
    gameObject().SetActive(true);
    NumTxt->gameObject().SetActive(!isInfo);
    // The value text is switched through its parent, so whatever else sits under that node appears
    // and disappears with it.
    if (GameObject* valuePart = ValueTxt->gameObject().parent()) valuePart->SetActive(isInfo);
    const Equip& row = ConfigManager::tables().TbEquip.Get(id);
    Select(*this, "quality", std::string(Tools::GetQualitySelectorValue(row.Lv)));
    LevelTxt->SetText(Format("Lv{0}", row.Lv));
    // Grid items are reused for different equipment, so the loader is made once and kept for later
    // icons.
    if (!loader) loader = SpriteAsyncLoader::Create(Icon.Get());
    Tools::SetEquipIcon(*loader, id);
}

void ChestUI::BindWidgets(WidgetBinder& b) {
    b.Bind(CloseBtn, "CloseBtn");
    b.Node(Content, "Content");
    b.Bind(Result, "Result");
    b.Node(Grid, "Result/ResultPanel/Grid");
    b.Node(ResultTitle, "Result/ResultPanel/ResultTitle");
    b.Node(InfoTitle, "Result/ResultPanel/InfoTitle");
    b.Bind(NameTxt, "Result/ResultPanel/InfoTitle/NameTxt");
    b.Bind(ResultPanel, "Result/ResultPanel");
}

void ChestUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { Close(); });
    view->Result->onClick.AddListener([this] { OnClickResult(); });
    WidgetBinder finder(*root(), LayoutPath());
    finder.BindAll(chestListItems, "Content");
    const auto& costs = Global().openChestCost;
    for (size_t k = 0; k < chestListItems.size(); ++k) {
        ChestListItem* row = chestListItems[k].Get();
        // A row that fails to bind stays in the list unwired, which keeps the index of the
        // following rows equal to their chest kind.
        if (Status bound = row->Bind(LayoutPath()); !bound) {
            Log::Error("{0}", bound.message());
            continue;
        }
        const int kind = static_cast<int>(k);
        row->BuyAdBtn->onClick.AddListener([this, kind] { (void)OnClickAd(kind); });
        row->BuyBtn1->onClick.AddListener([this, kind] { (void)OnClickBuy(kind, 1); });
        row->BuyBtn2->onClick.AddListener([this, kind] { (void)OnClickBuy(kind, 2); });
        row->BuyBtn3->onClick.AddListener([this, kind] { (void)OnClickBuy(kind, 3); });
        row->InfoBtn->onClick.AddListener([this, kind] { (void)OnClickInfo(kind); });
        row->AdBtnText->SetText(OpenCountText(countAd));
        const Handle<Text>* costTexts[] = {&row->Cost1, &row->Cost2, &row->Cost3};
        for (size_t n = 0; n < 3; ++n) {
            row->buyTexts[n]->SetText(OpenCountText(kCounts[n]));
            // If the setting holds fewer than three costs, the remaining cost texts keep what the
            // layout gave them.
            if (n < costs.size()) (*costTexts[n])->SetText(Format("x{0}", costs[n]));
        }
    }
    view->Result->gameObject().SetActive(false);
}

void ChestUICtrl::OnOpen() {
    for (int k = 0; k < kKinds; ++k) RefreshItem(k);
    RefreshCountdowns(); // not redrawn while the screen was closed
    if (pendingDraws_) {
        // The pending draws are taken out and cleared before they are shown, so a later opening of
        // the screen does not show them again.
        Draws draws = std::move(*pendingDraws_);
        pendingDraws_.reset();
        ShowDraws(std::move(draws));
    }
}

void ChestUICtrl::OnClose() {
    // A later opening starts on the rows, not on this opening's result.
    OnClickResult();
    GlobalEvent::Dispatcher().Dispatch(EventName::CloseMainMenu);
}

void ChestUICtrl::RefreshItem(int typeIdx) {
    if (typeIdx < 0 || static_cast<size_t>(typeIdx) >= chestListItems.size()) return;
    ChestListItem* row = chestListItems[static_cast<size_t>(typeIdx)].Get();
    if (!row || !row->Bound()) return;
    const ChestDoc& doc = ChestDoc::Doc();
    const int level = doc.GetChestLv(typeIdx);
    row->LevelTxt->SetText(Format("Lv.{0}", level));
    const auto& upgrade = Global().chestUpgradeCount;
    float fill = 1;
    if (level >= 1 && static_cast<size_t>(level) < upgrade.size()) {
        // The list is indexed by level minus 1. With thresholds 10, 30 and 60, level 2 with 15
        // openings fills 15 / 30 = 0.5, while level 3, as high as the list is long, keeps the full
        // bar set above.
        fill = static_cast<float>(doc.GetOpenCount(typeIdx)) / static_cast<float>(upgrade[static_cast<size_t>(level - 1)]);
    }
    row->ProgressImg->SetFillAmount(fill);
    RefreshAdButton(typeIdx);
}

void ChestUICtrl::RefreshAdButton(int typeIdx) {
    RefreshAdButton(typeIdx, Tools::GetAdCooldown(ChestDoc::Doc().GetChestOpenTimeStamp(typeIdx)));
}

void ChestUICtrl::RefreshAdButton(int typeIdx, float cooldown) {
    ChestListItem* row = chestListItems[static_cast<size_t>(typeIdx)].Get();
    const int remain = ChestDoc::Doc().GetAdRemainCount(typeIdx);
    // Greyed while it cools down, and also once the day's openings are spent (as
    // CanOpenWithAdvert).
    const int ok = remain > 0 && cooldown <= 0 ? 1 : 0;
    // This runs at every countdown refresh, so the text and selector are touched only when one of
    // the two shown values differs. The initial -1 values let the first call through.
    if (remain == row->shownAdRemain && ok == row->shownAdOk) return;
    row->shownAdRemain = remain;
    row->shownAdOk = ok;
    row->CountTxt->SetText(Format("{0}/{1}", remain, ChestDoc::MaxAdCount));
    Select(*row, "adbtnok", ok ? "1" : "0");
}

void ChestUICtrl::OnUpdate() {
    // The cadence runs while the screen is closed too; the rows are redrawn only while it is
    // open, as opening it redraws them (RefreshCountdowns).
    if (!intervalRunner.Update(IntervalRunner::kForever) || !IsOpen()) return;
    RefreshCountdowns();
}

void ChestUICtrl::RefreshCountdowns() {
    const ChestDoc& doc = ChestDoc::Doc();
    // Limited by kKinds as well, because chestInCd has just that many entries even if the layout
    // holds more rows.
    for (size_t k = 0; k < chestListItems.size() && k < static_cast<size_t>(kKinds); ++k) {
        ChestListItem* row = chestListItems[k].Get();
        if (!row || !row->Bound()) continue;
        const float cd = Tools::GetAdCooldown(doc.GetChestOpenTimeStamp(static_cast<int>(k)));
        // The flag means the button text still has to follow the cooldown. It starts true for all
        // kinds, so the first pass settles the text either way. Once the cooldown is over, the
        // offer text is written once and the flag cleared, and later passes leave the text alone
        // until an advert opening sets it again.
        if (chestInCd[k]) {
            if (cd > 0) {
                row->AdBtnText->SetText(MainUICtrl::DailyGoldCooldownText(cd));
            } else {
                row->AdBtnText->SetText(OpenCountText(countAd));
                chestInCd[k] = false;
            }
        }
        // The day's allowance may have come back at a midnight while the screen is open.
        RefreshAdButton(static_cast<int>(k), cd);
    }
}

Status ChestUICtrl::OnClickBuy(int typeIdx, int button) {
    if (typeIdx < 0 || typeIdx >= kKinds) return MakeError("chest rows run 0 to 3");
    if (button < 1 || button > 3) return MakeError("chest buttons are 1, 2 and 3");
    const int price = Global().openChestCost.at(static_cast<size_t>(button - 1));
    // Payment comes before the draw: a refused payment returns here with no chest opened and no
    // item granted.
    if (!Tools::CostDiamond(price, true)) return MakeError("not enough diamonds: " + std::to_string(price) + " needed");
    ShowDraws(OpenChest(typeIdx, kCounts[button - 1]));
    RefreshItem(typeIdx);
    return Status::Ok();
}

// Tests the same two conditions as OnClickAd, but without showing tips. Being static and reading
// only the document, it works without the screen.
bool ChestUICtrl::CanOpenWithAdvert(int typeIdx) {
    if (typeIdx < 0 || typeIdx >= kKinds) return false;
    const ChestDoc& chests = ChestDoc::Doc();
    return chests.GetAdRemainCount(typeIdx) > 0 && Tools::GetAdCooldown(chests.GetChestOpenTimeStamp(typeIdx)) <= 0;
}

Status ChestUICtrl::OnClickAd(int typeIdx) {
    if (typeIdx < 0 || typeIdx >= kKinds) return MakeError("chest rows run 0 to 3");
    ChestDoc& chests = ChestDoc::Doc();
    // The daily limit is tested before the cooldown, so when both apply the player sees the limit
    // tip.
    if (chests.GetAdRemainCount(typeIdx) <= 0) {
        Tools::ShowTips("tips_ad_limit");
        return MakeError("no advert openings left today for this chest");
    }
    if (const float cd = Tools::GetAdCooldown(chests.GetChestOpenTimeStamp(typeIdx)); cd > 0) {
        Tools::ShowTips("tips_ad_cooldown");
        return MakeError("the chest's advert is cooling down (" + MainUICtrl::DailyGoldCooldownText(cd) + ")");
    }
    // No opening is spent here. The offer carries the chest kind, and the count is lowered in
    // GrantAdvertOpening once the reward is due.
    return ADManager::Instance().ShowVideoAD(AdOffer{kAdvertOffer, typeIdx});
}

void ChestUICtrl::GrantAdvertOpening(int typeIdx) {
    if (typeIdx < 0 || typeIdx >= kKinds) {
        Log::Error("chest: an advert opening for chest kind {0}, which does not exist", typeIdx);
        return;
    }
    // The advert allowance is spent and the draw recorded before the screen is looked up, so the
    // reward does not depend on the screen being open.
    ChestDoc::Doc().CostAdRemainCount(typeIdx);
    Draws draws = OpenChest(typeIdx, countAd);
    ChestUICtrl* screen = UIManager::Instance().Get<ChestUICtrl>();
    // Makes RefreshCountdowns replace the offer text with the countdown, as the flag was cleared
    // when the previous cooldown ended.
    screen->chestInCd[static_cast<size_t>(typeIdx)] = true;
    if (screen->IsOpen()) {
        screen->ShowDraws(std::move(draws));
        screen->RefreshItem(typeIdx);
    } else {
        // The view was confirmed without the screen (settled at a start): open it on the result.
        screen->pendingDraws_ = std::move(draws);
        UIManager::Instance().Open<ChestUICtrl>();
    }
}

Status ChestUICtrl::OnClickInfo(int typeIdx) {
    if (typeIdx < 0 || typeIdx >= kKinds) return MakeError("chest rows run 0 to 3");
    if (!view) return MakeError("the chest screen is not built");
    const Chest* row = Tools::GetChestConfig(typeIdx);
    if (!row) return MakeError("no chest row for kind " + std::to_string(typeIdx + 1) + " at its level");
    view->NameTxt->SetText(Format(Tools::GetLocalString("chest_info_title"), row->Lv));
    shownDraws_.clear();
    // The panel is sized and titled at once, while its items appear when the coroutine has them
    // ready.
    ShowPanel(true, row->Weight.size());
    // The serial is raised as it is passed, so the new task holds the current value and a task
    // still waiting holds an older one.
    tasks_.Spawn(ShowChestInfoAsync(typeIdx, ++showSerial_));
    return Status::Ok();
}

void ChestUICtrl::OnClickResult() {
    ++showSerial_; // a panel still loading its items stays hidden
    shownDraws_.clear();
    // Redraws the rows from the document even when no view exists; RefreshItem skips rows that are
    // missing or unbound.
    for (int k = 0; k < kKinds; ++k) RefreshItem(k);
    if (!view) return;
    view->Result->gameObject().SetActive(false);
    for (auto& item : chestInfoItems) {
        if (item) item->gameObject().SetActive(false);
    }
}

ChestUICtrl::Draws ChestUICtrl::OpenChest(int typeIdx, int count) {
    Sfx::Play("OpenChest");
    Draws draws;
    for (int i = 0; i < count; ++i) {
        // The level is read again for every draw: a batch that crosses a level draws the rest
        // from the new level's prizes.
        const auto [id, rare] = Tools::OpenChest(typeIdx);
        draws.ids.push_back(id);
        if (rare) draws.rare.insert(id);
        // Counted after the draw, so the opening that completes a level still draws from the old
        // level's prizes and the next one uses the new level.
        ChestDoc::Doc().OpenChest(typeIdx);
    }
    // Sorting puts copies of the same item side by side in the panel.
    std::sort(draws.ids.begin(), draws.ids.end());
    for (int id : draws.ids) Tools::AddEquipCount(id, 1);
    return draws;
}

void ChestUICtrl::ShowDraws(Draws draws) {
    if (!view) return;
    // The ids are copied here because the draws are moved into the task below.
    shownDraws_ = draws.ids;
    ShowPanel(false, draws.ids.size());
    tasks_.Spawn(ShowDrawsAsync(std::move(draws), ++showSerial_));
}

void ChestUICtrl::ShowPanel(bool info, size_t count) {
    view->Result->gameObject().SetActive(true);
    // The title and the hint around as many rows as the items fill.
    const size_t rows = std::max<size_t>(1, (count + static_cast<size_t>(kGrid.columns) - 1) / static_cast<size_t>(kGrid.columns));
    // The row count is rounded up and is at least 1. Ten items give (10 + 4) / 5 = 2 rows and a
    // height of 340 + 2 * 200 = 740; a single item gives 540.
    view->ResultPanel->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, kPanelChrome + static_cast<float>(rows) * kGrid.cell.y);
    view->ResultTitle->SetActive(!info);
    view->InfoTitle->SetActive(info);
    // Hides the whole pool first, so that one draw shown after a batch of 20 does not leave 19 old
    // items visible, nor stale ones while the layout loads.
    for (auto& item : chestInfoItems) {
        if (item) item->gameObject().SetActive(false);
    }
}

Task<void> ChestUICtrl::ShowDrawsAsync(Draws draws, int serial) {
    const bool prepared = co_await PrepareItems(draws.ids.size());
    // The wait may have outlasted this request: a newer panel or a closed one has raised
    // showSerial_, and drawing now would overwrite it.
    if (!prepared || serial != showSerial_) co_return;
    for (size_t j = 0; j < draws.ids.size(); ++j) {
        ChestInfoItem* item = chestInfoItems[j].Get();
        if (!item) continue;
        item->Refresh(false, draws.ids[j]);
        item->NumTxt->SetText("");
        // The mark goes by id, so if a batch holds several copies of a special prize, each copy
        // shows the effect.
        item->Effect->SetActive(draws.rare.count(draws.ids[j]) > 0);
        PlaceGridItem(item->gameObject(), j, draws.ids.size(), kGrid);
    }
}

Task<void> ChestUICtrl::ShowChestInfoAsync(int typeIdx, int serial) {
    const Chest* row = Tools::GetChestConfig(typeIdx);
    if (!row) co_return;
    float total = 0;
    // Each entry is an item id followed by its weight. An entry without a weight adds nothing to
    // the total and is skipped in the loop below.
    for (const auto& entry : row->Weight) total += entry.size() > 1 ? static_cast<float>(entry[1]) : 0.0f;
    const IntListList entries = row->Weight; // the table may be swapped while loading
    const bool prepared = co_await PrepareItems(entries.size());
    if (!prepared || serial != showSerial_) co_return;
    for (size_t j = 0; j < entries.size(); ++j) {
        ChestInfoItem* item = chestInfoItems[j].Get();
        if (!item || entries[j].size() < 2) continue;
        item->Refresh(true, entries[j][0]);
        // The chance is the weight's share of the total: weights 1 and 7 give 12.5% and 87.5%. A
        // total of 0 shows 0% and avoids a division by zero.
        item->ValueTxt->SetText(PercentText(total > 0 ? static_cast<float>(entries[j][1]) / total * 100.0f : 0.0f));
        item->Effect->SetActive(false);
        PlaceGridItem(item->gameObject(), j, entries.size(), kGrid);
    }
}

Task<bool> ChestUICtrl::PrepareItems(size_t count) {
    // Items are kept between panels, so after a batch of 20 a panel of 10 needs no loading or
    // creation.
    if (chestInfoItems.size() >= count) co_return true;
    if (!itemLayout_) {
        Result<nomlet::Prefab> layout = co_await LoadItemLayout(kItemPath);
        if (!layout) {
            Log::Error("ChestUICtrl: {0}", layout.message());
            co_return false;
        }
        // Tested again after the wait, because another request may have stored the layout
        // meanwhile; the first one stored is kept.
        if (!itemLayout_) itemLayout_ = std::move(*layout);
    }
    // The view is checked only after the wait, since it may have gone while the layout was
    // loading.
    if (!view || !view->Grid) co_return false;
    co_return FillGrid(*view->Grid, *itemLayout_, count, chestInfoItems, "ChestUICtrl");
}

} // namespace nomlet
