#pragma once
// The unlock screen, queued by the main screen when a newly unlocked food opens a module (1 the
// shop, 2 the food menu): its close button flies the module's icon to its place on the main
// screen, which then shows the module. A window with no icon to fly to destroys itself as it
// opens. Each unlock is a fresh controller, destroyed when it finishes.

#include "engine/Result.h"
#include "engine/Vector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class UnlockUI : public UIView {
public:
    Handle<Button> CloseBtn;
    Handle<Image> Icon;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class UnlockUICtrl : public BaseUI<UnlockUI> {
public:
    int moduleId = 0;

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    void OnInitRoot() override;
    void OnOpen() override;

    // The close button, once per window: flies the icon, then finishes.
    Status Confirm();

private:
    void Finish();

    bool confirm = false;
    Vector3 targetPos;
};

} // namespace nomlet
