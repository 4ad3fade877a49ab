#pragma once
// A tween made of steps laid out on one timeline: tweens, waits and callbacks, appended one after
// the other or inserted at a moment. The sequence owns its steps; a tween appended to it leaves
// the runner. On a long frame every step whose moment is crossed runs, in timeline order (steps at
// the same moment in the order they were added), so a callback is never skipped.
//
// The steps are fixed while the sequence plays: adding a step from inside one of its own
// callbacks is a programming error.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Tween.h"

namespace nomlet {

class TweenSequence final : public Tween {
public:
    explicit TweenSequence(GameObject* target = nullptr) : Tween(0, target) {}

    // Takes `tween` over from the runner and plays it after the steps so far.
    TweenSequence& Append(Handle<Tween> tween);
    TweenSequence& Append(std::unique_ptr<Tween> tween);
    // Plays `tween` starting `at` seconds into the sequence, alongside whatever runs then.
    TweenSequence& Insert(double at, Handle<Tween> tween);
    TweenSequence& Insert(double at, std::unique_ptr<Tween> tween);
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> callback);
    TweenSequence& InsertCallback(double at, std::function<void()> callback);
    // Delays every step by `seconds`: a wait at the start. On a sequence that has begun, steps
    // already done stay done and the rest move later.
    TweenSequence& PrependInterval(float seconds);

    double Duration() const override { return duration_; }
    size_t StepCount() const { return steps_.size(); }

protected:
    void Play(double local) override;

private:
    struct Step {
        double start = 0;
        double length = 0;
        std::unique_ptr<Tween> tween;    // a tween step
        std::function<void()> callback;  // a callback step
        bool done = false;
    };
    void Add(Step step);

    std::vector<Step> steps_; // by start; equal starts in the order they were added
    double end_ = 0;          // where the next appended step goes
    double duration_ = 0;
    bool playing_ = false;
};

} // namespace nomlet
