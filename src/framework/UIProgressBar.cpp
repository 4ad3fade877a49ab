#include "framework/UIProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace nomlet {

void UIProgressBar::Set(float v) {
    Value = v;
    if (auto* fill = Fill.Get()) fill->anchorMax = {v, 1};
    if (auto* image = Image.Get()) image->SetFillAmount(v);
}

void UIProgressBar::Move(float v) {
    moveStart = Value;
    moveTarget = v;
    // A speed of 0 (or below) would never arrive: the bar jumps instead.
    if (!(Speed > 0)) {
        moveTime = moveTimeRemain = 0;
        Set(v);
        return;
    }
    moveTime = moveTimeRemain = std::fabs(v - Value) / Speed;
    if (moveTimeRemain > 0) ResumeUpdate();
}

void UIProgressBar::Update() {
    if (!(moveTimeRemain > 0)) {
        PauseUpdate(); // until Move starts a move
        return;
    }
    moveTimeRemain -= Engine::Current().Frame().DeltaTime();
    const float t = std::clamp(1 - moveTimeRemain / moveTime, 0.0f, 1.0f);
    Set(moveStart + (moveTarget - moveStart) * t);
}

} // namespace nomlet
