/*
 * Keeps the latest tip in text, so a Show that comes before the view exists is not lost: OnOpen
 * displays it.
 */
#include "ui/TipsUICtrl.h"

#include "framework/UIManager.h"
#include "gameplay/Tools.h"

namespace nomlet {

void TipsUI::BindWidgets(WidgetBinder& b) {
    b.Node(Anchor, "Anchor");
    b.Bind(Text, "Text");
}

void TipsUICtrl::Show(std::string txt) {
    text = std::move(txt);
    if (view) Display();
}

void TipsUICtrl::OnOpen() {
    // Without a text there is nothing to display, and the anchor stays as the layout left it.
    if (!text.empty()) Display();
}

void TipsUICtrl::Display() {
    // Reactivating the anchor replays the tip's appearance.
    view->Anchor->SetActive(false);
    view->Anchor->SetActive(true);
    view->Text->SetText(text);
}

void TipsUICtrl::InstallTipsHandler() {
    Tools::SetTipsHandler([](const std::string& content) {
        UIManager::Instance().Open<TipsUICtrl>()->Show(Tools::GetLocalString(content));
    });
}

} // namespace nomlet
