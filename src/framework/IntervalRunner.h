#pragma once
// An accumulator of seconds that its owner feeds once per frame and asks whether its interval has
// passed. Every cadence of the game is one: stage cooldowns, idle and pause timers, clock ticks,
// count-downs. A firing needs strictly more than `interval` seconds; it resets `elapsed` to 0, so
// the overshoot of that frame is dropped, never carried. `maxCount` caps the firings between two
// re-arms (kForever repeats without end, 1 fires once).
//
// Frame time comes from the running engine's frame clock: game time, or wall-clock frame time when
// `unScaled`. Owned by value by the object that drives it; never shared.

#include <cstdint>

#include "engine/Engine.h"

namespace nomlet {

class IntervalRunner {
public:
    static constexpr int kForever = 2147483647;

    float elapsed = 0;     // seconds since the last firing, Run or Restart
    int count = 0;         // firings since the last Run or Restart
    float interval = 0;    // the period; a firing needs elapsed > interval
    bool unScaled = false; // wall-clock frame time instead of game time

    IntervalRunner() = default;
    IntervalRunner(float i, float e, bool unscaledTime) : elapsed(e), interval(i), unScaled(unscaledTime) {}

    // Re-arms with a new period and start value of `elapsed`.
    void Run(float i, float e, bool unscaledTime) {
        interval = i;
        elapsed = e;
        unScaled = unscaledTime;
        count = 0;
    }
    void Restart() {
        elapsed = 0;
        count = 0;
    }

    // Inline, as every cadence of the game asks each frame.
    // Fires if enough time has gathered, without adding any.
    bool Check() { return elapsed > interval && Fire(); }
    // Adds this frame's time (unless spent) and fires when the interval has passed.
    bool Update(int maxCount) {
        if (count >= maxCount) return false;
        elapsed += FrameTime();
        return elapsed > interval && Fire();
    }
    // Adds this frame's time (unless spent); fires only when `trigger` holds.
    bool UpdateManually(bool trigger, int maxCount) {
        if (count >= maxCount) return false;
        elapsed += FrameTime();
        return trigger && elapsed > interval && Fire();
    }

    int iElapsed() const { return static_cast<int>(elapsed); }

private:
    float FrameTime() const {
        const FrameClock& frame = Engine::Current().Frame();
        return unScaled ? frame.UnscaledDeltaTime() : frame.DeltaTime();
    }
    bool Fire() {
        elapsed = 0;
        // Check() has no cap of its own; saturate rather than overflow.
        if (count < kForever) ++count;
        return true;
    }
};

} // namespace nomlet
