#pragma once
// One running animation of a value over time: a move, a scale, a fade or any float, with an
// easing curve, a delay and a completion callback. Tweens are owned by the TweenRunner (or by the
// TweenSequence they were appended to) and reached through Handle<Tween>, which goes empty once
// the tween has finished and been swept.
//
// Lifetime: a tween is tied to its target object and to any owners linked with SetLink. When the
// target is destroyed (or marked for destruction) or an owner dies, the tween stops at its next
// step without applying anything or calling its callback, so it never touches freed memory.

#include <functional>
#include <memory>
#include <vector>

#include "engine/FadeTarget.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/TweenEase.h"
#include "engine/Vector.h"

namespace nomlet {

// A component with a colour (an image, a text, a sprite); a fade changes its alpha.
class IColorTarget : public IFadeTarget {
public:
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color color) = 0;

    float Alpha() const final { return GetColor().a; }
    void SetAlpha(float alpha) final {
        Color value = GetColor();
        value.a = alpha;
        SetColor(value);
    }
};

class Tween {
public:
    explicit Tween(float duration, GameObject* target = nullptr);
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    // Seconds to wait before the tween starts; its start value is read when the wait is over.
    Tween& SetDelay(float seconds) {
        delay_ = seconds > 0 ? seconds : 0;
        return *this;
    }
    // Advance with wall-clock frame time instead of game time.
    Tween& SetUnscaled(bool unscaled) {
        unscaled_ = unscaled;
        return *this;
    }
    // Called once, when the tween reaches its end (also through Kill(true)); never after a plain
    // Kill or when the target or a linked owner died first.
    Tween& OnComplete(std::function<void()> callback) {
        onComplete_ = std::move(callback);
        return *this;
    }
    // Stops the tween when `owner` dies (the object whose members the callbacks touch).
    Tween& SetLink(const Lifetime& owner) {
        links_.push_back(owner.Flag());
        return *this;
    }

    // Stops the tween. With complete, it first jumps to its end and runs its callbacks.
    void Kill(bool complete = false);

    bool IsActive() const { return !finished_; }
    bool IsComplete() const { return completed_; }
    bool IsUnscaled() const { return unscaled_; }
    float Delay() const { return delay_; }
    virtual double Duration() const { return duration_; } // without the delay
    double Elapsed() const { return elapsed_; }            // with the delay
    GameObject* Target() const { return target_.Get(); }
    const Lifetime& GetLifetime() const { return lifetime_; }

    // Moves the tween's clock to `time` seconds after it was started (delay included) and applies
    // the value of that moment. The runner and sequences call it; time never goes back.
    void AdvanceTo(double time);

protected:
    // Reads the start value; called once, when the delay is over.
    virtual void Begin() {}
    // Applies the state `local` seconds after the delay (0 <= local <= Duration()).
    virtual void Play(double local) = 0;
    // Whether the target and every linked owner still exist.
    bool Alive() const;
    float Eased(double local) const;

    Ease ease_ = Ease::OutQuad;

private:
    friend class TweenRunner;
    void Finish();

    float duration_;
    float delay_ = 0;
    bool unscaled_ = false;
    bool begun_ = false;
    bool finished_ = false;  // completed or killed
    bool completed_ = false;
    bool stepping_ = false;  // inside Play
    double elapsed_ = 0;
    double pending_ = 0;     // the latest moment asked for
    long long startFrame_ = -1; // the frame it was made in; the runner first steps it in the next
    Handle<GameObject> target_;
    bool hasTarget_ = false;
    std::vector<std::shared_ptr<bool>> links_;
    std::function<void()> onComplete_;
    Lifetime lifetime_;
};

} // namespace nomlet
