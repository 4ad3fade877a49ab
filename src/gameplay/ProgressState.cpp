#include "gameplay/ProgressState.h"

#include "engine/GameObject.h"

namespace nomlet {

IProgressGauge* ProgressState::FindGauge() {
    gauge_ = nullptr;
    shown_.reset();
    for (const auto& component : gameObject().Components()) {
        if (auto* gauge = ComponentCast<IProgressGauge>(component.get())) {
            gaugeComponent_ = Handle<Component>(component.get());
            gauge_ = gauge;
            break;
        }
    }
    return gauge_;
}

void ProgressState::Show(float fill) {
    IProgressGauge* gauge = Gauge();
    if (!gauge) return;
    // NaN never equals itself, so a stage without capacity is passed on every frame as before.
    if (shown_ && *shown_ == fill) return;
    shown_ = fill;
    gauge->SetFillAmount(fill);
}

void ProgressState::Start() { Show(0); }

void ProgressState::Update() {
    if (Progress* stage = progress.Get()) Show(static_cast<float>(stage->count / stage->maxCount));
}

} // namespace nomlet
