#pragma once
// A view component beside a gauge (a component implementing IProgressGauge on the same object)
// that shows how full one stage is: 0 when it starts, then count / maxCount whenever that changes
// (the gauge keeps what it was given; a stage at rest costs the frame no gauge call). The main
// screen binds one to the mouth and one to the stomach. It holds the stage by handle, so a stage
// that is gone simply stops being shown.

#include <optional>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "gameplay/IProgressGauge.h"
#include "gameplay/Progress.h"

namespace nomlet {

class ProgressState : public Component {
public:
    void Bind(Progress* stage) { progress = Handle<Progress>(stage); }

    Handle<Progress> progress;

protected:
    void Start() override;
    void Update() override;

private:
    // The gauge found on our object, kept while its component lives; another one is looked up
    // (and given the fill afresh) once it is gone.
    IProgressGauge* Gauge() { return gauge_ && gaugeComponent_.Get() ? gauge_ : FindGauge(); }
    IProgressGauge* FindGauge();
    void Show(float fill);

    Handle<Component> gaugeComponent_;
    IProgressGauge* gauge_ = nullptr;
    std::optional<float> shown_; // what the gauge was last given
};

} // namespace nomlet
