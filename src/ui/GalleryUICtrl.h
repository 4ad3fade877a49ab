#pragma once
// The widget gallery: a window that shows the toolkit's widgets with their states, for trying the
// window manager and the headless UI commands (open, click, tree) and for checking UI changes
// against. Today it holds a counter, a button that adds one and a button that closes it. It is
// not part of the game's window table: RegisterGallery() makes it known, and the headless command
// "gallery" opens it.

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class GalleryUI : public UIView {
public:
    Handle<Text> Count;
    Handle<Button> AddBtn;
    Handle<Button> CloseBtn;

protected:
    void BindWidgets(WidgetBinder& b) override {
        b.Bind(Count, "Count");
        b.Bind(AddBtn, "AddBtn");
        b.Bind(CloseBtn, "CloseBtn");
    }
};

class GalleryUICtrl : public BaseUI<GalleryUI> {
public:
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
