/*
 * Empties the stomach by taps and a per-frame drain; unlike chewing, it ignores TryPass's result
 * and so does not call CoverMouth.
 */
#include "gameplay/Digest.h"

namespace nomlet {

void Digest::Click() {
    owner().IdleRunner().Restart();
    if (clickInterval.Check() && count > 0) {
        TryPass(reducePerClick);
        if (actor) actor->BeatChest();
    }
}

void Digest::Update() {
    Progress::Update();
    if (reducePerInterval > 0 && count > 0) TryPass(reducePerInterval * FrameTime());
    if (actor) actor->EyeState(static_cast<float>(count / maxCount) * 100);
}

} // namespace nomlet
