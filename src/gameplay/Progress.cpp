#include "gameplay/Progress.h"

#include <algorithm>

#include "engine/Engine.h"

namespace nomlet {

void Progress::Update() { clickInterval.UpdateManually(false, IntervalRunner::kForever); }

float Progress::FrameTime() { return Engine::Current().Frame().DeltaTime(); }

bool Progress::TryPass(double num) {
    // Never more than the stage holds, and never a negative amount.
    num = std::max(0.0, std::min(num, count));
    if (!next) {
        count -= num;
        return false;
    }
    const double room = next->maxCount - next->count;
    // A next stage already above its capacity (it was lowered) takes nothing; it gives nothing back.
    const double moved = std::min(num, std::max(room, 0.0));
    count -= moved;
    if (moved == room) {
        next->count = next->maxCount; // exactly full, whatever the rounding of the sum
    } else {
        next->count += moved;
    }
    return num > room;
}

} // namespace nomlet
