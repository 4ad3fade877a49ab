/*
 * Shows a reward map as a grid of item cards and reports the close as CloseMainMenu. Opening
 * passes a copy of m_reward to the ShowAsync coroutine, so a later Show cannot change the map it
 * is walking. The coroutine hides the old cards, makes the ones it lacks, sizes the grid and fills
 * the cards in ascending id order.
 */
#include "ui/GetItemUICtrl.h"

#include <string>

#include "engine/Log.h"
#include "engine/ui/RectTransform.h"
#include "framework/GlobalEvent.h"
#include "gameplay/Sfx.h"
#include "ui/EquipUICtrl.h"
#include "ui/ItemGrid.h"

namespace nomlet {

namespace {
constexpr ItemGridShape kGrid{4, {200, 250}};
}

void GetItemUI::BindWidgets(WidgetBinder& b) {
    b.Bind(CloseBtn, "CloseBtn");
    b.Node(Grid, "Grid");
}

void GetItemUICtrl::OnInitRoot() { view->CloseBtn->onClick.AddListener([this] { Close(); }); }

void GetItemUICtrl::OnOpen() { tasks_.Spawn(ShowAsync(m_reward)); }

void GetItemUICtrl::OnClose() { GlobalEvent::Dispatcher().Dispatch(EventName::CloseMainMenu); }

Task<void> GetItemUICtrl::ShowAsync(std::map<int, int> reward) {
    Sfx::Play("GetItem");
    for (auto& item : chestInfoItems) {
        if (item) item->gameObject().SetActive(false);
    }
    if (chestInfoItems.size() < reward.size()) {
        if (!equipItemPrefab) {
            const std::string path = kItemPath; // a named string: see the note on co_await temporaries
            Result<nomlet::Prefab> layout = co_await LoadItemLayout(path);
            if (!layout) {
                Log::Error("GetItemUICtrl: {0}", layout.message());
                co_return;
            }
            // Checked again because another showing may have stored the layout while this one
            // waited.
            if (!equipItemPrefab) equipItemPrefab = std::move(*layout);
        }
        // The view can be gone after the wait. FillGrid makes only the missing cards.
        if (!view || !FillGrid(*view->Grid, *equipItemPrefab, reward.size(), chestInfoItems, "GetItemUICtrl")) co_return;
    }
    // The grid is the content of a scrolling view: as high as its rows.
    if (RectTransform* grid = view->Grid->GetComponent<RectTransform>()) {
        // Rounds up: 5 items in 4 columns give (5 + 3) / 4 = 2 rows, so a height of 500.
        const size_t rows = (reward.size() + static_cast<size_t>(kGrid.columns) - 1) / static_cast<size_t>(kGrid.columns);
        grid->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, static_cast<float>(rows) * kGrid.cell.y);
        grid->SetAnchoredPosition({0, 0});
    }
    size_t k = 0;
    for (const auto& [id, count] : reward) {
        // k moves on even when the card is gone, hence k - 1 for its place below.
        EquipItem* item = chestInfoItems[k++].Get();
        if (!item) continue;
        item->gameObject().SetActive(true);
        item->SetId(id);
        item->Refresh();
        item->UsingState->SetActive(false);
        item->NumTxt->SetText(std::to_string(count));
        PlaceGridItem(item->gameObject(), k - 1, reward.size(), kGrid);
    }
}

} // namespace nomlet
