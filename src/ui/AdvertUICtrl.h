#pragma once
// The full-screen advert the stand-in advert network plays (BlockRaycast layer, above every
// window, so taps beneath it are swallowed): the network's count-down (to the reward of a rewarded
// video, to the end of a full-screen one) and a close button. The network drives it: it opens the window, sets the seconds left each frame and learns
// of the close button through onClose; the window holds no rule of its own.

#include <functional>

#include "engine/Result.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class AdvertUI : public UIView {
public:
    Handle<Button> CloseBtn;
    Handle<Text> CountDown;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class AdvertUICtrl : public BaseUI<AdvertUI> {
public:
    std::function<void()> onClose; // the viewer left the advert

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::BlockRaycast; }
    void OnInitRoot() override;
    void OnOpen() override { ShowSecondsLeft(secondsLeft_); }

    // A rewarded video counts down to its reward, a full-screen one to its end.
    void SetRewarded(bool rewarded) { rewarded_ = rewarded; }
    bool Rewarded() const { return rewarded_; }
    // Whole seconds until the reward (or the end); 0 once it came.
    void ShowSecondsLeft(int seconds);
    int SecondsLeft() const { return secondsLeft_; }
    // The last advert shown reached its reward.
    bool WasRewarded() const { return secondsLeft_ == 0; }
    // The close button: tells the network, then closes.
    Status OnCloseBtn();

private:
    int secondsLeft_ = 0;
    bool rewarded_ = true;
};

} // namespace nomlet
