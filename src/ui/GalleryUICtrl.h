#pragma once
// The widget gallery: a window that shows the toolkit's widgets with their states, for trying the
// window manager and the headless UI commands (open, click, tree) and for checking UI changes
// against. It holds a counter with a button that adds one, a long list of 10,000 entries of two
// kinds and several heights (LoopListBehaviour) with buttons that jump to its first and last
// entries and glide to its middle one, whose heading is pinned to the list's top or bottom edge
// while it is out of view, and a button that closes it. The rows slide in when it opens. It is
// not part of the game's window table: RegisterGallery() makes it known, and the headless command
// "gallery" opens it (headless or in the window).

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/LoopListBehaviour.h"
#include "framework/UIView.h"

namespace nomlet {

class GalleryUI : public UIView {
public:
    Handle<Text> Count;
    Handle<Button> AddBtn;
    Handle<Button> CloseBtn;
    Handle<LoopListBehaviour> List;
    Handle<GameObject> ListItem, ListHeading; // the row templates of the two kinds, inactive
    Handle<Button> FirstBtn, MiddleBtn, LastBtn;

protected:
    void BindWidgets(WidgetBinder& b) override {
        b.Bind(Count, "Count");
        b.Bind(AddBtn, "AddBtn");
        b.Bind(CloseBtn, "CloseBtn");
        b.Bind(List, "List");
        b.Node(ListItem, "GalleryListItem");
        b.Node(ListHeading, "GalleryListHeading");
        b.Bind(FirstBtn, "FirstBtn");
        b.Bind(MiddleBtn, "MiddleBtn");
        b.Bind(LastBtn, "LastBtn");
    }
};

class GalleryUICtrl : public BaseUI<GalleryUI> {
public:
    static constexpr int kListCount = 10000;
    static constexpr int kPinnedIndex = kListCount / 2;
    static constexpr float kEntranceInterval = 0.05f; // seconds between two rows' entrances

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Gallery/GalleryUI"; }
    void OnInitRoot() override;
    void OnOpen() override;

private:
    int count_ = 0;
};

// Makes the gallery known to prefabs and to the window manager; safe to call more than once.
void RegisterGallery();

} // namespace nomlet
