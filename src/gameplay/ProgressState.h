#pragma once
// A view component beside a gauge (a component implementing IProgressGauge on the same object)
// that shows how full one stage is: 0 when it starts, then count / maxCount every frame. The
// main screen binds one to the mouth and one to the stomach. It holds the stage by handle, so a
// stage that is gone simply stops being shown.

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
    IProgressGauge* Gauge() const;
};

} // namespace nomlet
