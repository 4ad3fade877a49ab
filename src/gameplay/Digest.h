#pragma once
// The stomach, the last stage: taps (each a beat of the chest) and its own drain digest what it
// holds; nothing comes after it.

#include "gameplay/Progress.h"

namespace nomlet {

class Digest : public Progress {
public:
    using Progress::Progress;

    // One tap: after the cooldown and with something to digest, remove reducePerClick and beat
    // the chest.
    void Click();
    // Cooldown time, the drain of reducePerInterval per second, and the eyes' cue (0 to 100).
    void Update() override;
};

} // namespace nomlet
