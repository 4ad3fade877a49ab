#pragma once
// Short tip messages (Top layer): the game rules show one by localization key through
// Tools::ShowTips, which this window installs. Once open it stays open; each tip replaces the
// text and replays the appearance.

#include <string>

#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class TipsUI : public UIView {
public:
    Handle<GameObject> Anchor;
    Handle<nomlet::Text> Text;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class TipsUICtrl : public BaseUI<TipsUI> {
public:
    std::string text; // the message to show

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Top; }
    void OnInitRoot() override {}
    void OnOpen() override;

    void Show(std::string txt);
    // Makes Tools::ShowTips queue this window with the localized text.
    static void InstallTipsHandler();

private:
    void Display();
};

} // namespace nomlet
