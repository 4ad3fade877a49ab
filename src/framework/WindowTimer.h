#pragma once
// A one-shot timer its owner advances: Tick() calls EndAction once Timer has reached DelayTime,
// then resets. Tick does not add time; the owner adds to Timer itself. The action runs while the
// timer still shows the state that made it fire; an action that starts the timer again (Init)
// keeps that new run, so the reset after it applies only to the run that fired.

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
        ++run_;
    }
    void Reset() {
        EndAction = nullptr;
        Timer = 0;
        DelayTime = kIdleDelay;
        Switch = false;
    }
    void Tick() {
        if (!Switch || Timer < DelayTime) return;
        const unsigned firedRun = run_;
        // A copy: the action may replace EndAction (and so destroy the callable it runs in).
        if (auto action = EndAction) action();
        if (run_ == firedRun) Reset();
    }

private:
    unsigned run_ = 0; // counts Init calls, so Tick can tell whether the action started a new run
};

} // namespace nomlet
