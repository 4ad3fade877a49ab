#include "gameplay/ProgressState.h"

#include "engine/GameObject.h"

namespace nomlet {

// Looked up each time rather than kept: it lives on our object, so it is there exactly as long as
// we are, and a lookup cannot go stale.
IProgressGauge* ProgressState::Gauge() const { return gameObject().GetComponent<IProgressGauge>(); }

void ProgressState::Start() {
    if (IProgressGauge* gauge = Gauge()) gauge->SetFillAmount(0);
}

void ProgressState::Update() {
    IProgressGauge* gauge = Gauge();
    Progress* stage = progress.Get();
    if (gauge && stage) gauge->SetFillAmount(static_cast<float>(stage->count / stage->maxCount));
}

} // namespace nomlet
