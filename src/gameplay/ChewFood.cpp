/*
 * Passes food on by tap or by frame-time drain; whenever TryPass returns true, the owner covers
 * its mouth and pauses input.
 */
#include "gameplay/ChewFood.h"

namespace nomlet {

void ChewFood::Click() {
    owner().IdleRunner().Restart();
    if (clickInterval.Check() && count > 0 && TryPass(reducePerClick)) owner().CoverMouth();
}

void ChewFood::Update() {
    Progress::Update();
    if (reducePerInterval > 0 && count > 0 && TryPass(reducePerInterval * FrameTime())) owner().CoverMouth();
    if (actor) actor->ChewFood(static_cast<float>(count / maxCount));
}

} // namespace nomlet
