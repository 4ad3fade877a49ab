#pragma once
// The offline earnings offered when the game starts after a break: gold for the time away, paid
// when the window is closed by either of its buttons. A Normal window that keeps its layout.

#include "engine/Result.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/DateTime.h"
#include "framework/TimeSpan.h"
#include "framework/UIView.h"

namespace nomlet {

class OfflineUI : public UIView {
public:
    Handle<Button> CloseBtn, ClaimBtn;
    Handle<Image> Icon;
    Handle<Text> GoldCount;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class OfflineUICtrl : public BaseUI<OfflineUI> {
public:
    double gold = 0; // the earnings on offer

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    void OnInitRoot() override;
    void OnOpen() override;

    // Queues the window when the player was away since `lastSeen` (the offline date the game
    // started with) longer than the setting offlineMinTime, and the offline module is unlocked;
    // returns whether it did. Once per start of the game.
    static bool CheckOfflineReward(const DateTime& lastSeen);
    // The same from the offline document's date as it stands (a break within one run).
    static bool CheckOfflineReward();
    // The earnings of `offlineTime`: seconds away x gold per second x offlineAttenuation, rounded down.
    void Show(TimeSpan offlineTime);
    // Either button: pays the earnings, then closes the window.
    Status Claim();
};

} // namespace nomlet
