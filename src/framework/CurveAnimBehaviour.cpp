/*
 * Enabling rewinds the clock and measures the longest curve; each update then writes one sample
 * per entry before moving elapsed on, so the first frame shows every curve at 0.
 */
#include "framework/CurveAnimBehaviour.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace nomlet {

void CurveAnimBehaviour::OnEnable() {
    elapsed = 0;
    totalTime = 0;
    for (const auto& data : curveAnimDatas) totalTime = std::max(totalTime, data.curve.LastTime());
}

void CurveAnimBehaviour::Update() {
    // Without entries totalTime stays 0, so the first update already counts as the end.
    if (elapsed >= totalTime) {
        if (HideAtEnd) gameObject().SetActive(false);
        return;
    }
    Transform& t = gameObject().transform();
    for (const auto& data : curveAnimDatas) {
        const float a = data.curve.Evaluate(elapsed);
        const Vector3 value = data.From + (data.To - data.From) * a;
        if (data.controlType == ControlType::Scale) t.localScale = value;
        else t.localPosition = value;
    }
    elapsed += Engine::Current().Frame().DeltaTime();
}

} // namespace nomlet
