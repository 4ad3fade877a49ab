/*
 * Moves a gauge's fill at once and lets a second image trail it when the value falls. Set records
 * where the trail starts and how long it lasts; Update interpolates until that time runs out, then
 * pauses itself.
 */
#include "framework/UICircleProgress.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace nomlet {

void UICircleProgress::Set(float v) {
    Image* fill = Fill.Get();
    Image* shadow = Shadow.Get();
    const float current = fill ? fill->fillAmount() : 0;
    if (v > current) {
        if (shadow) shadow->SetFillAmount(v);
        moveTimeRemain = 0;
    } else {
        moveStart = shadow ? shadow->fillAmount() : 0;
        // Distance over Speed: a shadow going from 0.8 to 0.3 at 0.5 per second takes 1 s.
        moveTime = moveTimeRemain = Speed > 0 ? std::fabs(v - moveStart) / Speed : 0;
        if (moveTimeRemain > 0) ResumeUpdate();
        if (!(Speed > 0) && shadow) shadow->SetFillAmount(v);
    }
    if (fill) fill->SetFillAmount(v);
}

void UICircleProgress::Update() {
    if (!(moveTimeRemain > 0)) {
        PauseUpdate(); // until Set starts a move
        return;
    }
    moveTimeRemain -= Engine::Current().Frame().DeltaTime();
    const float t = std::clamp(1 - moveTimeRemain / moveTime, 0.0f, 1.0f);
    const float target = Fill ? Fill->fillAmount() : 0;
    if (auto* shadow = Shadow.Get()) shadow->SetFillAmount(moveStart + (target - moveStart) * t);
}

} // namespace nomlet
