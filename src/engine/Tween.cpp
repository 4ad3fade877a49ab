#include "engine/Tween.h"

#include <algorithm>

namespace nomlet {

Tween::Tween(float duration, GameObject* target)
    : duration_(duration > 0 ? duration : 0), target_(target), hasTarget_(target != nullptr) {}

bool Tween::Alive() const {
    if (hasTarget_) {
        GameObject* target = target_.Get();
        if (!target || target->IsDestroyed()) return false;
    }
    for (const auto& link : links_) {
        if (!*link) return false;
    }
    return true;
}

float Tween::Eased(double local) const {
    const double duration = Duration();
    const float t = duration > 0 ? static_cast<float>(std::min(local / duration, 1.0)) : 1.0f;
    return EvaluateEase(ease_, t);
}

void Tween::AdvanceTo(double time) {
    if (finished_) return;
    // Reached again from inside Play (a sequence callback that completes its own sequence): the
    // outer call goes on to the later moment once Play returns.
    if (stepping_) {
        pending_ = std::max(pending_, time);
        return;
    }
    pending_ = time;
    while (!finished_) {
        if (!Alive()) {
            finished_ = true;
            return;
        }
        const double target = pending_;
        elapsed_ = std::max(elapsed_, target);
        const double local = elapsed_ - delay_;
        if (local < 0) return;
        if (!begun_) {
            begun_ = true;
            Begin();
        }
        stepping_ = true;
        Play(std::min(local, Duration()));
        stepping_ = false;
        // A callback inside Play may have killed the tween or its target.
        if (finished_) return;
        if (!Alive()) {
            finished_ = true;
            return;
        }
        if (local >= Duration()) {
            Finish();
            return;
        }
        if (pending_ <= target) return;
    }
}

void Tween::Finish() {
    finished_ = true;
    completed_ = true;
    if (onComplete_) {
        // Moved out first: the callback may drop the last reference to what it captured.
        std::function<void()> callback = std::move(onComplete_);
        onComplete_ = nullptr;
        callback();
    }
}

void Tween::Kill(bool complete) {
    if (finished_) return;
    if (complete && Alive()) {
        AdvanceTo(static_cast<double>(delay_) + Duration());
        return;
    }
    finished_ = true;
}

} // namespace nomlet
