#pragma once
// The mouthful being chewed, the middle stage: taps and its own drain move food into the stomach,
// and a stomach without room for all of it makes the character cover its mouth.

#include "gameplay/Progress.h"

namespace nomlet {

class ChewFood : public Progress {
public:
    using Progress::Progress;

    // One tap: after the cooldown (which the tap consumes even with an empty mouth), chew
    // reducePerClick into the stomach.
    void Click();
    // Cooldown time, the drain of reducePerInterval per second, and the chewing cue.
    void Update() override;
};

} // namespace nomlet
