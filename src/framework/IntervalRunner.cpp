/*
 * Gathers frame time in `elapsed` and reports a firing by returning true.
 */
#include "framework/IntervalRunner.h"

#include "engine/Engine.h"

namespace nomlet {

float IntervalRunner::FrameTime() const {
    const FrameClock& frame = Engine::Current().Frame();
    return unScaled ? frame.UnscaledDeltaTime() : frame.DeltaTime();
}

bool IntervalRunner::Fire() {
    elapsed = 0;
    // Check() has no cap of its own; saturate rather than overflow.
    if (count < kForever) ++count;
    return true;
}

bool IntervalRunner::Check() {
    if (elapsed > interval) return Fire();
    return false;
}

bool IntervalRunner::Update(int maxCount) {
    if (count >= maxCount) return false;
    elapsed += FrameTime();
    if (elapsed > interval) return Fire();
    return false;
}

bool IntervalRunner::UpdateManually(bool trigger, int maxCount) {
    if (count >= maxCount) return false;
    elapsed += FrameTime();
    // Time gathers even while `trigger` is false. With an interval of 2 and 3 seconds gathered,
    // the first call with `trigger` true fires at once.
    if (trigger && elapsed > interval) return Fire();
    return false;
}

} // namespace nomlet
