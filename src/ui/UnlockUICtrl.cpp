/*
 * Confirm hides the icon, gives its sprite to a flying item and leaves the rest to that item's
 * OnEnd, which calls Finish. OnOpen has to run first, since it sets the sprite and targetPos.
 * Finish destroys this controller, so no member may be used after it.
 */
#include "ui/UnlockUICtrl.h"

#include "engine/ui/RectTransform.h"
#include "framework/UIManager.h"
#include "gameplay/FlyItemBehaviour.h"
#include "ui/FlyItemUICtrl.h"
#include "ui/MainUICtrl.h"

namespace nomlet {

namespace {
Vector3 CentreOf(const GameObject& node) {
    const Vector2 centre = UIFrame::Of(node).World().center();
    return {centre.x, centre.y, 0};
}
} // namespace

void UnlockUI::BindWidgets(WidgetBinder& b) {
    b.Bind(CloseBtn, "CloseBtn");
    b.Bind(Icon, "Icon");
}

void UnlockUICtrl::OnInitRoot() { view->CloseBtn->onClick.AddListener([this] { (void)Confirm(); }); }

void UnlockUICtrl::OnOpen() {
    GameObject* target = UIManager::Instance().Get<MainUICtrl>()->GetModuleIconPos(moduleId);
    if (!target) {
        UIManager::Instance().DestroyUI(this);
        return;
    }
    targetPos = CentreOf(*target);
    if (const Image* icon = target->GetComponent<Image>()) view->Icon->sprite = icon->sprite;
}

Status UnlockUICtrl::Confirm() {
    // The flag is not cleared again: the window stays open during the flight, and a second click
    // must not start another.
    if (confirm) return MakeError("the unlock is already under way");
    if (!IsOpen()) return MakeError("the unlock screen is not open");
    confirm = true;
    view->Icon->gameObject().SetActive(false);
    FlyItemBehaviour* item = FlyItemUICtrl::RequestFlyItem();
    // With no item to fly, the module is shown at once.
    if (!item) {
        Finish();
        return Status::Ok();
    }
    if (item->Icon) item->Icon->sprite = view->Icon->sprite;
    // The callback holds a handle instead of this, and skips Finish if the window is gone when the
    // flight ends.
    Handle<BaseUI<>> self(this);
    item->OnEnd = [self] {
        if (auto* unlock = static_cast<UnlockUICtrl*>(self.Get())) unlock->Finish();
    };
    item->Fly(CentreOf(view->Icon->gameObject()), targetPos);
    return Status::Ok();
}

void UnlockUICtrl::Finish() {
    UIManager::Instance().Get<MainUICtrl>()->RefreshModule();
    UIManager::Instance().DestroyUI(this);
}

} // namespace nomlet
