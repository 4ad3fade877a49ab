#pragma once
// The achievements: six counts (three attribute levels, adverts watched, chests opened, foods
// unlocked), each with nine claimable levels of [target, diamonds] (the settings achievement1 to
// achievement6). A level is claimable once its count reaches the target.

#include <vector>

#include "engine/Result.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class AchieveItem : public UIView {
public:
    Handle<nomlet::Button> Button;
    Handle<GameObject> Effect;
    Handle<Text> RewardCountTxt, ProgressTxt;
    Handle<Image> ProgressImg;

    void Refresh(int idx);

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class AchieveUI : public UIView {
public:
    Handle<nomlet::Button> CloseBtn;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class AchieveUICtrl : public BaseUI<AchieveUI> {
public:
    static constexpr int MaxLevel = 9;

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Achieve/AchieveUI"; }
    void OnInitRoot() override;
    void OnOpen() override;

    // Whether achievement idx (0 to 5) has a level to claim.
    static bool CanClaim(int idx);
    // Achievement idx's button: its diamonds, and the next level.
    Status OnClickClaim(int idx);

private:
    void RefreshAll();
    std::vector<Handle<AchieveItem>> items;
};

} // namespace nomlet
