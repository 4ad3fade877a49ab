/*
 * Holds the leaderboard's entries and lets the list pull them: one callback makes row objects, the
 * other fills a row from entries_ by index. New data therefore needs only a new count.
 */
#include "ui/RankUICtrl.h"

#include "ui/ListRow.h"

namespace nomlet {

void RankUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { Close(); });
    view->List->Init(0, [this](RectTransform& parent) -> LoopListItem* {
        return MakeListRow<RankItem>(view ? view->Row.Get() : nullptr, parent, "RankUICtrl");
    });
    view->List->onRefreshItem.AddListener([this](int index, LoopListItem* item) {
        // An index outside the current entries is skipped, so with five entries only 0 to 4 fill a
        // row.
        if (index >= 0 && index < static_cast<int>(entries_.size())) static_cast<RankItem*>(item)->Show(entries_[static_cast<size_t>(index)]);
    });
    view->EmptyTxt->SetActive(entries_.empty());
}

void RankUICtrl::SetEntries(std::vector<RankEntry> entries) {
    entries_ = std::move(entries);
    if (!view || !view->List) return;
    view->EmptyTxt->SetActive(entries_.empty());
    view->List->RefreshCount(static_cast<int>(entries_.size()));
    view->List->JumpToIndex(0, ScrollFocusPosition::Top);
}

} // namespace nomlet
