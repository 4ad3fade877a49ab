#include "ui/GetItemUICtrl.h"

#include "gameplay/Sfx.h"

namespace nomlet {

void GetItemUI::BindWidgets(WidgetBinder& b) {
    b.Bind(CloseBtn, "CloseBtn");
    b.Node(Grid, "Grid");
}

void GetItemUICtrl::OnInitRoot() { view->CloseBtn->onClick.AddListener([this] { Close(); }); }

void GetItemUICtrl::OnOpen() { Sfx::Play("GetItem"); }

} // namespace nomlet
