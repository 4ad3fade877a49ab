/*
 * Builds a timeline of steps sorted by start time and plays it as a single tween. Each public
 * method that adds a step fills in a Step and passes it to Add, which keeps the order and
 * stretches the total duration. Play walks the steps from the front up to the current moment,
 * running callbacks once and giving each child tween its own local time. The playing_ flag holds
 * the step list fixed during that walk.
 */
#include "engine/TweenSequence.h"

#include <algorithm>
#include <cassert>

#include "engine/TweenRunner.h"

namespace nomlet {

void TweenSequence::Add(Step step) {
    assert(!playing_ && "a sequence's steps cannot change while it plays");
    if (playing_) return;
    duration_ = std::max(duration_, step.start + step.length);
    // upper_bound lands after equal starts: with steps at 0, 1 and 2, a new one at 1 goes in at
    // index 2.
    auto at = std::upper_bound(steps_.begin(), steps_.end(), step.start,
                               [](double start, const Step& s) { return start < s.start; });
    steps_.insert(at, std::move(step));
}

TweenSequence& TweenSequence::Append(Handle<Tween> tween) {
    return Append(tween ? TweenRunner::Instance().Release(tween.Get()) : nullptr);
}

TweenSequence& TweenSequence::Append(std::unique_ptr<Tween> tween) {
    const double start = end_;
    Insert(start, std::move(tween));
    end_ = std::max(end_, duration_);
    return *this;
}

TweenSequence& TweenSequence::Insert(double at, Handle<Tween> tween) {
    return Insert(at, tween ? TweenRunner::Instance().Release(tween.Get()) : nullptr);
}

TweenSequence& TweenSequence::Insert(double at, std::unique_ptr<Tween> tween) {
    assert(tween && "appending a tween that no longer exists");
    if (!tween) return *this;
    Step step;
    step.start = std::max(0.0, at);
    // The delay counts towards the length: a delay of 0.5 and a duration of 2 take up 2.5 seconds.
    step.length = static_cast<double>(tween->Delay()) + tween->Duration();
    step.tween = std::move(tween);
    Add(std::move(step));
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    // A step with neither tween nor callback is a wait; Play marks it done once its end has
    // passed.
    Step step;
    step.start = end_;
    step.length = std::max(0.0f, seconds);
    end_ += step.length;
    Add(std::move(step));
    return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) { return InsertCallback(end_, std::move(callback)); }

TweenSequence& TweenSequence::InsertCallback(double at, std::function<void()> callback) {
    Step step;
    step.start = std::max(0.0, at);
    step.callback = std::move(callback);
    Add(std::move(step));
    return *this;
}

TweenSequence& TweenSequence::PrependInterval(float seconds) {
    assert(!playing_ && "a sequence's steps cannot change while it plays");
    if (playing_ || seconds <= 0) return *this;
    // Every start moves by the same amount, so the list stays sorted.
    for (auto& step : steps_) step.start += seconds;
    end_ += seconds;
    duration_ += seconds;
    return *this;
}

void TweenSequence::Play(double local) {
    playing_ = true;
    for (size_t i = 0; i < steps_.size(); ++i) {
        Step& step = steps_[i];
        if (step.start > local) break;
        if (step.done) continue;
        if (step.callback) {
            // Marked done and moved out before the call, so the callback cannot run a second time
            // and its captures are freed when this block ends.
            step.done = true;
            std::function<void()> callback = std::move(step.callback);
            step.callback = nullptr;
            callback();
        } else if (step.tween) {
            // The child gets time since its own start: at local 3.0, a step starting at 2.5 is
            // advanced to 0.5.
            step.tween->AdvanceTo(local - step.start);
            if (!step.tween->IsActive()) step.done = true;
        } else if (local >= step.start + step.length) {
            step.done = true;
        }
        // A callback may have stopped the sequence or destroyed its target.
        if (!IsActive() || !Alive()) break;
    }
    playing_ = false;
}

} // namespace nomlet
