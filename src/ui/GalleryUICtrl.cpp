/*
 * Connects the gallery's buttons to its counter and its long list, and supplies the list with
 * rows. The setup runs once the layout exists: the list gets its length, a row factory and the
 * function that gives each entry's type. Each opening then starts over with the counter at 0 and
 * the list at its top. RegisterGallery has to run before the window can be opened.
 */
#include "ui/GalleryUICtrl.h"

#include <string>

#include "engine/ComponentRegistry.h"
#include "framework/GUIInfiniteScrollViewItemAnim.h"
#include "framework/UIManager.h"
#include "ui/GalleryListItem.h"
#include "ui/ListRow.h"

namespace nomlet {

void GalleryUICtrl::OnInitRoot() {
    view->AddBtn->onClick.AddListener([this] {
        ++count_;
        view->Count->SetText(std::to_string(count_));
    });
    view->CloseBtn->onClick.AddListener([this] { Close(); });
    view->FirstBtn->onClick.AddListener([this] { view->List->JumpToIndex(0, ScrollFocusPosition::Top); });
    view->MiddleBtn->onClick.AddListener([this] { view->List->ScrollToIndex(kPinnedIndex, nullptr, 0.5f, ScrollFocusPosition::Center); });
    view->LastBtn->onClick.AddListener([this] { view->List->JumpToIndex(kListCount - 1, ScrollFocusPosition::Bottom); });
    view->List->InitWithMulti(
        kListCount,
        [this](int type, RectTransform& parent) -> LoopListItem* {
            // Has to match GalleryListItem::TypeOf, where 1 is a heading.
            const Handle<GameObject>& rowTemplate = type == 1 ? view->ListHeading : view->ListItem;
            return MakeListRow<GalleryListItem>(rowTemplate.Get(), parent, "GalleryUICtrl");
        },
        &GalleryListItem::TypeOf);
    auto heading = [this](RectTransform& parent) -> LoopListItem* {
        return MakeListRow<GalleryListItem>(view->ListHeading.Get(), parent, "GalleryUICtrl");
    };
    // Entry 5000 is a multiple of 100 and so a heading, which is why both pinned cells use the
    // heading template.
    view->List->EnableTopCell(kPinnedIndex, heading);
    view->List->EnableBottomCell(kPinnedIndex, heading);
}

void GalleryUICtrl::OnOpen() {
    count_ = 0;
    view->Count->SetText("0");
    view->List->JumpToIndex(0, ScrollFocusPosition::Top);
    // The rows slide in one after the other.
    if (auto* entrance = view->List->gameObject().GetComponent<GUIInfiniteScrollViewItemAnim>()) entrance->PlayItemAnim(kEntranceInterval, nullptr);
}

void RegisterGallery() {
    // The lookups keep a repeated call from registering a component twice.
    if (!ComponentRegistry::Find("GalleryUI")) ComponentRegistry::Register<GalleryUI>("GalleryUI");
    if (!ComponentRegistry::Find("GalleryListItem")) ComponentRegistry::Register<GalleryListItem>("GalleryListItem");
    UIManager::RegisterWindow<GalleryUICtrl>();
}

} // namespace nomlet
