/*
 * Lists the foods as rows and lets the player choose the one to serve. Opening starts a task that
 * builds the rows if there are none yet, redraws them and scrolls to the served food. A row keeps
 * only its food id and reads the lock and the choice from the attribute document at each Refresh.
 * OnSelectFood writes the choice there, redraws the rows and then sends ChangeCurFood to tell the
 * rest of the game.
 */
#include "ui/FoodUICtrl.h"

#include "config/ConfigManager.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "framework/GlobalEvent.h"
#include "framework/Selector.h"
#include "gameplay/Tools.h"
#include "save/AttributeDoc.h"
#include "services/AssetManager.h"

namespace nomlet {

namespace {
constexpr float kItemGap = 14; // between two rows of the list, and above the first
} // namespace

void FoodTypeItem::BindWidgets(WidgetBinder& b) {
    b.Bind(Icon, "Icon");
    b.Bind(NameTxt, "NameTxt");
    b.Bind(LevelTxt, "LevelTxt");
    b.Bind(CountTxt, "CountTxt");
    b.Bind(Button, "Button");
}

void FoodTypeItem::Refresh() {
    const Food* food = ConfigManager::tables().TbFood.GetOrDefault(foodId);
    if (!food || !Bound()) return;
    const AttributeDoc& doc = AttributeDoc::Doc();
    // The word class is needed here because the view's Selector() method hides the type of the
    // same name.
    if (class Selector* selector = Selector()) {
        // Foods unlock in id order: with UnlockFood at 5, food 5 shows as unlocked and food 6 as
        // locked.
        if (SelectorEntity* unlock = selector->Get("unlock")) unlock->Select(doc.UnlockFood() < food->Id ? "0" : "1");
        if (SelectorEntity* selected = selector->Get("selected")) selected->Select(doc.CurFood() == food->Id ? "1" : "0");
    }
    Icon->sprite = Tools::GetFoodIcon(food->Id);
    Icon->preserveAspect = true;
    CountTxt->SetText(Tools::AmountToString(food->Gold));
}

void FoodUI::BindWidgets(WidgetBinder& b) {
    b.Bind(CloseBtn, "CloseBtn");
    b.Node(Content, "Content");
}

void FoodUICtrl::OnInitRoot() { view->CloseBtn->onClick.AddListener([this] { Close(); }); }

void FoodUICtrl::OnOpen() { tasks_.Spawn(ShowAsync()); }

void FoodUICtrl::OnClose() { GlobalEvent::Dispatcher().Dispatch(EventName::CloseMainMenu); }

Task<void> FoodUICtrl::ShowAsync() {
    if (itemList.empty()) {
        const std::string path = kItemPath; // a named string: see the note on co_await temporaries
        Result<AssetPtr> asset = co_await AssetManager::LoadAssetAsync(path, AssetKind::Prefab);
        if (!asset) {
            Log::Error("FoodUICtrl: {0}", asset.message());
            co_return;
        }
        Result<nomlet::Prefab> layout = asset.value()->ParsePrefab(kItemPath);
        if (!layout) {
            Log::Error("FoodUICtrl: {0}", layout.message());
            co_return;
        }
        // The load may have outlasted the view, or another opening may have filled the list
        // meanwhile, and that one does its own redraw. Nothing below waits until the rows are
        // built, so two openings cannot mix their rows.
        if (!view || !view->Content || !itemList.empty()) co_return;
        for (const Food& food : ConfigManager::tables().TbFood.DataList()) {
            // OnSelectFood refuses this type as well; the two tests have to agree.
            if (food.Type == 1) continue;
            Result<GameObject*> made = layout->Instantiate(view->Content.Get());
            if (!made) {
                Log::Error("FoodUICtrl: {0}", made.message());
                co_return;
            }
            FoodTypeItem* item = (*made)->GetComponent<FoodTypeItem>();
            if (!item) co_return;
            if (Status bound = item->Bind(kItemPath); !bound) {
                Log::Error("{0}", bound.message());
                co_return;
            }
            // Rows stack down the content in table order; each is named after its food so that a
            // finger (or a script) can reach "Content/FoodTypeItem_<id>/Button".
            (*made)->SetName("FoodTypeItem_" + std::to_string(food.Id));
            if (auto* rect = (*made)->GetComponent<RectTransform>()) {
                const float step = rect->sizeDelta.y + kItemGap;
                // The list's size is the number of rows before this one, as the row is appended
                // last. Rows 100 high have a step of 114 and land at -14, -128 and -242; after the
                // third the content is 14 + 3 x 114 = 356 high, with a gap below the last row.
                rect->SetAnchoredPosition({0, -kItemGap - step * static_cast<float>(itemList.size())});
                if (auto* content = view->Content->GetComponent<RectTransform>()) {
                    content->sizeDelta.y = kItemGap + step * static_cast<float>(itemList.size() + 1);
                }
            }
            item->foodId = food.Id;
            item->LevelTxt->SetText("Lv." + std::to_string(food.Lv));
            item->NameTxt->SetText(food.Name);
            item->Button->onClick.AddListener([this, id = food.Id] { (void)OnSelectFood(id); });
            itemList.emplace_back(item);
        }
    }
    Refresh();
    ScrollToServed();
}

void FoodUICtrl::ScrollToServed() {
    // The scroll view is looked for on the content's direct parent; without one the list is not
    // scrolled.
    auto* scroll = view->Content->parent() ? view->Content->parent()->GetComponent<ScrollView>() : nullptr;
    if (!scroll) return;
    const int served = AttributeDoc::Doc().CurFood();
    for (size_t i = 0; i < itemList.size(); ++i) {
        // When the served food has no row, no index matches and the list stays where it is.
        if (!itemList[i] || itemList[i]->foodId != served) continue;
        // The served row comes second from the top (the one before it shows what came earlier);
        // the scroll view keeps the content within its bounds.
        const auto* rect = itemList[i]->gameObject().GetComponent<RectTransform>();
        const float step = rect ? rect->sizeDelta.y + kItemGap : 0;
        scroll->StopMovement();
        // With a step of 114 the row at index 3 gives 228, which brings its top from 356 to 128,
        // one step below the first place. Index 0 gives -114, which is out of bounds.
        scroll->SetContentPosition({0, step * (static_cast<float>(i) - 1)});
        return;
    }
}

void FoodUICtrl::Refresh() {
    for (auto& item : itemList) {
        if (item) item->Refresh();
    }
}

// Choosing the food that is already served is not refused: it redraws the rows and sends the event
// again.
Status FoodUICtrl::OnSelectFood(int id) {
    const Food* food = ConfigManager::tables().TbFood.GetOrDefault(id);
    if (!food || food->Type == 1) return MakeError("no food " + std::to_string(id) + " in the food list");
    AttributeDoc& doc = AttributeDoc::Doc();
    // The list shows a locked food under its lock; it is never served.
    if (doc.UnlockFood() < id) return MakeError("food " + std::to_string(id) + " is not unlocked");
    // Stored before the redraw and the event, so that both find the new food in the document.
    doc.SetCurFood(id);
    Refresh();
    GlobalEvent::Dispatcher().Dispatch(EventName::ChangeCurFood);
    return Status::Ok();
}

} // namespace nomlet
