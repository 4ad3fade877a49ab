#pragma once
// The result of a challenge: won (with its gold: the food's gold x pieces x the setting
// foodChallengeExtraReward x the gold factor) or lost. Closing it pays the gold and lets the
// clicker controller end the challenge. Each result is a fresh controller, destroyed on closing.

#include <functional>

#include "engine/Result.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class ChallengeResultUI : public UIView {
public:
    Handle<Button> CloseBtn, Claim;
    Handle<Text> Title, GoldNum;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class ChallengeResultUICtrl : public BaseUI<ChallengeResultUI> {
public:
    double gold = 0;

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    void OnInitRoot() override;
    void OnOpen() override;

    // The challenge of food `foodId` eaten `count` times; an abandoned one is (0, 0, false).
    // `onClose` runs when the result is closed.
    void Show(int foodId, int count, bool success, std::function<void()> onClose);
    // The close button: pays the gold (0 after a loss), runs onClose, destroys the window.
    Status Claim();

private:
    int m_foodId = 0;
    int m_count = 0;
    bool m_success = false;
    std::function<void()> m_onclose;
};

} // namespace nomlet
