/*
 * Plays a countdown of number pictures whenever the object is enabled: OnEnable resets the count
 * and the interval, Update lowers the count on each interval hit, and ShowNumber restarts the
 * animation. Reaching zero deactivates the object.
 */
#include "framework/UICountDown.h"

#include "engine/GameObject.h"
#include "engine/TweenRunner.h"

namespace nomlet {

void UICountDown::OnEnable() {
    if (!numImage) numImage = Handle<Image>(gameObject().GetComponent<Image>());
    // Eleven pictures start the count at 10; an empty list gives -1, and Update then does nothing.
    curTime = Total = static_cast<int>(NumSprite.size()) - 1;
    interval.Run(1, 0, true);
    if (curTime > 0) ShowNumber(Total);
}

void UICountDown::OnDisable() {
    if (Tween* t = tween_.Get()) t->Kill();
}

void UICountDown::ShowNumber(int k) {
    Image* image = numImage.Get();
    if (!image || k < 0 || k >= static_cast<int>(NumSprite.size())) return;
    image->sprite = NumSprite[static_cast<size_t>(k)];
    GameObject& node = image->gameObject();
    node.transform().localScale = {2, 2, 2};
    image->color = {1, 1, 1, 0.2f};
    // The old sequence animates the same scale and colour, so it has to end before the new one is
    // built.
    if (Tween* old = tween_.Get()) old->Kill();
    auto sequence = TweenRunner::Sequence(&node);
    sequence->SetUnscaled(true);
    sequence->Insert(0, TweenRunner::Scale(&node, {0.6f, 0.6f, 0.6f}, 0.5f));
    sequence->Insert(0, TweenRunner::Fade(&node, 1, 0.5f));
    sequence->Append(TweenRunner::Fade(&node, 0, 0.5f));
    tween_ = sequence;
}

void UICountDown::Update() {
    if (curTime <= 0) return;
    if (!interval.Update(Total)) return;
    --curTime;
    if (OnTime) OnTime(curTime);
    if (curTime <= 0) Stop();
    else ShowNumber(curTime);
}

void UICountDown::Stop() {
    curTime = 0;
    gameObject().SetActive(false);
}

} // namespace nomlet
