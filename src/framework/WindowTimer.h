#pragma once
// A one-shot timer its owner advances: Tick() fires EndAction once Timer has reached DelayTime,
// then resets. Tick does not add time; the owner adds to Timer itself.

#include <functional>
#include <limits>

namespace nomlet {

class WindowTimer {
public:
    static constexpr float kIdleDelay = std::numeric_limits<float>::max();

    bool Switch = false;
    float Timer = 0;
    float DelayTime = kIdleDelay;
    std::function<void()> EndAction;

    void Init(float delayTime, std::function<void()> action) {
        EndAction = std::move(action);
        DelayTime = delayTime;
        Timer = 0;
        Switch = true;
    }
    void Reset() {
        EndAction = nullptr;
        Timer = 0;
        DelayTime = kIdleDelay;
        Switch = false;
    }
    void Tick() {
        if (!Switch || Timer < DelayTime) return;
        // Taken out first: the action may start this timer again.
        auto action = std::move(EndAction);
        Reset();
        if (action) action();
    }
};

} // namespace nomlet
